/*
 * Runs a workbench write inside one transaction of the main connection: the constructor begins it
 * and records its nesting level, Ejecuta checks that the transaction still stands before and after
 * each statement and raises the connection's first error, Confirma commits, and the destructor
 * rolls back whatever was not committed.
 */
#include "workbench/Transaccion.h"

#include "db/DB_Dll.h"
#include "platform/RuntimeError.h"
#include "workbench/RepartoAplicaciones.h"

namespace workbench {

void FallaSiHuboError(db::DB_Dll& base)
{
    const ado::ErrorList& errores = base.gCnn.Errors();
    if (errores.empty()) return;
    const ado::Error& primero = errores.Item(0);
    throw rt::RuntimeError(primero.Number, primero.Description, primero.Source);
}

Transaccion::Transaccion(db::DB_Dll& base, const QString& cuenta) : base_(base)
{
    base_.IniciaTransaccion();
    // Read after the begin; Vigente later takes a lower level as the transaction gone with its
    // link.
    nivel_ = base_.gCnn.TransactionLevel();
    if (!cuenta.isEmpty() && base_.gCnn.Provider().compare(QStringLiteral("SQLOLEDB"), Qt::CaseInsensitive) == 0)
        Ejecuta(SentenciaBloqueoCuenta(base_, cuenta));
}

Transaccion::~Transaccion()
{
    if (abierta_) Deshace();
}

void Transaccion::Vigente() const
{
    if (base_.gCnn.TransactionLevel() < nivel_ || base_.gCnn.TransactionLost())
        throw rt::RuntimeError(rt::err::Unspecified,
                               QStringLiteral("Se perdió la conexión con la base durante la grabación"));
}

long Transaccion::Ejecuta(const QString& sentencia)
{
    Vigente();
    long filas = 0;
    base_.EjecutaConsultaSQL(sentencia, filas);
    FallaSiHuboError(base_);
    Vigente();
    return filas;
}

void Transaccion::Confirma()
{
    Vigente();
    // A commit that fails leaves the transaction open: the destructor rolls it back, so it never
    // takes the next write with it.
    base_.gCnn.CommitTrans();
    abierta_ = false;
}

void Transaccion::Deshace()
{
    abierta_ = false;
    try {
        // Rolls back only while the level reached at construction still stands; errors are
        // swallowed because this runs from the destructor, where a throw would end the program.
        if (base_.gCnn.TransactionLevel() >= nivel_) base_.gCnn.RollbackTrans();
    } catch (const rt::RuntimeError&) {}
}

}  // namespace workbench

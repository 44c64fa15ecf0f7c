/*
 * Builds one SELECT per lookup, opens it through DB_Dll and counts a row as found when the
 * recordset is not at BOF. BuscaRegistro runs its work as an ordered list of steps handed to
 * rt::pasos::ejecuta, with avisoAlOperador choosing what happens when a step fails. Its steps
 * build the text, pass it through SS_TSinonimos, close any recordset still open and only then open
 * it. ConsultaCpte and ExisteCuenta open through AbrirRecordset and also require the recordset to
 * be open.
 */
#include "BusquedaRegistros.h"

#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"

namespace lookup {

using rt::pasos::Seguir;

namespace {

// A non-empty Condicion replaces the field test. It gets its own WHERE unless it already contains
// one with a space on each side, so "Codigo = 5" becomes "... WHERE Codigo = 5".
QString sentenciaBusqueda(const db::DB_Dll& base, const QString& Tabla, const QString& ValorBuscado,
                          const QString& Campo, const rt::Variant& Tipodato, const QString& Condicion)
{
    if (!Condicion.isEmpty()) {
        const bool traeWhere = Condicion.contains(QStringLiteral(" WHERE "), Qt::CaseInsensitive);
        return QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)  ") +
               (traeWhere ? QStringLiteral(" ") : QStringLiteral(" WHERE ")) + Condicion;
    }
    const QString inicio = QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral("  with(nolock)  WHERE ");
    // Text values are compared with the column trimmed on both sides.
    if (Tipodato == rt::Variant(8))
        return inicio + QStringLiteral("LTRIM(RTRIM(") + Campo + QStringLiteral(")) =") +
               base.LiteralBuscado(Tipodato, ValorBuscado);
    return inicio + Campo + QStringLiteral(" = ") + base.LiteralBuscado(Tipodato, ValorBuscado);
}

// "Aviso al Operador" with the error's description: Retry runs the step again, Ignore goes on.
Seguir avisoAlOperador(const rt::RuntimeError& error)
{
    switch (
        ui::MsgBox(error.Description, ui::vbAbortRetryIgnore + ui::vbCritical, QStringLiteral("Aviso al Operador"))) {
    case ui::vbRetry: return Seguir::Reintentar;
    case ui::vbIgnore: return Seguir::Siguiente;
    default: return Seguir::Salir;
    }
}

QString sentenciaCuenta(const db::DB_Dll& base, const QString& codigo, bool porOpcional)
{
    return QStringLiteral("SELECT * FROM MA_CUENTAS  with(nolock)  WHERE ") +
           (porOpcional ? QStringLiteral("CodigoOpcional") : QStringLiteral("Codigo")) + QStringLiteral(" =  ") +
           base.SQLValue(codigo, QStringLiteral("'"));
}

bool abreCuenta(db::DB_Dll& base, const QString& codigo, bool porOpcional, ado::Recordset& Lrcs, bool SoloLectura)
{
    // A read-only open is forward-only with a read-only lock; otherwise it is dynamic with
    // optimistic locking.
    base.AbrirRecordset(sentenciaCuenta(base, codigo, porOpcional), Lrcs, nullptr,
                        SoloLectura ? ado::adOpenForwardOnly : ado::adOpenDynamic,
                        SoloLectura ? ado::adLockReadOnly : ado::adLockOptimistic);
    return Lrcs.isOpen() && !Lrcs.Bof();
}

}  // namespace

bool BuscaRegistro(const QString& Tabla, const QString& ValorBuscado, const QString& Campo, ado::Recordset* Lrcs,
                   const rt::Variant& Tipodato, const QString& Condicion, bool SoloLectura, db::DB_Dll& base)
{
    (void)SoloLectura;  // our recordsets are static and read-only whatever the open mode
    bool encontrado = false;
    QString sentencia;
    ado::Recordset propio;
    // With no Lrcs the local recordset is used, and the last step closes it.
    ado::Recordset& destino = Lrcs ? *Lrcs : propio;
    const std::vector<rt::pasos::Paso> pasos = {
        [&] { sentencia = sentenciaBusqueda(base, Tabla, ValorBuscado, Campo, Tipodato, Condicion); },
        [&] { sentencia = base.SS_TSinonimos(sentencia); },
        [&] {
            // Reopening a caller's recordset needs whatever it still had open to be closed first.
            if (destino.State() != ado::adStateClosed) destino.Close();
        },
        [&] { destino.Open(sentencia, base.gCnn); },
        [&] { encontrado = !destino.Bof(); },
        [&] {
            if (!Lrcs) destino.Close();
        },
    };
    rt::pasos::ejecuta(pasos, avisoAlOperador);
    return encontrado;
}

bool ConsultaCpte(const QString& TC, const QString& IdComprobante, const QString& Cuenta, ado::Recordset& Lrcs,
                  db::DB_Dll& base)
{
    const QString tipo = zz::gUtil().FormateaCodigo(TC, 4);
    QString sentencia = QStringLiteral("select *  from v_mv_cpte where tc = ") +
                        base.SQLValue(tipo, QStringLiteral("'")) + QStringLiteral(" and idcomprobante= ") +
                        base.SQLValue(IdComprobante, QStringLiteral("'"));
    if (!Cuenta.isEmpty()) sentencia += QStringLiteral(" and cuenta = ") + base.SQLValue(Cuenta, QStringLiteral("'"));
    base.AbrirRecordset(sentencia, Lrcs);
    return Lrcs.isOpen() && !Lrcs.Bof();
}

bool ExisteCuenta(QString& Codigo, ado::Recordset& Lrcs, bool SoloLectura, bool& PorCodigoOpcional, db::DB_Dll& base)
{
    const bool primeroOpcional = PorCodigoOpcional;
    // The first try uses the column chosen by PorCodigoOpcional; a hit takes Codigo from the row's
    // codigo column.
    if (abreCuenta(base, Codigo, primeroOpcional, Lrcs, SoloLectura)) {
        Codigo = Lrcs[QStringLiteral("codigo")].toString();
        return true;
    }
    if (!abreCuenta(base, Codigo, !primeroOpcional, Lrcs, SoloLectura)) return false;
    // When the first try was by optional code and the code column then matched, Codigo already
    // equals the code, so it and the flag are left as they came.
    if (!primeroOpcional) {
        PorCodigoOpcional = true;
        Codigo = Lrcs[QStringLiteral("codigo")].toString();
    }
    return true;
}

}  // namespace lookup

/*
 * Adds a row to a code table straight from the lookup control. A fixed list gives, for each table
 * that allows it, the task a user must hold, the code width and the shape of the insert.
 * AltaDisponible checks those rights. EjecutaAlta does the add in one transaction: it refuses a
 * duplicate description, reads the largest code whose first character is a blank or '9', inserts
 * the next number right-aligned, adds the motive rows and commits. A key violation on the first
 * pass rolls back and runs the whole add once more.
 */
#include "AltaDirecta.h"

#include "PlantillasMotivo.h"
#include "db/DB_Dll.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/data/Connection.h"
#include "session/SessionState.h"

#include <array>
#include <cmath>
#include <limits>

namespace lookup {

namespace {

using Forma = TablaAltaDirecta::Forma;

// Most entries need task D010301 and 4-character codes; maintenance uses D010180 with 25
// characters, and vendors use D010160. TablaDeAlta returns the first entry whose name matches.
constexpr std::array<TablaAltaDirecta, 27> kTablas{{
    {"TA_ESTADOS", "D010301", 4, Forma::Simple},
    {"TA_CCOSTO", "D010301", 4, Forma::Simple},
    {"TA_CLASIFICACIONES", "D010301", 4, Forma::Simple},
    {"TA_TIPOVEHICULO", "D010301", 4, Forma::Simple},
    {"TA_MARCAVEHICULO", "D010301", 4, Forma::Simple},
    {"TA_PAISES", "D010301", 4, Forma::Simple},
    {"TA_TIPICOS", "D010301", 4, Forma::Simple},
    {"TA_TIPODOCUMENTO", "D010301", 4, Forma::Simple},
    {"V_TA_Bancos", "D010301", 4, Forma::Simple},
    {"V_Ta_Cajas", "D010301", 4, Forma::Simple},
    {"V_TA_Categoria", "D010301", 4, Forma::Simple},
    {"V_TA_DEPOSITO", "D010301", 4, Forma::Simple},
    {"V_TA_DESTINO", "D010301", 4, Forma::Simple},
    {"V_TA_MotivoStock", "D010301", 4, Forma::Simple},
    {"V_TA_Origen", "D010301", 4, Forma::Simple},
    {"V_TA_Rubros", "D010301", 4, Forma::Simple},
    {"V_TA_STATUS", "D010301", 4, Forma::Simple},
    {"V_TA_Tecnicos", "D010301", 4, Forma::Simple},
    {"V_TA_TIPOACEITES", "D010301", 4, Forma::Simple},
    {"V_TA_TipoArticulo", "D010301", 4, Forma::Simple},
    {"V_TA_Unidad", "D010301", 4, Forma::Simple},
    {"V_TA_UnidadNegocio", "D010301", 4, Forma::Simple},
    {"V_TA_MotivoCpra", "D010301", 4, Forma::Simple},
    {"V_TA_MotivoVta", "D010301", 4, Forma::Simple},
    {"V_TA_Cpra_Vta", "D010301", 4, Forma::CondicionCpraVta},
    {"V_MA_MANTENIMIENTOS", "D010180", 25, Forma::Mantenimiento},
    {"V_TA_VENDEDORES", "D010160", 4, Forma::Simple},
}};

// Every text that goes into SQL passes through here, quoted with an apostrophe by
// DB_Dll::SQLValue.
QString literal(const db::DB_Dll& literales, const QString& texto)
{
    return literales.SQLValue(rt::Variant(texto), QStringLiteral("'"));
}

// 2627 and 2601 are SQL Server's unique-constraint and unique-index violations. Either one means
// another writer stored the same code first.
bool esViolacionDeClave(const ado::Connection& conexion)
{
    for (const ado::Error& e : conexion.Errors())
        if (e.NativeError == 2627 || e.NativeError == 2601) return true;
    return false;
}

// Columns and values are appended in the same order. The Simple shape for table T with fields C
// and D gives INSERT INTO T(C,D) VALUES (code,description).
QString sentenciaInsert(const db::DB_Dll& literales, const PedidoAlta& p, const TablaAltaDirecta& tabla,
                        const QString& codigo, const QString& descripcion)
{
    const QString cabeza = QStringLiteral("INSERT INTO ") + p.Tabla + u'(' + p.CampoCodigo + u',' + p.CampoDescripcion;
    const QString valores = literal(literales, codigo) + u',' + literal(literales, descripcion);
    switch (tabla.forma) {
    // Fixes CantidadDias at 1, HabilitadoPara at 'VC' and DtoMaximo at 100, and stamps p.hoy as
    // the recording date.
    case Forma::CondicionCpraVta:
        // The date as an ISO literal, which every server reads the same way.
        return cabeza + QStringLiteral(",CantidadDias,HabilitadoPara,DtoMaximo,FechaHora_Grabacion) VALUES (") +
               valores + QStringLiteral(",1,'VC',100,") + literales.SQLValue(rt::Variant(p.hoy), QString()) + u')';
    // Adds the trimmed Cuenta as a fifth value in the CUENTA column.
    case Forma::Mantenimiento:
        return cabeza + QStringLiteral(", CUENTA) VALUES (") + valores + u',' + literal(literales, rt::Trim(p.Cuenta)) +
               u')';
    case Forma::Simple: break;
    }
    return cabeza + QStringLiteral(") VALUES (") + valores + u')';
}

// Called from the catch path of EjecutaAlta, so a failing rollback must not throw over the error
// already being handled.
void deshaceSilenciosamente(ado::Connection& conexion)
{
    try {
        conexion.RollbackTrans();
    } catch (const rt::RuntimeError&) {
        // A lost connection has nothing left to undo: the server dropped the transaction.
    }
}

}  // namespace

bool EsConexionPerdida(const ado::Connection& conexion)
{
    for (const ado::Error& e : conexion.Errors())
        if (e.NativeError == 11 || e.SQLState == u"08S01") return true;
    return false;
}

// The pointer refers to the static list, so it stays valid for the life of the program.
const TablaAltaDirecta* TablaDeAlta(const QString& Tabla)
{
    const QString buscada = Tabla.trimmed();
    for (const TablaAltaDirecta& t : kTablas)
        if (buscada.compare(QLatin1String(t.nombre), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

QString UsuarioDeAlta(const QString& Usuario)
{
    const QString propio = rt::Trim(Usuario);
    return propio.isEmpty() ? rt::Trim(sesion::session().gUsuarioActual) : propio;
}

bool AltaDisponible(ado::Connection& conexion, const db::DB_Dll& literales, const QString& Tabla,
                    const QString& Usuario, int& ancho)
{
    // Set before any early return, so the caller gets a width even on refusal. An unlisted table
    // leaves it at 4, and V_MA_MANTENIMIENTOS gives 25 even when the user lacks the task.
    ancho = 4;
    const TablaAltaDirecta* tabla = TablaDeAlta(Tabla);
    if (!tabla) return false;
    ancho = tabla->ancho;
    const QString usuario = UsuarioDeAlta(Usuario);
    if (usuario.isEmpty()) return false;
    ado::Recordset rs = conexion.Execute(QStringLiteral("SELECT tarea FROM ta_tareas where tarea = ") +
                                         literal(literales, QLatin1String(tabla->tarea)) +
                                         QStringLiteral(" and usuario = ") + literal(literales, usuario));
    // Any row for this task and user grants the add; a closed or empty result refuses it.
    return rs.isOpen() && !rs.Eof();
}

QString DescripcionDeAlta(const QString& texto)
{
    // The cut comes before the removals, so "a,b" padded to 60 characters is first cut to 50 and
    // then loses its comma, ending at 49.
    QString descripcion = rt::Trim(texto).left(50);
    descripcion.remove(u',');
    descripcion.remove(u'\'');
    return descripcion;
}

long SiguienteNumero(const QString& mayor, bool hayMayor)
{
    if (!hayMayor) return 1;
    // "  12" reads as 12 and gives 13. "2147483647" gives 2147483648, which is above the 32-bit
    // maximum and raises Overflow.
    const double siguiente = std::nearbyint(rt::Val(mayor) + 1.0);  // halves to the even number
    if (siguiente > std::numeric_limits<std::int32_t>::max() || siguiente < std::numeric_limits<std::int32_t>::min())
        throw rt::RuntimeError(rt::err::Overflow, QStringLiteral("Overflow"));
    return static_cast<long>(siguiente);
}

QString CodigoDeAlta(long numero, int ancho)
{
    const QString cifras = QString::number(numero);
    // 7 at width 4 gives "   7"; 12345 at width 4 stays "12345".
    return cifras.size() < ancho ? QString(ancho - cifras.size(), u' ') + cifras : cifras;
}

ResultadoAlta EjecutaAlta(ado::Connection& conexion, const db::DB_Dll& literales, const PedidoAlta& p)
{
    ResultadoAlta r;
    const QString texto = rt::Trim(p.texto);
    // Blank text or a blank table name returns SinDatos without touching the connection.
    if (texto.isEmpty() || rt::Trim(p.Tabla).isEmpty()) return r;
    const TablaAltaDirecta* tabla = TablaDeAlta(p.Tabla);
    // A table outside the list is still added, in the plain two-column shape.
    static constexpr TablaAltaDirecta kSimple{"", "", 4, Forma::Simple};
    const TablaAltaDirecta& forma = tabla ? *tabla : kSimple;
    const QString descripcion = DescripcionDeAlta(texto);

    // At most two passes; the second runs only after a key violation on the first.
    for (int intento = 0; intento < 2; ++intento) {
        bool enTransaccion = false;
        try {
            conexion.BeginTrans();
            enTransaccion = true;
            ado::Recordset existe =
                conexion.Execute(QStringLiteral("SELECT ") + p.CampoDescripcion + QStringLiteral(" FROM ") + p.Tabla +
                                 QStringLiteral(" where ltrim(rtrim(") + p.CampoDescripcion + QStringLiteral(")) = ") +
                                 literal(literales, descripcion) + u' ');
            // Stored descriptions are compared after trimming, so "Foo " counts as a duplicate of
            // "Foo".
            if (existe.isOpen() && !existe.Eof()) {
                conexion.RollbackTrans();
                r.estado = ResultadoAlta::Estado::Duplicado;
                return r;
            }
            // Right-aligned numbers shorter than the width begin with a blank, so "  12" at width
            // 4 belongs to this family.
            ado::Recordset maximo = conexion.Execute(
                QStringLiteral("SELECT MAX(") + p.CampoCodigo + QStringLiteral(") as ") + p.CampoCodigo +
                QStringLiteral(" FROM ") + p.Tabla + QStringLiteral(" where (left(") + p.CampoCodigo +
                QStringLiteral(",1) = ' ' or left(") + p.CampoCodigo + QStringLiteral(",1) = '9') "));
            // MAX gives Null when no code matches, and numbering then starts at 1.
            const bool hayMayor = maximo.isOpen() && !maximo.Eof() && !maximo.Fields(0).Value().isNull();
            // The width comes from the request, not from the table list.
            r.codigo = CodigoDeAlta(SiguienteNumero(hayMayor ? maximo.Fields(0).Value().text() : QString(), hayMayor),
                                    p.ancho);
            r.sentencia = sentenciaInsert(literales, p, forma, r.codigo, descripcion);
            long afectadas = 0;
            conexion.Execute(r.sentencia, &afectadas);
            if (afectadas < 1) {
                conexion.RollbackTrans();
                r.estado = ResultadoAlta::Estado::SinFilas;
                return r;
            }
            // The motive rows are created before the commit, so a failure there also undoes the
            // insert.
            if (EsTablaMotivo(p.Tabla)) CreaFilasMotivo(conexion, literales, p.Tabla, r.codigo);
            conexion.CommitTrans();
            r.estado = ResultadoAlta::Estado::Hecha;
            return r;
        } catch (const rt::RuntimeError& error) {
            // Both checks read the connection's errors before the rollback runs.
            const bool otraVez = intento == 0 && esViolacionDeClave(conexion);
            r.conexionPerdida = EsConexionPerdida(conexion);
            if (enTransaccion) deshaceSilenciosamente(conexion);
            if (otraVez) continue;
            r.estado = ResultadoAlta::Estado::Fallo;
            r.error = error.Description;
            return r;
        }
    }
    return r;
}

}  // namespace lookup

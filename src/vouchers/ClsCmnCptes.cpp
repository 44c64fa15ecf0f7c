/*
 * Implements the voucher class's own services: reading its settings at construction, writing the
 * audit row of a voucher action, the modal voucher picker, the real-charge balance and the queries
 * of vouchers made from a given voucher. The database work goes through the shared database
 * object. Most methods run their work as an ordered list of steps; ejecutaConTrampa hands any
 * error to that object's error handler with the routine's name. condicionOrigen builds the base
 * query for both related-voucher methods, and each appends its own conditions. ActualizaBuchon
 * builds its statement in the session's shared field list, so it replaces whatever that list held
 * before.
 */
#include "vouchers/ClsCmnCptes.h"

#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "session/CamposSQL.h"
#include "session/Configuracion.h"
#include "session/SessionState.h"
#include "vouchers/FrmConsComprobantes.h"
#include "vouchers/FrmCtrlCargosReales.h"

#include <QDateTime>
#include <cmath>
#include <limits>
#include <memory>

namespace vouchers {

namespace {

using rt::pasos::Paso;
using rt::pasos::Seguir;
using rt::pasos::segunRespuesta;

// True only when the setting in section "DATOS" equals "SI", ignoring case; any other text,
// including an empty one, gives false.
bool esSi(const QString& clave)
{
    return sesion::Cfg(clave, QStringLiteral("DATOS")).compare(QLatin1StringView("SI"), Qt::CaseInsensitive) == 0;
}

// The trapping convention: the shared database object's error dialog with the routine's name.
bool ejecutaConTrampa(const std::vector<Paso>& pasos, const QString& rutina)
{
    // The steps run in order. When one throws, the database object's error handler gets the error
    // and the routine name, and segunRespuesta turns its answer into what the step runner does
    // next.
    return rt::pasos::ejecuta(pasos, [&rutina](const rt::RuntimeError& e) {
        return segunRespuesta(db::gDB().TratamientoErrores(e, std::nullopt, rutina));
    });
}

// Uses a single quote as the delimiter when turning text into an SQL literal.
QString literal(const QString& texto) { return db::gDB().SQLValue(texto, QStringLiteral("'")); }

// "Made from this voucher": the vouchers whose origin is the type and identifier given.
QString condicionOrigen(const QString& TC, const QString& SucNroLetra)
{
    // The type is trimmed and formatted to four characters before quoting, and the identifier is
    // trimmed. Callers append further " AND ..." conditions to this text.
    return QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TCORIGEN = ") +
           literal(zz::gUtil().FormateaCodigo(rt::Trim(TC), 4)) + QStringLiteral(" AND COMPROBANTEORIGEN = ") +
           literal(rt::Trim(SucNroLetra));
}

}  // namespace

ClsCmnCptes::ClsCmnCptes()
{
    const zz::Utilidades& util = zz::gUtil();
    // The rate goes through the currency conversion and is then read as a double.
    gPIVA = util.ConvierteAMoneda(sesion::Cfg(QStringLiteral("PIVA"), QStringLiteral("DATOS"))).toDouble();
    gAsientosXStock = esSi(QStringLiteral("AsientosXStock"));
    gEntregadoMostrador = esSi(QStringLiteral("entregado_mostrador"));
    // Rounds to the nearest integer before the range check, so "80.6" becomes 81.
    const double largo =
        std::nearbyint(rt::Val(sesion::Cfg(QStringLiteral("LenDescripcion"), QStringLiteral("DATOS"))));
    // The range is checked before the cast because converting an out-of-range double to short is
    // undefined. For example, "40000" raises overflow here.
    if (largo > std::numeric_limits<short>::max() || largo < std::numeric_limits<short>::min())
        throw rt::RuntimeError(rt::err::Overflow, QStringLiteral("Desbordamiento"), QStringLiteral("ClsCmnCptes"));
    gLenDesc = static_cast<short>(largo);
    // A setting that reads as 0 falls back to a description length of 100.
    if (gLenDesc == 0) gLenDesc = 100;
}

// ---- Methods of other families ------------------------------------------------------------------

// ---- The voucher action audit row -----------------------------------------------------------------

void ClsCmnCptes::ActualizaBuchon(const QString& TC, const QString& SucNroLetra, const QString& IdComplemento,
                                  bool lEsAlta, bool lEsModificacion, bool GeneraSentencia, QString& SentenciaSQL,
                                  const QString& NroAsiento, const QString& Cuenta, const QString& ProcesoLote)
{
    const zz::Utilidades& util = zz::gUtil();
    db::DB_Dll& base = db::gDB();
    sesion::ListaCampos& campos = sesion::session().gCampos;
    QString sentencia;
    // Each call makes a step that writes column name `columna` and the value produced at run time
    // into slot `i` of the session's field list.
    const auto par = [&campos](int i, const char* columna, const std::function<QString()>& valor) {
        return [&campos, i, columna, valor] {
            (*campos)[static_cast<size_t>(i)] = sesion::CampoSQL{QString::fromLatin1(columna), valor()};
        };
    };
    // The first step resizes the list to twelve slots, so indices 0 to 11 used below are in range.
    // The steps after it fill those slots in order.
    rt::pasos::ejecutaIgnorando({
        [&] { campos = std::vector<sesion::CampoSQL>(12); },
        par(0, "TC", [&] { return literal(util.FormateaCodigo(rt::Trim(TC), 4)); }),
        par(1, "IdComprobante", [&] { return literal(SucNroLetra); }),
        // An empty complement is complement 0; a text that is no number is no complement at all.
        par(2, "IdComplemento",
            [&] {
                // Text that is not a number becomes NULL. For example, " 3 " is written as a
                // number and "A1" as NULL.
                const QString t = rt::Trim(IdComplemento);
                if (t.isEmpty()) return QStringLiteral("0");
                return rt::Variant(t).isNumeric() ? base.SQLValue(t, QStringLiteral("@")) : QStringLiteral("NULL");
            }),
        par(3, "Tipo_accion",
            [&] {
                // An add takes precedence over a modification; when both flags are false, the
                // action is 'B'.
                return lEsAlta           ? QStringLiteral("'A'")
                       : lEsModificacion ? QStringLiteral("'M'")
                                         : QStringLiteral("'B'");
            }),
        par(4, "FECHAHORA",
            [&] {
                QDateTime ahora = QDateTime::currentDateTime();
                // Keeps the date and drops seconds and milliseconds, so 14:37:52 is stored as
                // 14:37:00.
                ahora.setTime(QTime(ahora.time().hour(), ahora.time().minute()));
                return base.SQLValue(rt::Variant(ahora), QStringLiteral("'"));
            }),
        par(5, "Usuario", [&] { return literal(sesion::session().gUsuarioActual); }),
        par(6, "PC", [&] { return literal(zz::gEquipo().ObtieneNombreEquipo()); }),
        par(7, "SYSTEMUSER", [&] { return literal(rt::App().EXEName); }),
        par(8, "NUMEROASIENTO",
            [&] { return base.SQLValue(rt::Variant(util.ConvierteAMoneda(NroAsiento)), QStringLiteral("@")); }),
        par(9, "Proceso",
            [&] {
                // The program name and the session's extra parameter, joined by a space and cut to
                // 255 characters.
                return literal(
                    util.CortaTexto(rt::Trim(rt::App().EXEName) + u' ' + sesion::session().gParametroAdicional, 255));
            }),
        par(10, "ProcesoLote", [&] { return literal(rt::Trim(util.CortaTexto(rt::Trim(ProcesoLote), 25))); }),
        par(11, "Cuenta", [&] { return literal(rt::Trim(util.CortaTexto(rt::Trim(Cuenta), 15))); }),
        [&] {
            sentencia = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
            // Builds the column list and VALUES clause from the twelve slots filled above.
            sesion::ArmaValues(sentencia, campos, true);
        },
        [&] {
            // When a statement is requested, it is handed back unrun so the caller can execute it
            // later with others; otherwise it runs now and the affected-row count is discarded.
            if (GeneraSentencia) {
                SentenciaSQL = sentencia;
                return;
            }
            long filas = 0;
            base.EjecutaConsultaSQL(sentencia, filas);
        },
    });
}

// ---- The voucher picker -------------------------------------------------------------------------------

void ClsCmnCptes::ConsultaComprobante(const QString& TC, QString& respuesta, const std::optional<QString>& Filtro,
                                      QString& IdComplemento, QString& Proveedor)
{
    // The picker is owned here, so it is freed when the method returns even if a step fails before
    // the reset step.
    std::unique_ptr<FrmConsComprobantes> ventana;
    ejecutaConTrampa({
                         [&] { ventana = std::make_unique<FrmConsComprobantes>(); },
                         [&] { ventana->TC = TC; },
                         [&] { ventana->Filtro = Filtro.value_or(QString()); },
                         [&] { ventana->NroComprobante.clear(); },
                         [&] {
                             ventana->Form_Load();
                             // Form_Load may already unload the window; it is then not shown, and
                             // the outputs are still read from its fields.
                             if (!ventana->Descargada()) ui::ShowModal(*ventana);
                         },
                         [&] { respuesta = ventana->NroComprobante; },
                         [&] { IdComplemento = ventana->IdComplemento; },
                         [&] { Proveedor = ventana->Proveedor; },
                         [&] { ventana.reset(); },
                     },
                     QStringLiteral("ConsultaComprobante"));
}

// ---- Real charges and related vouchers ----------------------------------------------------------

rt::Currency ClsCmnCptes::ImporteCargosReales(const QString& Cuenta)
{
    rt::Currency resultado;
    ado::Recordset rs;
    db::DB_Dll& base = db::gDB();
    // A charge never settled has no balance yet: it is pending for its whole amount, as the
    // real-charges window lists it.
    QString sql;
    ejecutaConTrampa(
        {
            [&] {
                // Sums the balance of each charge, using the full amount where the balance is
                // NULL. For example, balance NULL with amount 100 plus balance 30 with amount 50
                // gives 130.
                sql = QStringLiteral("SELECT SUM (ISNULL(SALDO, IMPORTE)) AS IMPORTE FROM V_MV_CargosAplicados WHERE "
                                     "CUENTA = ") +
                      literal(rt::Trim(Cuenta));
            },
            [&] { base.AbrirRecordset(sql, rs); },
            [&] {
                const zz::Utilidades& util = zz::gUtil();
                // The column is read under the alias IMPORTE; if a step fails, the method returns
                // the currency value as first constructed.
                resultado = util.ConvierteAMoneda(util.ObtieneValorCampo(rs[QStringLiteral("importe")]).text());
            },
        },
        QStringLiteral("ImporteCargosReales@"));
    return resultado;
}

void ClsCmnCptes::ControlDeCargosReales(FrmCtrlCargosReales& ventana, const QString& Cliente, const QString& Matricula)
{
    // The client and plate are set before Form_Load. The caller owns the window and keeps it after
    // it closes.
    ventana.Cliente = Cliente;
    ventana.Matricula = Matricula;
    ventana.Form_Load();
    if (!ventana.Descargada()) ui::ShowModal(ventana);
}

bool ClsCmnCptes::EstaRelacionadoAOtroComprobante(const QString& TC, const QString& SucNroLetra,
                                                  const QString& Complemento, bool TenerEnCuentaAnulados)
{
    QString sql =
        condicionOrigen(TC, SucNroLetra) + QStringLiteral(" AND COMPLEMENTOORIGEN = ") + literal(Complemento) + u' ';
    // Annulled vouchers count as related only when the caller asks for them.
    if (!TenerEnCuentaAnulados) sql += QStringLiteral(" AND ANULADA = 0");
    ado::Recordset rs;
    db::gDB().AbrirRecordset(sql, rs);
    // A recordset that did not open raises an error rather than reporting "not related".
    if (!rs.isOpen())
        throw rt::RuntimeError(rt::err::AdoObjectClosed, QStringLiteral("No se pudo leer los comprobantes asociados"),
                               QStringLiteral("EstaRelacionadoAOtroComprobante"));
    // True when at least one related voucher exists.
    return !rs.Eof();
}

rt::Currency ClsCmnCptes::ObtieneImporteCptesAsociados(const QString& TC, const QString& SucNroLetra)
{
    // Only vouchers that are not annulled add to the total.
    const QString sql = condicionOrigen(TC, SucNroLetra) + QStringLiteral(" AND ANULADA = 0");
    ado::Recordset rs;
    db::gDB().AbrirRecordset(sql, rs);
    if (!rs.isOpen())
        throw rt::RuntimeError(rt::err::AdoObjectClosed, QStringLiteral("No se pudo leer los comprobantes asociados"),
                               QStringLiteral("ObtieneImporteCptesAsociados"));
    const zz::Utilidades& util = zz::gUtil();
    rt::Currency total;
    // With no rows, the total stays as first constructed.
    for (; !rs.Eof(); rs.MoveNext()) total += util.ObtieneMonedaCampo(rs[QStringLiteral("importe")]);
    return total;
}

}  // namespace vouchers

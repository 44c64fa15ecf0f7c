/*
 * Reports errors and records audit rows. MuestraError shows a box with the error's number and
 * description, then appends a dated line with the routine and the answer's word to VXERR.LOG in
 * the first existing temporary folder; when the main connection's transaction is lost it logs an
 * abort without asking. MensajeErrorConversion picks a box from the error number or the
 * connection's first native error, and otherwise falls back to MuestraError. RegistraErrorAux and
 * RegistraAccionCpte each build one INSERT of literal values cut to their column widths and
 * swallow run-time errors; RegistraAccionCpte fills the session's gCampos and empties it again on
 * both paths.
 */
#include "ModErrores.h"

#include "platform/LogFile.h"

#include "CamposSQL.h"
#include "Formatos.h"
#include "SessionState.h"
#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"

#include <QDateTime>
#include <QDir>

namespace sesion {
namespace {

// Used only when the caller passes no buttons to MuestraError.
constexpr int BotonesPorDefecto = ui::vbAbortRetryIgnore + ui::vbCritical;
// Width of AUX_ERR's Descripcion column.
constexpr int LargoDescripcionAux = 250;
// Shared by AUX_ERR's Proceso and the audit row's SYSTEMUSER and Proceso columns.
constexpr int LargoTextoAuditoria = 255;
constexpr int LargoProcesoLote = 25;
constexpr int LargoCuenta = 15;
// Widths of the audit row's other text columns: a longer value is written cut to its column rather
// than refused with the whole row.
constexpr int LargoTC = 4;
constexpr int LargoIdComprobante = 13;
constexpr int LargoUsuario = 30;
constexpr int LargoPC = 50;

// TEMP, then TMP, then TMPDIR, each trimmed; the first one that names an existing folder wins.
// With none of them, the machine's working folder is used, so the log always gets a folder to go
// to.
QString CarpetaLog()
{
    // A variable naming no existing folder is passed over: the line would be lost there.
    for (const char* variable : {"TEMP", "TMP", "TMPDIR"}) {
        const QString carpeta = rt::ExistingFolder(rt::Trim(qEnvironmentVariable(variable)));
        if (!carpeta.isEmpty()) return carpeta;
    }
    return rt::Trim(zz::gEquipo().ObtieneCarpetaTrabajo());
}

QString RutaLog()
{
    QString carpeta = zz::gUtil().AgregaBarraRuta(CarpetaLog());
    // Makes sure a '/' separates folder and name, so "C:/Temp" gives "C:/Temp/VXERR.LOG" and not
    // "C:/TempVXERR.LOG".
    if (!carpeta.endsWith(u'/')) carpeta += u'/';
    return carpeta + QStringLiteral("VXERR.LOG");
}

// Form "MM-dd-yyyy HH:mm:ss Rutina: <routine> Mensaje <message> Respondio : <word>"; the routine
// arrives from MuestraError already prefixed with " - ", which the trim leaves as "- X".
QString LineaLog(const QString& rutina, const QString& mensaje, int respuesta)
{
    const QDateTime ahora = QDateTime::currentDateTime();
    return ahora.toString(QStringLiteral("MM-dd-yyyy")) + u' ' + ahora.toString(QStringLiteral("HH:mm:ss")) +
           QStringLiteral(" Rutina: ") + rt::Trim(rutina) + QStringLiteral(" Mensaje ") + rt::Trim(mensaje) +
           QStringLiteral(" Respondio : ") + PalabraRespuesta(respuesta);
}

// Date-times go in as ISO literals, which every dialect reads the same way.
QString LiteralFecha(const QDateTime& fecha)
{
    return LiteralTexto(fecha.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
}

// Cuts first, then trims, so blanks left at the end of the cut text are dropped as well.
QString TextoCortado(const QString& texto, int largo) { return rt::Trim(zz::gUtil().CortaTexto(texto, largo)); }

// The advice box for a value that could not be converted, naming the field that held it.
QString ConsejoConversion(const QString& Campo)
{
    const QString crlf = rt::CRLF();
    return QStringLiteral("Verifique las siguientes opciones: ") + crlf + crlf +
           QStringLiteral("1) Ha ingresado letras donde debe ingresar numeros") + crlf + crlf +
           QStringLiteral("2) Debe ingresar una fecha y el formato es incorrecto") + crlf + crlf +
           QStringLiteral("En el campo: ") + Campo;
}

constexpr int CajaError = ui::vbCritical + ui::vbOKOnly;

}  // namespace

// OK and any unknown code fall to the default and give an empty word in the log line.
QString PalabraRespuesta(int Respuesta)
{
    switch (Respuesta) {
    case ui::vbRetry: return QStringLiteral("Reintentar");
    case ui::vbIgnore: return QStringLiteral("Ignorar");
    case ui::vbAbort: return QStringLiteral("Abortar");
    case ui::vbCancel: return QStringLiteral("Cancelar");
    case ui::vbYes: return QStringLiteral("Si");
    case ui::vbNo: return QStringLiteral("No");
    default: return {};
    }
}

int MuestraError(const rt::RuntimeError& ErrObj, std::optional<int> Botones, const std::optional<QString>& Rutina)
{
    const long numero = ErrObj.Number;
    const QString descripcion = ErrObj.Description;
    const QString origen = ErrObj.Source;

    const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(numero) +
                            QStringLiteral(") ") + rt::Trim(descripcion);
    // The title reads source, " - routine" when a routine is given, then the fixed warning suffix.
    const QString rutina = Rutina ? QStringLiteral(" - ") + *Rutina : QString();
    const QString titulo = origen + rutina + QStringLiteral(" Aviso al operador!!! - 2 ");
    // Number 0 means there is no error: no box, no log line, and the answer 0.
    if (numero == 0) return 0;
    // A broken link took the main connection's open transaction: retrying or going on cannot mend it,
    // so nothing is asked; the step leaves and the transaction's owner tells the user once.
    if (db::gDB().gCnn.TransactionLost()) {
        rt::AppendLogLine(RutaLog(), LineaLog(rutina, mensaje, ui::vbAbort));
        return ui::vbAbort;
    }
    // The answer is returned as it is; callers compare it with the vbRetry, vbIgnore and vbAbort
    // codes.
    const int respuesta = ui::MsgBox(mensaje, Botones.value_or(BotonesPorDefecto), titulo);
    rt::AppendLogLine(RutaLog(), LineaLog(rutina, mensaje, respuesta));
    return respuesta;
}

void RegistraErrorAux(const QString& SentenciaSQL, const QString& Proceso, long CodError, const QString& Descripcion)
{
    try {
        // An empty process name falls back to the executable's name.
        const QString proceso = Proceso.isEmpty() ? rt::App().EXEName : Proceso;
        // Minutes, as the row's fixed date-time form keeps them.
        QDateTime ahora = QDateTime::currentDateTime();
        ahora.setTime(QTime(ahora.time().hour(), ahora.time().minute()));
        // Each text cut to its column: a longer one would make the row refused and the error unrecorded.
        const auto corta = [](const QString& texto, int largo) {
            return LiteralTexto(zz::gUtil().CortaTexto(texto, largo));
        };
        // The statement's text is written as a literal without a cut; the error code goes in as a
        // 32-bit integer.
        const QString valores = corta(proceso, LargoTextoAuditoria) + u',' + LiteralFecha(ahora) + u',' +
                                QString::number(static_cast<qint32>(CodError)) + u',' +
                                corta(Descripcion, LargoDescripcionAux) + u',' + LiteralTexto(SentenciaSQL) + u',' +
                                corta(zz::gEquipo().ObtieneNombreEquipo(), LargoPC) + u',' +
                                corta(session().gUsuarioActual, LargoUsuario);
        db::gDB().EjecutaConsultaSQL(
            QStringLiteral("INSERT INTO AUX_ERR (Proceso,fecha,Error,Descripcion,sql,PC,Usuario) VALUES (") + valores +
            u')');
    } catch (const rt::RuntimeError&) {}
}

int MensajeErrorConversion(const rt::RuntimeError& ErrObj, const QString& Campo)
{
    // 3421 is judged from the error itself, before the connection's error list is looked at, and
    // always gives the conversion advice and 0.
    if (ErrObj.Number == 3421) {
        ui::MsgBox(ConsejoConversion(Campo), CajaError, QStringLiteral("Error en conversion de datos"));
        return 0;
    }
    // The three native errors below each show their own box and clear the list, so FalloPendiente
    // finds nothing left from them afterwards.
    ado::ErrorList& errores = db::gDB().gCnn.Errors();
    if (errores.Count() > 0) {
        const ado::Error primero = errores.Item(0);
        const QString detalle = QStringLiteral("Descripcion del Error: ") + QString::number(primero.NativeError) +
                                QStringLiteral(" - ") + primero.Description;
        switch (primero.NativeError) {
        case 1010:
            ui::MsgBox(ConsejoConversion(Campo), CajaError, QStringLiteral("Error en conversion de datos "));
            errores.Clear();
            return 0;
        case 515:
            ui::MsgBox(detalle, CajaError, QStringLiteral("Error en conversion de datos - NULOS NO PERMITIDO"));
            errores.Clear();
            return 0;
        // Titled as a duplicate key: the box tells the user to change the main field and save
        // again.
        case 2627:
            ui::MsgBox(detalle + rt::CRLF() + rt::CRLF() +
                           QStringLiteral(
                               "La grabacion se ha cancelado... Cambie el campo principal e intente grabar nuevamente"),
                       CajaError, QStringLiteral("Clave Duplicada"));
            errores.Clear();
            return 0;
        default: break;
        }
    }
    const int respuesta = MuestraError(ErrObj, std::nullopt, QStringLiteral("Actualizar Datos"));
    // Only retry, ignore or abort pass through; OK, cancel or any other answer become 0, so a
    // caller can simply test for nonzero.
    return (respuesta == ui::vbRetry || respuesta == ui::vbIgnore || respuesta == ui::vbAbort) ? respuesta : 0;
}

std::optional<rt::RuntimeError> FalloPendiente(const db::DB_Dll& base, const QString& rutina)
{
    // Only the first entry becomes an error; its Number, not its NativeError, is used, and the
    // list is left as it was.
    if (base.gCnn.Errors().Count() == 0) return std::nullopt;
    const ado::Error primero = base.gCnn.Errors().Item(0);
    return rt::RuntimeError(primero.Number, primero.Description, rutina);
}

void RegistraAccionCpte(const QString& TC, const QString& IdComprobante, const QString& IdComplemento, bool EsAlta,
                        bool EsModificacion, bool /*Reservado*/, const QString& Detalle, const QString& Cuenta,
                        bool EsError)
{
    try {
        const SessionState& s = session();
        // An empty complement is written as 0, so the numeric column always gets a value.
        const QString complemento = IdComplemento.isEmpty() ? QStringLiteral("0") : IdComplemento;
        // EsError outranks EsAlta, which outranks EsModificacion; with all three false the action
        // is "B". E.g. EsAlta and EsModificacion both true give "A".
        const QString accion = EsError          ? QStringLiteral("ER")
                               : EsAlta         ? QStringLiteral("A")
                               : EsModificacion ? QStringLiteral("M")
                                                : QStringLiteral("B");
        db::DB_Dll& base = db::gDB();
        // Every value is written as a literal, so an apostrophe in one is kept and cannot end the text.
        auto& campos = session().gCampos;
        // TC is trimmed, formatted to 4 and cut to 4; Proceso joins the executable's name, a blank
        // and the session's additional parameter, cut to 255.
        campos = std::vector<CampoSQL>{
            {QStringLiteral("TC"),
             LiteralTexto(zz::gUtil().CortaTexto(zz::gUtil().FormateaCodigo(rt::Trim(TC), 4), LargoTC))},
            {QStringLiteral("IdComprobante"), LiteralTexto(zz::gUtil().CortaTexto(IdComprobante, LargoIdComprobante))},
            {QStringLiteral("IdComplemento"), base.SQLValue(rt::Variant(complemento), TipoNumero)},
            {QStringLiteral("Tipo_accion"), LiteralTexto(accion)},
            {QStringLiteral("FECHAHORA"), LiteralFecha(FechaServidor())},
            {QStringLiteral("Usuario"), LiteralTexto(zz::gUtil().CortaTexto(s.gUsuarioActual, LargoUsuario))},
            {QStringLiteral("PC"), LiteralTexto(zz::gUtil().CortaTexto(zz::gEquipo().ObtieneNombreEquipo(), LargoPC))},
            {QStringLiteral("SYSTEMUSER"), LiteralTexto(TextoCortado(Detalle, LargoTextoAuditoria))},
            {QStringLiteral("Proceso"),
             LiteralTexto(zz::gUtil().CortaTexto(rt::Trim(rt::App().EXEName) + u' ' + s.gParametroAdicional,
                                                 LargoTextoAuditoria))},
            {QStringLiteral("ProcesoLote"), LiteralTexto(TextoCortado(rt::Trim(s.gProcesoLote), LargoProcesoLote))},
            {QStringLiteral("Cuenta"), LiteralTexto(TextoCortado(rt::Trim(Cuenta), LargoCuenta))},
        };
        QString sentencia = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
        ArmaValues(sentencia, campos, true);
        base.EjecutaConsultaSQL(sentencia);
        // gCampos is emptied before the pending failure is checked, and again in the handler, so
        // the next statement never starts from these fields.
        session().gCampos.reset();
        // A failed insert shows only in the connection's error list; raising it here sends it to
        // the handler's report like any other error.
        if (const auto fallo = FalloPendiente(base, QStringLiteral("RegistraAccionCpte"))) throw *fallo;
    } catch (const rt::RuntimeError& error) {
        // An audit row that could not be written is reported (box and log line), never passed over.
        session().gCampos.reset();
        // Only an OK button: there is nothing to retry, and the audit row is lost.
        MuestraError(error, ui::vbOKOnly | ui::vbCritical, QStringLiteral("RegistraAccionCpte"));
    }
}

}  // namespace sesion

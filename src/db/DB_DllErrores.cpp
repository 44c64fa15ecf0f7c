// The failure side of the database object: the error dialog and its log, the re-opening of a lost
// connection, and the two ways operations react to a lost connection while a statement runs.
#include "DB_Dll.h"

#include "EnlacesSesion.h"
#include "platform/Pasos.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/LogFile.h"
#include "platform/VbText.h"

#include <QDateTime>
#include <QFile>

namespace db {

using rt::pasos::ejecuta;
using rt::pasos::Paso;
using rt::pasos::Seguir;

namespace {

QString palabraRespuesta(int respuesta)
{
    switch (respuesta) {
    case ui::vbRetry: return QStringLiteral("Reintentar");
    case ui::vbIgnore: return QStringLiteral("Ignorar");
    case ui::vbAbort: return QStringLiteral("Abortar");
    case ui::vbCancel: return QStringLiteral("Cancelar");
    case ui::vbYes: return QStringLiteral("Sí");
    case ui::vbNo: return QStringLiteral("No");
    default: return {};
    }
}

QString rutaLogPorDefecto()
{
    QString carpeta = rt::App().Path;
    if (!carpeta.endsWith(u'/')) carpeta += u'/';
    return carpeta + QStringLiteral("VXERR.LOG");
}

// Appends one line in the ANSI code page. A symbolic link is not followed, so a log path in a shared
// folder cannot be turned into a way of writing to some other file. Failures leave no line.
// Clears the "question on screen" flag however the question ends.
class PreguntaEnCurso {
public:
    explicit PreguntaEnCurso(bool& bandera) : bandera_(bandera) { bandera_ = true; }
    ~PreguntaEnCurso() { bandera_ = false; }
    PreguntaEnCurso(const PreguntaEnCurso&) = delete;
    PreguntaEnCurso& operator=(const PreguntaEnCurso&) = delete;

private:
    bool& bandera_;
};

}  // namespace

PreguntasBaseDatos& DB_Dll::Preguntas() const { return preguntas_ ? *preguntas_ : *enlacesSesion().Preguntas; }

int DB_Dll::TratamientoErrores(const rt::RuntimeError& CodErr, std::optional<int> Botones,
                               const std::optional<QString>& Rutina)
{
    const QString ruta = gLogErr.isEmpty() ? rutaLogPorDefecto() : gLogErr;
    const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(CodErr.Number) +
                            QStringLiteral(") ") + rt::Trim(CodErr.Description);
    const QString parteRutina = Rutina ? QStringLiteral(" - ") + *Rutina : QString();
    const QString fuente = CodErr.Source.isEmpty() ? rt::App().Title : CodErr.Source;
    const QString titulo = fuente + parteRutina + QStringLiteral(" Aviso al operador!!! - 5 ");
    const int botones = Botones.value_or(ui::vbAbortRetryIgnore + ui::vbCritical);
    if (CodErr.Number == 0) return 0;

    const int respuesta = Preguntas().Mensaje(mensaje, botones, titulo);
    const QDateTime ahora = QDateTime::currentDateTime();
    const QString linea = ahora.toString(QStringLiteral("MM-dd-yyyy")) + u' ' +
                          ahora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Rutina: ") +
                          rt::Trim(parteRutina) + QStringLiteral(" Mensaje ") + rt::Trim(mensaje) +
                          QStringLiteral(" Respondió : ") + palabraRespuesta(respuesta);
    rt::AppendLogLine(ruta, linea);
    return respuesta;
}

bool DB_Dll::ReintentaConectar()
{
    gOpenFlag = false;
    QString cadena = gConnString;
    try {
        if (gCnn.State() != ado::adStateClosed) gCnn.Close();
    } catch (const rt::RuntimeError&) {}
    try {
        if (cadena.isEmpty()) cadena = gCnn.ConnectionString();
        if (cadena.isEmpty()) return false;
        if (!cadena.contains(QStringLiteral("Connect Timeout="), Qt::CaseInsensitive))
            cadena += QStringLiteral(";Connect Timeout=5");
        gCnn.setConnectionTimeout(5);
        // The command time-out and the isolation level stay those the session gave the connection:
        // the connection applies its own settings again when it opens.
        gCnn.Open(cadena);
        gOpenFlag = gCnn.State() == ado::adStateOpen;
        return gOpenFlag;
    } catch (const rt::RuntimeError&) {
        gOpenFlag = false;
        return false;
    }
}

bool DB_Dll::AsegurarConexion()
{
    // Asked before every reading: the step is trapped without building a list of steps.
    const auto abre = [&] {
        if (gCnn.State() != ado::adStateOpen) gCnn.Open(gConnString);
    };
    const auto alFallar = [&](const rt::RuntimeError& error) -> Seguir {
        switch (ClasificaErrorConexion(error.Number, contadorAsegurar_, QStringLiteral("AsegurarConexion"))) {
        case 1: return Seguir::Reintentar;
        case 2: Preguntas().CierraPrograma(); return Seguir::Salir;
        case 3: return Seguir::Salir;
        default:
            return Preguntas().InformaError(error, QStringLiteral("AsegurarConexion")) == ui::vbRetry
                       ? Seguir::Reintentar
                       : Seguir::Salir;
        }
    };
    if (!rt::pasos::ejecutaPaso(abre, alFallar)) return false;
    gOpenFlag = gCnn.State() == ado::adStateOpen;
    return gOpenFlag;
}

int DB_Dll::ClasificaErrorConexion(long numero, int& contador, const QString& rutina)
{
    if (numero != rt::err::Unspecified && numero != rt::err::AdoConnectionUnusable &&
        numero != rt::err::AdoObjectClosed)
        return 0;
    // A link lost inside a transaction is not reopened until the transaction is given up.
    if (gCnn.TransactionLevel() > 0) return gCnn.TransactionLost() ? 3 : 0;
    if (contador < 2) {
        ++contador;
        if (ReintentaConectar()) {
            contador = 0;
            return 1;
        }
    }
    if (preguntando_) return 0;
    int respuesta = 0;
    {
        const PreguntaEnCurso enCurso(preguntando_);
        // The question names the shared object's server, as the operator knows it.
        respuesta = Preguntas().Mensaje(QStringLiteral("SE PERDIÓ LA CONEXION CON EL SERVIDOR. (") + gDB().gServidor +
                                            QStringLiteral(") ") + rt::CRLF() + rt::CRLF() +
                                            QStringLiteral("¿Querés que intentemos reconectar (Sí) ") + rt::CRLF() +
                                            QStringLiteral("o cerrar la aplicación (No)?"),
                                        ui::vbYesNo + ui::vbCritical, QStringLiteral("Conexión a la base de datos"));
    }
    if (respuesta == ui::vbYes && Preguntas().Reconecta(10, rutina, [this] { return ReintentaConectar(); })) {
        contador = 0;
        return 1;
    }
    return 2;
}

bool DB_Dll::ErrorDeRed() const
{
    const ado::ErrorList& errores = gCnn.Errors();
    return !errores.empty() && errores.Item(0).NativeError == 11;
}

bool DB_Dll::PreguntaConexionPerdida()
{
    const QString CRLF = rt::CRLF();
    // The question names the shared object's database and server, as the operator knows them.
    const QString texto = CRLF + CRLF + CRLF + QStringLiteral("Se perdio la conexion con la base de datos ") +
                          gDB().gDBName + CRLF + QStringLiteral(" Servidor ") + gDB().gServidor + CRLF + CRLF +
                          QStringLiteral("Elija SI para reintentar conectarse") + CRLF +
                          QStringLiteral("Elija NO para cerrar la aplicacion") + CRLF + CRLF + CRLF;
    if (Preguntas().Mensaje(texto, ui::vbYesNo + ui::vbCritical, QStringLiteral("AVISO AL OPERADOR")) == ui::vbYes)
        return true;
    Preguntas().CierraPrograma();
    return false;
}

void DB_Dll::PasaSiTransaccionPerdida(const rt::RuntimeError& error) const
{
    if (gCnn.TransactionLost()) throw error;
}

bool DB_Dll::ReintentoPorRed(int& intentos)
{
    if (gCnn.TransactionLevel() > 0) return false;  // never inside a transaction
    if (ReintentaConectar()) return ++intentos < 3;
    while (!ReintentaConectar()) {
        if (++intentos >= 3 && !PreguntaConexionPerdida()) return false;
    }
    return true;
}

bool DB_Dll::ReintentoPorRedPreguntando(int& intentos)
{
    if (gCnn.TransactionLevel() > 0) return false;  // never inside a transaction
    while (!ReintentaConectar())
        if (!PreguntaConexionPerdida()) return false;
    return ++intentos < 3;
}

}  // namespace db

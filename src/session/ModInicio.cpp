/*
 * Runs the program's start-up. VerificaConexion shows a progress window, takes the command line
 * (or, when asked, the last connection kept in the settings file), reads it into connection values
 * and opens the main connection. It then loops through preparing the database and signing the user
 * in, reconnecting between tries, until the user is signed in. Each step runs inside Paso, which
 * closes the progress window on a run-time error and ends the process unless the error is an
 * invalid-argument one. The working values travel in one Inicio that ServidorOracle, Conecta and
 * PreparaBase change in place.
 */
#include "ModInicio.h"

#include "EnlacesCapas.h"

#include "db/LoginBaseDatos.h"

#include "CfgMasUsadas.h"
#include "ControlAcceso.h"
#include "Dll_Display.h"
#include "Estadisticas.h"
#include "Formatos.h"
#include "Ingreso.h"
#include "LineaComandos.h"
#include "SessionState.h"
#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"

#include <QCoreApplication>
#include <QDir>
#include <functional>
#include <optional>

namespace sesion {
namespace {

constexpr long ColorBlanco = 16777215;
// ObtieneIP hands back a server starting with this prefix (any letter case) unchanged.
const QString PrefijoEmbebido = QStringLiteral("sqlite:");

QString VerdaderoFalso(bool valor) { return valor ? QStringLiteral("True") : QStringLiteral("False"); }

// The start-up's one trap: the progress window closes; an invalid-argument error (5) goes on with
// the next step, any other error ends the process at once.
void Paso(const std::function<void()>& paso)
{
    try {
        paso();
    } catch (const rt::RuntimeError& e) {
        // Closing the window may fail too; that failure is dropped, so the original error decides
        // what follows.
        try {
            gDisplay().CartelCerrar();
        } catch (const rt::RuntimeError&) {}
        // Error 5 returns normally, and the caller goes on with whatever the failed step had left.
        if (e.Number != rt::err::InvalidProcedureCall) rt::End(rt::exitcode::StartUpError);
    }
}

// Working values of one start-up.
struct Inicio {
    // A reference: an Oracle connection text built by ServidorOracle reaches the caller's
    // CadenaConexion.
    QString& CadenaConexion;
    long TipoCursor;
    QString carpeta;
    QString texto;
    ParametrosConexion p;
    // Start time from which the diagnostic log measures elapsed times.
    float desde = Timer();
};

QString LineaDelProceso()
{
    const QStringList argumentos = QCoreApplication::arguments();
    // The arguments after the program's name, joined by single blanks.
    return argumentos.mid(1).join(QLatin1Char(' '));
}

// The last connection of this machine and user kept in the settings file. The user and password
// are kept in the library's stored form; missing keys take the family's usual user and password.
QString LineaUltimaConexion()
{
    const zz::Utilidades& u = zz::gUtil();
    const QString seccion = rt::UCase(zz::gEquipo().ObtieneNombreEquipo()) + QStringLiteral("|") +
                            rt::UCase(zz::gEquipo().ObtieneUsuarioWindows()) + QStringLiteral("BaseDeDatos");
    const auto lee = [&](const QString& clave, const QString& porDefecto = {}) {
        return zz::gIni().LeeValorIni(ArchivoIni, seccion, clave, porDefecto);
    };
    const QString servidor = lee(QStringLiteral("Servidor"));
    const QString base = lee(QStringLiteral("DbName"));
    // The defaults are encrypted first, so a read value and a default both pass through
    // Desencripta the same way.
    const QString usuario = u.Desencripta(lee(QStringLiteral("Usuario"), u.Encripta(UsuarioUltimaConexion)));
    const QString clave = u.Desencripta(lee(QStringLiteral("UserPassWord"), u.Encripta(ClaveUltimaConexion)));
    const QString barra = QStringLiteral("|");
    // Every "|" is removed from the four values before the line is built.
    return LineaArchivoIni(u.QuitaCaracteres(servidor, barra), u.QuitaCaracteres(base, barra),
                           u.QuitaCaracteres(usuario, barra), u.QuitaCaracteres(clave, barra));
}

void ServidorOracle(Inicio& w)
{
    QString& servidor = w.p.Servidor;
    // Only a non-blank server that begins with "#" is Oracle; the mark is removed, e.g. "#ORA1"
    // becomes "ORA1". A connection text the caller already gave is kept, and a new one uses DBName
    // as the data source with the application user and password.
    if (rt::Trim(servidor).isEmpty() || !servidor.startsWith(QLatin1Char('#'))) return;
    servidor.remove(0, 1);
    if (w.CadenaConexion.isEmpty())
        w.CadenaConexion = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + w.p.DBName +
                           QStringLiteral(";User Id=") + w.p.Usuario + QStringLiteral(";Password=") + w.p.Password +
                           QStringLiteral(";");
}

// Connection, statistics database and the main connection's settings.
void Conecta(Inicio& w)
{
    db::DB_Dll& base = db::gDB();
    Paso([&] {
        LogDiagnostico(QStringLiteral("VerificaConexion parametros"), w.desde,
                       QStringLiteral("Server=") + w.p.Servidor + QStringLiteral(" Db=") + w.p.DBName +
                           QStringLiteral(" Usuario=") + w.p.Usuario + QStringLiteral(" UsuarioLogeado=") +
                           session().gUsuarioActual);
    });
    Paso([&] {
        // The SQL login and its password are the database's name unless the settings name another.
        const db::LoginBaseDatos login = db::LoginDeBase(w.p.DBName);
        base.gUsuario = login.Usuario;
        base.gDBName = w.p.DBName;
        base.gUserPassWord = login.Clave;
        base.gServidor = ObtieneIP(w.p.Servidor);
        LogDiagnostico(QStringLiteral("VerificaConexion ObtieneIP"), w.desde,
                       QStringLiteral("Servidor=") + w.p.Servidor + QStringLiteral(" IP=") + base.gServidor);
    });
    Paso([&] {
        // A blank server or user makes OpenServerADODB ask for them.
        const bool pide = rt::Trim(w.p.Servidor).isEmpty() || rt::Trim(w.p.Usuario).isEmpty();
        base.OpenServerADODB(pide, w.TipoCursor, w.CadenaConexion, true, true);
    });
    LogDiagnostico(QStringLiteral("VerificaConexion OpenServerADODB"), w.desde,
                   QStringLiteral("OpenFlag=") + VerdaderoFalso(base.gOpenFlag));
    // Without the connection no later step can work, so the process ends here.
    if (!base.gOpenFlag) rt::End(rt::exitcode::NotConnected);

    Paso(VerificaConexionVX);
    LogDiagnostico(QStringLiteral("VerificaConexion VerificaConexionVX"), w.desde, QString());
    Paso([&] { base.gCnn.setCommandTimeout(session().gTimeOut); });
    Paso([&] { base.gCnn.setIsolationLevel(ado::adXactReadUncommitted); });
}

std::function<void(const QString&, const QString&, bool)>& preparacionConsultas()
{
    // Empty until FijaPreparacionConsultas installs a preparer; it then lasts for the rest of the
    // process.
    static std::function<void(const QString&, const QString&, bool)> preparacion;
    return preparacion;
}

// The query-definition file of the program folder, found without regard to letter case.
QString RutaConsultas(const QString& carpeta, bool& existe)
{
    const QStringList hallados = QDir(carpeta).entryList({ArchivoConsultas}, QDir::Files | QDir::Hidden | QDir::System);
    existe = !hallados.isEmpty();
    // The name as found on disk when the file exists, otherwise the expected name, so the preparer
    // still gets a path together with existe false.
    return carpeta + (existe ? hallados.first() : ArchivoConsultas);
}

// Program folder, lookup service and configuration snapshot of the connected database.
void PreparaBase(Inicio& w)
{
    db::DB_Dll& base = db::gDB();
    // With no database name there is nothing to prepare.
    if (base.gDBName.isEmpty()) return;
    Paso([&] { zz::gAuxInicio().FijaCarpetaPrograma(w.carpeta); });
    Paso([&] { base.gCnn.setDefaultDatabase(base.gDBName); });
    Paso([&] {
        bool existe = false;
        const QString ruta = RutaConsultas(w.carpeta, existe);
        if (preparacionConsultas()) preparacionConsultas()(base.gConnString, ruta, existe);
    });
    // Set again after the preparer has run, so CfgMasUsadas works against gDBName.
    Paso([&] { base.gCnn.setDefaultDatabase(base.gDBName); });
    Paso([&] { CfgMasUsadas(w.carpeta); });
    LogDiagnostico(QStringLiteral("VerificaConexion CfgMasUsadas"), w.desde, QString());
}

}  // namespace

QString ObtieneIP(const QString& Servidor)
{
    // Takes the part after the first "/" and cuts it at the first ":", e.g. "tcp/SRV1:1433" gives
    // "SRV1".
    if (Servidor.startsWith(PrefijoEmbebido, Qt::CaseInsensitive)) return Servidor;
    const qsizetype barra = Servidor.indexOf(QLatin1Char('/'));
    QString resultado = barra < 0 ? Servidor : Servidor.mid(barra + 1);
    const qsizetype dosPuntos = resultado.indexOf(QLatin1Char(':'));
    if (dosPuntos >= 0) resultado.truncate(dosPuntos);
    return resultado;
}

QString SeccionIniEquipo(const QString& Equipo, const QString& Usuario)
{
    const QString seccion = rt::UCase(Equipo) + QStringLiteral("|") + rt::UCase(Usuario);
    // The length is measured on the trimmed text, but the cut is taken from the untrimmed one.
    return rt::Trim(seccion).size() > LargoMaximoSeccionIni ? seccion.left(LargoMaximoSeccionIni) : seccion;
}

void FijaPreparacionConsultas(
    std::function<void(const QString& CadenaConexion, const QString& RutaConsultas, bool Existe)> preparacion)
{
    preparacionConsultas() = std::move(preparacion);
}

void VerificaConexion(bool& UltimoValor, QString& Parametros, QString& CadenaConexion, long& TipoCursor)
{
    EnlazaCapasInferiores();
    SessionState& s = session();
    Inicio w{CadenaConexion, TipoCursor, {}, {}, {}};
    LogDiagnostico(QStringLiteral("VerificaConexion inicio"), w.desde,
                   QStringLiteral("UltimoValor=") + VerdaderoFalso(UltimoValor));

    Paso([] { gDisplay().CartelInicio(QStringLiteral("Conectando Base de Datos"), false); });
    Paso([] {
        bool cancelado = false;
        gDisplay().CartelMostrar(cancelado, QStringLiteral("Iniciando Aplicacion"), rt::App().EXEName,
                                 QStringLiteral("Espere por favor"));
    });
    Paso([&] { w.carpeta = zz::gUtil().AgregaBarraRuta(rt::App().Path); });
    Paso([&] { rt::App().HelpFile = w.carpeta + QStringLiteral("htmlhelp/zizozadurud.chm"); });
    // Black letters on a white background.
    s.gColorLetra = 0;
    s.gColorFondo = ColorBlanco;
    // Parameters given by the caller win over the process's own command line.
    Paso([&] { w.texto = Parametros.isEmpty() ? LineaDelProceso() : Parametros; });
    // The settings file is read only when the caller asks for it and the line is blank.
    if (UltimoValor && rt::Trim(w.texto).isEmpty()) Paso([&] { w.texto = LineaUltimaConexion(); });
    Paso([&] {
        s.gSeccionIni = SeccionIniEquipo(zz::gEquipo().ObtieneNombreEquipo(), zz::gEquipo().ObtieneUsuarioWindows());
    });
    Paso([&] {
        s.gFlatToolbars = rt::Val(
            zz::gIni().LeeValorIni(ArchivoIni, s.gSeccionIni, QStringLiteral("FlatToolbars"), QStringLiteral("1")));
    });

    // A connection that is already open is kept: the line is not read, so w.p stays empty for the
    // sign-in.
    if (!db::gDB().gOpenFlag) {
        Paso([&] { w.p = InterpretaLineaComandos(w.texto); });
        Paso([&] { ServidorOracle(w); });
        Conecta(w);
    }

    for (;;) {
        PreparaBase(w);
        // A sign-in that did not finish (an error the trap let pass) never counts as signed in.
        std::optional<ResultadoIngreso> resultado;
        Paso([&] { resultado = IngresoUsuario(w.p.Servidor, w.p.DBName); });
        // An unfinished sign-in ends the process; any result other than Ingresado reconnects with
        // the same values and tries again.
        if (!resultado) rt::End(rt::exitcode::StartUpError);
        if (*resultado == ResultadoIngreso::Ingresado) break;
        Conecta(w);
    }

    Paso([] {
        // RegistraIngresoTarea gets an empty text; whatever it puts there is not used here.
        QString propio;
        RegistraIngresoTarea(propio);
    });
    LogDiagnostico(QStringLiteral("VerificaConexion RegistraIngresoTarea"), w.desde, QString());
    Paso([] { gDisplay().CartelCerrar(); });
    LogDiagnostico(QStringLiteral("VerificaConexion fin"), w.desde, QString());
}

}  // namespace sesion

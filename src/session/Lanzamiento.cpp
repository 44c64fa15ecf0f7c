/*
 * Carries out menu options by starting things outside the program without waiting for them.
 * MenuExes runs its work as a list of steps through rt::pasos::ejecuta; the steps share locals
 * captured by reference, and an error handler chooses between retrying, skipping and leaving. An
 * option ends up in one of three places: Edge or a MirkCore module for "msedge" options, the local
 * web module's address with its host rewritten, or a program of the program folder. Such a program
 * is started detached with the session line and gets the password on its standard input.
 * AbreEnEdge passes on only web-address arguments, and AbreURL opens an address through the
 * desktop handler.
 */
#include "Lanzamiento.h"

#include "LineaComandos.h"
#include "ModErrores.h"
#include "ModMirkCore.h"
#include "SessionState.h"
#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Navegador.h"
#include "platform/Pasos.h"
#include "platform/Procesos.h"
#include "platform/VbText.h"
#include "platform/maker/Equipo.h"
#include "platform/maker/SharedObjects.h"

#include <QProcess>
#include <QUrl>
#include <optional>

namespace sesion {

namespace {

using rt::pasos::Paso;
using rt::pasos::Seguir;

// Result codes for AbreURL: any value of 32 or less is reported as a failure, so kAbierto is the
// only success.
constexpr long kAbierto = 42;
constexpr long kSinAsociacion = 31;
constexpr long kNoEncontrado = 2;

QString crlf() { return QStringLiteral("\r\n"); }

bool esOpcionDeEdge(const QString& copia)
{
    // Matches "msedge" alone or followed by a blank; "msedgeX" is not an Edge option.
    return copia.startsWith(QLatin1String("msedge "), Qt::CaseInsensitive) ||
           copia.compare(QLatin1String("msedge"), Qt::CaseInsensitive) == 0;
}

// The machine of the database server: an instance name after "\" and anything after "/" go.
QString MaquinaDelServidor()
{
    QString host = db::gDB().gServidor;
    // The "/" is cut first, then the "\": "srv01\SQLEXPRESS" and "srv01/x" both become "srv01".
    if (const qsizetype barra = host.indexOf(u'/'); barra >= 0) host.truncate(barra);
    if (const qsizetype barra = host.indexOf(u'\\'); barra >= 0) host.truncate(barra);
    return host;
}

qint64 IniciaConSesion(rt::ProgramaAIniciar p, const QString& lineaSinClave, const QString& carpeta)
{
    p.argumentos << lineaSinClave;
    p.carpeta = carpeta;
    // The password goes on stdin with a newline, because the started program's ClaveFueraDeLinea
    // reads the first line of the pipe named by the variable.
    p.entrada = session().gClaveUsuario.toUtf8() + '\n';
    p.entorno = {{QString::fromLatin1(VariableArchivoClave), QStringLiteral("/dev/stdin")}};
    // The password this program was given must not reach the other one in place of the session's.
    p.sinVariables = {QString::fromLatin1(VariableClave)};
    // Returns the id that MenuExes stores in Resultado.
    return rt::IniciaDesprendido(p);
}

}  // namespace

void MenuExes(QString& Opcion, QString& ParametroAdicional, long& Resultado)
{
    enum class Plan { Ninguno, Programa, Direccion };
    const SessionState& s = session();
    QString linea;
    QString copia;
    QString carpeta;
    QString comando;
    QString direccion;
    Plan plan = Plan::Ninguno;
    // enEdge lets the error handler treat an ignored Edge failure as done. terminado goes to
    // ejecuta and is set once the Edge step has handled the option.
    bool enEdge = false;
    bool terminado = false;

    const std::vector<Paso> pasos = {
        [&] {
            // Drops everything up to the first blank: "MENU x y" becomes "x y".
            if (const qsizetype blanco = ParametroAdicional.indexOf(u' '); blanco >= 0)
                ParametroAdicional = ParametroAdicional.mid(blanco + 1);
        },
        [&] {
            const db::DB_Dll& base = db::gDB();
            linea = LineaLanzadorSinClave(base.gServidor, base.gDBName, s.gUsuarioActual, ParametroAdicional, s.gCaja);
        },
        [&] {
            copia = rt::Trim(Opcion);
            if (copia.left(6).compare(QLatin1String("shell:"), Qt::CaseInsensitive) == 0)
                copia = rt::Trim(copia.mid(6));
        },
        [&] {
            if (!esOpcionDeEdge(copia)) return;
            enEdge = true;
            terminado = true;
            // Tried first as a MirkCore module, then in the browser; either success sets Resultado
            // to 1.
            if (AbrirMirkCore(copia, true) || AbreEnEdge(copia)) {
                Resultado = 1;
                return;
            }
            ui::MsgBox(QStringLiteral("No se pudo abrir Microsoft Edge.") + crlf() + copia, ui::vbCritical,
                       QStringLiteral("Atencion"));
        },
        [&] {
            if (!Opcion.contains(u'\\')) return;
            // An option with a backslash is a program path; the first six characters, the length
            // of "shell:", are skipped.
            comando = Opcion.mid(6);
            plan = Plan::Programa;
        },
        [&] { carpeta = zz::gUtil().AgregaBarraRuta(rt::App().Path); },
        [&] {
            if (plan != Plan::Ninguno || !Opcion.contains(DireccionModuloLocal, Qt::CaseInsensitive)) return;
            direccion = Opcion;
            direccion.replace(QLatin1String("shell:"), QString(), Qt::CaseInsensitive);
            direccion.replace(QLatin1String("localhost"), MaquinaDelServidor(), Qt::CaseInsensitive);
            plan = Plan::Direccion;
        },
        [&] {
            if (plan != Plan::Ninguno) return;
            // "SHELL" anywhere in the option, in any case, drops the first six characters.
            comando = Opcion.contains(QLatin1String("SHELL"), Qt::CaseInsensitive) ? Opcion.mid(6) : Opcion;
            plan = Plan::Programa;
        },
        [&] {
            if (plan == Plan::Direccion) {
                AbreURL(direccion);
                Resultado = 1;
            } else if (auto orden = rt::ProgramaDeLaCarpeta(comando, carpeta)) {
                Resultado = static_cast<long>(IniciaConSesion(std::move(*orden), linea, carpeta));
            }
        },
        [&] {
            if (Resultado == 0)
                ui::MsgBox(QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"),
                           ui::vbCritical, QStringLiteral("Atencion"));
        },
    };
    const auto alFallar = [&](const rt::RuntimeError& error) {
        // Retry reruns the step and Ignore moves to the next step. An ignored Edge failure counts
        // as opened and leaves. Any other answer leaves.
        const int respuesta = MuestraError(error, std::nullopt, QStringLiteral("MenuExes"));
        if (respuesta == ui::vbRetry) return Seguir::Reintentar;
        if (respuesta != ui::vbIgnore) return Seguir::Salir;
        if (enEdge) {
            Resultado = 1;
            return Seguir::Salir;
        }
        return Seguir::Siguiente;
    };
    rt::pasos::ejecuta(pasos, alFallar, terminado);
}

QString RutaEdge() { return rt::NavegadorModoApp(); }

bool AbreEnEdge(const QString& Comando)
{
    const QString comando = rt::Trim(Comando);
    const QString argumentos =
        comando.startsWith(QLatin1String("msedge "), Qt::CaseInsensitive) ? rt::Trim(comando.mid(7)) : QString();
    // Only web addresses go on: a browser switch from option text could name a program to run.
    QStringList pasados;
    std::optional<QUrl> primeraDireccion;
    for (const QString& argumento : QProcess::splitCommand(argumentos)) {
        const bool modoApp = argumento.startsWith(QLatin1String("--app="), Qt::CaseInsensitive);
        const QString direccion = modoApp ? argumento.mid(6) : argumento;
        // A single argument that is not a web address refuses the whole command.
        if (!rt::EsDireccionWeb(direccion)) return false;
        pasados << (modoApp ? QStringLiteral("--app=") + direccion.trimmed() : direccion.trimmed());
        // The first address is kept for the desktop fallback used when no browser path is known.
        if (!primeraDireccion) primeraDireccion = QUrl(direccion.trimmed(), QUrl::TolerantMode);
    }
    const QString navegador = RutaEdge();
    if (!navegador.isEmpty()) return zz::Equipo::IniciaPrograma(navegador, pasados);
    return primeraDireccion && zz::Equipo::AbreConEscritorio(*primeraDireccion);
}

void AbreURL(const QString& Url)
{
    const QString direccion = rt::Trim(Url);
    if (direccion.isEmpty()) {
        ui::MsgBox(QStringLiteral("URL vacia"), ui::vbExclamation);
        return;
    }
    // Text that is not a web address is reported with code 2.
    long codigo = kNoEncontrado;
    if (rt::EsDireccionWeb(direccion))
        codigo = zz::Equipo::AbreConEscritorio(QUrl(direccion, QUrl::TolerantMode)) ? kAbierto : kSinAsociacion;
    if (codigo <= 32)
        ui::MsgBox(QStringLiteral("No se pudo abrir la URL: ") + direccion + crlf() + QStringLiteral("Codigo: ") +
                       QString::number(codigo),
                   ui::vbCritical);
}

void EjecutaPrograma(const QString& Path, bool Minimizado)
{
    QString ruta = Path;
    // A path with blanks is quoted unless it already holds a quote: C:\A B\x.exe becomes "C:\A
    // B\x.exe".
    if (!ruta.contains(u'"') && ruta.contains(u' ')) ruta = u'"' + ruta + u'"';
    zz::gEquipo().EjecutaArchivo(0, QString(), ruta, QString(), QString(), Minimizado ? 6 : 1);
}

}  // namespace sesion

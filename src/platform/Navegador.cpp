/*
 * Opens a web address in a browser: the text must be an http or https address with a host, then it
 * goes to the first application-mode browser found on PATH or, when none is found, to
 * zz::Equipo::AbreConEscritorio. The outcome is one of three fixed codes.
 */
#include "platform/Navegador.h"

#include "platform/maker/Equipo.h"

#include <QStandardPaths>
#include <QUrl>

namespace rt {

namespace {
constexpr long kIniciado = 42;
constexpr long kSinAsociacion = 31;
constexpr long kNoEncontrado = 2;
}  // namespace

QString NavegadorModoApp()
{
    for (const char* nombre : {"chromium", "google-chrome", "microsoft-edge"}) {
        const QString ruta = QStandardPaths::findExecutable(QString::fromLatin1(nombre));
        if (!ruta.isEmpty()) return ruta;
    }
    return {};
}

bool EsDireccionWeb(const QString& texto)
{
    const QUrl url(texto.trimmed(), QUrl::TolerantMode);
    const QString esquema = url.scheme().toLower();
    return url.isValid() && (esquema == u"http" || esquema == u"https") && !url.host().isEmpty();
}

long AbreEnModoApp(const QString& direccion)
{
    // A refused text starts nothing, so no browser or desktop handler ever receives a file path or
    // another scheme.
    if (!EsDireccionWeb(direccion)) return kNoEncontrado;
    const QString navegador = NavegadorModoApp();
    // The address is trimmed again because EsDireccionWeb checked the trimmed text, and the
    // browser must receive what was checked.
    const bool iniciado = navegador.isEmpty()
                              ? zz::Equipo::AbreConEscritorio(QUrl(direccion.trimmed(), QUrl::TolerantMode))
                              : zz::Equipo::IniciaPrograma(navegador, {QStringLiteral("--app=") + direccion.trimmed()});
    return iniciado ? kIniciado : kSinAsociacion;
}

}  // namespace rt

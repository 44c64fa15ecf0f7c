#pragma once
// The browser that opens a web module as an application window: the first of chromium,
// google-chrome and microsoft-edge found on PATH, started with "--app=ADDRESS"; without one, the
// desktop's default browser opens the address. Starting goes through zz::Equipo's launcher, so tests
// start nothing real.
#include <QString>
#include <QStringList>

namespace rt {

// Full path of the application-mode browser, or "" when none is on PATH.
QString NavegadorModoApp();

// Only web addresses go to a browser: http or https, with a host.
bool EsDireccionWeb(const QString& texto);

// Starts the browser with "--app=" + `direccion`, or opens the address with the desktop's browser.
// Returns a value over 32 when something was started, 31 when nothing could open it, 2 for an
// address that is not a web address.
long AbreEnModoApp(const QString& direccion);

}  // namespace rt

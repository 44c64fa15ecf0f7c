#pragma once
// Fills a window's status bar with the facts of the session: message, server, user, database, the
// cash register with its description and the program's version, and spreads the bar's width over
// its seven panels ("MENSAJE", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA", the date, "VERSION").
// On a bar filled before only the message changes. Makes sure the session's cash register exists
// in V_TA_Cajas, creating it when missing. Every failing step is passed over silently.
#include "platform/controls/StatusBar.h"

#include <QString>

namespace sesion {

void CargaBarraEstado(ctl::StatusBar& sbStatusBar, const QString& mensaje);

}  // namespace sesion

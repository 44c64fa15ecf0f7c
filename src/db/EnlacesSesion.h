#pragma once
// What the database layer needs of the session above it: the error reporter of its dialogs, the
// signed-in user's name and password (read by the connection dialog and the administrator check,
// written by the dialog's OK), the confidentiality setting and the style engine that dresses the
// connection dialog, and the questions the database object asks its user. The session hands these
// in at start-up (sesion::EnlazaCapasInferiores), so the layers link downwards only. Until then the
// reporter shows the error in a plain box and leaves, the names are kept here, confidentiality is
// off, the dialog keeps the system's look and the questions are asked on screen.
#include "PreguntasBaseDatos.h"
#include "platform/RuntimeError.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace db {

struct EnlacesSesion {
    // The session's error reporter; returns the answer (4 retry, 5 go on, anything else leave).
    std::function<int(const rt::RuntimeError& error, const QString& rutina)> MuestraError;
    std::function<QString()> UsuarioActual;
    std::function<QString()> ClaveUsuario;
    std::function<void(const QString& usuario, const QString& clave)> FijaUsuarioYClave;
    std::function<bool()> Confidencialidad;
    // Dresses one of the layer's dialogs in the configured style.
    std::function<void(QWidget& formulario)> AplicaEstilo;
    // The database objects' questions (an object may be given its own, DB_Dll::FijaPreguntas).
    std::shared_ptr<PreguntasBaseDatos> Preguntas;
};

// The links in use; every member is callable (defaults fill what the session did not hand in).
const EnlacesSesion& enlacesSesion();
void fijaEnlacesSesion(EnlacesSesion enlaces);

}  // namespace db

/*
 * The process-wide session links live in a static copy that enUso builds from predeterminados on
 * first use. enlacesSesion reads that copy, and fijaEnlacesSesion replaces it after filling each
 * empty member from freshly built defaults. The default credential functions all capture one
 * static CredencialesLocales through a shared_ptr. A name stored by FijaUsuarioYClave is therefore
 * read back by UsuarioActual and ClaveUsuario, even when those defaults were copied into a later
 * set.
 */
#include "EnlacesSesion.h"

#include "platform/Dialogs.h"

#include <memory>

namespace db {
namespace {

struct CredencialesLocales {
    QString usuario;
    QString clave;
};

std::shared_ptr<CredencialesLocales> credencialesLocales()
{
    static const auto credenciales = std::make_shared<CredencialesLocales>();
    return credenciales;
}

EnlacesSesion predeterminados()
{
    const auto credenciales = credencialesLocales();
    EnlacesSesion enlaces;
    // The default reporter shows the error number and description in a critical box and answers
    // vbOK.
    enlaces.MuestraError = [](const rt::RuntimeError& error, const QString&) {
        ui::MsgBox(QString::number(error.Number) + QStringLiteral("  ") + error.Description, ui::vbCritical);
        return static_cast<int>(ui::vbOK);
    };
    enlaces.UsuarioActual = [credenciales] { return credenciales->usuario; };
    enlaces.ClaveUsuario = [credenciales] { return credenciales->clave; };
    enlaces.FijaUsuarioYClave = [credenciales](const QString& usuario, const QString& clave) {
        credenciales->usuario = usuario;
        credenciales->clave = clave;
    };
    enlaces.Confidencialidad = [] { return false; };
    enlaces.AplicaEstilo = [](QWidget&) {};
    enlaces.Preguntas = std::make_shared<PreguntasEnPantalla>();
    return enlaces;
}

EnlacesSesion& enUso()
{
    static EnlacesSesion enlaces = predeterminados();
    return enlaces;
}

}  // namespace

const EnlacesSesion& enlacesSesion() { return enUso(); }

void fijaEnlacesSesion(EnlacesSesion enlaces)
{
    // Defaults are built anew on each call, but their credential functions share the one static
    // object.
    const EnlacesSesion base = predeterminados();
    if (!enlaces.MuestraError) enlaces.MuestraError = base.MuestraError;
    if (!enlaces.UsuarioActual) enlaces.UsuarioActual = base.UsuarioActual;
    if (!enlaces.ClaveUsuario) enlaces.ClaveUsuario = base.ClaveUsuario;
    if (!enlaces.FijaUsuarioYClave) enlaces.FijaUsuarioYClave = base.FijaUsuarioYClave;
    if (!enlaces.Confidencialidad) enlaces.Confidencialidad = base.Confidencialidad;
    if (!enlaces.AplicaEstilo) enlaces.AplicaEstilo = base.AplicaEstilo;
    if (!enlaces.Preguntas) enlaces.Preguntas = base.Preguntas;
    enUso() = std::move(enlaces);
}

}  // namespace db

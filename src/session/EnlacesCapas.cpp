/*
 * Fills one set of callbacks that give the database layer the session's error dialog, user and
 * password, confidentiality and form styling, hands it over in a single call, then gives the style
 * engine its source of context.
 */
#include "EnlacesCapas.h"

#include "ModErrores.h"
#include "SessionState.h"
#include "db/DB_Dll.h"
#include "db/EnlacesSesion.h"
#include "ui/Estilos.h"

namespace sesion {

void EnlazaCapasInferiores()
{
    db::EnlacesSesion enlaces;
    enlaces.MuestraError = [](const rt::RuntimeError& error, const QString& rutina) {
        return MuestraError(error, std::nullopt, rutina);
    };
    enlaces.UsuarioActual = [] { return session().gUsuarioActual; };
    enlaces.ClaveUsuario = [] { return session().gClaveUsuario; };
    enlaces.FijaUsuarioYClave = [](const QString& usuario, const QString& clave) {
        session().gUsuarioActual = usuario;
        session().gClaveUsuario = clave;
    };
    enlaces.Confidencialidad = [] { return session().gConfidencialidad; };
    enlaces.AplicaEstilo = [](QWidget& formulario) { ui::AplicaEstilo(formulario, true, -1); };
    enlaces.Preguntas = std::make_shared<db::PreguntasEnPantalla>();
    db::fijaEnlacesSesion(std::move(enlaces));

    // A lambda, so each styling reads the database name and toolbar flag current at that moment,
    // not at start-up.
    ui::FijaContextoEstilo([] { return ui::ContextoEstilo{db::gDB().gDBName, session().gFlatToolbars != 0}; });
}

}  // namespace sesion

#pragma once
// What the window does with an account whose lock row it has read: let it pass, ask to take it back
// or over, or refuse it, with the texts it shows. No database and no widgets: the window reads the
// row and the owner's standing, shows the box this names and writes what the answer asks for.
#include <QString>
#include <functional>
#include <optional>

namespace workbench {

struct DecisionBloqueo {
    enum class Accion {
        Pasa,       // the row is the window's own or names nobody: nothing is written
        Retoma,     // the same user's row of a session that ended is replaced by the window's
        Reemplaza,  // an administrator's take-over: the other owner's row is replaced
        Rechaza,    // the account is refused
    };
    Accion accion = Accion::Rechaza;
    // The box shown first; empty: none. With Yes and No buttons, No refuses the account instead.
    QString cuadro;
    int botones = 0;
    // The refusal's own message (shown as the field is emptied); empty: none.
    QString rechazo;

    bool Pregunta() const;
};

// `duenio`: the lock row's owner after the take was tried (nothing: the row went again). The owner's
// standing is asked only when the row is another owner's, in this order: whether it is the same
// user's session that ended, then whether the signed-in user is an administrator.
DecisionBloqueo DecideBloqueo(const std::optional<QString>& duenio, const QString& yo,
                              const std::function<bool()>& sesionPropiaTerminada,
                              const std::function<bool()>& esAdministrador);

}  // namespace workbench

#include "workbench/DecisionBloqueo.h"

#include "platform/Dialogs.h"
#include "workbench/BloqueoCuenta.h"

namespace workbench {

bool DecisionBloqueo::Pregunta() const { return (botones & 7) == ui::vbYesNo; }

DecisionBloqueo DecideBloqueo(const std::optional<QString>& duenio, const QString& yo,
                              const std::function<bool()>& sesionPropiaTerminada,
                              const std::function<bool()>& esAdministrador)
{
    using Accion = DecisionBloqueo::Accion;
    // The insert found a row that is gone again: nobody holds the account, nor does this window.
    if (!duenio)
        return {
            Accion::Rechaza, {}, 0, QStringLiteral("No se pudo tomar el bloqueo de la cuenta, intente nuevamente.")};
    // Its own row, or one that names nobody: the account passes and nothing is written.
    if (DuenioPermite(*duenio, yo)) return {Accion::Pasa, {}, 0, {}};
    const QString aviso =
        QStringLiteral("El usuario: ") + *duenio + QStringLiteral(", esta modificando esta Cuenta!\r\n");
    // A lock of this same user whose session ended (a program killed without releasing it) may be
    // taken back by that user, after saying so.
    if (sesionPropiaTerminada())
        return {Accion::Retoma,
                aviso + QStringLiteral("Su sesión en ese equipo terminó sin liberarla. ¿Desea tomar la Cuenta?"),
                ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2,
                {}};
    if (esAdministrador())
        return {Accion::Reemplaza,
                aviso + QStringLiteral("Desea modificarla?"),
                ui::vbYesNo + ui::vbCritical + ui::vbDefaultButton2,
                {}};
    return {Accion::Rechaza, aviso + QStringLiteral("No puede modificarlo!"), ui::vbCritical + ui::vbOKOnly, {}};
}

}  // namespace workbench

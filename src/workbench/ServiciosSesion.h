#pragma once
// What the main window calls of the session and presentation services, gathered in one place so a
// test can put the session in place by hand (no command line, no sign-in) and so the calls that
// are still to come have one home.
#include <QString>
#include <functional>

class QWidget;

namespace ctl {
class StatusBar;
}

namespace workbench {

struct ServiciosSesion {
    // Opens the session from the process command line: connection, sign-in, session row.
    std::function<void()> VerificaConexion;
    // A configuration value of group "DATOS"; one blank when the key is missing.
    std::function<QString(const QString& clave)> Cfg;
    std::function<void(QWidget& ventana)> AplicaEstilo;
    std::function<void(ctl::StatusBar& barra, const QString& mensaje)> CargaBarraEstado;
    // Egress time of the session row and release of the shared objects.
    std::function<void()> FinalizaAplicacion;
};

// The services in use; the defaults call the session library.
ServiciosSesion& servicios();
ServiciosSesion serviciosPredeterminados();

}  // namespace workbench

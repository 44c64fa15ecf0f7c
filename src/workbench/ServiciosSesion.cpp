/*
 * Builds the default session services as lambdas that forward to the session and style library
 * with fixed arguments, and keeps one process-wide set that servicios() returns by reference, so a
 * test can replace members before the window calls them.
 */
#include "workbench/ServiciosSesion.h"

#include "session/BarraEstado.h"
#include "session/Configuracion.h"
#include "session/ControlAcceso.h"
#include "session/ModInicio.h"
#include "ui/Estilos.h"

namespace workbench {

ServiciosSesion serviciosPredeterminados()
{
    ServiciosSesion s;
    s.VerificaConexion = [] {
        bool ultimoValor = false;
        QString parametros;
        QString cadena;
        long cursor = 3;
        sesion::VerificaConexion(ultimoValor, parametros, cadena, cursor);
    };
    s.Cfg = [](const QString& clave) { return sesion::Cfg(clave, QStringLiteral("DATOS")); };
    s.AplicaEstilo = [](QWidget& ventana) { ui::AplicaEstilo(ventana, true, -1); };
    s.CargaBarraEstado = [](ctl::StatusBar& barra, const QString& mensaje) {
        sesion::CargaBarraEstado(barra, mensaje);
    };
    s.FinalizaAplicacion = [] { sesion::FinalizaAplicacion(); };
    return s;
}

ServiciosSesion& servicios()
{
    // Initialized once, on the first call; every later call gets this same object, so a member
    // replaced through it holds for all later callers.
    static ServiciosSesion instancia = serviciosPredeterminados();
    return instancia;
}

}  // namespace workbench

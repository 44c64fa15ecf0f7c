#include "Lib_ClsCons3.h"

#include "ConsultasPredeterminadas.h"
#include "session/ModInicio.h"
#include "session/SessionState.h"

#include <memory>

namespace lookup {
namespace {

std::unique_ptr<Lib_ClsCons3>& instancia()
{
    static std::unique_ptr<Lib_ClsCons3> cons;
    return cons;
}

}  // namespace

Lib_ClsCons3& gCons()
{
    auto& cons = instancia();
    if (!cons) {
        static const bool enganchado = [] {
            sesion::onResetSession([] { LiberaCons(); });
            return true;
        }();
        (void)enganchado;
        cons = std::make_unique<Lib_ClsCons3>();
    }
    return *cons;
}

bool ExisteCons() { return instancia() != nullptr; }

void LiberaCons() { instancia().reset(); }

void EnlazaConSesion()
{
    sesion::FijaPreparacionConsultas([](const QString& cadenaConexion, const QString& rutaConsultas, bool existe) {
        Lib_ClsCons3& cons = gCons();
        cons.gConnString = cadenaConexion;
        cons.gUsarMascarasConsultas = true;
        cons.gRutaMascaraConsultas = rutaConsultas;
        if (!existe)
            InicializaConsultasPredeterminadas();
    });
}

}  // namespace lookup

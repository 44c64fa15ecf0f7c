#include "Lib_ClsCons3.h"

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

}  // namespace lookup

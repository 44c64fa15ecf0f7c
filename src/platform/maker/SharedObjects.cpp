/*
 * Keeps one object of each maker type in a function-local static unique_ptr, built the first time
 * its g* accessor is called and shared after that. Each release function resets one slot and
 * leaves the others alone. The next accessor call on a reset slot builds a new object.
 */
#include "platform/maker/SharedObjects.h"

#include <memory>

namespace zz {

namespace {

template <class T>
std::unique_ptr<T>& ranura()
{
    static std::unique_ptr<T> objeto;
    return objeto;
}

template <class T>
T& compartido()
{
    auto& objeto = ranura<T>();
    // A reset slot is empty again, so this line builds a new object for it.
    if (!objeto) objeto = std::make_unique<T>();
    return *objeto;
}

}  // namespace

Utilidades& gUtil() { return compartido<Utilidades>(); }
Equipo& gEquipo() { return compartido<Equipo>(); }
ArchivoIni& gIni() { return compartido<ArchivoIni>(); }
CamposFormulario& gCamposForm() { return compartido<CamposFormulario>(); }
AuxiliarInicio& gAuxInicio() { return compartido<AuxiliarInicio>(); }

void releaseSharedIni() { ranura<ArchivoIni>().reset(); }
void releaseSharedUtil() { ranura<Utilidades>().reset(); }
void releaseSharedCamposForm() { ranura<CamposFormulario>().reset(); }
void releaseSharedEquipo() { ranura<Equipo>().reset(); }
void releaseSharedAuxInicio() { ranura<AuxiliarInicio>().reset(); }

void releaseSharedMakerObjects()
{
    releaseSharedIni();
    releaseSharedUtil();
    releaseSharedCamposForm();
    releaseSharedEquipo();
    releaseSharedAuxInicio();
}

}  // namespace zz

#pragma once
// The maker library's shared objects of the session, created on first use. The shutdown frees them
// one by one in its own order, interleaved with the session's other shared objects; a freed object
// is made again the next time it is used.
#include "platform/maker/ArchivoIni.h"
#include "platform/maker/AuxiliarInicio.h"
#include "platform/maker/CamposFormulario.h"
#include "platform/maker/Equipo.h"
#include "platform/maker/Utilidades.h"

namespace zz {

Utilidades& gUtil();
Equipo& gEquipo();
ArchivoIni& gIni();
CamposFormulario& gCamposForm();
AuxiliarInicio& gAuxInicio();

void releaseSharedIni();
void releaseSharedUtil();
void releaseSharedCamposForm();
void releaseSharedEquipo();
void releaseSharedAuxInicio();
// All five, in the shutdown's order (gIni, gUtil, gCamposForm, gEquipo, gAuxInicio).
void releaseSharedMakerObjects();

}  // namespace zz

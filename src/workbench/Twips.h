#pragma once
// The window's design sizes in twips, converted at the primary screen's logical dpi.
#include "session/Twips.h"

namespace workbench {

inline int Px(int twips) { return sesion::TwipsAPixeles(twips, sesion::DpiLogicoPantalla()); }
inline int Tw(int pixeles) { return sesion::PixelesATwips(pixeles, sesion::DpiLogicoPantalla()); }

}  // namespace workbench

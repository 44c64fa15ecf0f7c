// The host program's own presentation library, a target named `ui` beside the checkout's, with a
// resource file of its own named as the checkout's once was (iconos.qrc) and a picture in the folder
// the checkout's pictures once had (:/barra/00.png).
#pragma once

#include <QSize>

namespace anfitrion {
const char* TituloPrincipal();
// The size of the host's own picture :/barra/00.png (an empty size when it is not found).
QSize TamanoIconoPropio();
}  // namespace anfitrion

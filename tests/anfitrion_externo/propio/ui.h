// The host program's own presentation library, a target named `ui` beside the checkout's.
#pragma once

namespace anfitrion {
const char* TituloPrincipal();
}

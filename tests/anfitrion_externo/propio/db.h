// The host program's own data library, a target named `db` beside the checkout's.
#pragma once

namespace anfitrion {
const char* BaseDeDatos();
}

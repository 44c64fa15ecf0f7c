#include "propio/ui.h"

const char* anfitrion::TituloPrincipal() { return "anfitrion externo"; }

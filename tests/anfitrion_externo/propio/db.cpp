#include "propio/db.h"

const char* anfitrion::BaseDeDatos() { return "EMPRESA"; }

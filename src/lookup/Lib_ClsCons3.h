#pragma once
// The shared lookup service. The start-up points it at the main connection and at the stored query
// definitions; the lookup windows read these settings when they open.
#include <QString>

namespace lookup {

class Lib_ClsCons3 {
public:
    // Connection string from which the lookup windows open a database object of their own.
    QString gConnString;
    // True: lookups are built from the stored query definitions of gRutaMascaraConsultas.
    bool gUsarMascarasConsultas = false;
    // Full path of the query-definition file.
    QString gRutaMascaraConsultas;
};

// The session's shared lookup service, made on first use; the session reset drops it.
Lib_ClsCons3& gCons();
bool ExisteCons();
void LiberaCons();

// Hands the session's start-up the lookup preparation: the service takes the main connection and
// the query-definition file, whose defaults are written when it is missing. The program runs it
// once before the start-up.
void EnlazaConSesion();

}  // namespace lookup

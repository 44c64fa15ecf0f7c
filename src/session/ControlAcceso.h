#pragma once
// The session row of CONTROL_ACCESO (machine, user, program, task, times) and the shutdown.
#include <QString>

namespace sesion {

// Writes the session row (empty name: this program's executable) and keeps its ID in gIdControlAcceso.
// Reports nothing itself; a failed insert leaves gIdControlAcceso at 0.
void RegistraIngresoTarea(QString& Ejecutable);
// Writes the egress time into this session's row.
void RegistraEgreso();
// RegistraEgreso, then releases the session's shared objects.
void FinalizaAplicacion();

// The family's supervisor user: gets the program's task name without a task row.
inline const QString UsuarioSupervisor = QStringLiteral("ZUZOZUR");

}  // namespace sesion

#pragma once
// The error reporter that every window calls (message box plus a line in VXERR.LOG), the row of a
// failed statement in AUX_ERR, the messages of a failed save, and the audit row of a voucher action.
#include "platform/RuntimeError.h"

#include <QString>
#include <optional>

namespace db {
class DB_Dll;
}

namespace sesion {

// Shows the error (default buttons 18: abort, retry, ignore with the critical icon), appends one line
// to VXERR.LOG in the temporary folder and returns the answer; 0 without a box for error number 0.
// Never raises.
int MuestraError(const rt::RuntimeError& ErrObj, std::optional<int> Botones = std::nullopt,
                 const std::optional<QString>& Rutina = std::nullopt);

// The answer's word in the log line ("Reintentar", "Ignorar", ...; empty for OK and unknown answers).
QString PalabraRespuesta(int Respuesta);

// Adds one AUX_ERR row for a failed statement. Never raises, never shows anything.
void RegistraErrorAux(const QString& SentenciaSQL, const QString& Proceso, long CodError, const QString& Descripcion);

// The user's message for a failed save of field `Campo`: 4, 5 or 3 as answered to MuestraError,
// otherwise 0.
int MensajeErrorConversion(const rt::RuntimeError& ErrObj, const QString& Campo);

// Adds one V_MV_CPTEACCIONES audit row. `Reservado` is accepted and not used. Never raises.
// The first error a statement left on the object's connection (the statement runner keeps a failed
// write there instead of raising), as a run-time error of `rutina`; nullopt when there is none.
std::optional<rt::RuntimeError> FalloPendiente(const db::DB_Dll& base, const QString& rutina);

void RegistraAccionCpte(const QString& TC, const QString& IdComprobante, const QString& IdComplemento, bool EsAlta,
                        bool EsModificacion, bool Reservado, const QString& Detalle, const QString& Cuenta,
                        bool EsError);

}  // namespace sesion

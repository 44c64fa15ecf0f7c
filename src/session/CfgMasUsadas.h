#pragma once
// The session configuration snapshot: the most-used configuration keys read once at start-up into
// the session variables, the company identity of a business unit, and the configured VAT rates.
#include <QString>

namespace sesion {

// `CarpetaPrograma` is the program folder with its closing separator. Fills the snapshot variables of
// session(); shows no message of its own (a failing step keeps the variable's earlier value).
void CfgMasUsadas(const QString& CarpetaPrograma);

// Company identity of business unit `Unegocio`; sets gCondicionIvaTexto and gCondIvaEmpresa.
// Raises when the VAT condition found is not a number.
void ObtieneDatosEmpresa(const QString& Unegocio, QString& RazonSocial, QString& Cuit, QString& InicioActividades,
                         QString& IngresosBrutos, QString& CondicionIva, QString& Pdv, QString& Domicilio);

// True when `Alicuota` equals one of the configured VAT rates (PIVA, PIVAREC, PIVADIF, PIVADIF1, PIVADIF2).
bool ObtieneAlicuotasIVA(float Alicuota);

}  // namespace sesion

#pragma once
// The accounting-numbering module: the register type a voucher type posts to and the next free
// entry number of a month, register and period.
#include "db/DB_Dll.h"
#include "platform/Variant.h"

#include <QString>

namespace vouchers {

// The register of the ordinary book counted together with the empty register type.
QString RegistroComun();  // the character 255 followed by "RS"

// The subdiary code of the voucher type, four blanks when it has none; empty when it could not be
// read.
QString ObtieneTipoRegCont(const QString& TC, db::DB_Dll& base = db::gDB());
// One more than the highest entry number of the month, period and register type (1 when none),
// moved past the cost-centre lines when they already use that number. 0 when it could not be read.
long ProximoNumeroAsiento(const rt::Variant& Mes, const rt::Variant& Periodo, const rt::Variant& TipoReg,
                          db::DB_Dll& base = db::gDB());

}  // namespace vouchers

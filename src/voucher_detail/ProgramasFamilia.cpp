#include "voucher_detail/ProgramasFamilia.h"

#include "platform/App.h"

namespace voucher_detail {

ProgramasFamilia& programasFamilia()
{
    static ProgramasFamilia programas;
    return programas;
}

bool EsProgramaActual(const QString& nombre)
{
    return !nombre.isEmpty() && rt::App().EXEName.trimmed().compare(nombre.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace voucher_detail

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
    // Compared as views: a load asks this several times a line.
    return !nombre.isEmpty() &&
           QStringView(rt::App().EXEName).trimmed().compare(QStringView(nombre).trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace voucher_detail

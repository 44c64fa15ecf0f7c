/*
 * Parses day/month/year text, with a two- or four-digit year widened by rt::FullYear, into a date;
 * text that misses the pattern or names no real day yields nothing.
 */
#include "workbench/FechaCampo.h"

#include "platform/Regional.h"

#include <QRegularExpression>

namespace workbench {

std::optional<QDate> LeeFecha(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    const QRegularExpressionMatch m = forma.match(texto.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const int anio = rt::FullYear(m.captured(3).toInt(), m.captured(3).size());
    // QDate takes year, month, day, so the captures go in reverse order; "31/02/2024" matches the
    // pattern but builds an invalid date.
    const QDate fecha(anio, m.captured(2).toInt(), m.captured(1).toInt());
    if (!fecha.isValid()) return std::nullopt;
    return fecha;
}

}  // namespace workbench

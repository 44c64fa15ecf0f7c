#pragma once
// A date typed in a date field: day/month/year, the year with two or four digits.
#include <QDate>
#include <QString>
#include <optional>

namespace workbench {

// Nothing when the text names no existing day.
std::optional<QDate> LeeFecha(const QString& texto);

}  // namespace workbench

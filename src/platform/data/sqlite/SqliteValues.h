#pragma once
// Value helpers shared by the embedded provider and its SQL functions: date-time text as it is
// stored ('YYYY-MM-DD HH:MM:SS'), the day-first and ISO forms statements write, and the test for
// floating values that are exact at four decimals (money kept as REAL).
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace ado::sqlite {

// 'YYYY-MM-DD', 'YYYY-MM-DD HH:MM[:SS[.fff]]' (blank or 'T'), as bytes of UTF-8 text. Fast path for reading.
std::optional<QDateTime> parseStoredDateTime(const char* text, int length);
// Any date text a statement may hold: the stored/ISO forms, 'YYYYMMDD', and day-first
// 'dd/mm/yyyy', 'dd/mm/yy', 'dd-mm-yyyy', 'dd.mm.yyyy', each with an optional time.
std::optional<QDateTime> parseDateText(QStringView text);
// Days since 1900-01-01 (SQL Server's numeric date-time), fraction = time of day.
QDateTime dateFromSqlServerNumber(double days);
QString formatStoredDateTime(const QDateTime& value);  // 'YYYY-MM-DD HH:MM:SS'

// True when `value` is a whole number of ten-thousandths (within double precision); `raw` receives it.
bool exactAtFourDecimals(double value, std::int64_t& raw);

}  // namespace ado::sqlite

#pragma once
// Text and number functions with the original run time's semantics (1-based positions,
// regional number reading). Positions and lengths out of range raise error 5 as the run time does.
#include "Variant.h"

#include <QString>

namespace rt {

QString Left(const QString& s, long n);
QString Right(const QString& s, long n);
QString Mid(const QString& s, long start);  // 1-based
QString Mid(const QString& s, long start, long length);
long Len(const QString& s);
// 1-based position of `find` in `s` from `start`, 0 when absent; compare 0 binary, 1 text (case ignored).
long InStr(long start, const QString& s, const QString& find, int compare = 0);
inline long InStr(const QString& s, const QString& find, int compare = 0) { return InStr(1, s, find, compare); }
long InStrRev(const QString& s, const QString& find, long start = -1, int compare = 0);
QString Trim(const QString& s);  // blanks only (not tabs or line breaks), as the run time
QString LTrim(const QString& s);
QString RTrim(const QString& s);
QString UCase(const QString& s);
QString LCase(const QString& s);
QString Space(long n);
QString String(long n, QChar c);
// Replace every occurrence; compare 0 binary, 1 text.
QString Replace(const QString& s, const QString& find, const QString& with, int compare = 0);
QChar Chr(int code);        // Windows-1252 code to character
int Asc(const QString& s);  // first character's Windows-1252 code; "" raises 5
// Val: reads a leading number with "." as decimal point, skipping blanks; "&H" hex; 0 when none.
double Val(const QString& s);
// Format(value, pattern) for the patterns the program uses: "0", "00", "0.00", "#,##0.00",
// "dd/mm/yyyy", "yyyy-mm-dd", "hh:mm:ss", "hh:mm", "yyyymmdd", "mm-dd-yyyy", "Short Date", "Long Time"
// and similar; separators in numeric patterns follow the regional settings.
QString Format(const Variant& value, const QString& pattern = {});
// StrComp-like text comparison (0 binary, 1 text): -1, 0 or 1.
int StrComp(const QString& a, const QString& b, int compare = 0);
QString CRLF();  // "\r\n"

}  // namespace rt

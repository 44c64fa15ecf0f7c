/*
 * Converts between Qt date-time values and the text and number forms handled alongside SQLite
 * storage, plus a check for doubles that fit exactly at four decimals. Stored text is read by a
 * strict fixed-position parser. parseDateText also accepts looser input by trying that parser,
 * then compact yyyymmdd, then day-first d/m/y. Each path fills plain integers and passes them to
 * build, which rejects impossible fields before calling rt::makeDate. formatStoredDateTime writes
 * the 19-character form that parseStoredDateTime reads back, dropping milliseconds.
 */
#include "SqliteValues.h"

#include "../../Regional.h"
#include "../../Variant.h"

#include <cmath>
#include <cstdio>

namespace ado::sqlite {

namespace {

// Requires exactly n ASCII digits; out is left untouched on failure, so callers must check the
// result.
bool digitsAt(const char* s, int n, int& out)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}

// QDate and QTime reject out-of-range fields such as month 13 or hour 24, so callers can pass
// unchecked numbers.
std::optional<QDateTime> build(int y, int m, int d, int hh = 0, int mi = 0, int ss = 0, int ms = 0)
{
    const QDate date(y, m, d);
    const QTime time(hh, mi, ss, ms);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return rt::makeDate(date, time);
}

// Reads "HH:MM[:SS[.fff]]" after the date (already past the separator).
bool parseTime(QStringView t, int& hh, int& mi, int& ss, int& ms)
{
    // Zeroed first so an empty or blank time is accepted as midnight.
    hh = mi = ss = ms = 0;
    const QStringView trimmed = t.trimmed();
    if (trimmed.isEmpty()) return true;
    QString work = trimmed.toString();
    bool pm = false;
    bool am = false;
    if (work.endsWith(QLatin1String("PM"), Qt::CaseInsensitive)) pm = true;
    if (work.endsWith(QLatin1String("AM"), Qt::CaseInsensitive)) am = true;
    // The suffix is cut before splitting so "1:05 PM" yields hour 1 and minute 5, which is then
    // adjusted to 13.
    if (pm || am) work = work.left(work.size() - 2).trimmed();
    const auto parts = work.split(u':');
    if (parts.size() < 2 || parts.size() > 3) return false;
    bool ok = true;
    hh = parts[0].toInt(&ok);
    if (!ok) return false;
    mi = parts[1].toInt(&ok);
    if (!ok) return false;
    if (parts.size() == 3) {
        const auto secParts = parts[2].split(u'.');
        ss = secParts[0].toInt(&ok);
        if (!ok) return false;
        if (secParts.size() > 1) {
            // Pads to three digits and truncates, so ".5" gives 500 ms and ".12345" gives 123 ms.
            const QString frac = (secParts[1] + QStringLiteral("000")).left(3);
            ms = frac.toInt(&ok);
            if (!ok) return false;
        }
    }
    if (pm && hh < 12) hh += 12;
    // 12 AM becomes hour 0, and 12 PM stays 12 because only hours below 12 are shifted.
    if (am && hh == 12) hh = 0;
    return true;
}

}  // namespace

std::optional<QDateTime> parseStoredDateTime(const char* s, int n)
{
    int y = 0, m = 0, d = 0, hh = 0, mi = 0, ss = 0, ms = 0;
    // Accepted lengths are 10 (date only), 16 (adds HH:MM), 19 (adds :SS) or longer with a
    // fraction; 17 and 18 are rejected.
    if (n < 10 || s[4] != '-' || s[7] != '-' || !digitsAt(s, 4, y) || !digitsAt(s + 5, 2, m) || !digitsAt(s + 8, 2, d))
        return std::nullopt;
    if (n == 10) return build(y, m, d);
    if (n < 16 || (s[10] != ' ' && s[10] != 'T') || s[13] != ':' || !digitsAt(s + 11, 2, hh) ||
        !digitsAt(s + 14, 2, mi))
        return std::nullopt;
    if (n >= 19) {
        if (s[16] != ':' || !digitsAt(s + 17, 2, ss)) return std::nullopt;
        if (n > 19) {
            if (s[19] != '.') return std::nullopt;
            int scale = 100;
            // Only the first three fraction digits count, weighted 100, 10 and 1, so ".25" gives
            // 250 ms.
            for (int i = 20; i < n && i < 23; ++i) {
                if (s[i] < '0' || s[i] > '9') return std::nullopt;
                ms += (s[i] - '0') * scale;
                scale /= 10;
            }
        }
    } else if (n != 16) {
        return std::nullopt;
    }
    return build(y, m, d, hh, mi, ss, ms);
}

std::optional<QDateTime> parseDateText(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    {
        const QByteArray bytes = t.toUtf8();
        // The strict stored form is tried first so well-formed stored text never reaches the
        // day-first rules.
        if (auto iso = parseStoredDateTime(bytes.constData(), static_cast<int>(bytes.size()))) return iso;
        // yyyymmdd [time]
        int y = 0, m = 0, d = 0;
        if (bytes.size() >= 8 && digitsAt(bytes.constData(), 4, y) && digitsAt(bytes.constData() + 4, 2, m) &&
            digitsAt(bytes.constData() + 6, 2, d) && (bytes.size() == 8 || bytes[8] == ' ')) {
            int hh = 0, mi = 0, ss = 0, ms = 0;
            // Offset 8 is also valid in the QString because the first eight bytes were checked to
            // be ASCII digits.
            if (!parseTime(t.mid(8), hh, mi, ss, ms)) return std::nullopt;
            return build(y, m, d, hh, mi, ss, ms);
        }
    }
    // Day-first: d/m/y with '/', '-' or '.', then an optional time after a blank.
    const qsizetype blank = t.indexOf(u' ');
    const QStringView datePart = blank < 0 ? t : t.left(blank);
    const QStringView timePart = blank < 0 ? QStringView() : t.mid(blank + 1);
    QChar sep;
    for (QChar c : datePart)
        if (c == u'/' || c == u'-' || c == u'.') {
            sep = c;
            break;
        }
    if (sep.isNull()) return std::nullopt;
    const auto pieces = datePart.split(sep);
    if (pieces.size() != 3) return std::nullopt;
    bool okD = false, okM = false, okY = false;
    const int d = pieces[0].toInt(&okD);
    const int m = pieces[1].toInt(&okM);
    int y = pieces[2].toInt(&okY);
    // Length limits reject things like a three-digit day, which toInt alone would accept.
    if (!okD || !okM || !okY || pieces[2].size() > 4 || pieces[0].size() > 2 || pieces[1].size() > 2)
        return std::nullopt;
    y = rt::FullYear(y, pieces[2].size());  // the program's one two-digit-year rule
    int hh = 0, mi = 0, ss = 0, ms = 0;
    if (!parseTime(timePart, hh, mi, ss, ms)) return std::nullopt;
    return build(y, m, d, hh, mi, ss, ms);
}

QDateTime dateFromSqlServerNumber(double days)
{
    const double whole = std::floor(days);
    const auto dayCount = static_cast<qint64>(whole);
    // The fraction is a share of a day in milliseconds: 1.25 gives one day after the base plus
    // 21600000 ms; floor makes -0.5 one day before plus half a day.
    const auto msOfDay = static_cast<qint64>(std::llround((days - whole) * 86400000.0));
    const QDateTime base = rt::makeDate(QDate(1900, 1, 1).addDays(dayCount));
    return base.addMSecs(msOfDay);
}

QString formatStoredDateTime(const QDateTime& value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    char buffer[32];
    // Milliseconds are dropped, giving the 19-character form parseStoredDateTime accepts.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                  t.minute(), t.second());
    return QString::fromLatin1(buffer);
}

bool exactAtFourDecimals(double value, std::int64_t& raw)
{
    if (!std::isfinite(value) || std::fabs(value) > 9.0e11) return false;
    const double scaled = std::nearbyint(value * 10000.0);
    // The round trip must be exact: 1.2345 yields raw 12345, while 1.23456 rounds to 12346, fails
    // the comparison and returns false.
    if (scaled / 10000.0 != value) return false;
    raw = static_cast<std::int64_t>(scaled);
    return true;
}

}  // namespace ado::sqlite

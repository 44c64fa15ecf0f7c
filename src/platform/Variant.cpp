/*
 * Gives Variant the run time's conversions, text forms and equality. Text is read by
 * parseNumberText (regional numbers, "&H" and "&O"), parseBoolText and parseDateTimeText, in the
 * order each conversion needs. Numbers are written by doubleText, and dates by dateText with fast
 * paths for the common regional formats. Dates are naive UTC QDateTimes and become serial day
 * numbers from 30/12/1899 and back through serialOf and dateOfSerial. The regional settings are
 * read on each call, so a change applies to the next conversion. Failures throw RuntimeError 94,
 * 13 or 6, which isNumeric and operator== catch.
 */
#include "Variant.h"

#include "NumberText.h"
#include "Regional.h"
#include "RuntimeError.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace rt {

namespace {

// The run time counts dates in days from this day (serial 0), the time of day as the fraction.
const QDate& zeroDate()
{
    // A function-local static, built on first use, so every caller shares one date.
    static const QDate d(1899, 12, 30);
    return d;
}

constexpr double kMsPerDay = 86400000.0;

[[noreturn]] void raiseInvalidUseOfNull()
{
    throw RuntimeError(err::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
}

[[noreturn]] void raiseTypeMismatch() { throw RuntimeError(err::TypeMismatch, QStringLiteral("Type mismatch")); }

[[noreturn]] void raiseOverflow() { throw RuntimeError(err::Overflow, QStringLiteral("Overflow")); }

// Whole days from the zero day plus the time as a fraction of a day: 31/12/1899 12:00 gives 1 +
// 0.5 = 1.5.
double serialOf(const QDateTime& d)
{
    const qint64 days = zeroDate().daysTo(d.date());
    const double fraction = static_cast<double>(d.time().msecsSinceStartOfDay()) / kMsPerDay;
    // Before the zero day the fraction still counts forward from midnight: -1.25 is 29/12/1899 06:00.
    return days < 0 ? static_cast<double>(days) - fraction : static_cast<double>(days) + fraction;
}

// The inverse of serialOf; it raises 6 for NaN, infinities and serials past year 9999 in either
// direction.
QDateTime dateOfSerial(double serial)
{
    if (!std::isfinite(serial) || std::fabs(serial) > 2958466.0)  // beyond 31/12/9999
        raiseOverflow();
    const double whole = std::trunc(serial);
    // The fraction is taken as a magnitude because serialOf counts it forward even for negative
    // days: -1.25 gives whole -1 and 0.25, which is 29/12/1899 06:00.
    const double fraction = std::fabs(serial - whole);
    auto ms = static_cast<qint64>(std::llround(fraction * kMsPerDay));
    auto days = static_cast<qint64>(whole);
    // For example 0.99999999999 rounds to 86400000 ms, which QTime cannot hold, so it becomes
    // midnight of day 1; a negative serial moves one day further back instead.
    if (ms >= static_cast<qint64>(kMsPerDay)) {  // a fraction that rounds up to the next midnight
        ms = 0;
        days += serial < 0 ? -1 : 1;
    }
    return makeDate(zeroDate().addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

// Reads digits in the given base as a 64-bit number. Hex of up to four digits wraps as a signed
// 16-bit value, so "FFFF" gives -1 and "8000" gives -32768. Hex of five to eight digits wraps as
// 32-bit, so "FFFFFFFF" gives -1 but "10000" stays 65536. Octal never wraps. Empty or unreadable
// digits give nothing.
std::optional<double> parseRadix(QStringView digits, int base)
{
    if (digits.isEmpty()) return std::nullopt;
    bool ok = false;
    const qlonglong v = digits.toLongLong(&ok, base);
    if (!ok) return std::nullopt;
    // Like the run time, four hex digits are a 16-bit Integer and eight a 32-bit Long.
    if (base == 16 && digits.size() <= 4 && v > 0x7FFF) return static_cast<double>(v - 0x10000);
    if (base == 16 && digits.size() <= 8 && v > 0x7FFFFFFF) return static_cast<double>(v - 0x100000000LL);
    return static_cast<double>(v);
}

// Text read as a number by the one regional reading (readRegionalNumber), or "&H" hex and "&O" octal.
std::optional<double> parseNumberText(QStringView text)
{
    const QStringView t = text.trimmed();
    // The prefix is matched in any case, so "&hff" reads like "&HFF".
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) return parseRadix(t.mid(2), 16);
    if (t.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) return parseRadix(t.mid(2), 8);
    const NumberText number = readRegionalNumber(t);
    if (!number.ok()) return std::nullopt;
    const double v = number.value();
    // A value too large for a double raises 6 only when readRegionalNumber saw an exponent, as in
    // "1E400". Any other non-finite result counts as text that is not a number.
    if (!std::isfinite(v)) {
        if (number.exponent) raiseOverflow();
        return std::nullopt;
    }
    return v;
}

// "Verdadero"/"Falso" are what this run time writes; "True"/"False" are read as well.
std::optional<bool> parseBoolText(QStringView text)
{
    // Leading and trailing spaces and letter case are ignored, so " verdadero " reads as true.
    const QStringView t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t.compare(u"Verdadero", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t.compare(u"Falso", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

int expandYear(int year, qsizetype digits) { return FullYear(year, digits); }

// Reads "h:mm" or "h:mm:ss[.fff]", with an optional AM, PM, a.m. or p.m. after it. With a marker
// the hour must be 1 to 12 and maps as h % 12 + shift: "12:30 AM" is 00:30, "12:30 PM" is 12:30
// and "1:05 PM" is 13:05. Without one, QTime's validity limits the hour to 0 to 23.
std::optional<QTime> parseTimeText(QStringView t)
{
    QString s = t.trimmed().toString();
    int pmShift = -1;  // -1 no marker, 0 AM, 12 PM
    for (const auto& [marker, shift] : {std::pair{QStringLiteral("AM"), 0}, std::pair{QStringLiteral("PM"), 12},
                                        std::pair{QStringLiteral("a.m."), 0}, std::pair{QStringLiteral("p.m."), 12}}) {
        if (s.endsWith(marker, Qt::CaseInsensitive)) {
            s.chop(marker.size());
            s = s.trimmed();
            pmShift = shift;
            break;
        }
    }
    const QStringList parts = s.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    bool okH = false;
    bool okM = false;
    bool okS = true;
    int h = parts[0].toInt(&okH);
    const int m = parts[1].toInt(&okM);
    int sec = 0;
    int ms = 0;
    if (parts.size() == 3) {
        // Seconds may carry a fraction: "10:05:07.25" gives 7 s and 250 ms.
        const double secs = parts[2].toDouble(&okS);
        sec = static_cast<int>(secs);
        ms = static_cast<int>(std::lround((secs - sec) * 1000.0));
    }
    if (!okH || !okM || !okS) return std::nullopt;
    if (pmShift >= 0) {
        if (h < 1 || h > 12) return std::nullopt;
        h = h % 12 + pmShift;
    }
    // A fraction such as .9996 rounds to 1000 ms, which is capped at 999 so the time stays valid.
    const QTime time(h, m, sec, std::min(ms, 999));
    if (!time.isValid()) return std::nullopt;
    return time;
}

// Puts the three numbers into year, month and day for the given order. An impossible date, such as
// month 13, gives nothing, so the caller can try another order.
std::optional<QDate> dateFromParts(int a, int b, int c, qsizetype yearDigits, DateOrder order)
{
    QDate d;
    switch (order) {
    case DateOrder::DayMonthYear: d = QDate(expandYear(c, yearDigits), b, a); break;
    case DateOrder::MonthDayYear: d = QDate(expandYear(c, yearDigits), a, b); break;
    case DateOrder::YearMonthDay: d = QDate(expandYear(a, yearDigits), b, c); break;
    }
    if (!d.isValid()) return std::nullopt;
    return d;
}

// Three numbers separated by "/", "-" or "."; read in the regional order, ISO when the first
// part has four digits, and in the other day/month order when the regional one gives no date.
std::optional<QDate> parseDateText(QStringView t)
{
    const QString s = t.toString();
    QStringList parts;
    // The first of "/", "-" and "." that appears exactly twice splits the text: "2024-12-31"
    // splits on "-".
    for (const QChar sep : {QLatin1Char('/'), QLatin1Char('-'), QLatin1Char('.')}) {
        if (s.count(sep) == 2) {
            parts = s.split(sep);
            break;
        }
    }
    if (parts.size() != 3) return std::nullopt;
    int n[3] = {};
    for (int k = 0; k < 3; ++k) {
        bool ok = false;
        const QString p = parts[k].trimmed();
        // Each part must be one to four digits with no sign, so "31/12/-5" and "1/2/20245" read as
        // no date.
        if (p.isEmpty() || p.size() > 4) return std::nullopt;
        n[k] = p.toInt(&ok);
        if (!ok || n[k] < 0) return std::nullopt;
    }
    // A first part of three or four digits is a year, so "2024-12-31" reads as 31/12/2024 whatever
    // the regional order.
    if (parts[0].trimmed().size() >= 3) return dateFromParts(n[0], n[1], n[2], 4, DateOrder::YearMonthDay);
    // The year's digit count goes to FullYear, so "31/12/24" passes 2 and "31/12/2024" passes 4.
    const qsizetype yearDigits = parts[2].trimmed().size();
    // A regional year-first order cannot apply once the first part is too short to be a year, so
    // day-first is used instead.
    const DateOrder order =
        regional().dateOrder == DateOrder::YearMonthDay ? DateOrder::DayMonthYear : regional().dateOrder;
    if (auto d = dateFromParts(n[0], n[1], n[2], yearDigits, order)) return d;
    // Under day-first settings "12/31/2024" fails as month 31, then reads month-first as
    // 31/12/2024. An ambiguous "05/06/2024" keeps the regional reading, the 5th of June.
    const DateOrder other = order == DateOrder::DayMonthYear ? DateOrder::MonthDayYear : DateOrder::DayMonthYear;
    return dateFromParts(n[0], n[1], n[2], yearDigits, other);
}

std::optional<QDateTime> parseDateTimeText(QStringView text)
{
    QString s = text.trimmed().toString();
    if (s.isEmpty()) return std::nullopt;
    // ISO "2024-12-31T10:05:00" and "2024-12-31 10:05:00.000"
    s.replace(QLatin1Char('T'), QLatin1Char(' '));
    // A trailing "Z" is dropped without any zone shift; the value stays wall-clock.
    if (s.endsWith(QLatin1Char('Z'))) s.chop(1);
    const qsizetype space = s.indexOf(QLatin1Char(' '));
    const QString first = space < 0 ? s : s.left(space);
    const QString rest = space < 0 ? QString() : s.mid(space + 1).trimmed();
    // A first token without ":" is the date, and what follows the first space must be a time or
    // nothing.
    if (!first.contains(QLatin1Char(':'))) {
        const auto date = parseDateText(first);
        if (!date) return std::nullopt;
        if (rest.isEmpty()) return makeDate(*date);
        const auto time = parseTimeText(rest);
        if (!time) return std::nullopt;
        return makeDate(*date, *time);
    }
    // The whole text is read as a time: "10:30" gives 30/12/1899 10:30.
    const auto time = parseTimeText(s);  // a time alone falls on the zero day
    if (!time) return std::nullopt;
    return makeDate(zeroDate(), *time);
}

// A number that is the nearest double to a decimal of at most four decimals and fifteen digits (nearly
// every quantity and amount) reads back as that decimal at fifteen significant digits, so its text is
// written from the decimal's digits: the general conversion below costs several times more.
std::optional<QString> shortDecimalText(double d, QChar dec)
{
    // At scale 10^k a value with k decimals becomes a whole number. For 1.05, scales 1 and 10 do
    // not give back 1.05 on division, but 100 gives n = 105, whole part 1 and fraction 5. The
    // fraction is padded to two places, so the result is "1,05" with a comma separator.
    static constexpr std::array<double, 5> kScales = {1, 10, 100, 1000, 10000};
    static constexpr double kLimit = 1e15;  // fifteen digits
    const double magnitude = std::fabs(d);
    for (std::size_t k = 0; k < kScales.size(); ++k) {
        const double scaled = std::nearbyint(magnitude * kScales[k]);
        // The scaled magnitude only grows with k, so once it reaches 10^15 no larger scale fits in
        // fifteen digits and the general conversion takes over.
        if (!(scaled < kLimit)) return std::nullopt;
        if (scaled / kScales[k] != magnitude) continue;
        const auto n = static_cast<std::int64_t>(scaled);
        const auto scale = static_cast<std::int64_t>(kScales[k]);
        QString out = d < 0 ? QStringLiteral("-") : QString();
        out += QString::number(n / scale);
        std::int64_t fraction = n % scale;
        if (fraction == 0) return out;
        int places = static_cast<int>(k);
        while (fraction % 10 == 0) {
            fraction /= 10;
            --places;
        }
        out += dec;
        out += QString::number(fraction).rightJustified(places, QLatin1Char('0'));
        return out;
    }
    // No scale up to 10^4 reproduces the value, as with 1/3.
    return std::nullopt;
}

// Up to 15 significant digits, the shortest form, with the regional decimal separator; very large
// and very small magnitudes in the run time's exponent form ("1E+20", "1,5E-07").
QString doubleText(double d)
{
    if (d == 0.0) return QStringLiteral("0");
    // Infinities and NaN are left to Qt's own number text.
    if (!std::isfinite(d)) return QString::number(d);
    if (auto text = shortDecimalText(d, regional().decimalSeparator)) return *std::move(text);
    // Fifteen significant digits in exponent form, taken apart into a digit string without
    // trailing zeros and a decimal exponent.
    const QString e = QString::number(d, 'e', 14);  // "-d.dddddddddddddde+XX"
    const bool negative = e.startsWith(QLatin1Char('-'));
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    QString digits = e.mid(negative ? 1 : 0, ePos - (negative ? 1 : 0)).remove(QLatin1Char('.'));
    const int exponent = e.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0'))) digits.chop(1);
    const QChar dec = regional().decimalSeparator;
    QString out = negative ? QStringLiteral("-") : QString();
    // An exponent of 15 or more needs more whole digits than fifteen can show. Below -5 the
    // leading zeros would crowd out digits. Both use the exponent form: 1e20 becomes digits "1"
    // and exponent 20, written "1E+20", and 1.5e-7 is written "1,5E-07".
    if (exponent >= 15 || exponent < -5) {
        out += digits.left(1);
        if (digits.size() > 1) out += dec + digits.mid(1);
        out += QLatin1Char('E') + QString(exponent < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
               QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
        return out;
    }
    // A small magnitude such as 1/3 has exponent -1, so no zeros are added: "0,333333333333333".
    if (exponent < 0) {
        out += QLatin1Char('0') + QString(dec) + QString(-exponent - 1, QLatin1Char('0')) + digits;
        return out;
    }
    // 123456789012345.6 has exponent 14 and rounds to fifteen whole digits, "123456789012346".
    // 1234.56789012345678 splits after four digits, "1234,56789012346".
    const qsizetype whole = exponent + 1;
    if (digits.size() <= whole) return out + digits + QString(whole - digits.size(), QLatin1Char('0'));
    return out + digits.left(whole) + dec + digits.mid(whole);
}

// Two digits of a number below 100, written at p.
char16_t* twoDigits(char16_t* p, int value)
{
    p[0] = static_cast<char16_t>(u'0' + value / 10);
    p[1] = static_cast<char16_t>(u'0' + value % 10);
    return p + 2;
}

// The regional short date, written directly when it has the settings' own shape (two-digit day
// and month, four-digit year, one separator): lists show thousands of dates and Qt's format
// interpreter costs more than the rest of a row. Any other format goes through Qt.
QString shortDateText(const QDate& date, const Regional& r)
{
    const QString& format = r.shortDateFormat;
    // Compares the first ten characters of the format with the shape. A "/" in the shape stands
    // for the regional separator, whichever it is.
    const auto hasShape = [&format, &r](const char* shape) {
        for (qsizetype i = 0; i < 10; ++i)
            if (shape[i] == '/' ? format[i] != r.dateSeparator : format[i] != QLatin1Char(shape[i])) return false;
        return true;
    };
    const int year = date.year();
    // The size check comes first, so hasShape never reads past the format. Years outside 1 to 9999
    // do not fit four digits and go through Qt.
    if (format.size() != 10 || year < 1 || year > 9999) return date.toString(format);
    const char* shape = r.dateOrder == DateOrder::YearMonthDay   ? "yyyy/MM/dd"
                        : r.dateOrder == DateOrder::MonthDayYear ? "MM/dd/yyyy"
                                                                 : "dd/MM/yyyy";
    if (!hasShape(shape)) return date.toString(format);
    // The shape read left to right: each run of a letter is its field's digits.
    char16_t out[10];
    for (int i = 0; i < 10;) {
        switch (shape[i]) {
        case 'd':
            twoDigits(out + i, date.day());
            i += 2;
            break;
        case 'M':
            twoDigits(out + i, date.month());
            i += 2;
            break;
        case 'y':
            // The year is written as two pairs: 2024 gives "20" then "24". With a dd/MM/yyyy
            // shape, 5 March 2024 becomes "05/03/2024".
            twoDigits(twoDigits(out + i, year / 100), year % 100);
            i += 4;
            break;
        default: out[i++] = r.dateSeparator.unicode(); break;
        }
    }
    return QString(reinterpret_cast<const QChar*>(out), 10);
}

QString timeText(const QTime& time, const Regional& r)
{
    // Only the exact "HH:mm:ss" format is written directly; milliseconds are not shown in it.
    if (r.longTimeFormat != QLatin1String("HH:mm:ss")) return time.toString(r.longTimeFormat);
    char16_t out[8];
    char16_t* p = twoDigits(out, time.hour());
    *p++ = u':';
    p = twoDigits(p, time.minute());
    *p++ = u':';
    twoDigits(p, time.second());
    return QString(reinterpret_cast<const QChar*>(out), 8);
}

QString dateText(const QDateTime& d)
{
    const Regional& r = regional();
    const bool midnight = d.time() == QTime(0, 0);
    // A time on the zero day is a time alone and shows without a date: serial 0.5 gives
    // "12:00:00". Midnight shows only the date, so serial 0 shows as the zero day's date.
    if (d.date() == zeroDate() && !midnight) return timeText(d.time(), r);
    QString out = shortDateText(d.date(), r);
    if (!midnight) out += QLatin1Char(' ') + timeText(d.time(), r);
    return out;
}

// Rounds half to even, so 2.5 gives 2 and 3.5 gives 4. It raises 6 for non-finite values and
// results outside the signed 64-bit range; -2^63 itself is accepted.
std::int64_t roundHalfEvenToLong(double v)
{
    if (!std::isfinite(v)) raiseOverflow();
    const double r = std::nearbyint(v);  // the default rounding mode sends halves to the even neighbour
    if (r >= 9223372036854775808.0 || r < -9223372036854775808.0) raiseOverflow();
    return static_cast<std::int64_t>(r);
}

// A 128-bit integer, a GCC extension, so a 64-bit value times Currency::Scale cannot overflow.
__extension__ typedef __int128 Wide;

// Exact numbers (Boolean, Long, Currency) in ten-thousandths for comparisons without rounding.
std::optional<Wide> exactTenThousandths(const Variant& v)
{
    switch (v.kind()) {
    case Variant::Kind::Empty: return Wide{0};
    // True is -1, the same as toLong gives for it.
    case Variant::Kind::Boolean: return Wide{v.toBool() ? -Currency::Scale : 0};
    case Variant::Kind::Long: return static_cast<Wide>(v.toLong()) * Currency::Scale;
    case Variant::Kind::Currency: return static_cast<Wide>(v.toCurrency().raw());
    // Double, String, Date and Null have no exact form and are compared some other way.
    default: return std::nullopt;
    }
}

bool isNumberKind(Variant::Kind k)
{
    return k == Variant::Kind::Boolean || k == Variant::Kind::Long || k == Variant::Kind::Double ||
           k == Variant::Kind::Currency || k == Variant::Kind::Empty;
}

// When both sides are exact, such as Long 1 and Currency 1, they compare as whole ten-thousandths.
// Otherwise both become doubles, so Double 0.1 is compared with Currency 0.1's double.
bool numbersEqual(const Variant& a, const Variant& b)
{
    const auto ea = exactTenThousandths(a);
    const auto eb = exactTenThousandths(b);
    if (ea && eb) return *ea == *eb;
    return a.toDouble() == b.toDouble();
}

}  // namespace

// Qt::UTC has no daylight-saving gaps, so every wall-clock time exists and dates compare by their
// fields.
QDateTime makeDate(const QDate& date, const QTime& time) { return QDateTime(date, time, Qt::UTC); }

// Keeps the date and time as they read in the argument's own zone and drops its offset.
Variant::Variant(const QDateTime& d) : v_(makeDate(d.date(), d.time())) {}

bool Variant::isNumeric() const
{
    switch (kind()) {
    case Kind::Empty:
    case Kind::Boolean:
    case Kind::Long:
    case Kind::Double:
    case Kind::Currency: return true;
    // parseNumberText raises 6 for text such as "1E400"; that text counts as not numeric instead
    // of failing.
    case Kind::String: try { return parseNumberText(std::get<QString>(v_)).has_value();
        } catch (const RuntimeError&) {
            return false;
        }
    case Kind::Null:
    case Kind::Date: return false;
    }
    return false;
}

QString Variant::toString() const
{
    switch (kind()) {
    case Kind::Empty: return {};
    // The raising helpers never return, so no case falls into the next one.
    case Kind::Null: raiseInvalidUseOfNull();
    case Kind::Boolean: return std::get<bool>(v_) ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    case Kind::Long: return QString::number(std::get<std::int64_t>(v_));
    case Kind::Double: return doubleText(std::get<double>(v_));
    case Kind::Currency: return std::get<Currency>(v_).toRegionalString();
    case Kind::String: return std::get<QString>(v_);
    case Kind::Date: return dateText(std::get<QDateTime>(v_));
    }
    return {};
}

std::int64_t Variant::toLong() const
{
    switch (kind()) {
    case Kind::Empty: return 0;
    case Kind::Null: raiseInvalidUseOfNull();
    case Kind::Boolean: return std::get<bool>(v_) ? -1 : 0;
    case Kind::Long: return std::get<std::int64_t>(v_);
    case Kind::Double: return roundHalfEvenToLong(std::get<double>(v_));
    // Divides toward minus infinity, then rounds half to even. For -2.5 the division gives -2 with
    // a remainder of minus half a unit, which is adjusted to -3 with plus half. Because -3 is odd
    // it moves to -2.
    case Kind::Currency: {
        const auto raw = static_cast<Wide>(std::get<Currency>(v_).raw());
        Wide q = raw / Currency::Scale;
        Wide rem = raw % Currency::Scale;
        if (rem < 0) {
            q -= 1;
            rem += Currency::Scale;
        }
        if (rem * 2 > Currency::Scale || (rem * 2 == Currency::Scale && q % 2 != 0)) q += 1;
        return static_cast<std::int64_t>(q);
    }
    case Kind::String: {
        const auto& s = std::get<QString>(v_);
        // The number reading is tried before the Boolean words, so "12,5" under a comma decimal
        // gives 12 and "Verdadero" gives -1.
        if (const auto n = parseNumberText(s)) return roundHalfEvenToLong(*n);
        if (const auto b = parseBoolText(s)) return *b ? -1 : 0;
        raiseTypeMismatch();
    }
    // The date's serial is rounded: 31/12/1899 12:00 is 1.5, which gives 2.
    case Kind::Date: return roundHalfEvenToLong(serialOf(std::get<QDateTime>(v_)));
    }
    return 0;
}

int Variant::toInt() const
{
    const std::int64_t v = toLong();
    // The run time's Integer range: 40000 raises 6 even though toLong holds it.
    if (v < -32768 || v > 32767) raiseOverflow();
    return static_cast<int>(v);
}

double Variant::toDouble() const
{
    switch (kind()) {
    case Kind::Empty: return 0.0;
    case Kind::Null: raiseInvalidUseOfNull();
    case Kind::Boolean: return std::get<bool>(v_) ? -1.0 : 0.0;
    case Kind::Long: return static_cast<double>(std::get<std::int64_t>(v_));
    case Kind::Double: return std::get<double>(v_);
    case Kind::Currency: return std::get<Currency>(v_).toDouble();
    case Kind::String: {
        const auto& s = std::get<QString>(v_);
        if (const auto n = parseNumberText(s)) return *n;
        if (const auto b = parseBoolText(s)) return *b ? -1.0 : 0.0;
        raiseTypeMismatch();
    }
    case Kind::Date: return serialOf(std::get<QDateTime>(v_));
    }
    return 0.0;
}

Currency Variant::toCurrency() const
{
    switch (kind()) {
    case Kind::Empty: return {};
    case Kind::Null: raiseInvalidUseOfNull();
    case Kind::Boolean: return Currency::fromInt(std::get<bool>(v_) ? -1 : 0);
    case Kind::Long: return Currency::fromInt(std::get<std::int64_t>(v_));
    case Kind::Double: return Currency::fromDouble(std::get<double>(v_));
    case Kind::Currency: return std::get<Currency>(v_);
    case Kind::String: {
        const auto& s = std::get<QString>(v_);
        if (const auto c = Currency::parseRegional(s))  // exact, never through a double
            return *c;
        // Text with more decimals than Currency reads exactly falls back to a double and is
        // converted from that.
        if (const auto n = parseNumberText(s)) return Currency::fromDouble(*n);
        if (const auto b = parseBoolText(s)) return Currency::fromInt(*b ? -1 : 0);
        raiseTypeMismatch();
    }
    case Kind::Date: return Currency::fromDouble(serialOf(std::get<QDateTime>(v_)));
    }
    return {};
}

bool Variant::toBool() const
{
    switch (kind()) {
    case Kind::Empty: return false;
    case Kind::Null: raiseInvalidUseOfNull();
    case Kind::Boolean: return std::get<bool>(v_);
    case Kind::Long: return std::get<std::int64_t>(v_) != 0;
    case Kind::Double: return std::get<double>(v_) != 0.0;
    case Kind::Currency: return !std::get<Currency>(v_).isZero();
    case Kind::String: {
        const auto& s = std::get<QString>(v_);
        // Unlike the numeric conversions, the Boolean words are tried first; "0" then reads as a
        // number and gives false.
        if (const auto b = parseBoolText(s)) return *b;
        if (const auto n = parseNumberText(s)) return *n != 0.0;
        raiseTypeMismatch();
    }
    case Kind::Date: return serialOf(std::get<QDateTime>(v_)) != 0.0;
    }
    return false;
}

QDateTime Variant::toDate() const
{
    switch (kind()) {
    // Empty is the zero day at midnight.
    case Kind::Empty: return makeDate(zeroDate());
    case Kind::Null: raiseInvalidUseOfNull();
    case Kind::Date: return std::get<QDateTime>(v_);
    case Kind::String: {
        const auto& s = std::get<QString>(v_);
        // Date and time text is tried before the number, so "45000", which has no date separators,
        // is read as serial 45000.
        if (const auto d = parseDateTimeText(s)) return *d;
        if (const auto n = parseNumberText(s)) return dateOfSerial(*n);
        raiseTypeMismatch();
    }
    case Kind::Boolean:
    case Kind::Long:
    case Kind::Double:
    // Booleans and numbers are serials: True is -1, which is 29/12/1899.
    case Kind::Currency: return dateOfSerial(toDouble());
    }
    return {};
}

QString Variant::text() const
{
    // Null gives "" here, where toString raises 94.
    if (isNull() || isEmpty()) return {};
    return toString();
}

bool Variant::textIsEmpty() const
{
    // A number, a Boolean or a valid date always writes at least one character.
    if (isNull() || isEmpty()) return true;
    if (const QString* s = stringIf()) return s->isEmpty();
    // Only a stored invalid date has to be written out to tell whether its text is empty.
    if (const auto* d = std::get_if<QDateTime>(&v_); d && !d->isValid()) return toString().isEmpty();
    return false;
}

bool operator==(const Variant& a, const Variant& b)
{
    using K = Variant::Kind;
    const K ka = a.kind();
    const K kb = b.kind();
    // Null is never equal, not even to Null.
    if (ka == K::Null || kb == K::Null) return false;
    if (ka == K::String && kb == K::String) return *a.stringIf() == *b.stringIf();
    // Empty equals only the empty string among texts.
    if (ka == K::Empty && kb == K::String) return b.stringIf()->isEmpty();
    if (kb == K::Empty && ka == K::String) return a.stringIf()->isEmpty();
    try {
        if (ka == K::Date || kb == K::Date) {
            // Two dates, or a date and a text, compare as dates; text that is not a date raises 13
            // and is caught below as not equal. A date against a number compares serials.
            if ((ka == K::Date && kb == K::Date) || ka == K::String || kb == K::String) return a.toDate() == b.toDate();
            return a.toDouble() == b.toDouble();
        }
        if (isNumberKind(ka) && isNumberKind(kb)) return numbersEqual(a, b);
        // Text against a number compares by value when the text reads as a number.
        const Variant& textSide = ka == K::String ? a : b;
        const Variant& numberSide = ka == K::String ? b : a;
        // Text that does not read as a number is never equal to a number, so "abc" does not equal
        // 0.
        if (!textSide.isNumeric()) return false;
        const double textValue = textSide.toDouble();
        if (numberSide.kind() != K::Double) {
            // Exact when the text holds no more than four decimals (it then reads back as the same double).
            const auto exact = Currency::parseRegional(*textSide.stringIf());
            // For example "0,1" against Currency 0.1 compares exact ten-thousandths instead of two
            // rounded doubles.
            if (exact && exact->toDouble() == textValue) return numbersEqual(Variant(*exact), numberSide);
        }
        return textValue == numberSide.toDouble();
    } catch (const RuntimeError&) {
        return false;
    }
}

QVariant Variant::toQVariant() const
{
    switch (kind()) {
    case Kind::Empty:
    // Empty and Null both become an invalid QVariant, so a round trip through fromQVariant comes
    // back as Null.
    case Kind::Null: return {};
    case Kind::Boolean: return QVariant(std::get<bool>(v_));
    case Kind::Long: return QVariant(static_cast<qlonglong>(std::get<std::int64_t>(v_)));
    case Kind::Double: return QVariant(std::get<double>(v_));
    // Currency crosses the boundary as a double.
    case Kind::Currency: return QVariant(std::get<Currency>(v_).toDouble());
    case Kind::String: return QVariant(std::get<QString>(v_));
    case Kind::Date: return QVariant(std::get<QDateTime>(v_));
    }
    return {};
}

Variant Variant::fromQVariant(const QVariant& q)
{
    if (!q.isValid() || q.isNull()) return Variant(Null);
    switch (q.metaType().id()) {
    case QMetaType::Bool: return Variant(q.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong: return Variant(static_cast<long long>(q.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = q.toULongLong();
        // Unsigned values above the signed 64-bit maximum become a Double rather than wrapping
        // negative.
        if (u > static_cast<qulonglong>(std::numeric_limits<long long>::max())) return Variant(static_cast<double>(u));
        return Variant(static_cast<long long>(u));
    }
    case QMetaType::Double:
    case QMetaType::Float: return Variant(q.toDouble());
    case QMetaType::QDate: return Variant(q.toDate());
    case QMetaType::QDateTime: return Variant(q.toDateTime());
    // A QTime alone falls on the zero day, as a time read from text does.
    case QMetaType::QTime: return Variant(makeDate(zeroDate(), q.toTime()));
    // Any other type is stored as the text QVariant gives for it.
    default: return Variant(q.toString());
    }
}

std::optional<QDateTime> FechaDeTexto(QStringView texto)
{
    // A time alone ("10:30") reads as a date of the zero day; it names no day, so it is not one.
    const QStringView recortado = texto.trimmed();
    // The first token, up to a space or a "T", must be a date by itself. A time alone such as
    // "10:30" and a plain number such as "45000" fail here, while "2024-12-31T10:05" passes on
    // "2024-12-31" and is then read whole.
    qsizetype fin = 0;
    while (fin < recortado.size() && recortado[fin] != QLatin1Char(' ') && recortado[fin] != QLatin1Char('T')) ++fin;
    if (!parseDateText(recortado.left(fin))) return std::nullopt;
    return parseDateTimeText(recortado);
}

}  // namespace rt

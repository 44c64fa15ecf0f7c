/*
 * Implements the run time's text functions and its Format function. Format tries four paths in
 * order: a fast path for patterns made only of zeros, the named formats, patterns judged to be
 * dates, and otherwise numeric patterns. The numeric path turns the value into a DecimalText of
 * digit strings (Currency exactly, doubles to 15 significant digits). It then picks a section of
 * the ";"-split pattern, rounds with string arithmetic and pads and groups with the regional
 * separators. The other functions check their 1-based arguments and throw the invalid-call error
 * through raiseInvalidCall.
 */
#include "VbText.h"

#include "Regional.h"
#include "RuntimeError.h"
#include "Windows1252.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace rt {

namespace {

// Format rethrows this error, because it only absorbs type mismatches.
[[noreturn]] void raiseInvalidCall()
{
    throw RuntimeError(err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
}

// Only 0 is case-sensitive; any other value, not just 1, ignores case.
Qt::CaseSensitivity sensitivity(int compare) { return compare == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive; }

// Used only by Val, which drops these four characters wherever they appear.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// ---- numbers as decimal text, for Format ------------------------------------------------------

struct DecimalText {
    // The sign is held apart from the digits, so rounding and padding work on magnitudes only.
    bool negative = false;
    QString whole;     // digits without leading zeros ("" for zero)
    QString fraction;  // digits after the point
};

// Splits the Currency text at its "." point; for example "-12.5" gives negative, whole "12" and
// fraction "5".
DecimalText decimalOfCurrency(Currency c)
{
    DecimalText d;
    const QString s = c.toString(QLatin1Char('.'));
    d.negative = s.startsWith(QLatin1Char('-'));
    const QString body = d.negative ? s.mid(1) : s;
    const qsizetype point = body.indexOf(QLatin1Char('.'));
    d.whole = point < 0 ? body : body.left(point);
    d.fraction = point < 0 ? QString() : body.mid(point + 1);
    return d;
}

// A double with the 15 significant digits the run time keeps.
DecimalText decimalOfDouble(double v)
{
    // Zero, infinities and NaN all come back as an empty, non-negative value, which isZero reads
    // as zero.
    DecimalText d;
    if (v == 0.0 || !std::isfinite(v)) return d;
    // Scientific notation with 14 decimals yields 15 significant digits; 1234.5 gives
    // "1.23450000000000e+03".
    const QString e = QString::number(v, 'e', 14);
    d.negative = e.startsWith(QLatin1Char('-'));
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    // The sign and point are removed, leaving the 15 digits "123450000000000".
    const QString digits = e.mid(d.negative ? 1 : 0, ePos - (d.negative ? 1 : 0)).remove(QLatin1Char('.'));
    const int exponent = e.mid(ePos + 1).toInt();
    // With exponent 3 the whole part is "1234" and the rest is the fraction. For 1e20 the 15
    // digits are padded with six zeros to 21 whole digits.
    if (exponent >= 0) {
        const qsizetype whole = exponent + 1;
        d.whole = digits.left(whole) + QString(std::max<qsizetype>(0, whole - digits.size()), QLatin1Char('0'));
        d.fraction = digits.mid(whole);
    } else {
        // For 0.05 the exponent is -2, so one zero goes before the digits: the fraction becomes
        // "0500000000000000".
        d.fraction = QString(-exponent - 1, QLatin1Char('0')) + digits;
    }
    return d;
}

// Rounds to `decimals` places, halves away from zero (as Format does, unlike CLng).
DecimalText roundedTo(DecimalText d, qsizetype decimals)
{
    // Too few digits are padded with zeros and nothing is rounded.
    if (d.fraction.size() <= decimals) {
        d.fraction += QString(decimals - d.fraction.size(), QLatin1Char('0'));
    } else {
        // Only the first dropped digit decides. For whole "2", fraction "995" and 2 places, '5'
        // rounds "299" up to "300".
        const bool up = d.fraction.at(decimals) >= QLatin1Char('5');
        QString digits = d.whole + d.fraction.left(decimals);
        if (up) {
            // The carry runs from the last kept digit leftward; each 9 becomes 0 until a smaller
            // digit takes the increment.
            qsizetype i = digits.size() - 1;
            for (; i >= 0; --i) {
                if (digits[i] == QLatin1Char('9')) {
                    digits[i] = QLatin1Char('0');
                } else {
                    digits[i] = QChar(digits[i].unicode() + 1);
                    break;
                }
            }
            // A carry out of all nines adds a digit: whole "9", fraction "96" and 1 place give
            // "99" → "00" → "100", that is 10.0.
            if (i < 0) digits.prepend(QLatin1Char('1'));
        }
        // Everything but the last `decimals` digits is whole. Leading zeros are then stripped, so
        // a zero whole part becomes empty.
        d.whole = digits.left(digits.size() - decimals);
        d.fraction = digits.right(decimals);
    }
    while (d.whole.startsWith(QLatin1Char('0'))) d.whole.remove(0, 1);
    return d;
}

// Relies on roundedTo having left an empty whole part for values below one.
bool isZero(const DecimalText& d)
{
    if (!d.whole.isEmpty()) return false;
    return std::all_of(d.fraction.begin(), d.fraction.end(), [](QChar c) { return c == QLatin1Char('0'); });
}

// ---- numeric patterns -------------------------------------------------------------------------

struct NumericSection {
    // Literal text before the first placeholder, point or digit.
    QString prefix;
    // Literal text after the number has ended; later placeholders also land here as text.
    QString suffix;
    int wholeZeros = 0;     // "0" placeholders before the point
    int fractionZeros = 0;  // "0" placeholders after the point
    // '#' is counted only after the point; before it, '#' merely starts the number.
    int fractionHashes = 0;
    bool point = false;
    // Set by a ',' inside the whole part of the number.
    bool grouping = false;
    // Set by any unquoted, unescaped '%' in the section.
    bool percent = false;
};

// Splits on ";" outside quotes.
QStringList sectionsOf(const QString& pattern)
{
    // "#,##0;(#,##0);\"zero\"" splits into three sections. An empty pattern yields one empty
    // section.
    QStringList out;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // Quote marks stay in the section text so that parseNumericSection sees the quoted literal
        // again.
        if (c == QLatin1Char('"')) quoted = !quoted;
        // An escaped pair is copied whole, so a "\;" neither splits the pattern nor toggles
        // quoting.
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            current += c;
            current += pattern[++i];
            continue;
        }
        if (c == QLatin1Char(';') && !quoted) {
            out << current;
            current.clear();
            continue;
        }
        current += c;
    }
    out << current;
    return out;
}

// "$#,##0.00 kg" gives prefix "$", grouping, wholeZeros 1, a point, fractionZeros 2 and suffix "
// kg".
NumericSection parseNumericSection(const QString& section)
{
    NumericSection s;
    bool inNumber = false;
    bool afterNumber = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        QString literal;
        if (c == QLatin1Char('"')) {
            // A quote with no closing mark takes the rest of the section as literal text.
            const qsizetype close = section.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype end = close < 0 ? section.size() : close;
            literal = section.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            literal = section[++i];
        } else if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && !afterNumber) {
            inNumber = true;
            if (s.point)
                (c == QLatin1Char('0') ? s.fractionZeros : s.fractionHashes) += 1;
            else if (c == QLatin1Char('0'))
                s.wholeZeros += 1;
            continue;
        } else if (c == QLatin1Char('.') && !afterNumber && !s.point) {
            s.point = true;
            inNumber = true;
            continue;
        } else if (c == QLatin1Char(',') && inNumber && !s.point) {
            s.grouping = true;
            continue;
        } else {
            if (c == QLatin1Char('%')) s.percent = true;
            literal = c;
        }
        // Any literal met once the number has begun ends it, so every later literal goes to the
        // suffix.
        if (inNumber) afterNumber = true;
        (afterNumber ? s.suffix : s.prefix) += literal;
    }
    return s;
}

// A separator goes before each digit whose count of remaining digits is a multiple of three:
// "1234567" becomes "1,234,567".
QString grouped(const QString& digits, QChar separator)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

// The sign is ignored here; formatNumber adds it. Separators come from regional().
QString formatWithSection(DecimalText d, const NumericSection& s)
{
    const Regional& r = regional();
    // For example, 1234.5678 with "#,##0.0#" rounds to 2 places and gives whole "1234" and
    // fraction "57".
    d = roundedTo(d, s.fractionZeros + s.fractionHashes);
    QString whole = d.whole;
    // A zero value has an empty whole part, so "#.00" writes no digit before the point while
    // "0.00" writes one.
    if (whole.size() < s.wholeZeros) whole.prepend(QString(s.wholeZeros - whole.size(), QLatin1Char('0')));
    if (s.grouping) whole = grouped(whole, r.groupSeparator);
    // Trailing zeros beyond the "0" placeholders are dropped: 1234.50 with "0.0#" keeps "5".
    QString fraction = d.fraction;
    while (fraction.size() > s.fractionZeros && fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    QString number = whole;
    // The point is written even when no fraction digits remain.
    if (s.point) number += r.decimalSeparator + fraction;
    return s.prefix + number + s.suffix;
}

QString formatNumber(const Variant& value, const QString& pattern)
{
    DecimalText d;
    switch (value.kind()) {
    case Variant::Kind::Currency: d = decimalOfCurrency(value.toCurrency()); break;
    case Variant::Kind::Long:
    case Variant::Kind::Boolean:
    case Variant::Kind::Empty: d = decimalOfCurrency(Currency::fromInt(value.toLong())); break;
    default: d = decimalOfDouble(value.toDouble()); break;
    }
    const QStringList sections = sectionsOf(pattern);
    // A value whose digits are all zero never counts as negative.
    const bool negative = d.negative && !isZero(d);
    NumericSection section = parseNumericSection(sections[0]);
    bool signFromSection = false;
    // A non-empty second section formats negatives and carries its own sign, such as parentheses,
    // so no minus is added.
    if (negative && sections.size() >= 2 && !sections[1].isEmpty()) {
        section = parseNumericSection(sections[1]);
        signFromSection = true;
    }
    // For example, 0.125 (whole "", fraction "125…") becomes whole "12" and fraction "5…", and
    // "0.00%" gives "12.50%".
    if (section.percent) {
        // Scale by a hundred: move the point two places right.
        d.whole += (d.fraction + QStringLiteral("00")).left(2);
        d.fraction = d.fraction.mid(2);
    }
    d.negative = false;
    // The zero test uses the rounded value: 0.004 with "0.00" counts as zero and selects a
    // non-empty third section.
    const DecimalText rounded = roundedTo(d, section.fractionZeros + section.fractionHashes);
    if (isZero(rounded) && sections.size() >= 3 && !sections[2].isEmpty())
        return formatWithSection(d, parseNumericSection(sections[2]));
    QString out = formatWithSection(d, section);
    // -0.004 with "0.00" gives "0.00", not "-0.00".
    if (negative && !signFromSection && !isZero(rounded)) out.prepend(QLatin1Char('-'));
    return out;
}

// ---- date patterns ----------------------------------------------------------------------------

bool looksLikeDatePattern(const QString& pattern)
{
    // The first unquoted '0'/'#' placeholder or date letter decides the path. "0 days" is numeric;
    // "hh:mm" and "dd/mm/yyyy" are dates.
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (quoted) continue;
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) return false;
        switch (c.toLower().unicode()) {
        case u'd':
        case u'm':
        case u'y':
        case u'h':
        case u'n':
        case u's': return true;
        default: break;
        }
    }
    return false;
}

// Two digits for a value of 0 to 99, as "%1" padded to two with zeros writes it; others in full.
void appendTwo(QString& out, int v)
{
    // Values from 0 to 99 are written as two characters directly. Others go through arg with width
    // 2, so 123 gives "123" and negatives keep their sign.
    if (v >= 0 && v < 100) {
        out += QLatin1Char(static_cast<char>('0' + v / 10));
        out += QLatin1Char(static_cast<char>('0' + v % 10));
    } else {
        out += QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
    }
}

// A part of a date or time: as it is for a single letter ("d", "h"), two digits for a pair.
void appendPart(QString& out, int v, qsizetype run)
{
    // Runs longer than two still give two digits for hours, minutes and seconds: "hhh" writes 09.
    if (run >= 2)
        appendTwo(out, v);
    else if (v >= 0 && v < 10)
        out += QLatin1Char(static_cast<char>('0' + v));
    else
        out += QString::number(v);
}

// A year as its last two digits for one or two letters, in full for more.
void appendYear(QString& out, int year, qsizetype run)
{
    // A single "y" also gives two digits. 2024 gives "24" for "y" or "yy" and "2024" for "yyy" or
    // more.
    if (run <= 2)
        appendTwo(out, year % 100);
    else
        out += QString::number(year);
}

// Three letters name a day or month short, four or more in full.
QLocale::FormatType nameFormat(qsizetype run) { return run == 3 ? QLocale::ShortFormat : QLocale::LongFormat; }

// Walks the pattern in runs of the same letter, compared without case. Each run produces one part.
QString formatDate(const QDateTime& dt, const QString& pattern)
{
    const Regional& r = regional();
    const QDate date = dt.date();
    const QTime time = dt.time();
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);  // one calendar reading instead of one for each part
    // Any "AM/PM" in the pattern makes every hour 12-hour, so 0 shows as 12 and 13 as 1.
    const bool twelveHour = pattern.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive);
    QString out;
    out.reserve(pattern.size() + 8);
    // An "m" or "mm" after an hour reads minutes: "hh:mm" shows minutes, "dd/mm" shows the month.
    // Separators, quotes and markers do not clear the flag.
    bool lastWasHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        const QChar lower = c.toLower();
        // "Dd" is one run of two, like "dd".
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == lower) ++run;
        if (lower == QLatin1Char('d')) {
            // Three or more d's name the weekday, through the locale's dayName.
            if (run <= 2)
                appendPart(out, day, run);
            else
                out += r.locale.dayName(date.dayOfWeek(), nameFormat(run));
            lastWasHour = false;
        } else if (lower == QLatin1Char('m')) {
            if (run <= 2)
                appendPart(out, lastWasHour ? time.minute() : month, run);
            else
                out += r.locale.monthName(month, nameFormat(run));
            lastWasHour = false;
        } else if (lower == QLatin1Char('y')) {
            appendYear(out, year, run);
            lastWasHour = false;
        } else if (lower == QLatin1Char('h')) {
            int hour = time.hour();
            // 12-hour conversion: 0 → 12, 12 → 12, 15 → 3.
            if (twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
            appendPart(out, hour, run);
            lastWasHour = true;
        } else if (lower == QLatin1Char('n')) {
            appendPart(out, time.minute(), run);
            lastWasHour = false;
        } else if (lower == QLatin1Char('s')) {
            appendPart(out, time.second(), run);
            lastWasHour = false;
        } else if (lower == QLatin1Char('a') &&
                   pattern.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            // The case of the first letter picks "AM"/"PM" or "am"/"pm"; the marker is "AM" for
            // hours below 12.
            const bool upper = pattern[i] == QLatin1Char('A');
            const QString marker = time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            out += upper ? marker : marker.toLower();
            // The whole marker is consumed whatever run was counted; a lone 'a' falls through as a
            // literal.
            run = 5;
        } else if (c == QLatin1Char('/')) {
            // Each '/' becomes the regional date separator; ':' is copied as it is.
            for (qsizetype k = 0; k < run; ++k) out += r.dateSeparator;
        } else if (c == QLatin1Char('"')) {
            const qsizetype close = pattern.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close;
            out += pattern.mid(i + 1, end - i - 1);
            // The run spans both quotes; with no closing quote it takes the rest of the pattern
            // and ends the loop.
            run = end - i + 1;
        } else if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            // A trailing backslash has nothing to escape and falls through as a literal.
            out += pattern[i + 1];
            run = 2;
        } else {
            // Separators and other literals (":" is the time separator) keep an hour context
            // alive so that "hh:mm" reads minutes.
            out += QStringView(pattern).mid(i, run);
        }
        i += run;
    }
    return out;
}

// The zero-padded whole number ("0000", "00000000"), the most frequent pattern by far, without
// parsing the pattern: what the general path gives for a whole value, with a minus sign before the zeros.
std::optional<QString> zeroPadded(const Variant& value, const QString& pattern)
{
    // Accepts only patterns of up to 18 zeros; anything else, or a longer pattern, takes the
    // general path.
    constexpr qsizetype widest = 18;
    if (pattern.size() > widest ||
        !std::all_of(pattern.begin(), pattern.end(), [](QChar c) { return c == QLatin1Char('0'); }))
        return std::nullopt;
    std::int64_t whole = 0;
    switch (value.kind()) {
    case Variant::Kind::Long:
    case Variant::Kind::Boolean:
    case Variant::Kind::Empty: whole = value.toLong(); break;
    case Variant::Kind::Currency: {
        const Currency c = value.toCurrency();
        // Currency with a fractional part needs rounding, so it goes to the general path.
        if (c.raw() % Currency::Scale != 0) return std::nullopt;
        whole = c.raw() / Currency::Scale;
        break;
    }
    case Variant::Kind::Double: {
        const double d = value.toDouble();
        // Requires an integral value below 1e15 in magnitude; NaN fails the test and falls through
        // as well.
        if (!(std::fabs(d) < 1e15) || d != std::trunc(d)) return std::nullopt;
        whole = static_cast<std::int64_t>(d);
        break;
    }
    default: return std::nullopt;
    }
    // Negating in unsigned arithmetic keeps the most negative 64-bit value in range.
    const std::uint64_t magnitude =
        whole < 0 ? 0 - static_cast<std::uint64_t>(whole) : static_cast<std::uint64_t>(whole);
    std::array<char, 24> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude);
    const auto length = static_cast<qsizetype>(written.ptr - digits.data());
    QString out;
    out.reserve(std::max(length, pattern.size()) + 1);
    if (whole < 0) out += QLatin1Char('-');
    // Zeros pad after the sign up to the pattern width: -42 with "0000" gives "-0042". A value
    // wider than the pattern is written in full, so 12345 with "00" gives "12345".
    for (qsizetype i = length; i < pattern.size(); ++i) out += QLatin1Char('0');
    out += QLatin1String(digits.data(), length);
    return out;
}

// The names match case-insensitively after trimming. They are checked before the date test, which
// would otherwise claim "Short Date" or "Fixed" for their letters.
std::optional<QString> namedFormat(const Variant& value, const QString& pattern)
{
    const Regional& r = regional();
    const QStringView trimmed = QStringView(pattern).trimmed();
    const auto is = [trimmed](QLatin1StringView name) { return trimmed.compare(name, Qt::CaseInsensitive) == 0; };
    if (is(QLatin1String("short date"))) return value.toDate().date().toString(r.shortDateFormat);
    if (is(QLatin1String("long time"))) return value.toDate().time().toString(r.longTimeFormat);
    // Short time is always 24-hour, whatever the regional settings.
    if (is(QLatin1String("short time"))) return value.toDate().time().toString(QStringLiteral("HH:mm"));
    if (is(QLatin1String("long date"))) return r.locale.toString(value.toDate().date(), QLocale::LongFormat);
    if (is(QLatin1String("general date"))) return Variant(value.toDate()).toString();
    if (is(QLatin1String("general number"))) return Variant(value.toDouble()).toString();
    // "Fixed", "Standard" and "Percent" reuse the numeric path with equivalent patterns, so
    // regional separators apply.
    if (is(QLatin1String("fixed"))) return formatNumber(value, QStringLiteral("0.00"));
    if (is(QLatin1String("standard"))) return formatNumber(value, QStringLiteral("#,##0.00"));
    if (is(QLatin1String("percent"))) return formatNumber(value, QStringLiteral("0.00%"));
    // Any other text goes on to the date and numeric paths.
    return std::nullopt;
}

}  // namespace

QString Left(const QString& s, long n)
{
    if (n < 0) raiseInvalidCall();
    // An n beyond the length returns the whole string.
    return s.left(n);
}

QString Right(const QString& s, long n)
{
    if (n < 0) raiseInvalidCall();
    return s.right(n);
}

QString Mid(const QString& s, long start)
{
    if (start < 1) raiseInvalidCall();
    // A start past the end gives an empty string rather than an error.
    return start > s.size() ? QString() : s.mid(start - 1);
}

QString Mid(const QString& s, long start, long length)
{
    if (start < 1 || length < 0) raiseInvalidCall();
    // A length running past the end is cut at the end.
    return start > s.size() ? QString() : s.mid(start - 1, length);
}

long Len(const QString& s) { return static_cast<long>(s.size()); }

long InStr(long start, const QString& s, const QString& find, int compare)
{
    if (start < 1) raiseInvalidCall();
    // An empty find returns start while start is at most Len+1: "abc" with start 4 gives 4, with
    // start 5 gives 0.
    if (find.isEmpty()) return start <= s.size() + 1 ? start : 0;
    if (start > s.size()) return 0;
    // indexOf gives -1 when absent, which becomes the 0 result.
    return static_cast<long>(s.indexOf(find, start - 1, sensitivity(compare)) + 1);
}

long InStrRev(const QString& s, const QString& find, long start, int compare)
{
    // -1 means "from the end"; 0 and values below -1 raise.
    if (start == 0 || start < -1) raiseInvalidCall();
    const long length = Len(s);
    if (start == -1) start = length;
    if (start > length) return 0;
    if (find.isEmpty()) return start;
    // For "abcabc", find "bc" and start 6, the search starts at index 4 and finds position 5. With
    // start 5 it returns 2.
    const long from = start - Len(find);  // the match must end at or before `start`
    // The text is shorter than the first `start` characters can hold, so there is no match.
    if (from < 0) return 0;
    return static_cast<long>(s.lastIndexOf(find, from, sensitivity(compare)) + 1);
}

QString LTrim(const QString& s)
{
    // Only spaces are removed, never tabs or line breaks.
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
    return s.mid(i);
}

QString RTrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
    return s.left(n);
}

QString Trim(const QString& s) { return LTrim(RTrim(s)); }

QString UCase(const QString& s) { return s.toUpper(); }

QString LCase(const QString& s) { return s.toLower(); }

// Goes through String so that a negative count raises.
QString Space(long n) { return String(n, QLatin1Char(' ')); }

QString String(long n, QChar c)
{
    if (n < 0) raiseInvalidCall();
    return QString(n, c);
}

QString Replace(const QString& s, const QString& find, const QString& with, int compare)
{
    // An empty find returns s unchanged, instead of inserting `with` between every character.
    if (find.isEmpty()) return s;
    QString out = s;
    // replace works in place, hence the copy.
    return out.replace(find, with, sensitivity(compare));
}

QChar Chr(int code)
{
    // Codes 128 to 159 go through the code-page table; the others map directly.
    if (code < 0 || code > 255) raiseInvalidCall();
    return windows1252Char(static_cast<unsigned char>(code));
}

int Asc(const QString& s)
{
    if (s.isEmpty()) raiseInvalidCall();
    const auto code = windows1252Code(s[0]);
    // A character with no code returns the code of '?' (63).
    return code ? *code : '?';
}

double Val(const QString& s)
{
    // Removing blanks first makes "1 2 3" read as 123.
    QString compact;  // blanks are skipped anywhere, as the run time does
    for (const QChar c : s) {
        if (!isBlank(c)) compact += c;
    }
    if (compact.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) ||
        compact.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
        // Only the base's digits count: 0-7 after "&O", 0-F after "&H".
        const int base = compact[1].toUpper() == QLatin1Char('H') ? 16 : 8;
        qsizetype end = 2;
        while (end < compact.size() && QStringLiteral("0123456789ABCDEF").left(base).contains(compact[end].toUpper()))
            ++end;
        bool ok = false;
        const qlonglong v = compact.mid(2, end - 2).toLongLong(&ok, base);
        // A bare "&H" or a value too large for 64 bits reads as 0.
        if (!ok) return 0.0;
        // Up to four hex digits read as 16-bit signed: "&HFFFF" gives -1.
        if (base == 16 && end - 2 <= 4 && v > 0x7FFF) return static_cast<double>(v - 0x10000);
        // Up to eight digits above 0x7FFFFFFF read as 32-bit signed: "&HFFFFFFFF" gives -1.
        if (end - 2 <= 8 && v > 0x7FFFFFFF && v <= 0xFFFFFFFFLL) return static_cast<double>(v - 0x100000000LL);
        return static_cast<double>(v);
    }
    qsizetype i = 0;
    QString number;
    if (i < compact.size() && (compact[i] == QLatin1Char('-') || compact[i] == QLatin1Char('+')))
        number += compact[i++];
    bool digits = false;
    bool point = false;
    // Reading stops at the first other character or a second point: "12.5.3" gives 12.5 and
    // "12abc" gives 12.
    for (; i < compact.size(); ++i) {
        const QChar c = compact[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number += c;
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    // A sign or point without digits, such as "-." or "", reads as 0.
    if (!digits) return 0.0;
    // E or D starts an exponent with an optional sign. It is kept only if digits follow: "1D3"
    // gives 1000, while "1E" gives 1.
    if (i < compact.size() && (compact[i].toUpper() == QLatin1Char('E') || compact[i].toUpper() == QLatin1Char('D'))) {
        QString exponent = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < compact.size() && (compact[j] == QLatin1Char('-') || compact[j] == QLatin1Char('+')))
            exponent += compact[j++];
        const qsizetype expStart = j;
        while (j < compact.size() && compact[j] >= QLatin1Char('0') && compact[j] <= QLatin1Char('9'))
            exponent += compact[j++];
        if (j > expStart) number += exponent;
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    // A result that is not finite raises Overflow instead of returning infinity.
    if (!std::isfinite(v)) throw RuntimeError(err::Overflow, QStringLiteral("Overflow"));
    return ok ? v : 0.0;
}

QString Format(const Variant& value, const QString& pattern)
{
    // Null formats as an empty string; an empty pattern falls back to the value's own text.
    if (value.isNull()) return {};
    if (pattern.isEmpty()) return value.text();
    try {
        if (auto padded = zeroPadded(value, pattern)) return *padded;
        if (auto named = namedFormat(value, pattern)) return *named;
        if (looksLikeDatePattern(pattern)) return formatDate(value.toDate(), pattern);
        return formatNumber(value, pattern);
    } catch (const RuntimeError& e) {
        // Text that does not read as a number or date comes back unchanged, as the run time does.
        if (e.Number == err::TypeMismatch && value.stringIf()) return *value.stringIf();
        throw;
    }
}

int StrComp(const QString& a, const QString& b, int compare)
{
    // Reduces Qt's arbitrary signed difference to -1, 0 or 1.
    const int c = QString::compare(a, b, sensitivity(compare));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QString CRLF() { return QStringLiteral("\r\n"); }

}  // namespace rt

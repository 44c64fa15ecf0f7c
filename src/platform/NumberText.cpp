#include "NumberText.h"

#include "Regional.h"
#include "RuntimeError.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace rt {

namespace {

__extension__ typedef __int128 Wide;

[[noreturn]] void raiseOverflow() { throw RuntimeError(err::Overflow, QStringLiteral("Overflow")); }

// The UTF-16 code of one character of either kind of text the reader takes.
inline char16_t unitOf(QChar c) { return c.unicode(); }
inline char16_t unitOf(char c) { return static_cast<unsigned char>(c); }
inline bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Where the separators between the digits of the whole part stand, to tell real grouping (1.234.567)
// from a typo or another locale's writing (150,50 read with "," as group separator).
class GroupCheck {
public:
    void wholeDigit(char16_t c)
    {
        if (groups_ == 0 && digitsInGroup_ == 0) leadingZero_ = c == u'0';
        ++digitsInGroup_;
    }
    // A separator at this point; false when it may not stand here.
    bool separator(bool inFraction)
    {
        if (inFraction) return false;
        const bool fits =
            groups_ == 0 ? digitsInGroup_ >= 1 && digitsInGroup_ <= 3 && !leadingZero_ : digitsInGroup_ == 3;
        ++groups_;
        digitsInGroup_ = 0;
        return fits;
    }
    // The whole part ended (decimal separator, exponent or end of text).
    bool wholePartEnds() const { return groups_ == 0 || digitsInGroup_ == 3; }

private:
    int groups_ = 0;
    long long digitsInGroup_ = 0;
    bool leadingZero_ = false;
};

// Reads the exponent after "E" from position i; false when no digit follows.
template <class Text>
bool readExponent(const Text& t, qsizetype& i, long long& exponent)
{
    const qsizetype n = static_cast<qsizetype>(t.size());
    bool negative = false;
    if (i < n && (unitOf(t[i]) == u'-' || unitOf(t[i]) == u'+')) {
        negative = unitOf(t[i]) == u'-';
        ++i;
    }
    bool anyDigit = false;
    for (; i < n && isAsciiDigit(unitOf(t[i])); ++i) {
        anyDigit = true;
        if (exponent < 100000) exponent = exponent * 10 + (unitOf(t[i]) - u'0');
    }
    if (negative) exponent = -exponent;
    return anyDigit;
}

void dropLeadingZeros(NumberText& out)
{
    const auto firstNonZero = out.digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) {
        out.digits.clear();
        out.pointPos = 0;
    } else {
        out.digits.erase(0, firstNonZero);
        out.pointPos -= static_cast<long long>(firstNonZero);
    }
}

// Reads [sign]digits[groupSep digits...][decimalSep digits][E[sign]digits] from trimmed Qt text or
// from the ASCII a number converter wrote.
template <class Text>
NumberText readOf(const Text& t, QChar decimalSep, QChar groupSep, Grouping grouping)
{
    NumberText out;
    const qsizetype n = static_cast<qsizetype>(t.size());
    if (n == 0) return out;  // Blank
    out.fault = NumberText::Fault::NotANumber;
    const char16_t dec = decimalSep.unicode();
    const char16_t group = groupSep.isNull() || groupSep == decimalSep ? 0 : groupSep.unicode();
    qsizetype i = 0;
    if (unitOf(t[i]) == u'-' || unitOf(t[i]) == u'+') {
        out.negative = unitOf(t[i]) == u'-';
        ++i;
    }
    GroupCheck groups;
    bool badGrouping = false;
    bool anyDigit = false;
    bool inFraction = false;
    long long integerDigits = 0;
    for (; i < n; ++i) {
        const char16_t c = unitOf(t[i]);
        if (isAsciiDigit(c)) {
            out.digits.push_back(static_cast<char>(c));
            anyDigit = true;
            if (!inFraction) {
                ++integerDigits;
                groups.wholeDigit(c);
            }
        } else if (c == dec && !inFraction) {
            badGrouping = badGrouping || !groups.wholePartEnds();
            inFraction = true;
        } else if (group != 0 && c == group && grouping == Grouping::Strict) {
            badGrouping = badGrouping || !groups.separator(inFraction);
        } else if (group != 0 && c == group && !inFraction && anyDigit && i + 1 < n && isAsciiDigit(unitOf(t[i + 1]))) {
            // grouping between digits carries no value
        } else {
            break;
        }
    }
    if (!anyDigit) return out;
    if (!inFraction) badGrouping = badGrouping || !groups.wholePartEnds();
    long long exponent = 0;
    if (i < n && (unitOf(t[i]) == u'E' || unitOf(t[i]) == u'e')) {
        ++i;
        if (!readExponent(t, i, exponent)) return out;
        out.exponent = true;
    }
    if (i != n) return out;
    if (badGrouping) {
        out.fault = NumberText::Fault::Grouping;
        return out;
    }
    out.fault = NumberText::Fault::None;
    out.pointPos = integerDigits + exponent;
    dropLeadingZeros(out);
    return out;
}

}  // namespace

Currency NumberText::amount() const
{
    if (digits.empty()) return {};
    const long long keep = pointPos + 4;  // digits that make up the whole ten-thousandths
    if (keep > 20) raiseOverflow();
    Wide whole = 0;
    for (long long k = 0; k < keep; ++k) {
        const int digit = k < static_cast<long long>(digits.size()) ? digits[static_cast<std::size_t>(k)] - '0' : 0;
        whole = whole * 10 + digit;
    }
    // Rounding looks at the digits after the kept ones.
    if (keep >= 0 && keep < static_cast<long long>(digits.size())) {
        const int next = digits[static_cast<std::size_t>(keep)] - '0';
        const bool restNonZero = digits.find_first_not_of('0', static_cast<std::size_t>(keep) + 1) != std::string::npos;
        if (next > 5 || (next == 5 && (restNonZero || whole % 2 != 0))) whole += 1;
    }
    const Wide value = negative ? -whole : whole;
    if (value > std::numeric_limits<std::int64_t>::max() || value < std::numeric_limits<std::int64_t>::min())
        raiseOverflow();
    return Currency::fromRaw(static_cast<std::int64_t>(value));
}

double NumberText::value() const
{
    const double sign = negative ? -1.0 : 1.0;
    if (digits.empty()) return sign * 0.0;
    const std::string text = digits + 'e' + std::to_string(pointPos - static_cast<long long>(digits.size()));
    double magnitude = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (ec == std::errc::result_out_of_range) magnitude = pointPos > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return sign * magnitude;
}

NumberText readNumber(QStringView text, QChar decimalSep, QChar groupSep, Grouping grouping)
{
    return readOf(text.trimmed(), decimalSep, groupSep, grouping);
}

NumberText readRegionalNumber(QStringView text)
{
    const Regional& r = regional();
    return readNumber(text, r.decimalSeparator, r.groupSeparator, Grouping::Strict);
}

NumberText readPlainNumber(std::string_view text) { return readOf(text, QLatin1Char('.'), QChar(), Grouping::Skipped); }

QString groupingRefusal(QStringView text)
{
    const Regional& r = regional();
    const QString ejemplo =
        QStringLiteral("1") + r.groupSeparator + QStringLiteral("234") + r.decimalSeparator + QStringLiteral("56");
    return QStringLiteral("El número \"%1\" no es válido: los decimales se separan con \"%2\" y \"%3\" sólo "
                          "separa grupos de tres cifras (por ejemplo %4).")
        .arg(text.trimmed().toString(), QString(r.decimalSeparator), QString(r.groupSeparator), ejemplo);
}

namespace {
// Whether a number read whole also fits the amounts the windows keep: a larger one would reach the
// database as 0 through the conversions that store it.
bool fitsAnAmount(const NumberText& n)
{
    try {
        static_cast<void>(n.amount());
        return true;
    } catch (const RuntimeError&) {
        return false;
    }
}
}  // namespace

QString typedNumberRefusal(QStringView text)
{
    const NumberText n = readRegionalNumber(text);
    if (n.fault == NumberText::Fault::Blank) return {};
    if (n.fault != NumberText::Fault::None) return groupingRefusal(text);
    if (!fitsAnAmount(n))
        return QStringLiteral("El número \"%1\" no es válido: es mayor que el máximo que se puede guardar.")
            .arg(text.trimmed().toString());
    return {};
}

}  // namespace rt

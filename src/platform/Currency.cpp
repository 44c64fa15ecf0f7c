#include "Currency.h"

#include "Regional.h"
#include "RuntimeError.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

namespace rt {

namespace {

__extension__ typedef __int128 Wide;

constexpr Wide kMax = std::numeric_limits<std::int64_t>::max();
constexpr Wide kMin = std::numeric_limits<std::int64_t>::min();
constexpr double kExactoHasta = 1e9;

[[noreturn]] void raiseOverflow() { throw RuntimeError(err::Overflow, QStringLiteral("Overflow")); }

std::int64_t checked(Wide value)
{
    if (value > kMax || value < kMin) raiseOverflow();
    return static_cast<std::int64_t>(value);
}

// num / den rounded to the nearest whole number, halves to the even neighbour.
Wide divideHalfEven(Wide num, Wide den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    Wide quotient = num / den;
    Wide remainder = num % den;
    if (remainder < 0) {  // make the remainder non-negative so that rounding reads the same both ways
        quotient -= 1;
        remainder += den;
    }
    const Wide twice = remainder * 2;
    if (twice > den || (twice == den && quotient % 2 != 0)) quotient += 1;
    return quotient;
}

// A decimal number as text: its significant digits and where the point sits among them
// (value = 0.d1d2d3... * 10^pointPos).
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    long long pointPos = 0;
};

// The UTF-16 code of one character of either kind of text the reader takes.
inline char16_t unitOf(QChar c) { return c.unicode(); }
inline char16_t unitOf(char c) { return static_cast<unsigned char>(c); }
inline bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Reads [blanks][sign]digits[groupSep digits...][decimalSep digits][E[sign]digits][blanks] from
// Qt text or from the ASCII a number converter wrote.
template <class Text>
std::optional<DecimalDigits> readDecimalOf(Text t, QChar decimalSep, QChar groupSep)
{
    qsizetype i = 0;
    const qsizetype n = static_cast<qsizetype>(t.size());
    const char16_t dec = decimalSep.unicode();
    const char16_t group = groupSep.unicode();
    DecimalDigits out;
    if (i < n && (unitOf(t[i]) == u'-' || unitOf(t[i]) == u'+')) {
        out.negative = unitOf(t[i]) == u'-';
        ++i;
    }
    bool anyDigit = false;
    bool inFraction = false;
    long long integerDigits = 0;
    for (; i < n; ++i) {
        const char16_t c = unitOf(t[i]);
        if (isAsciiDigit(c)) {
            out.digits.push_back(static_cast<char>(c));
            anyDigit = true;
            if (!inFraction) ++integerDigits;
        } else if (c == dec && !inFraction) {
            inFraction = true;
        } else if (group != 0 && c == group && !inFraction && anyDigit && i + 1 < n &&
                   QChar(unitOf(t[i + 1])).isDigit()) {
            // grouping between digits carries no value
        } else {
            break;
        }
    }
    if (!anyDigit) return std::nullopt;
    long long exponent = 0;
    if (i < n && (unitOf(t[i]) == u'E' || unitOf(t[i]) == u'e')) {
        ++i;
        bool expNegative = false;
        if (i < n && (unitOf(t[i]) == u'-' || unitOf(t[i]) == u'+')) {
            expNegative = unitOf(t[i]) == u'-';
            ++i;
        }
        bool expDigit = false;
        for (; i < n && isAsciiDigit(unitOf(t[i])); ++i) {
            expDigit = true;
            if (exponent < 100000) exponent = exponent * 10 + (unitOf(t[i]) - u'0');
        }
        if (!expDigit) return std::nullopt;
        if (expNegative) exponent = -exponent;
    }
    if (i != n) return std::nullopt;

    out.pointPos = integerDigits + exponent;
    const auto firstNonZero = out.digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) {
        out.digits.clear();
        out.pointPos = 0;
    } else {
        out.digits.erase(0, firstNonZero);
        out.pointPos -= static_cast<long long>(firstNonZero);
    }
    return out;
}

std::optional<DecimalDigits> readDecimal(QStringView text, QChar decimalSep, QChar groupSep)
{
    return readDecimalOf(text.trimmed(), decimalSep, groupSep);
}

// The value in ten-thousandths, rounded half-even; Overflow when it does not fit.
std::int64_t toTenThousandths(const DecimalDigits& d)
{
    if (d.digits.empty()) return 0;
    const long long keep = d.pointPos + 4;  // digits that make up the whole ten-thousandths
    if (keep > 20) raiseOverflow();
    Wide whole = 0;
    for (long long k = 0; k < keep; ++k) {
        const int digit = k < static_cast<long long>(d.digits.size()) ? d.digits[static_cast<std::size_t>(k)] - '0' : 0;
        whole = whole * 10 + digit;
    }
    // Rounding looks at the digits after the kept ones.
    if (keep >= 0 && keep < static_cast<long long>(d.digits.size())) {
        const int next = d.digits[static_cast<std::size_t>(keep)] - '0';
        const bool restNonZero =
            d.digits.find_first_not_of('0', static_cast<std::size_t>(keep) + 1) != std::string::npos;
        if (next > 5 || (next == 5 && (restNonZero || whole % 2 != 0))) whole += 1;
    }
    return checked(d.negative ? -whole : whole);
}

}  // namespace

Currency Currency::fromInt(std::int64_t units) { return fromRaw(checked(static_cast<Wide>(units) * Scale)); }

Currency Currency::fromDouble(double value)
{
    if (value != value || value > 1e19 || value < -1e19)  // NaN or far out of range
        raiseOverflow();
    // Amounts read from a database are mostly exact at four decimals. Below a billion a double is
    // finer than a hundred-millionth, so the only text of at most four decimals that reads back as
    // it is the one found by scaling, and that is the text the general path below would round.
    if (value > -kExactoHasta && value < kExactoHasta) {
        const double scaled = std::nearbyint(value * 10000.0);
        if (scaled / 10000.0 == value) return fromRaw(static_cast<std::int64_t>(scaled));
    }
    // The shortest text that reads back as the same double is the value the user wrote, so
    // 2.50005 rounds as written rather than as its binary neighbour.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    const auto digits =
        readDecimalOf(std::string_view(text, static_cast<std::size_t>(written.ptr - text)), QLatin1Char('.'), QChar());
    if (!digits) raiseOverflow();
    return fromRaw(toTenThousandths(*digits));
}

std::optional<Currency> Currency::parse(QStringView text, QChar decimalSep, QChar groupSep)
{
    const auto digits = readDecimal(text, decimalSep, groupSep);
    if (!digits) return std::nullopt;
    return fromRaw(toTenThousandths(*digits));
}

std::optional<Currency> Currency::parseRegional(QStringView text)
{
    const Regional& r = regional();
    return parse(text, r.decimalSeparator, r.groupSeparator);
}

QString Currency::toString(QChar decimalSep) const
{
    const bool negative = raw_ < 0;
    // Unsigned magnitude so that the most negative value prints too.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(raw_) : static_cast<std::uint64_t>(raw_);
    // Written right to left into a buffer that holds the widest value, then made text once.
    char16_t out[32];
    char16_t* const end = out + std::size(out);
    char16_t* p = end;
    std::uint64_t fraction = magnitude % Scale;
    if (fraction != 0) {
        int places = 4;
        while (fraction % 10 == 0) {  // trailing zeros of the decimals are not shown
            fraction /= 10;
            --places;
        }
        for (int k = 0; k < places; ++k) {
            *--p = static_cast<char16_t>(u'0' + fraction % 10);
            fraction /= 10;
        }
        *--p = decimalSep.unicode();
    }
    std::uint64_t whole = magnitude / Scale;
    do {
        *--p = static_cast<char16_t>(u'0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (negative) *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), end - p);
}

QString Currency::toRegionalString() const { return toString(regional().decimalSeparator); }

Currency Currency::operator-() const { return fromRaw(checked(-static_cast<Wide>(raw_))); }

Currency& Currency::operator+=(Currency o)
{
    raw_ = checked(static_cast<Wide>(raw_) + o.raw_);
    return *this;
}

Currency& Currency::operator-=(Currency o)
{
    raw_ = checked(static_cast<Wide>(raw_) - o.raw_);
    return *this;
}

Currency operator*(Currency a, std::int64_t k) { return Currency::fromRaw(checked(static_cast<Wide>(a.raw()) * k)); }

Currency operator*(Currency a, Currency b)
{
    return Currency::fromRaw(checked(divideHalfEven(static_cast<Wide>(a.raw()) * b.raw(), Currency::Scale)));
}

Currency operator/(Currency a, Currency b)
{
    if (b.raw() == 0) throw RuntimeError(11, QStringLiteral("Division by zero"));
    return Currency::fromRaw(checked(divideHalfEven(static_cast<Wide>(a.raw()) * Currency::Scale, b.raw())));
}

}  // namespace rt

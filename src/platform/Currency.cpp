#include "Currency.h"

#include "NumberText.h"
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
    const NumberText digits = readPlainNumber(std::string_view(text, static_cast<std::size_t>(written.ptr - text)));
    if (!digits.ok()) raiseOverflow();
    return digits.amount();
}

std::optional<Currency> Currency::parse(QStringView text, QChar decimalSep, QChar groupSep)
{
    const NumberText digits = readNumber(text, decimalSep, groupSep, Grouping::Skipped);
    if (!digits.ok()) return std::nullopt;
    return digits.amount();
}

std::optional<Currency> Currency::parseRegional(QStringView text)
{
    const NumberText digits = readRegionalNumber(text);
    if (!digits.ok()) return std::nullopt;
    return digits.amount();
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

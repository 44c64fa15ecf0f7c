#pragma once
// Exact money: a 64-bit whole number of ten-thousandths, as the original run time's Currency.
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

namespace rt {

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t tenThousandths)
    {
        Currency c;
        c.raw_ = tenThousandths;
        return c;
    }
    static Currency fromInt(std::int64_t units);  // throws Overflow
    // Rounds to four decimals, halves to the even neighbour (as the run time's CCur); throws Overflow.
    static Currency fromDouble(double value);
    // Reads "-1234.5678" style text with the given separators; blanks around are allowed, grouping
    // separators between digits are skipped. Nothing (not a number) on failure; more than four
    // decimals are rounded half-even.
    static std::optional<Currency> parse(QStringView text, QChar decimalSep, QChar groupSep);
    // Same, with the user's regional separators (rt::regional()).
    static std::optional<Currency> parseRegional(QStringView text);

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return static_cast<double>(raw_) / Scale; }

    // "-1234.5": optional minus, digits without grouping, then the separator and up to four
    // decimals with trailing zeros dropped (no separator when there is no fraction).
    QString toString(QChar decimalSep = QLatin1Char('.')) const;
    QString toRegionalString() const;  // with the user's decimal separator

    Currency operator-() const;
    Currency& operator+=(Currency o);
    Currency& operator-=(Currency o);
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }
    // Products and quotients round half-even to four decimals; throw Overflow (6) or, for /0, 11.
    friend Currency operator*(Currency a, std::int64_t k);
    friend Currency operator*(Currency a, Currency b);
    friend Currency operator/(Currency a, Currency b);
    friend constexpr auto operator<=>(Currency a, Currency b) = default;
    friend constexpr bool operator==(Currency a, Currency b) = default;

    bool isZero() const { return raw_ == 0; }

private:
    std::int64_t raw_ = 0;
};

}  // namespace rt

// Exact money: reading, writing, rounding and arithmetic in ten-thousandths.
#include "platform/Currency.h"
#include "platform/RuntimeError.h"
#include "support/ErrorNumber.h"

#include <gtest/gtest.h>

#include <limits>

using rt::Currency;
using testsupport::errorNumberOf;

namespace {

struct ParseCase {
    const char* text;
    std::optional<std::int64_t> raw;
};

}  // namespace

// Each case pairs a text with the ten-thousandths it must read as, or with nullopt when the text
// must be refused. The cases use "," for decimals and "." for groups, so "1.234.567,89" is
// 1234567.89 units, which is 12345678900.
TEST(RuntimeCurrency, ParsesRegionalTextExactly)
{
    const ParseCase cases[] = {
        {"0", 0},
        {"12,5", 125000},
        {"  -1.234,5678 ", -12345678},
        {"1.234.567,89", 12345678900},
        {"+3", 30000},
        {",5", 5000},
        {"2,50005", 25000},  // more than four decimals: halves go to the even neighbour
        {"2,50015", 25002},
        {"2,500051", 25001},  // above the half
        {"-2,50015", -25002},
        {"1E3", 10000000},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12,5x", std::nullopt},
        {"1,2,3", std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = Currency::parseRegional(QString::fromUtf8(c.text));
        // This must stop the loop on a mismatch, because the next line dereferences c.raw and
        // would be invalid when it is empty.
        ASSERT_EQ(parsed.has_value(), c.raw.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->raw(), *c.raw) << c.text;
        }
    }
}

TEST(RuntimeCurrency, ParsesWithExplicitSeparators)
{
    // With "." as the decimal point and "," grouping, "1,234.5" is 1234.5 units, or 12345000. The
    // smallest step, 0.0001, is raw 1.
    EXPECT_EQ(Currency::parse(u"1,234.5", QLatin1Char('.'), QLatin1Char(','))->raw(), 12345000);
    EXPECT_EQ(Currency::parse(u"-0.0001", QLatin1Char('.'), QLatin1Char(','))->raw(), -1);
}

TEST(RuntimeCurrency, WritesShortestText)
{
    // Trailing zeros of the decimal part are dropped, and so is the point when nothing is left
    // after it: raw 70000 is "7".
    EXPECT_EQ(Currency::fromRaw(12345000).toString(), QStringLiteral("1234.5"));
    EXPECT_EQ(Currency::fromRaw(-5).toString(), QStringLiteral("-0.0005"));
    EXPECT_EQ(Currency::fromRaw(70000).toString(), QStringLiteral("7"));
    EXPECT_EQ(Currency::fromRaw(0).toString(), QStringLiteral("0"));
    EXPECT_EQ(Currency::fromRaw(10).toString(), QStringLiteral("0.001"));
    EXPECT_EQ(Currency::fromRaw(1000000012340).toString(), QStringLiteral("100000001.234"));
    // The int64 limits show the whole range: the raw value over 10000, with four decimals.
    EXPECT_EQ(Currency::fromRaw(std::numeric_limits<std::int64_t>::max()).toString(),
              QStringLiteral("922337203685477.5807"));
    EXPECT_EQ(Currency::fromRaw(12345000).toRegionalString(), QStringLiteral("1234,5"));
    EXPECT_EQ(Currency::fromRaw(std::numeric_limits<std::int64_t>::min()).toString(),
              QStringLiteral("-922337203685477.5808"));
}

TEST(RuntimeCurrency, FromDoubleRoundsAsWrittenHalfEven)
{
    EXPECT_EQ(Currency::fromDouble(2.50005).raw(), 25000);
    EXPECT_EQ(Currency::fromDouble(2.50015).raw(), 25002);
    EXPECT_EQ(Currency::fromDouble(-1.00005).raw(), -10000);
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2).raw(), 3000);
    EXPECT_EQ(Currency::fromDouble(1e-9).raw(), 0);
    // 5e-5 is half a ten-thousandth and rounds to the even 0. 1.5e-4 is one and a half and rounds
    // to 2.
    EXPECT_EQ(Currency::fromDouble(5e-5).raw(), 0);
    EXPECT_EQ(Currency::fromDouble(1.5e-4).raw(), 2);
    EXPECT_EQ(Currency::fromDouble(-0.0).raw(), 0);
    EXPECT_EQ(Currency::fromDouble(123456789.1234).raw(), 1234567891234);
    EXPECT_EQ(Currency::fromDouble(-98765.4321).raw(), -987654321);
    // 1e15 units would be 1e19 ten-thousandths, above the int64 maximum of about 9.22e18.
    EXPECT_EQ(errorNumberOf([] { Currency::fromDouble(1e15); }), rt::err::Overflow);
}

// Every amount written with at most four decimals comes back as exactly those ten-thousandths, on
// either side of the size where the reading changes method; more decimals still round as written.
TEST(RuntimeCurrency, FromDoubleKeepsEveryFourDecimalAmount)
{
    // A fixed seed, so every run draws the same amounts.
    std::uint64_t semilla = 20261214;
    const auto siguiente = [&semilla] {
        // One 64-bit linear congruential step; the shift drops the low 11 bits.
        semilla = semilla * 6364136223846793005ULL + 1442695040888963407ULL;
        return semilla >> 11;
    };
    // Limits in ten-thousandths: 100, 1e6, about 1e9 and 1e11 units. Odd draws are made negative.
    for (const std::int64_t tope : {std::int64_t{100'0000}, std::int64_t{1'000'000'0000},
                                    std::int64_t{9'999'999'999'9999}, std::int64_t{100'000'000'000'0000}}) {
        for (int i = 0; i < 20000; ++i) {
            const auto raw =
                static_cast<std::int64_t>(siguiente() % static_cast<std::uint64_t>(tope)) * (i % 2 ? -1 : 1);
            // ASSERT stops at the first amount that does not come back, printing it.
            ASSERT_EQ(Currency::fromDouble(static_cast<double>(raw) / 10000.0).raw(), raw) << raw;
        }
    }
    // Edge amounts around 1e9 units, on both signs.
    for (const std::int64_t raw : {std::int64_t{9'999'999'999'9999}, std::int64_t{1'000'000'000'0000},
                                   std::int64_t{1'000'000'000'0001}, std::int64_t{-9'999'999'999'9999}})
        EXPECT_EQ(Currency::fromDouble(static_cast<double>(raw) / 10000.0).raw(), raw) << raw;
    // 999999999.99995 is 9999999999999.5 ten-thousandths and rounds to the even 10000000000000.
    // 12.34565 gives 123456.5, which becomes 123456. -12.34575 gives -123457.5, which becomes
    // -123458.
    EXPECT_EQ(Currency::fromDouble(999999999.99995).raw(), 1'000'000'000'0000);
    EXPECT_EQ(Currency::fromDouble(12.34565).raw(), 123456);
    EXPECT_EQ(Currency::fromDouble(-12.34575).raw(), -123458);
}

TEST(RuntimeCurrency, SumsAreExact)
{
    const Currency a = *Currency::parseRegional(u"0,1");
    const Currency b = *Currency::parseRegional(u"0,2");
    // In ten-thousandths, 1000 + 2000 is exactly 3000, where the doubles 0.1 + 0.2 are not 0.3.
    EXPECT_EQ(a + b, *Currency::parseRegional(u"0,3"));
    EXPECT_EQ((a - b).raw(), -1000);
    EXPECT_EQ(-a, Currency::fromRaw(-1000));
}

TEST(RuntimeCurrency, ProductsAndQuotientsRoundHalfEven)
{
    // 1/3 is 0.33333…, so 3333; 2/3 is 0.66666… and rounds up to 6667.
    const Currency third = Currency::fromInt(1) / Currency::fromInt(3);
    EXPECT_EQ(third.raw(), 3333);
    EXPECT_EQ((Currency::fromInt(2) / Currency::fromInt(3)).raw(), 6667);
    // 0.0005 * 0.5 = 0.00025 -> 0.0002 (even); 0.0015 * 0.5 = 0.00075 -> 0.0008
    EXPECT_EQ((Currency::fromRaw(5) * Currency::fromRaw(5000)).raw(), 2);
    EXPECT_EQ((Currency::fromRaw(15) * Currency::fromRaw(5000)).raw(), 8);
    EXPECT_EQ((Currency::fromRaw(-15) * Currency::fromRaw(5000)).raw(), -8);
    // Multiplying by a plain integer scales the raw value without rescaling: 12345 × 3 = 37035.
    EXPECT_EQ(Currency::fromRaw(12345) * 3, Currency::fromRaw(37035));
    // -3.5 is exact, so no rounding applies.
    EXPECT_EQ((Currency::fromInt(-7) / Currency::fromInt(2)).raw(), -35000);
}

TEST(RuntimeCurrency, OverflowAndDivisionByZeroRaise)
{
    const Currency max = Currency::fromRaw(std::numeric_limits<std::int64_t>::max());
    const Currency min = Currency::fromRaw(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(errorNumberOf([&] { (void)(max + Currency::fromRaw(1)); }), rt::err::Overflow);
    EXPECT_EQ(errorNumberOf([&] { (void)(min - Currency::fromRaw(1)); }), rt::err::Overflow);
    EXPECT_EQ(errorNumberOf([&] { (void)(-min); }), rt::err::Overflow);
    EXPECT_EQ(errorNumberOf([&] { (void)(max * 2); }), rt::err::Overflow);
    EXPECT_EQ(errorNumberOf([&] { (void)(max * Currency::fromInt(2)); }), rt::err::Overflow);
    // 2^62 units times 10000 exceeds int64.
    EXPECT_EQ(errorNumberOf([] { Currency::fromInt(std::int64_t{1} << 62); }), rt::err::Overflow);
    // Text too large to hold raises Overflow, unlike text that is no number, which gives nullopt.
    EXPECT_EQ(errorNumberOf([] { (void)Currency::parseRegional(u"99999999999999999999"); }), rt::err::Overflow);
    // This error is checked by its number, not by an rt::err constant.
    EXPECT_EQ(errorNumberOf([] { (void)(Currency::fromInt(1) / Currency{}); }), 11);
    // The raised error's description text is "Overflow".
    try {
        (void)(max + max);
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Description, QStringLiteral("Overflow"));
    }
}

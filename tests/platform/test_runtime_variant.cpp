// The run time's value type: conversions in the pinned es_AR regional settings and comparison.
#include "platform/Regional.h"
#include "platform/RuntimeError.h"
#include "platform/Variant.h"
#include "support/ErrorNumber.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using rt::Currency;
using rt::Variant;
using testsupport::errorNumberOf;

namespace {

QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return rt::makeDate(QDate(y, mo, d), QTime(h, mi, s));
}

}  // namespace

// Each case pins the text for one kind under the es_AR settings the tests run in. The decimal mark
// is a comma and there is no grouping. Booleans read Verdadero and Falso. Doubles keep fifteen
// significant digits, so 1/3 gives 0,333333333333333 and 0.1 + 0.2 gives 0,3. Large and tiny
// numbers switch to an exponent with a sign and two digits. Currency shows its raw value over
// 10000, so -12345678 gives -1234,5678. A date on 1899-12-30 is written as its time alone.
TEST(RuntimeVariant, CStrFollowsRegionalSettings)
{
    // Variant() is Empty and writes nothing. Null is different: it raises on toString.
    const std::pair<Variant, const char*> cases[] = {
        {Variant(), ""},
        {Variant(true), "Verdadero"},
        {Variant(false), "Falso"},
        {Variant(-42), "-42"},
        {Variant(1234.5), "1234,5"},
        {Variant(0.1 + 0.2), "0,3"},
        {Variant(1.0 / 3.0), "0,333333333333333"},
        {Variant(100.0), "100"},
        {Variant(1e20), "1E+20"},
        {Variant(1.5e-7), "1,5E-07"},
        {Variant(Currency::fromRaw(-12345678)), "-1234,5678"},
        {Variant(QDate(2024, 12, 31)), "31/12/2024"},
        {Variant(at(2024, 1, 5, 10, 5, 7)), "05/01/2024 10:05:07"},
        {Variant(at(1899, 12, 30, 8, 0)), "08:00:00"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(value.toString(), QString::fromUtf8(expected)) << expected;
        // textIsEmpty must agree with the text it stands for in every case, so a shortcut that
        // skips building the text cannot drift from it.
        EXPECT_EQ(value.textIsEmpty(), value.text().isEmpty()) << expected;
    }
    // Only Null, Empty and an empty text write nothing; a blank text is not empty.
    for (const Variant& v : {Variant(rt::Null), Variant(QString()), Variant(0), Variant(0.0), Variant(QDate())})
        EXPECT_EQ(v.textIsEmpty(), v.text().isEmpty()) << v.text().toStdString();
    EXPECT_FALSE(Variant(QStringLiteral(" ")).textIsEmpty());
}

// Whole numbers and short decimals are written from their digits: the text must be the fifteen-digit
// form for them and for the numbers next to them, down to the last digit and at the fifteen-digit edge.
TEST(RuntimeVariant, NumbersWrittenFromTheirDigitsMatchTheFifteenDigitForm)
{
    // This is the reference writer. "%.15g" keeps fifteen significant digits and drops trailing
    // zeros, then the point becomes the es_AR comma. For example, 12.5 gives "12.5", which becomes
    // "12,5".
    const auto fifteenDigits = [](double d) {
        std::array<char, 64> text{};
        std::snprintf(text.data(), text.size(), "%.15g", d);
        return QString::fromLatin1(text.data()).replace(QLatin1Char('.'), QLatin1Char(','));
    };
    // A fixed seed draws the same numbers on every run, so a failing value can be reproduced.
    std::mt19937_64 random(20240531);
    // Hand-picked values sit at the fifteen-digit edge, around the 1e-4 cut below, and carry
    // binary rounding error, as 0.1 + 0.2 does.
    std::vector<double> numbers = {
        1e15 - 1, 999999999999999.9, 99999999999.9999, 0.0001, 0.0009, 1e-4 + 1e-19, -0.05, 12.5, 0.1 + 0.2,
        1e14,     4503599627370497.0};
    constexpr std::array<double, 5> scales = {1, 10, 100, 1000, 10000};
    for (int i = 0; i < 20000; ++i) {
        // The draw stays below 1e15, so it has at most fifteen digits. It is then shifted right by
        // 0 to 49 bits so that small magnitudes come up too. A shift of 49 leaves only 0 or 1.
        const auto whole = static_cast<std::int64_t>(random() % 1000000000000000ULL) >> (random() % 50);
        // Dividing by 1 up to 10000 gives at most four decimals: these are the short decimals the
        // writer handles from their digits.
        const double d = static_cast<double>(whole) / scales.at(random() % scales.size());
        // Every other draw is negated, so negative numbers take the same path.
        numbers.push_back(i % 2 == 0 ? d : -d);
        numbers.push_back(std::nextafter(d, 1e300));  // the neighbour is no short decimal
    }
    for (const double d : numbers) {
        const QString esperado = fifteenDigits(d);
        // Zero also falls under the 1e-4 test and is skipped. The picks 0.0001 and 0.0009 stay in,
        // right at that edge.
        if (std::fabs(d) < 1e-4 || esperado.contains(QLatin1Char('e'))) continue;  // exponent forms: elsewhere
        EXPECT_EQ(Variant(d).toString(), esperado) << esperado.toStdString();
    }
}

// Dates are written without Qt's format interpreter when the settings have their usual shape: the
// text must be the one Qt writes for every order and separator, and any other format still works.
TEST(RuntimeVariant, DateTextMatchesTheRegionalFormatInEveryShape)
{
    // setRegional changes process-wide settings that every later test reads, so the pinned
    // settings are restored once the cases are done.
    const rt::Regional pinned = rt::regional();
    // An empty otherFormat keeps the locale's own short date format.
    struct Caso {
        QLocale locale;
        QString otherFormat;  // set by hand, as a caller may
    };
    // The four locales give differing orders and separators. The last two rows replace the format
    // with shapes outside the usual one: a single-letter day and month with a two-digit year, and
    // a month name.
    const Caso casos[] = {
        {QLocale(QLocale::Spanish, QLocale::Argentina), {}},
        {QLocale(QLocale::English, QLocale::UnitedStates), {}},
        {QLocale(QLocale::German, QLocale::Germany), {}},
        {QLocale(QLocale::Swedish, QLocale::Sweden), {}},
        {QLocale(QLocale::Spanish, QLocale::Argentina), QStringLiteral("d/M/yy")},
        {QLocale(QLocale::Spanish, QLocale::Argentina), QStringLiteral("dd-MMM-yy")},
    };
    // The dates include years written with one, three and four digits, up to 9999. Times are
    // present or absent, and 1899-12-30 is given with a time.
    const QDateTime fechas[] = {at(2024, 12, 31),           at(2024, 1, 5, 10, 5, 7),  at(1, 2, 3),
                                at(999, 11, 9, 23, 59, 59), at(9999, 12, 31, 0, 0, 1), at(1899, 12, 30, 8, 0)};
    for (const Caso& caso : casos) {
        rt::Regional r = rt::Regional::fromLocale(caso.locale);
        if (!caso.otherFormat.isEmpty()) r.shortDateFormat = caso.otherFormat;
        rt::setRegional(r);
        for (const QDateTime& f : fechas) {
            // The expected text follows fixed rules. Midnight writes the date alone. 1899-12-30
            // with a time writes the time alone. Anything else writes the date, a space and
            // HH:mm:ss. So 2024-01-05 10:05:07 in es_AR gives "05/01/2024 10:05:07", while
            // 1899-12-30 at midnight still writes its date.
            const bool midnight = f.time() == QTime(0, 0);
            QString esperado =
                f.date() == QDate(1899, 12, 30) && !midnight ? QString() : f.date().toString(r.shortDateFormat);
            if (!midnight)
                esperado += (esperado.isEmpty() ? QString() : QStringLiteral(" ")) + f.time().toString(u"HH:mm:ss");
            EXPECT_EQ(Variant(f).toString(), esperado)
                << r.shortDateFormat.toStdString() << " " << f.toString(Qt::ISODate).toStdString();
        }
    }
    rt::setRegional(pinned);
}

// Null refuses every typed conversion, but text() gives an empty string, so joining text with a
// Null in it does not raise.
TEST(RuntimeVariant, NullRaisesInvalidUseOfNullButJoinsAsEmptyText)
{
    const Variant null(rt::Null);
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(errorNumberOf([&] { (void)null.toString(); }), rt::err::InvalidUseOfNull);
    EXPECT_EQ(errorNumberOf([&] { (void)null.toLong(); }), rt::err::InvalidUseOfNull);
    EXPECT_EQ(errorNumberOf([&] { (void)null.toDouble(); }), rt::err::InvalidUseOfNull);
    EXPECT_EQ(errorNumberOf([&] { (void)null.toCurrency(); }), rt::err::InvalidUseOfNull);
    EXPECT_EQ(errorNumberOf([&] { (void)null.toBool(); }), rt::err::InvalidUseOfNull);
    EXPECT_EQ(errorNumberOf([&] { (void)null.toDate(); }), rt::err::InvalidUseOfNull);
    EXPECT_EQ(null.text(), QString());
    EXPECT_EQ(Variant().text(), QString());
    EXPECT_EQ(Variant(true).text(), QStringLiteral("Verdadero"));
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Text is first read
// under the regional settings, so "13,5" gives 14 and the group dot in " 1.000 " gives 1000.
// Currency raw -35000 is -3.5, which gives -4. True gives -1 and Empty gives 0. A date gives its
// day count, so 1900-01-01 gives 2.
TEST(RuntimeVariant, CLngRoundsHalvesToEven)
{
    const std::pair<Variant, std::int64_t> cases[] = {
        {Variant(2.5), 2},
        {Variant(3.5), 4},
        {Variant(-2.5), -2},
        {Variant(2.6), 3},
        {Variant("12,5"), 12},
        {Variant("13,5"), 14},
        {Variant(" 1.000 "), 1000},
        {Variant(Currency::fromRaw(25000)), 2},
        {Variant(Currency::fromRaw(-35000)), -4},
        {Variant(true), -1},
        {Variant(), 0},
        {Variant("&HFF"), 255},
        {Variant(QDate(1900, 1, 1)), 2},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(value.toLong(), expected) << value.text().toStdString();
}

// Currency keeps four decimals exactly: "12,3456" gives raw 123456, and 0.1 + 0.2 gives raw 3000.
// Empty text is no number. toInt already overflows at 40000, so its range is narrower than a
// 32-bit int.
TEST(RuntimeVariant, NumbersFromText)
{
    EXPECT_DOUBLE_EQ(Variant("12,5").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(Variant("-1.234,5").toDouble(), -1234.5);
    EXPECT_DOUBLE_EQ(Variant("1,5E3").toDouble(), 1500.0);
    EXPECT_EQ(Variant("12,3456").toCurrency(), Currency::fromRaw(123456));
    EXPECT_EQ(Variant(0.1 + 0.2).toCurrency(), Currency::fromRaw(3000));
    EXPECT_EQ(errorNumberOf([] { (void)Variant("abc").toDouble(); }), rt::err::TypeMismatch);
    EXPECT_EQ(errorNumberOf([] { (void)Variant("abc").toLong(); }), rt::err::TypeMismatch);
    EXPECT_EQ(errorNumberOf([] { (void)Variant("").toCurrency(); }), rt::err::TypeMismatch);
    EXPECT_EQ(errorNumberOf([] { (void)Variant(1e12).toInt(); }), rt::err::Overflow);
    EXPECT_EQ(errorNumberOf([] { (void)Variant(40000).toInt(); }), rt::err::Overflow);
}

// Surrounding blanks are allowed. Empty and Boolean count as numeric. Empty text, Null and a date
// do not.
TEST(RuntimeVariant, IsNumeric)
{
    EXPECT_TRUE(Variant("12,5").isNumeric());
    EXPECT_TRUE(Variant(" -3 ").isNumeric());
    EXPECT_TRUE(Variant().isNumeric());
    EXPECT_TRUE(Variant(true).isNumeric());
    EXPECT_FALSE(Variant("").isNumeric());
    EXPECT_FALSE(Variant("12a").isNumeric());
    EXPECT_FALSE(Variant(rt::Null).isNumeric());
    EXPECT_FALSE(Variant(QDate(2024, 1, 1)).isNumeric());
}

// English and Spanish words are read in any case. Numeric text is true unless it is zero. A
// fraction such as 0.5 is true and is not rounded first. Words outside those two are a
// TypeMismatch.
TEST(RuntimeVariant, CBool)
{
    EXPECT_TRUE(Variant("True").toBool());
    EXPECT_TRUE(Variant("verdadero").toBool());
    EXPECT_FALSE(Variant("False").toBool());
    EXPECT_TRUE(Variant("-1").toBool());
    EXPECT_FALSE(Variant("0").toBool());
    EXPECT_TRUE(Variant(0.5).toBool());
    EXPECT_FALSE(Variant(Currency{}).toBool());
    EXPECT_EQ(errorNumberOf([] { (void)Variant("sí").toBool(); }), rt::err::TypeMismatch);
    EXPECT_DOUBLE_EQ(Variant(true).toDouble(), -1.0);
}

// A two-digit year 30 gives 1930 and 24 gives 2024. A dash works as a separator. ISO text is read
// with a T or a space and with milliseconds. A time alone lands on 1899-12-30. Every result must
// come back in Qt::UTC.
TEST(RuntimeVariant, CDateReadsRegionalAndIsoText)
{
    const std::pair<const char*, QDateTime> cases[] = {
        {"31/12/2024", at(2024, 12, 31)},
        {"31/12/24 10:05", at(2024, 12, 31, 10, 5)},
        {"1/2/30", at(1930, 2, 1)},
        {"5-1-2024", at(2024, 1, 5)},
        {"2024-12-31", at(2024, 12, 31)},
        {"2024-12-31T08:30:15", at(2024, 12, 31, 8, 30, 15)},
        {"2024-12-31 08:30:15.000", at(2024, 12, 31, 8, 30, 15)},
        {"12/31/2024", at(2024, 12, 31)},  // no 31st month: read month first
        {"10:05", at(1899, 12, 30, 10, 5)},
        {"3:15 PM", at(1899, 12, 30, 15, 15)},
    };
    for (const auto& [text, expected] : cases) {
        const QDateTime d = Variant(text).toDate();
        EXPECT_EQ(d, expected) << text;
        EXPECT_EQ(d.timeSpec(), Qt::UTC) << text;
    }
    // 31/02 is no date in either order, so it fails rather than rolling over into March.
    EXPECT_EQ(errorNumberOf([] { (void)Variant("31/02/2024").toDate(); }), rt::err::TypeMismatch);
    EXPECT_EQ(errorNumberOf([] { (void)Variant("mañana").toDate(); }), rt::err::TypeMismatch);
}

// A serial number counts days from 1899-12-30, and the fraction is the time. So 1900-01-01 06:00
// is 2 + 0.25 = 2.25. For -1.25, the fraction still counts forward within the day: day -1 is
// 1899-12-29, plus 6 hours. Empty converts as serial 0.
TEST(RuntimeVariant, DatesAndSerialNumbers)
{
    EXPECT_DOUBLE_EQ(Variant(at(1900, 1, 1, 6)).toDouble(), 2.25);
    EXPECT_EQ(Variant(45657.5).toDate(), at(2024, 12, 31, 12));
    EXPECT_EQ(Variant(-1.25).toDate(), at(1899, 12, 29, 6));
    EXPECT_EQ(Variant().toDate(), at(1899, 12, 30));
    // A zoned QDateTime keeps its wall-clock value.
    const QDateTime local(QDate(2024, 3, 1), QTime(9, 0), Qt::LocalTime);
    EXPECT_EQ(Variant(local).toDate(), at(2024, 3, 1, 9));
}

// Null equals nothing, not even Null. Empty equals both "" and 0. Text compares case-sensitively.
// Numbers compare by value across Long, Double, Currency and Boolean, where true is -1. Numeric
// text compares as its number. "0,00001" is not rounded to four decimals, so it differs from 0
// even though raw 1 equals "0,0001". A date equals its regional text.
TEST(RuntimeVariant, ComparesAsTheRunTime)
{
    EXPECT_FALSE(Variant(rt::Null) == Variant(rt::Null));
    EXPECT_FALSE(Variant(rt::Null) == Variant(""));
    EXPECT_TRUE(Variant() == Variant(""));
    EXPECT_TRUE(Variant() == Variant(0));
    EXPECT_TRUE(Variant("abc") == Variant("abc"));
    EXPECT_FALSE(Variant("abc") == Variant("ABC"));
    EXPECT_TRUE(Variant(2) == Variant(2.0));
    EXPECT_TRUE(Variant(Currency::fromRaw(25000)) == Variant(2.5));
    EXPECT_TRUE(Variant(Currency::fromInt(3)) == Variant(3));
    EXPECT_TRUE(Variant(true) == Variant(-1));
    EXPECT_TRUE(Variant("12,5") == Variant(12.5));
    EXPECT_TRUE(Variant(Currency::fromRaw(1)) == Variant("0,0001"));
    EXPECT_FALSE(Variant("x") == Variant(0));
    EXPECT_FALSE(Variant("0,00001") == Variant(0));
    EXPECT_TRUE(Variant(QDate(2024, 12, 31)) == Variant("31/12/2024"));
}

// An invalid QVariant and one holding a default QString both come in as Null. Going out, Null and
// Empty both become an invalid QVariant, and Currency becomes its double value, so raw 15000 gives
// 1.5.
TEST(RuntimeVariant, BridgesQVariant)
{
    EXPECT_TRUE(Variant::fromQVariant(QVariant()).isNull());
    EXPECT_TRUE(Variant::fromQVariant(QVariant(QMetaType::fromType<QString>())).isNull());
    EXPECT_EQ(Variant::fromQVariant(QVariant(7)).kind(), Variant::Kind::Long);
    EXPECT_EQ(Variant::fromQVariant(QVariant(2.5)).kind(), Variant::Kind::Double);
    EXPECT_EQ(Variant::fromQVariant(QVariant(QStringLiteral("a"))).kind(), Variant::Kind::String);
    EXPECT_EQ(Variant::fromQVariant(QVariant(QDate(2024, 1, 2))).toDate(), at(2024, 1, 2));
    EXPECT_FALSE(Variant(rt::Null).toQVariant().isValid());
    EXPECT_FALSE(Variant().toQVariant().isValid());
    EXPECT_EQ(Variant(Currency::fromRaw(15000)).toQVariant().toDouble(), 1.5);
    EXPECT_EQ(Variant(at(2024, 1, 2, 3)).toQVariant().toDateTime(), at(2024, 1, 2, 3));
}

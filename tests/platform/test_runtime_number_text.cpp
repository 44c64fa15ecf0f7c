// The one reading of typed numbers: every reader of regional number text (Currency, the value type's
// conversions, the maker library) gives the same value or the same refusal for the same text, under
// es_AR, under a C locale (which takes es_AR) and under a real en_US chosen by the user.
#include "platform/NumberText.h"
#include "platform/Regional.h"
#include "platform/RuntimeError.h"
#include "platform/Variant.h"
#include "platform/maker/SharedObjects.h"
#include "platform/maker/Utilidades.h"
#include "support/ErrorNumber.h"

#include <gtest/gtest.h>

#include <optional>

using rt::Currency;
using rt::NumberText;
using Fault = rt::NumberText::Fault;

namespace {

enum class Locale { Argentina, CMapped, UnitedStates };

rt::Regional regionalFor(Locale locale)
{
    switch (locale) {
    case Locale::CMapped: return rt::Regional::fromSystem(QLocale::c());
    case Locale::UnitedStates: return rt::Regional::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    case Locale::Argentina: break;
    }
    return rt::Regional::fromLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
}

const char* nameOf(Locale locale)
{
    switch (locale) {
    case Locale::CMapped: return "C";
    case Locale::UnitedStates: return "en_US";
    case Locale::Argentina: break;
    }
    return "es_AR";
}

struct Case {
    Locale locale;
    const char* text;
    Fault fault;
    std::int64_t raw = 0;  // ten-thousandths, when read
};

constexpr std::int64_t R(double units) { return static_cast<std::int64_t>(units * 10000 + (units < 0 ? -0.5 : 0.5)); }

// Each Spanish case holds under es_AR and under C alike.
const Case kCases[] = {
    {Locale::Argentina, "150,50", Fault::None, R(150.5)},
    {Locale::Argentina, "1.234,56", Fault::None, R(1234.56)},
    {Locale::Argentina, "1,234.56", Fault::Grouping},
    {Locale::Argentina, "100,50", Fault::None, R(100.5)},
    {Locale::Argentina, "4,5", Fault::None, R(4.5)},
    {Locale::Argentina, "1.2.3", Fault::Grouping},
    {Locale::Argentina, "12,3456", Fault::None, R(12.3456)},
    {Locale::Argentina, "-1.234,56", Fault::None, R(-1234.56)},
    {Locale::Argentina, "  150,50  ", Fault::None, R(150.5)},
    {Locale::Argentina, "1.234.567", Fault::None, R(1234567)},
    {Locale::Argentina, "1.234", Fault::None, R(1234)},
    {Locale::Argentina, "12.34", Fault::Grouping},
    {Locale::Argentina, "1234.5", Fault::Grouping},
    {Locale::Argentina, "0.125", Fault::Grouping},  // a leading zero is never a group of thousands
    {Locale::Argentina, ".5", Fault::Grouping},
    {Locale::Argentina, "1.", Fault::Grouping},
    {Locale::Argentina, "1..234", Fault::Grouping},
    {Locale::Argentina, ",5", Fault::None, R(0.5)},
    {Locale::Argentina, "", Fault::Blank},
    {Locale::Argentina, "   ", Fault::Blank},
    {Locale::Argentina, "-", Fault::NotANumber},
    {Locale::Argentina, "abc", Fault::NotANumber},
    {Locale::Argentina, "4,5,6", Fault::NotANumber},
    {Locale::UnitedStates, "150,50", Fault::Grouping},
    {Locale::UnitedStates, "1.234,56", Fault::Grouping},
    {Locale::UnitedStates, "1,234.56", Fault::None, R(1234.56)},
    {Locale::UnitedStates, "100,50", Fault::Grouping},
    {Locale::UnitedStates, "4,5", Fault::Grouping},
    {Locale::UnitedStates, "4.5", Fault::None, R(4.5)},
    {Locale::UnitedStates, "1.2.3", Fault::NotANumber},
    {Locale::UnitedStates, "12,3456", Fault::Grouping},
    {Locale::UnitedStates, "-1,234.56", Fault::None, R(-1234.56)},
    {Locale::UnitedStates, "100,500", Fault::None, R(100500)},
    {Locale::UnitedStates, "", Fault::Blank},
};

// Sets the regional settings for one block and puts the pinned ones back after it.
class WithRegional {
public:
    explicit WithRegional(const rt::Regional& r) : saved_(rt::regional()) { rt::setRegional(r); }
    ~WithRegional() { rt::setRegional(saved_); }
    WithRegional(const WithRegional&) = delete;
    WithRegional& operator=(const WithRegional&) = delete;

private:
    rt::Regional saved_;
};

void expectEveryReaderAgrees(const Case& c)
{
    const QString text = QString::fromUtf8(c.text);
    const NumberText n = rt::readRegionalNumber(text);
    EXPECT_EQ(n.fault, c.fault);
    const std::optional<Currency> parsed = Currency::parseRegional(text);
    const rt::Variant typed(text);
    if (c.fault == Fault::None) {
        EXPECT_EQ(n.amount().raw(), c.raw);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->raw(), c.raw);
        EXPECT_EQ(typed.toCurrency().raw(), c.raw);
        EXPECT_DOUBLE_EQ(typed.toDouble(), static_cast<double>(c.raw) / 10000);
        EXPECT_EQ(zz::gUtil().ConvierteAMoneda(text).raw(), c.raw);
        EXPECT_DOUBLE_EQ(zz::gUtil().ConvierteADoble(text), static_cast<double>(c.raw) / 10000);
        return;
    }
    EXPECT_FALSE(parsed.has_value());
    if (c.fault != Fault::Blank) {  // a blank is Empty to the conversions, which is zero
        EXPECT_FALSE(typed.isNumeric());
        EXPECT_EQ(testsupport::errorNumberOf([&] { (void)typed.toDouble(); }), 13);
        EXPECT_EQ(testsupport::errorNumberOf([&] { (void)typed.toCurrency(); }), 13);
    }
    // The library's conversion gives 0 for any text it cannot read, never a number scaled by 100.
    EXPECT_TRUE(zz::gUtil().ConvierteAMoneda(text).isZero());
    EXPECT_EQ(zz::gUtil().ConvierteADoble(text), 0.0);
}

}  // namespace

TEST(RuntimeNumberText, EveryReaderGivesTheSameValueOrRefusal)
{
    for (const Case& c : kCases) {
        const std::vector<Locale> locales = c.locale == Locale::Argentina
                                                ? std::vector<Locale>{Locale::Argentina, Locale::CMapped}
                                                : std::vector<Locale>{c.locale};
        for (const Locale locale : locales) {
            const WithRegional regional(regionalFor(locale));
            SCOPED_TRACE(std::string(nameOf(locale)) + " \"" + c.text + "\"");
            expectEveryReaderAgrees(c);
        }
    }
}

TEST(RuntimeNumberText, RefusalNamesTheUsersSeparators)
{
    const QString ar = rt::groupingRefusal(u" 1,234.56 ");
    EXPECT_TRUE(ar.contains(QStringLiteral("\"1,234.56\""))) << ar.toStdString();
    EXPECT_TRUE(ar.contains(QStringLiteral("1.234,56"))) << ar.toStdString();

    const WithRegional us(regionalFor(Locale::UnitedStates));
    EXPECT_TRUE(rt::groupingRefusal(u"150,50").contains(QStringLiteral("1,234.56")));
}

// What a user types is one number only when its whole text is: blanks of any kind around it are
// allowed, a blank, tab or non-breaking space inside is not (the conversions drop them, reading
// "150 50" as 15050), nor is anything else that is not a number. A blank text passes: each window
// takes an empty box as it always did. A refusal gives the window's message for a bad number.
TEST(RuntimeNumberText, TypedNumberIsTheWholeText)
{
    struct Typed {
        const char16_t* text;
        bool accepted;
    };
    const Typed cases[] = {
        {u"150 50", false},
        {u"1 5", false},
        {u"1.234 5", false},
        {u"1 234,5", false},
        {u"150\u00A050", false},
        {u"150\t50", false},
        {u"150\u202F50", false},
        {u"abc", false},
        {u"1,234.56", false},
        {u"- 5", false},
        {u" 150,50 ", true},
        {u"1.234,50", true},
        {u"\u00A0\t4,5\u00A0", true},
        {u"-4,5", true},
        {u"", true},
        {u" \t ", true},
        {u"922.337.203.685.477,5807", true},
    };
    for (const Typed& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const QString refusal = rt::typedNumberRefusal(text);
        if (c.accepted) {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        } else {
            EXPECT_EQ(refusal, rt::groupingRefusal(text));
        }
    }
    // One number, but beyond what an amount holds: stored, it would read as 0.
    for (const char16_t* tooLarge : {u"9E99", u"922.337.203.685.478", u"-1E15"}) {
        const QString text = QString::fromUtf16(tooLarge);
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(rt::typedNumberRefusal(text).contains(QStringLiteral("mayor que el máximo")));
    }
}

// Machine and server texts keep skipping separators between digits, and the value a number converter
// writes reads back exactly.
TEST(RuntimeNumberText, MachineTextsKeepTheirReading)
{
    EXPECT_EQ(Currency::parse(u"1,5", QLatin1Char('.'), QLatin1Char(','))->raw(), 150000);
    EXPECT_EQ(rt::readNumber(u"1,5", QLatin1Char('.'), QLatin1Char(','), rt::Grouping::Skipped).amount().raw(), 150000);
    EXPECT_EQ(rt::readPlainNumber("-1.5e3").value(), -1500.0);
    EXPECT_EQ(rt::readPlainNumber("2.50005").amount().raw(), 25000);  // half to even
    EXPECT_TRUE(std::isinf(rt::readPlainNumber("1e400").value()));
}

TEST(RuntimeNumberText, ExponentsAndLargeValues)
{
    const NumberText big = rt::readRegionalNumber(u"1,5E3");
    ASSERT_TRUE(big.ok());
    EXPECT_TRUE(big.exponent);
    EXPECT_EQ(big.value(), 1500.0);
    EXPECT_EQ(rt::Variant(QStringLiteral("1E400")).isNumeric(), false);  // overflow is no number
    EXPECT_EQ(testsupport::errorNumberOf([] { (void)rt::readRegionalNumber(u"1E20").amount(); }), 6);
}

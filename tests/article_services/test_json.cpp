// The lenient JSON reader as a table: what each text reads into and the problem lines it leaves,
// then the values' conversions and the bounds that keep a hostile reply from hanging the reader.
#include "article_services/JSON.h"
#include "platform/RuntimeError.h"
#include "support/TextoLegible.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using artsvc::Decimal;
using artsvc::JsonLastError;
using artsvc::JsonParse;
using artsvc::JsonValor;

namespace {

// A compact picture of a value: {k:v,...}, [v,...], "text", numbers, true/false, null, ~ for Empty.
QString muestra(const JsonValor& v)
{
    using T = JsonValor::Tipo;
    // Tests the lenient JSON reader. JsonParse builds a JsonValor tree, and JsonLastError returns
    // the problem lines left by the last parse, each ended with CR LF. muestra renders any value
    // as one compact string so that each case compares a single text, and leido shows an empty
    // result as <nada>. Tables cover accepted forms, malformed input with what the reader still
    // returns, bounds on nesting depth and on error text for huge input, member access and
    // conversions, and Decimal rounding.
    switch (v.tipo()) {
    case T::Vacio: return QStringLiteral("~");
    case T::Nulo: return QStringLiteral("null");
    case T::Booleano: return v.Booleano() ? QStringLiteral("true") : QStringLiteral("false");
    case T::Numero: return v.Numero().toString();
    case T::Texto: return u'"' + v.Texto() + u'"';
    case T::Objeto: {
        QStringList partes;
        // Recurses into each member in the order miembros() returns them. Keys are printed without
        // quotes.
        for (const auto& [k, m] : v.objeto()->miembros()) partes << k + u':' + muestra(m);
        return u'{' + partes.join(u',') + u'}';
    }
    case T::Lista: {
        QStringList partes;
        for (const JsonValor& e : v.lista()->elementos()) partes << muestra(e);
        return u'[' + partes.join(u',') + u']';
    }
    }
    // Reached only if tipo() returns a value outside the listed cases.
    return {};
}

QString leido(const QString& texto)
{
    const JsonValor v = JsonParse(texto);
    return v.esVacio() ? QStringLiteral("<nada>") : muestra(v);
}

struct CasoJson {
    const char* texto;
    const char* resultado;
    // The full text JsonLastError must return, empty when the parse reports nothing.
    const char* problemas;
};

TEST(JsonReader, ReadsTheFormsTheServicesSend)
{
    const CasoJson casos[] = {
        {R"({"n":1,"a":[1,2,{"x":null}]})", R"({n:1,a:[1,2,{x:null}]})", ""},
        {"", "<nada>", "Invalid JSON"},
        {"abc", "<nada>", "Invalid JSON"},
        {"/a", "<nada>", "Invalid JSON"},
        {"{}", "{}", ""},
        {"[]", "[]", ""},
        {" /* nota */ {\"a\":1}", "{a:1}", ""},
        {"// nota\n{\"a\":1}", "{a:1}", ""},
        {"({\"a\":1})", "{a:1}", ""},
        {"{\"a\":1} basura", "{a:1}", ""},
        {"{a:1,'b':2,\"c d\":3}", "{a:1,b:2,cd:3}", ""},
        {"{\"a\":1 \"b\":2}", "{a:1,b:2}", ""},
        {"{\"a\":'it\"s'}", "{a:\"it\"s\"}", ""},
        {R"(["a\"b\\c\/d\'e","\t\n","\q","\u00e9"])", "[\"a\"b\\c/d'e\",\"\t\n\",\"q\",\"\u00e9\"]", ""},
        {R"(["\u41"ab"])", "[\"Ab\"]", ""},
        {"[-1.5e3,+2,0.10,1E2]", "[-1500,2,0.1,100]", ""},
        {"[0.1234567890123456789012345678]", "[0.1234567890123456789012345678]", ""},
        {"[12345678901234567890.123456789012]", "[12345678901234567890.123456789]", ""},
        {"[true,false,null]", "[true,false,null]", ""},
    };
    for (const CasoJson& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(leido(QString::fromUtf8(c.texto)), QString::fromUtf8(c.resultado));
        EXPECT_EQ(JsonLastError(), QString::fromUtf8(c.problemas));
    }
}

TEST(JsonReader, LeavesOneLinePerProblem)
{
    // Positions are one-based. In {"a" 1} the 1 is the sixth character, so the line reads position
    // 6 and quotes the rest of the text from there. The second column is what the reader still
    // returns despite the problem.
    const CasoJson casos[] = {
        {"{\"a\":1,}", "{a:1,}:~}", "Missing '}': {\"a\":1,}\r\n"},
        {"[1,2,]", "[1,2]", "Type mismatch: ]\r\n"},
        {"{\"a\":1,\"a\":2}", "{a:1}", "This key is already associated with an element of this collection: a\r\n"},
        {"{\"a\" 1}", "{a:1}", "Invalid Key at position 6 : a\r\n"},
        {"[1", "[~]", "Missing ']': [1\r\n"},
        {"{\"a\":tru}", "{a:false,tru}:~}", "Invalid Boolean at position 6 : tru}\r\nMissing '}': {\"a\":tru}\r\n"},
        {"{\"a'b\":1}", "{ab:1}:~}", "Missing '}': {\"a'b\":1}\r\n"},
        {"[True]", "[]", "Type mismatch: True]\r\n"},
        {"[1e]", "[]", "Type mismatch: ]\r\n"},
        {"[1.2.3]", "[]", "Type mismatch: ]\r\n"},
        {"[79228162514264337593543950336]", "[]", "Overflow: ]\r\n"},
        {"[\"abc", "[\"abc\"]", "Missing ']': [\"abc\r\n"},
        // A malformed word in a list ends the list instead of being read again for ever.
        {"[tx, 1]", "[false]", "Invalid Boolean at position 2 : tx, 1]\r\n"},
        {"[nul]", "[~]", "Invalid null value at position 2 : nul]\r\n"},
        // Each enclosing list meets the word once more and ends in turn: one line per level.
        {"[[nul],2]", "[[~],~]",
         "Invalid null value at position 3 : nul],2]\r\nInvalid null value at position 3 : nul],2]\r\n"},
        {"{\"a\":nul}", "{a:~,nul}:~}", "Invalid null value at position 6 : nul}\r\nMissing '}': {\"a\":nul}\r\n"},
    };
    for (const CasoJson& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(leido(QString::fromUtf8(c.texto)), QString::fromUtf8(c.resultado));
        EXPECT_EQ(JsonLastError(), QString::fromUtf8(c.problemas));
    }
}

TEST(JsonReader, DeepOrHugeBrokenInputEndsQuicklyWithBoundedProblems)
{
    QElapsedTimer reloj;
    reloj.start();
    // 200000 opening brackets: the reported line shows descent stopping at position 513 instead of
    // following every level.
    const JsonValor profundo = JsonParse(QString(200000, u'['));
    ASSERT_FALSE(profundo.esVacio());
    EXPECT_TRUE(JsonLastError().startsWith(QStringLiteral("Nesting too deep at position 513\r\n")));

    // Thousands of malformed words, each of whose lines would copy the rest of a 2 MB text.
    QString basura = QStringLiteral("{\"a\":");
    // Each "t,x:" is a malformed word that would add its own problem line.
    for (int i = 0; i < 200000; ++i) basura += QStringLiteral("t,x:");
    basura += QString(1'000'000, u'x');
    const JsonValor roto = JsonParse(basura);
    ASSERT_NE(roto.objeto(), nullptr);
    // The error text stays near LimiteErrores however many problems occur.
    EXPECT_LE(JsonLastError().size(), artsvc::LimiteErrores + 2);
    EXPECT_LT(reloj.elapsed(), 5000);
}

TEST(JsonReader, MembersAndConversions)
{
    const JsonValor v = JsonParse(uR"({"t":"x","n":null,"b":true,"d":2.5,"l":[10,20],"s":"12.5"})");
    EXPECT_EQ(v.Miembro(u"t").Texto(), QStringLiteral("x"));
    // A missing member reads as Vacio and converts to empty text, false and zero without raising.
    EXPECT_TRUE(v.Miembro(u"falta").esVacio());
    EXPECT_EQ(v.Miembro(u"falta").Texto(), QString());
    EXPECT_FALSE(v.Miembro(u"falta").Booleano());
    EXPECT_TRUE(v.Miembro(u"falta").Numero().esCero());
    // TextoONulo gives empty text for null, whereas Texto on null raises InvalidUseOfNull, as
    // checked below.
    EXPECT_EQ(v.Miembro(u"n").TextoONulo(), QString());
    EXPECT_EQ(v.Miembro(u"T").Texto(), QString()) << "names are compared with letter case";
    EXPECT_EQ(v.Miembro(u"l").Count(), 2);
    // Item is one-based: Item(1) is the first element, 10, and Item(0) and Item(3) on this
    // two-element list are out of range.
    EXPECT_EQ(v.Miembro(u"l").Item(1).Numero().toLong(), 10);
    // Currency's raw value carries four decimals: 2.5 gives 25000. Text such as "12.5" also
    // converts, giving 125000.
    EXPECT_EQ(v.Miembro(u"d").Numero().toCurrency(), rt::Currency::fromRaw(25000));
    EXPECT_EQ(v.Miembro(u"s").Numero().toCurrency(), rt::Currency::fromRaw(125000));

    // Runs f and returns the Number of the RuntimeError it raises, or 0 if it raises nothing.
    const auto numero = [](const std::function<void()>& f) -> long {
        try {
            f();
        } catch (const rt::RuntimeError& e) {
            return e.Number;
        }
        return 0;
    };
    EXPECT_EQ(numero([&] { (void)v.Miembro(u"n").Texto(); }), rt::err::InvalidUseOfNull);
    EXPECT_EQ(numero([&] { (void)v.Miembro(u"n").Booleano(); }), rt::err::InvalidUseOfNull);
    // Asking a text value for a member raises ObjectRequired.
    EXPECT_EQ(numero([&] { (void)v.Miembro(u"t").Miembro(u"x"); }), rt::err::ObjectRequired);
    EXPECT_EQ(numero([&] { (void)v.Miembro(u"falta").Count(); }), rt::err::ObjectRequired);
    EXPECT_EQ(numero([&] { (void)v.Miembro(u"l").Item(3); }), rt::err::SubscriptOutOfRange);
    EXPECT_EQ(numero([&] { (void)v.Miembro(u"l").Item(0); }), rt::err::SubscriptOutOfRange);
}

TEST(JsonReader, DecimalsRoundHalfToEven)
{
    struct Caso2 {
        const char16_t* texto;
        std::int64_t raw;
        int entero;
    };
    // Ties at the fourth decimal go to even: 1.00005 gives raw 10000 and 1.00015 gives 10002.
    // toLong does the same, so 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    const Caso2 casos[] = {
        {u"1.00005", 10000, 1}, {u"1.00015", 10002, 1}, {u"2.5", 25000, 2}, {u"3.5", 35000, 4},
        {u"-2.5", -25000, -2},  {u"0.00004999", 0, 0},  {u"1e-30", 0, 0},   {u"12.34567", 123457, 12},
    };
    for (const Caso2& c : casos) {
        const Decimal d = Decimal::Parse(c.texto);
        EXPECT_EQ(d.toCurrency().raw(), c.raw) << QString::fromUtf16(c.texto).toStdString();
        EXPECT_EQ(d.toLong(), c.entero) << QString::fromUtf16(c.texto).toStdString();
    }
    // One past the 32-bit maximum raises, while the minimum itself converts.
    EXPECT_THROW((void)Decimal::Parse(u"2147483648").toLong(), rt::RuntimeError);
    EXPECT_EQ(Decimal::Parse(u"-2147483648").toLong(), std::numeric_limits<std::int32_t>::min());
    EXPECT_THROW((void)Decimal::Parse(u"1e29").toCurrency(), rt::RuntimeError);
    // Trailing zeros do not affect equality.
    EXPECT_EQ(Decimal::Parse(u"1.50"), Decimal::Parse(u"1.5"));
}

}  // namespace

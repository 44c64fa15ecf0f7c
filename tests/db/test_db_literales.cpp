// SQL literals, field-type tests and the object-name text functions.
#include "db/DB_Dll.h"

#include "platform/Currency.h"
#include "platform/Regional.h"
#include "platform/RuntimeError.h"
#include "platform/data/AdoTypes.h"

#include <gtest/gtest.h>

namespace {

// One literal case holds a label, the value, the type marker given to SQLValue and the exact text
// expected. The markers used are "@" for a number, "'" for a quoted value, "" for a bare literal,
// and anything else.
struct CasoLiteral {
    const char* nombre;
    rt::Variant valor;
    QString tipo;
    QString esperado;
};

class SQLValueCasos : public ::testing::TestWithParam<CasoLiteral> {};

// Each case runs through both SQLValue and SQLValue2, which must give the same text. With "@",
// Null or Empty becomes 0 and True becomes -1. With "'", Null becomes NULL, Empty becomes '' and
// inner quotes are doubled. With "", True becomes 1, dates become quoted ISO text, and an unknown
// marker leaves the value as it is.
TEST_P(SQLValueCasos, DaElLiteral)
{
    const db::DB_Dll objeto;
    const CasoLiteral& c = GetParam();
    EXPECT_EQ(objeto.SQLValue(c.valor, c.tipo), c.esperado) << c.nombre;
    EXPECT_EQ(objeto.SQLValue2(c.valor, c.tipo), c.esperado) << c.nombre;
}

// Regional settings are es_AR in every test: decimal comma.
INSTANTIATE_TEST_SUITE_P(
    Literales, SQLValueCasos,
    ::testing::Values(CasoLiteral{"numero con @", rt::Variant(1234.5), "@", "1234.5"},
                      CasoLiteral{"texto con coma y @", rt::Variant("12,50"), "@", "12.5"},
                      CasoLiteral{"Null con @", rt::Variant(rt::Null), "@", "0"},
                      CasoLiteral{"Empty con @", rt::Variant(), "@", "0"},
                      CasoLiteral{"moneda con @", rt::Variant(rt::Currency::fromRaw(-1234567)), "@", "-123.4567"},
                      CasoLiteral{"Boolean con @ (CCur(True) = -1)", rt::Variant(true), "@", "-1"},
                      CasoLiteral{"comilla doblada", rt::Variant("O'Neil"), "'", "'O''Neil'"},
                      CasoLiteral{"comillas seguidas y en los bordes", rt::Variant("'a''"), "'", "'''a'''''"},
                      CasoLiteral{"Null con comilla", rt::Variant(rt::Null), "'", "NULL"},
                      CasoLiteral{"Empty con comilla", rt::Variant(), "'", "''"},
                      CasoLiteral{"Null literal", rt::Variant(rt::Null), "", "NULL"},
                      CasoLiteral{"Empty literal", rt::Variant(), "", ""},
                      CasoLiteral{"funcion literal", rt::Variant("GETDATE()"), "", "GETDATE()"},
                      CasoLiteral{"fraccion literal con punto", rt::Variant(12.5), "", "12.5"},
                      CasoLiteral{"moneda literal con punto", rt::Variant(rt::Currency::fromRaw(125000)), "", "12.5"},
                      CasoLiteral{"entero literal", rt::Variant(42), "", "42"},
                      CasoLiteral{"Boolean literal", rt::Variant(true), "", "1"},
                      CasoLiteral{"fecha literal", rt::Variant(rt::makeDate(QDate(2024, 12, 31), QTime(10, 20, 30))),
                                  "", "'2024-12-31T10:20:30'"},
                      CasoLiteral{"fecha con comilla", rt::Variant(rt::makeDate(QDate(2024, 1, 2))), "'",
                                  "'2024-01-02T00:00:00'"},
                      CasoLiteral{"numero con comilla", rt::Variant(2.25), "'", "'2.25'"},
                      CasoLiteral{"otro tipo es literal", rt::Variant("abc"), "x", "abc"}));

// A number always reaches the statement with a point, whatever separator the user's settings give;
// a separator other than the comma is left as the amount is written with it.
TEST(SQLValue, NumerosConCualquierSeparadorDelUsuario)
{
    // The current settings are kept so they can be put back at the end. The checks use EXPECT
    // rather than ASSERT, so a failing case does not leave the loop before the settings are
    // restored.
    const rt::Regional original = rt::regional();
    struct Caso {
        QChar decimal;
        QChar grupo;
        rt::Variant valor;
        const char* esperado;
    };
    // With a decimal comma and a grouping point, "-1.234,56" loses the point and takes a point for
    // the comma, giving -1234.56, while an empty string gives 0. The currency extremes are the
    // int64 limits divided by 10000, for example 9223372036854775807 gives 922337203685477.5807. A
    // middle dot as separator stays in "12·5", because only a comma is turned into a point.
    const Caso casos[] = {
        {u',', u'.', rt::Variant(-1234.5), "-1234.5"},
        {u',', u'.', rt::Variant("-1.234,56"), "-1234.56"},
        {u',', u'.', rt::Variant(""), "0"},
        {u',', u'.', rt::Variant(rt::Currency::fromRaw(9223372036854775807)), "922337203685477.5807"},
        {u',', u'.', rt::Variant(rt::Currency::fromRaw(-9223372036854775807 - 1)), "-922337203685477.5808"},
        {u'.', u',', rt::Variant(1234.5), "1234.5"},
        {u'.', u',', rt::Variant("1,234.5"), "1234.5"},
        {u'.', u',', rt::Variant(rt::Null), "0"},
        {u'\u00B7', u' ', rt::Variant(12.5), "12\u00B75"},
    };
    const db::DB_Dll objeto;
    for (const Caso& c : casos) {
        rt::Regional r = original;
        r.decimalSeparator = c.decimal;
        r.groupSeparator = c.grupo;
        // The separators are set process-wide through setRegional, which is where SQLValue reads
        // them, one case at a time.
        rt::setRegional(r);
        EXPECT_EQ(objeto.SQLValue(c.valor, QStringLiteral("@")), QString::fromUtf8(c.esperado))
            << c.esperado << " con " << QString(c.decimal).toStdString();
    }
    rt::setRegional(original);
}

TEST(SQLValue, LaMonedaQueNoCabeLlegaAlLlamador)
{
    const db::DB_Dll objeto;
    try {
        (void)objeto.SQLValue(rt::Variant(1e30), QStringLiteral("@"));
        FAIL() << "se esperaba el error de desbordamiento";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number, rt::err::Overflow);
    }
}

// One ADO type code with the answer expected from each of the five group tests: date, text,
// number, currency and boolean.
struct CasoTipo {
    int codigo;
    bool fecha, texto, numero, moneda, booleano;
};

TEST(TiposDeCampo, AgrupanLosCodigos)
{
    const db::DB_Dll o;
    // adFileTime counts as a date and adChar as text. adVarNumeric, adGUID and adEmpty belong to
    // no group.
    const CasoTipo casos[] = {
        {ado::adDBTimeStamp, true, false, false, false, false}, {ado::adFileTime, true, false, false, false, false},
        {ado::adVarWChar, false, true, false, false, false},    {ado::adChar, false, true, false, false, false},
        {ado::adInteger, false, false, true, false, false},     {ado::adNumeric, false, false, true, false, false},
        {ado::adCurrency, false, false, false, true, false},    {ado::adBoolean, false, false, false, false, true},
        {ado::adVarNumeric, false, false, false, false, false}, {ado::adGUID, false, false, false, false, false},
        {ado::adEmpty, false, false, false, false, false},
    };
    for (const CasoTipo& c : casos) {
        const rt::Variant q(c.codigo);
        EXPECT_EQ(o.adodate(q), c.fecha) << c.codigo;
        EXPECT_EQ(o.ADOText(q), c.texto) << c.codigo;
        EXPECT_EQ(o.ADONumeric(q), c.numero) << c.codigo;
        EXPECT_EQ(o.ADOCurrency(q), c.moneda) << c.codigo;
        EXPECT_EQ(o.ADOBoolean(q), c.booleano) << c.codigo;
        // ADOComilla gives a quote exactly for the date and text codes and an empty string for all
        // the others.
        EXPECT_EQ(o.ADOComilla(q), c.fecha || c.texto ? QStringLiteral("'") : QString()) << c.codigo;
    }
    // Null and Empty values fall in no group and get no quote.
    EXPECT_FALSE(o.ADONumeric(rt::Variant(rt::Null)));
    EXPECT_FALSE(o.adodate(rt::Variant()));
    EXPECT_EQ(o.ADOComilla(rt::Variant(rt::Null)), QString());
}

TEST(FuncionesDeNombres, stSTF)
{
    const db::DB_Dll o;
    QString nombre = QStringLiteral("T.F");
    short parte = 0;
    // Part 0 gives the text before the point (the table) and part 1 the text after it (the field).
    EXPECT_EQ(o.stSTF(nombre, parte), QStringLiteral("T"));
    parte = 1;
    EXPECT_EQ(o.stSTF(nombre, parte), QStringLiteral("F"));
    QString conDuenio = QStringLiteral("dbo.T.F");
    parte = 0;
    // With an owner prefix, the name passed by reference is rewritten to "T.F". Part 0 is then
    // expected to return the whole "T.F", while a name without a point comes back whole.
    EXPECT_EQ(o.stSTF(conDuenio, parte), QStringLiteral("T.F"));
    EXPECT_EQ(conDuenio, QStringLiteral("T.F"));
    QString simple = QStringLiteral("Tabla");
    EXPECT_EQ(o.stSTF(simple, parte), QStringLiteral("Tabla"));
}

TEST(FuncionesDeNombres, CorchetesConexionYDuenio)
{
    const db::DB_Dll o;
    // Only the name with a blank gets brackets. An already bracketed name and a plain name come
    // back unchanged.
    EXPECT_EQ(o.AddBrackets(QStringLiteral("Order Details")), QStringLiteral("[Order Details]"));
    EXPECT_EQ(o.AddBrackets(QStringLiteral("[Order Details]")), QStringLiteral("[Order Details]"));
    EXPECT_EQ(o.AddBrackets(QStringLiteral("Orders")), QStringLiteral("Orders"));
    EXPECT_EQ(o.StripBrackets(QStringLiteral("[Order Details]")), QStringLiteral("Order Details"));
    // When the name starts with '[', the first and last characters are dropped without looking at
    // the last one, so "[ab" gives "a".
    EXPECT_EQ(o.StripBrackets(QStringLiteral("[ab")), QStringLiteral("a"));
    EXPECT_EQ(o.StripBrackets(QStringLiteral("Orders")), QStringLiteral("Orders"));
    // The expected results fit a cut two characters before "->". "Orders -> …" keeps "Orders", and
    // "a->b" keeps nothing.
    EXPECT_EQ(o.StripConnect(QStringLiteral("Orders -> C:\\db.mdb")), QStringLiteral("Orders"));
    EXPECT_EQ(o.StripConnect(QStringLiteral("a->b")), QString());
    EXPECT_EQ(o.StripConnect(QStringLiteral("Orders")), QStringLiteral("Orders"));
    QString tabla = QStringLiteral("dbo.Clientes");
    // StripOwner drops the owner both from its result and from the argument, which it receives by
    // reference.
    EXPECT_EQ(o.StripOwner(tabla), QStringLiteral("Clientes"));
    EXPECT_EQ(tabla, QStringLiteral("Clientes"));
}

TEST(FuncionesDeNombres, ErrorCincoLlegaAlLlamador)
{
    const db::DB_Dll o;
    // The helper returns the error number thrown by the call, or 0 when nothing is thrown. The 0L
    // gives both returns the same type, long.
    const auto numeroDeError = [](auto&& llamada) {
        try {
            llamada();
        } catch (const rt::RuntimeError& e) {
            return e.Number;
        }
        return 0L;
    };
    // "->x" would need a cut before the start of the text, and a lone "[" leaves a negative
    // length. Both reach the caller as error 5.
    EXPECT_EQ(numeroDeError([&] { (void)o.StripConnect(QStringLiteral("->x")); }), rt::err::InvalidProcedureCall);
    EXPECT_EQ(numeroDeError([&] { (void)o.StripBrackets(QStringLiteral("[")); }), rt::err::InvalidProcedureCall);
}

TEST(FuncionesDeNombres, StripFileNameNoFallaNunca)
{
    const db::DB_Dll o;
    // StripFileName keeps the text before the last backslash. It gives an empty string when
    // nothing precedes the backslash, when there is no backslash, or when the input is empty, and
    // it throws in none of these cases.
    EXPECT_EQ(o.StripFileName(QStringLiteral("C:\\a\\b.txt")), QStringLiteral("C:\\a"));
    EXPECT_EQ(o.StripFileName(QStringLiteral("\\b.txt")), QString());
    EXPECT_EQ(o.StripFileName(QStringLiteral("b.txt")), QString());
    EXPECT_EQ(o.StripFileName(QString()), QString());
}

}  // namespace

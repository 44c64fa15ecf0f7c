// The field list, the INSERT/UPDATE builder, the condition over a list of values, the Oracle form of
// a statement and the search in a text list.
#include "SesionFixture.h"
#include "session/CamposSQL.h"

#include "platform/RuntimeError.h"

namespace {

using sesion::session;
using sesiontest::ConBase;

// Fixture with nothing of its own; each test uses ConBase's session and its helpers consulta,
// ejecuta and cuenta.
class Campos : public ConBase {};

// One literal case: the raw value given to AgregaCampo, its column type, and the text expected in
// the Valor of the single field the list then holds.
struct CasoLiteral {
    const char* valor;
    QString tipo;
    const char* esperado;
};

TEST_F(Campos, AgregaCampoWritesLiterals)
{
    // Apostrophes are dropped rather than doubled ("D'Angelo" gives 'DAngelo', "a''b" gives 'ab').
    // Any capitalisation of exactly "null" gives Null for text and numbers, but " null" with a
    // leading space is quoted as text. A number's decimal comma becomes a point.
    const std::vector<CasoLiteral> casos{
        {"C 001", sesion::TipoTexto, "'C 001'"}, {"D'Angelo", sesion::TipoTexto, "'DAngelo'"},
        {"null", sesion::TipoTexto, "Null"},     {"NULL", sesion::TipoTexto, "Null"},
        {"Null", sesion::TipoNumero, "Null"},    {" null", sesion::TipoTexto, "' null'"},
        {"150", sesion::TipoNumero, "150"},      {"a''b", sesion::TipoTexto, "'ab'"},
        {"150,5", sesion::TipoNumero, "150.5"},  // regional decimal comma in, point out
    };
    // Each call passes true as the last argument and the list then holds one field, so true starts
    // the list afresh instead of appending to the previous case's field.
    for (const auto& c : casos) {
        QString valor = QString::fromUtf8(c.valor);
        sesion::AgregaCampo(QStringLiteral("X"), valor, c.tipo, true);
        ASSERT_TRUE(session().gCampos.has_value());
        ASSERT_EQ(session().gCampos->size(), 1U);
        EXPECT_EQ(session().gCampos->front().Valor, QString::fromUtf8(c.esperado)) << c.valor;
        // AgregaCampo takes valor by reference and strips its apostrophes in place, so the
        // caller's own variable changes too.
        EXPECT_FALSE(valor.contains(u'\'')) << "the caller's variable loses its apostrophes";
    }
}

TEST_F(Campos, ArmaSentenciaSQLBuildsInsertAndUpdate)
{
    // The script begins with one element; ArmaSentenciaSQL puts the statement at index 1 and an
    // empty string at index 2, giving size 3.
    std::vector<QString> script(1);
    sesion::AgregaCampo(QStringLiteral("Cuenta"), QStringLiteral("C1"), sesion::TipoTexto, true);
    sesion::AgregaCampo(QStringLiteral("Importe"), QStringLiteral("150"), sesion::TipoNumero, false);
    sesion::AgregaCampo(QStringLiteral("Nota"), QStringLiteral("Null"), sesion::TipoTexto, false);
    // With false as the update flag the fields build an INSERT in the order they were added; text
    // is quoted, while numbers and Null are written bare.
    sesion::ArmaSentenciaSQL(session().gCampos, script, QStringLiteral("MV_APLICACION"), false, QString(), false);
    ASSERT_EQ(script.size(), 3U);
    EXPECT_EQ(script[1], QStringLiteral("INSERT INTO MV_APLICACION (Cuenta,Importe,Nota) VALUES ('C1',150,Null)"));
    EXPECT_TRUE(script[2].isEmpty());
    // After building, gCampos still has a value: it holds one field whose name is empty.
    ASSERT_TRUE(session().gCampos.has_value());
    ASSERT_EQ(session().gCampos->size(), 1U);
    EXPECT_TRUE(session().gCampos->front().Campo.isEmpty());

    // For UPDATE the condition is passed by reference. One starting with " Where" is kept.
    // "IdArticulo = 'A1'" is prefixed with " WHERE " and written back into the caller's variable.
    // "Nowhere = 1" is appended after one space and left unchanged.
    const struct {
        const char* condicion;
        const char* sentencia;
        const char* condicionDespues;
    } updates[] = {
        {" Where IdArticulo = 'A1'",
         "UPDATE V_MA_ARTICULOS SET Descripcion = 'Tornillo',Precio = 12  Where IdArticulo = 'A1'",
         " Where IdArticulo = 'A1'"},
        {"IdArticulo = 'A1'", "UPDATE V_MA_ARTICULOS SET Descripcion = 'Tornillo',Precio = 12  WHERE IdArticulo = 'A1'",
         " WHERE IdArticulo = 'A1'"},
        {"Nowhere = 1", "UPDATE V_MA_ARTICULOS SET Descripcion = 'Tornillo',Precio = 12 Nowhere = 1", "Nowhere = 1"},
    };
    // Each case starts its own fields with true and its own one-element script, so lista[1] holds
    // only that case's UPDATE.
    for (const auto& u : updates) {
        std::vector<QString> lista(1);
        QString condicion = QString::fromUtf8(u.condicion);
        sesion::AgregaCampo(QStringLiteral("Descripcion"), QStringLiteral("Tornillo"), sesion::TipoTexto, true);
        sesion::AgregaCampo(QStringLiteral("Precio"), QStringLiteral("12"), sesion::TipoNumero, false);
        sesion::ArmaSentenciaSQL(session().gCampos, lista, QStringLiteral("V_MA_ARTICULOS"), true, condicion, false);
        EXPECT_EQ(lista[1], QString::fromUtf8(u.sentencia));
        EXPECT_EQ(condicion, QString::fromUtf8(u.condicionDespues));
    }
}

TEST_F(Campos, ListsInTheWrongStateRaiseSubscriptErrors)
{
    std::vector<QString> nuncaIniciada;
    sesion::AgregaCampo(QStringLiteral("A"), QStringLiteral("1"), sesion::TipoNumero, true);
    // Building into a script vector with no elements raises a RuntimeError numbered
    // SubscriptOutOfRange instead of growing the vector.
    try {
        sesion::ArmaSentenciaSQL(session().gCampos, nuncaIniciada, QStringLiteral("T"), false, QString(), false);
        FAIL() << "a list never started must raise";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number, rt::err::SubscriptOutOfRange);
    }

    // ArmaValues appends "(A) VALUES (1)" right after the existing text and, given true, leaves
    // gCampos with no value.
    QString sentencia = QStringLiteral(" INSERT INTO T ");
    sesion::ArmaValues(sentencia, session().gCampos, true);
    EXPECT_EQ(sentencia, QStringLiteral(" INSERT INTO T (A) VALUES (1)"));
    EXPECT_FALSE(session().gCampos.has_value());
    // Once gCampos has no value, appending with false raises SubscriptOutOfRange instead of
    // starting a new list.
    try {
        sesion::AgregaCampo(QStringLiteral("B"), QStringLiteral("2"), sesion::TipoNumero, false);
        FAIL() << "a further field on a cleared list must raise";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number, rt::err::SubscriptOutOfRange);
    }
}

TEST_F(Campos, ValorCampoSQLChoosesTheLiteralFromTheColumnType)
{
    // WHERE 1 = 0 returns no rows but still gives the column types that ValorCampoSQL reads.
    ado::Recordset rs = consulta(QStringLiteral("SELECT * FROM V_MV_CPTEACCIONES WHERE 1 = 0"));
    // Short text "1" is padded to four characters and long text is trimmed. Blank text and an
    // unparseable date become Null. A day/month/year date becomes an ISO timestamp with seconds,
    // and apostrophes are dropped.
    const struct {
        const char* campo;
        const char* valor;
        const char* literal;
    } casos[] = {
        {"[TC]", "1", "'   1'"},                                     // short text: stored code form
        {"SYSTEMUSER", "  texto  ", "'texto'"},                      // long text: trimmed
        {"Cuenta", "   ", "Null"},                                   // blank text
        {"IdComplemento", "7", "7"},                                 // number
        {"FECHAHORA", "no es fecha", "Null"},                        // invalid date
        {"FECHAHORA", "31/12/2024 10:05", "'2024-12-31T10:05:00'"},  // a date in the user's form, sent as ISO
        {"Usuario", "D'Angelo", "'DAngelo'"},
    };
    for (const auto& c : casos) {
        sesion::ValorCampoSQL(rs, QString::fromUtf8(c.campo), QString::fromUtf8(c.valor), true);
        EXPECT_EQ(session().gCampos->front().Valor, QString::fromUtf8(c.literal)) << c.campo;
    }
    ado::Recordset config = consulta(QStringLiteral("SELECT PoliticaNegocio FROM TA_CONFIGURACION WHERE 1 = 0"));
    // For this column "SI" is written as '1'.
    sesion::ValorCampoSQL(config, QStringLiteral("PoliticaNegocio"), QStringLiteral("SI"), true);
    EXPECT_EQ(session().gCampos->front().Valor, QStringLiteral("'1'"));
    // A column missing from the recordset raises a RuntimeError.
    EXPECT_THROW(sesion::ValorCampoSQL(rs, QStringLiteral("NoExiste"), QStringLiteral("x"), true), rt::RuntimeError);
}

TEST_F(Campos, ArmaCondicionWritesEveryValueAsALiteral)
{
    // The field name is used as given, spaces included, directly before the operator and the
    // quote.
    const QString campo = QStringLiteral(" idarticulo ");
    const QString o = QStringLiteral(" OR ");
    const QString q = QStringLiteral("'");
    EXPECT_EQ(sesion::ArmaCondicion(campo, QStringLiteral("="), {QStringLiteral("A1"), QStringLiteral("B2")}, o, q),
              QStringLiteral(" idarticulo ='A1' OR  idarticulo ='B2'"));
    // With both trailing flags set, the blank " " stays quoted, while the empty "" adds an "is
    // null" term at the end instead of a quoted empty value.
    EXPECT_EQ(sesion::ArmaCondicion(campo, QStringLiteral("="),
                                    {QStringLiteral(" "), QStringLiteral(""), QStringLiteral("B")}, o, q, true, true),
              QStringLiteral(" idarticulo =' ' OR  idarticulo ='B' OR  idarticulo  is null "));
    // An empty list, or a quote other than the apostrophe, gives CondicionSinFilas.
    EXPECT_EQ(sesion::ArmaCondicion(campo, QStringLiteral("="), {}, o, q), sesion::CondicionSinFilas);
    EXPECT_EQ(sesion::ArmaCondicion(campo, QStringLiteral("="), {QStringLiteral("x")}, o, QStringLiteral("\"")),
              sesion::CondicionSinFilas);

    // A value cannot widen the condition, and the condition given on error selects nothing.
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO,CLAVE,VALOR) VALUES ('DATOS','K','v')"));
    // Even with the table now holding a row, the injected value still counts zero rows, so it is
    // compared as one literal.
    const QString inyectada =
        sesion::ArmaCondicion(QStringLiteral("CLAVE"), QStringLiteral("="), {QStringLiteral("x' OR '1'='1")}, o, q);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE (") + inyectada + u')'), 0);
    EXPECT_EQ(
        cuenta(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE (") + sesion::CondicionSinFilas + u')'), 0);
}

TEST_F(Campos, AdaptaSQLMotorRewritesOnlyForOracle)
{
    // With an SQL Server connection string the text passes unchanged. With an Oracle one, "TOP n
    // *" loses its TOP and gets "WHERE ROWNUM <= n" appended, and "len" in any case becomes
    // LENGTH.
    const QString lectura = QStringLiteral("Select TOP 1 * from Control_Acceso  with(nolock) ");
    db::gDB().gConnString = QStringLiteral("PROVIDER=SQLOLEDB;Server=x;");
    EXPECT_EQ(sesion::AdaptaSQLMotor(lectura), lectura);
    EXPECT_EQ(sesion::AdaptaSQLMotor(QStringLiteral("LEN")), QStringLiteral("LEN"));

    db::gDB().gConnString = QStringLiteral("Provider=OraOLEDB.Oracle;Data Source=x;");
    EXPECT_EQ(sesion::AdaptaSQLMotor(lectura),
              QStringLiteral("Select  *  from Control_Acceso  with(nolock)  WHERE ROWNUM <=  1 "));
    EXPECT_EQ(sesion::AdaptaSQLMotor(QStringLiteral("len")), QStringLiteral("LENGTH"));
    EXPECT_EQ(sesion::AdaptaSQLMotor(QStringLiteral("SELECT a FROM t")), QStringLiteral("SELECT a FROM t"));
    // Under Oracle a TOP not followed by * raises InvalidProcedureCall.
    try {
        (void)sesion::AdaptaSQLMotor(QStringLiteral("SELECT top 5 a FROM t"));
        FAIL() << "top without * must raise";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number, rt::err::InvalidProcedureCall);
    }
}

TEST_F(Campos, BuscaEnArregloIgnoresCase)
{
    const std::vector<QString> lista{QStringLiteral("x"), QStringLiteral("ABC"), QStringLiteral("abc")};
    // The search ignores case and starts at the given index. Start 0 finds "ABC" at 1, start 2
    // finds 2, and start 3, past the end, gives -1, as does no match.
    EXPECT_EQ(sesion::BuscaEnArreglo(lista, QStringLiteral("abc"), 0), 1);
    EXPECT_EQ(sesion::BuscaEnArreglo(lista, QStringLiteral("abc"), 2), 2);
    EXPECT_EQ(sesion::BuscaEnArreglo(lista, QStringLiteral("abc"), 3), -1);
    EXPECT_EQ(sesion::BuscaEnArreglo(lista, QStringLiteral("zz"), 0), -1);
}

}  // namespace

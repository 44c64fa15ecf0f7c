// Marker removal and restricted views for users who are not administrators.
#include "db/DB_Dll.h"
#include "session/EnlacesCapas.h"
#include "session/SessionState.h"

#include <gtest/gtest.h>

namespace {

// One case of the marker and view rewrite: the user's role, the session's confidentiality flag,
// and the text before and after.
struct CasoSinonimo {
    const char* nombre;
    bool admin;
    bool confidencialidad;
    QString entrada;
    QString esperado;
};

class SinonimosCasos : public ::testing::TestWithParam<CasoSinonimo> {};

TEST_P(SinonimosCasos, PreparaLaSentencia)
{
    const CasoSinonimo& c = GetParam();
    // The session is reset and relinked for every case, so a confidentiality flag set by one case
    // does not reach the next.
    sesion::resetSession();
    sesion::EnlazaCapasInferiores();
    sesion::session().gConfidencialidad = c.confidencialidad;
    // A fresh, unconnected DB_Dll is enough, since SS_TSinonimos only rewrites text.
    db::DB_Dll objeto;
    objeto.gEsAdmin = c.admin;
    QString entrada = c.entrada;
    // The rewritten text is the return value. The argument is copied first so the next check can
    // show it untouched.
    EXPECT_EQ(objeto.SS_TSinonimos(entrada), c.esperado) << c.nombre;
    EXPECT_EQ(entrada, c.entrada) << "el argumento no cambia";
}

// Rules the cases pin down. Outside literals, the marker goes for anyone. For a non-administrator,
// a restricted name gets its SS_ view only with a delimiter on both sides, never at the very
// start, the very end or after a line break. Any marker outside literals leaves all names alone.
// MV_ASIENTOS outside literals, in any case, blocks the substitution unless confidentiality is on,
// when it is replaced too. Inside literals nothing changes.
INSTANTIATE_TEST_SUITE_P(
    Casos, SinonimosCasos,
    ::testing::Values(
        CasoSinonimo{"admin: solo se quita la marca", true, false,
                     "SELECT * FROM @Admin_V_TA_Cajas, MA_CUENTAS WHERE 1=1",
                     "SELECT * FROM V_TA_Cajas, MA_CUENTAS WHERE 1=1"},
        CasoSinonimo{"no admin: cuentas restringidas", false, false, "SELECT * FROM MA_CUENTAS WHERE CODIGO='1'",
                     "SELECT * FROM SS_MA_CUENTAS WHERE CODIGO='1'"},
        CasoSinonimo{"tabla al final no se sustituye", false, false, "SELECT * FROM MA_CUENTAS",
                     "SELECT * FROM MA_CUENTAS"},
        CasoSinonimo{"tabla al principio no se sustituye", false, false, "V_TA_CAJAS WHERE", "V_TA_CAJAS WHERE"},
        CasoSinonimo{"tras salto de linea no se sustituye", false, false, "SELECT * FROM\nV_TA_CAJAS WHERE 1=1",
                     "SELECT * FROM\nV_TA_CAJAS WHERE 1=1"},
        CasoSinonimo{"seis formas de cuentas", false, false,
                     "SELECT MA_CUENTAS.X,MA_CUENTAS.Y FROM (MA_CUENTAS.Z {MA_CUENTAS.W (MA_CUENTAS  ",
                     "SELECT SS_MA_CUENTAS.X,SS_MA_CUENTAS.Y FROM (SS_MA_CUENTAS.Z {SS_MA_CUENTAS.W (SS_MA_CUENTAS  "},
        CasoSinonimo{"asientos sin confidencialidad: nada", false, false,
                     "SELECT * FROM MV_ASIENTOS A INNER JOIN MA_CUENTAS C ON A.CUENTA = C.CODIGO",
                     "SELECT * FROM MV_ASIENTOS A INNER JOIN MA_CUENTAS C ON A.CUENTA = C.CODIGO"},
        CasoSinonimo{"asientos con confidencialidad: ambas", false, true,
                     "SELECT * FROM MV_ASIENTOS A INNER JOIN MA_CUENTAS C ON A.CUENTA = C.CODIGO",
                     "SELECT * FROM SS_MV_ASIENTOS A INNER JOIN SS_MA_CUENTAS C ON A.CUENTA = C.CODIGO"},
        CasoSinonimo{"la marca deja libres las cuentas", false, false,
                     "SELECT * FROM @Admin_V_TA_Cajas X INNER JOIN MA_CUENTAS C ON 1=1",
                     "SELECT * FROM V_TA_Cajas X INNER JOIN MA_CUENTAS C ON 1=1"},
        CasoSinonimo{
            "otras tablas restringidas", false, false,
            "SELECT * FROM V_TA_DEPOSITO D, V_TA_FAMILIAS F, AC_CUENTASDIARIO A, AC_CUENTASDIARIO_CCOSTO C WHERE 1=1",
            "SELECT * FROM SS_V_TA_DEPOSITO D, SS_V_TA_FAMILIAS F, SS_AC_CUENTASDIARIO A, "
            "SS_AC_CUENTAS_DIARIO_CCOSTO C WHERE 1=1"},
        CasoSinonimo{"la marca dentro de un literal es dato", false, false,
                     "SELECT * FROM MA_CUENTAS WHERE DESCRIPCION = '@Admin_ MA_CUENTAS ' AND 1=1",
                     "SELECT * FROM SS_MA_CUENTAS WHERE DESCRIPCION = '@Admin_ MA_CUENTAS ' AND 1=1"},
        CasoSinonimo{"admin: literal intacto", true, false, "UPDATE X SET D = 'It''s @Admin_X' WHERE 1=1",
                     "UPDATE X SET D = 'It''s @Admin_X' WHERE 1=1"},
        CasoSinonimo{
            "asientos con marca: solo la marca, los literales intactos", false, false,
            "SELECT MAX(N) FROM @ADMIN_MV_ASIENTOS WHERE D = '@Admin_x' AND T = 'it''s @admin_' AND @admin_Z = 1",
            "SELECT MAX(N) FROM MV_ASIENTOS WHERE D = '@Admin_x' AND T = 'it''s @admin_' AND Z = 1"},
        CasoSinonimo{"admin: marcas seguidas, al principio y tras un literal sin cerrar", true, false,
                     "@admin_A JOIN @ADMIN_@Admin_B ON X = 'a''@Admin_' AND Y = '@Admin_ Z",
                     "A JOIN B ON X = 'a''@Admin_' AND Y = '@Admin_ Z"},
        CasoSinonimo{"admin: marca cortada al final", true, false, "SELECT 1 FROM T @Admin", "SELECT 1 FROM T @Admin"},
        CasoSinonimo{"admin: marcas entre literales que acaban en comillas dobladas", true, false,
                     "SELECT 'a''' + @Admin_T.X, '''' FROM @admin_T WHERE Y = '''@Admin_' OR Z = ''",
                     "SELECT 'a''' + T.X, '''' FROM T WHERE Y = '''@Admin_' OR Z = ''"},
        CasoSinonimo{"asientos en minusculas tras un literal libera", false, false,
                     "SELECT 'MV_ASIENTOS' FROM mv_asientos A, MA_CUENTAS C WHERE 1=1",
                     "SELECT 'MV_ASIENTOS' FROM mv_asientos A, MA_CUENTAS C WHERE 1=1"},
        CasoSinonimo{"asientos nombrado solo en un literal no libera", false, false,
                     "SELECT * FROM V_TA_CAJAS WHERE D = 'MV_ASIENTOS'",
                     "SELECT * FROM SS_V_TA_CAJAS WHERE D = 'MV_ASIENTOS'"}));

// The marker is found at any place of a text of any length, and a character whose low byte reads as
// the marker's first letter or as a quote is neither: the marker goes outside literals and stays
// inside them, for an administrator or not.
TEST(SinonimosMarca, SeQuitaEnCualquierPosicionYJuntoACaracteresParecidos)
{
    sesion::resetSession();
    sesion::EnlazaCapasInferiores();
    db::DB_Dll objeto;
    // u+0140 has 0x40, '@', as its low byte, and u+0127 has 0x27, the quote. u+4040 and u+2740
    // carry such bytes in both halves, and 'x' is a plain letter.
    const char16_t rellenos[] = {u'x', u'\u0140', u'\u0127', u'\u4040', u'\u2740'};
    // Each text is built as antes, filler, marca, filler. In the literal form, the opening quote
    // in antes makes the first marker data and the closing quote after it frees the second, so
    // '@Admin_' @ADMIN_Z becomes '@Admin_' Z.
    struct Forma {
        const char* nombre;
        QString antes;     // before the filler
        QString marca;     // after the filler
        QString sinMarca;  // what the marker's part becomes
    } const formas[] = {
        {"fuera", QString(), QStringLiteral("@admin_T"), QStringLiteral("T")},
        {"dentro de un literal", QStringLiteral("'"), QStringLiteral("@Admin_' @ADMIN_Z"),
         QStringLiteral("@Admin_' Z")},
        {"tras un literal con comillas dobladas", QStringLiteral("'a'''"), QStringLiteral("@Admin_X"),
         QStringLiteral("X")},
        {"cortada", QString(), QStringLiteral("@Admin"), QStringLiteral("@Admin")},
        {"sin cerrar el literal", QStringLiteral("'"), QStringLiteral("@Admin_"), QStringLiteral("@Admin_")},
    };
    // Both roles are run because the marker rule is the same for an administrator and for anyone
    // else.
    for (const bool admin : {true, false}) {
        objeto.gEsAdmin = admin;
        for (const char16_t relleno : rellenos) {
            for (const Forma& f : formas) {
                // The marker moves over every offset from 0 to 34 after the prefix and gets tails
                // of 0, 1, 9 and 17 fillers.
                for (qsizetype delante = 0; delante <= 34; ++delante) {
                    for (const qsizetype detras : {0, 1, 9, 17}) {
                        const QString inicio = f.antes + QString(delante, QChar(relleno));
                        const QString fin = QString(detras, QChar(relleno));
                        // The expected text keeps the same prefix and tail around the rewritten
                        // part, so a filler that is altered or dropped also fails the check.
                        EXPECT_EQ(objeto.SS_TSinonimos(inicio + f.marca + fin), inicio + f.sinMarca + fin)
                            << f.nombre << " admin " << admin << " relleno " << static_cast<int>(relleno) << " delante "
                            << delante << " detras " << detras;
                    }
                }
            }
        }
    }
}

// A restricted table is found in any case, at any place of a text of any length, beside characters
// whose low byte reads as one of its letters or as '_'; names that only look like one are left alone.
TEST(SinonimosTablas, SeSustituyenEnCualquierPosicionYCaso)
{
    sesion::resetSession();
    sesion::EnlazaCapasInferiores();
    db::DB_Dll objeto;
    objeto.gEsAdmin = false;
    // Fillers whose low byte reads as a table letter or '_': 0x56 'V', 0x5F '_', 0x43 'C', 0x76
    // 'v'.
    const char16_t rellenos[] = {u'x', u'\u0156', u'\u015F', u'\u0143', u'\u0176'};
    // Mixed-case names map to the upper-case SS_ view. The last three differ from a restricted
    // name by a letter or are unrelated, and must stay as written.
    struct Tabla {
        QString nombre;
        QString vista;  // empty: left as it is
    } const tablas[] = {
        {QStringLiteral("ma_cuentas"), QStringLiteral("SS_MA_CUENTAS")},
        {QStringLiteral("V_TA_CAJAS"), QStringLiteral("SS_V_TA_CAJAS")},
        {QStringLiteral("v_Ta_Deposito"), QStringLiteral("SS_V_TA_DEPOSITO")},
        {QStringLiteral("V_TA_FAMILIAS"), QStringLiteral("SS_V_TA_FAMILIAS")},
        {QStringLiteral("Ac_CuentasDiario"), QStringLiteral("SS_AC_CUENTASDIARIO")},
        {QStringLiteral("MA_CUENTA"), QString()},
        {QStringLiteral("V_TA_CAJA"), QString()},
        {QStringLiteral("IDUNIDAD_EQUIV"), QString()},
    };
    for (const char16_t relleno : rellenos) {
        for (const Tabla& t : tablas) {
            for (qsizetype delante = 0; delante <= 20; ++delante) {
                // The name always has a blank on each side, the delimiters the substitution needs.
                // The filler before it runs from 0 to 20 characters and the tail from 0 to 8.
                const QString inicio = QStringLiteral("SELECT ") + QString(delante, QChar(relleno)) + u' ';
                const QString fin = QStringLiteral(" X WHERE ") + QString(delante % 9, QChar(relleno));
                const QString esperado = inicio + (t.vista.isEmpty() ? t.nombre : t.vista) + fin;
                EXPECT_EQ(objeto.SS_TSinonimos(inicio + t.nombre + fin), esperado)
                    << t.nombre.toStdString() << " relleno " << static_cast<int>(relleno) << " delante " << delante;
            }
        }
    }
}

// The text a statement runs as, written back into the caller's variable: the marker goes outside
// literals, and only a text holding both "CREATE" and "DROP" outside literals (and no "DELETE") reaches
// the restricted views. The object has no connection: the run fails silently, after the preparation.
struct CasoPreparacion {
    const char* nombre;
    QString entrada;
    QString esperado;
};

class PreparacionCasos : public ::testing::TestWithParam<CasoPreparacion> {};

TEST_P(PreparacionCasos, DevuelveElTextoPreparado)
{
    const CasoPreparacion& c = GetParam();
    sesion::resetSession();
    sesion::EnlazaCapasInferiores();
    db::DB_Dll objeto;
    // Not an administrator, so the views are reached wherever the CREATE and DROP rule allows.
    objeto.gEsAdmin = false;
    QString sentencia = c.entrada;
    objeto.EjecutaConsultaSQL(sentencia);
    EXPECT_EQ(sentencia, c.esperado) << c.nombre;
}

// Worked cases: 'DROP INDEX' alone lacks CREATE, so nothing changes; 'CRÉATE' with an accented E
// is not CREATE, so only the marker goes. In the long text, the mixed-case 'cReAtE' at the very
// end still counts, and MA_CUENTAS becomes SS_MA_CUENTAS. Where the marker and the pair both
// appear, only the marker goes.
INSTANTIATE_TEST_SUITE_P(
    Casos, PreparacionCasos,
    ::testing::Values(
        CasoPreparacion{"sin marca ni palabras: igual", "INSERT INTO MA_CUENTAS (A) VALUES ('x')",
                        "INSERT INTO MA_CUENTAS (A) VALUES ('x')"},
        CasoPreparacion{"marca al principio y al final", "@admin_T SET X = 1 FROM @ADMIN_", "T SET X = 1 FROM "},
        CasoPreparacion{"marca entre comillas es dato", "UPDATE @Admin_T SET D = '@Admin_x'",
                        "UPDATE T SET D = '@Admin_x'"},
        CasoPreparacion{"create y drop en un valor no sustituyen", "INSERT INTO MA_CUENTAS VALUES ('create drop')",
                        "INSERT INTO MA_CUENTAS VALUES ('create drop')"},
        CasoPreparacion{"create y drop en un valor, con marca", "INSERT INTO @Admin_T (D) VALUES ('Create, DROP')",
                        "INSERT INTO T (D) VALUES ('Create, DROP')"},
        CasoPreparacion{"create y drop: vistas", "DROP VIEW V CREATE VIEW V AS SELECT * FROM MA_CUENTAS WHERE 1=1",
                        "DROP VIEW V CREATE VIEW V AS SELECT * FROM SS_MA_CUENTAS WHERE 1=1"},
        CasoPreparacion{"create y drop en minusculas, con marca: solo la marca",
                        "drop view v create view v as select * from @admin_x, MA_CUENTAS where 1=1",
                        "drop view v create view v as select * from x, MA_CUENTAS where 1=1"},
        CasoPreparacion{"create, drop y delete: solo la marca",
                        "DROP TABLE T CREATE TABLE T (A INT) DELETE FROM MA_CUENTAS WHERE 1=1 @Admin_",
                        "DROP TABLE T CREATE TABLE T (A INT) DELETE FROM MA_CUENTAS WHERE 1=1 "},
        CasoPreparacion{"sin el par ea: ninguna palabra", "DROP INDEX I ON MA_CUENTAS (A)",
                        "DROP INDEX I ON MA_CUENTAS (A)"},
        CasoPreparacion{"letras fuera de ASCII junto a las palabras",
                        QStringLiteral(u"DROP VIEW Ñ CRÉATE VIEW Ñ AS SELECT 'ÉA' FROM MA_CUENTAS WHERE 1=1 @ADMIN_"),
                        QStringLiteral(u"DROP VIEW Ñ CRÉATE VIEW Ñ AS SELECT 'ÉA' FROM MA_CUENTAS WHERE 1=1 ")},
        CasoPreparacion{
            "create al final de un texto largo",
            QStringLiteral("DROP VIEW V ") + QString(61, u'x') + QStringLiteral(" FROM MA_CUENTAS x cReAtE"),
            QStringLiteral("DROP VIEW V ") + QString(61, u'x') + QStringLiteral(" FROM SS_MA_CUENTAS x cReAtE")}));

}  // namespace

// Marker removal and restricted views for users who are not administrators.
#include "db/DB_Dll.h"
#include "session/EnlacesCapas.h"
#include "session/SessionState.h"

#include <gtest/gtest.h>

namespace {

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
    sesion::resetSession();
    sesion::EnlazaCapasInferiores();
    sesion::session().gConfidencialidad = c.confidencialidad;
    db::DB_Dll objeto;
    objeto.gEsAdmin = c.admin;
    QString entrada = c.entrada;
    EXPECT_EQ(objeto.SS_TSinonimos(entrada), c.esperado) << c.nombre;
    EXPECT_EQ(entrada, c.entrada) << "el argumento no cambia";
}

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
    objeto.gEsAdmin = false;
    QString sentencia = c.entrada;
    objeto.EjecutaConsultaSQL(sentencia);
    EXPECT_EQ(sentencia, c.esperado) << c.nombre;
}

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

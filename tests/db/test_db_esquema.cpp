// Schema queries: tables, views and columns, and adding a column.
#include "DbFixture.h"

namespace {

using dbtest::ConBase;

class Esquema : public ConBase {
protected:
    // Each test acts on the single object that db::gDB() returns, so anything a test changes on it
    // (such as gProveedor or a new column) is made on that shared object.
    db::DB_Dll& o() { return db::gDB(); }
};

TEST_F(Esquema, ExisteTablaDB)
{
    EXPECT_TRUE(o().ExisteTablaDB(QStringLiteral("TA_USUARIOS")));
    // Blanks around the name and lower case still find TA_USUARIOS, so the name is trimmed and
    // matched without regard to case.
    EXPECT_TRUE(o().ExisteTablaDB(QStringLiteral("  ta_usuarios ")));
    // A view answers true just as a table does.
    EXPECT_TRUE(o().ExisteTablaDB(QStringLiteral("ss_ma_cuentas"))) << "una vista tambien cuenta";
    EXPECT_FALSE(o().ExisteTablaDB(QStringLiteral("NO_EXISTE")));
}

TEST_F(Esquema, ExisteCampoDB)
{
    EXPECT_TRUE(o().ExisteCampoDB(QStringLiteral("MA_CUENTAS"), QStringLiteral(" descripcion ")));
    EXPECT_FALSE(o().ExisteCampoDB(QStringLiteral("MA_CUENTAS"), QStringLiteral("NO_EXISTE")));
    EXPECT_FALSE(o().ExisteCampoDB(QStringLiteral("NO_EXISTE"), QStringLiteral("CODIGO")));
    // After gProveedor is set to the Oracle provider text, ExisteCampoDB is expected to answer
    // true even for a table and column that are not there.
    o().gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
    EXPECT_TRUE(o().ExisteCampoDB(QStringLiteral("NO_EXISTE"), QStringLiteral("NADA")));
}

TEST_F(Esquema, VerCampoDBAgregaSoloCuandoSePide)
{
    const QString tabla = QStringLiteral("V_TA_CAJAS");
    // With the add flag false, VerCampoDB still returns true, but the next check shows the column
    // was not created. Only the call with true adds EMAIL.
    EXPECT_TRUE(o().VerCampoDB(tabla, QStringLiteral("EMAIL"), false, QStringLiteral("varchar(60)"), true));
    EXPECT_FALSE(o().ExisteCampoDB(tabla, QStringLiteral("EMAIL")));
    EXPECT_TRUE(o().VerCampoDB(tabla, QStringLiteral("EMAIL"), true, QStringLiteral("varchar(60)"), true));
    EXPECT_TRUE(o().ExisteCampoDB(tabla, QStringLiteral("EMAIL")));
    // A table that does not exist still yields true. The next two checks expect that no connection
    // error is recorded and no dialog is shown.
    EXPECT_TRUE(o().VerCampoDB(QStringLiteral("NO_EXISTE"), QStringLiteral("X"), true, QStringLiteral("int"), true));
    EXPECT_TRUE(o().gCnn.Errors().empty());
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Esquema, AddFieldConValorPorDefecto)
{
    // An existing row is needed so that the new column's default has a row to fill. The one-row
    // table is why cuenta is expected to give 1.
    o().gCnn.Execute(QStringLiteral("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('1', 'Caja')"));
    o().AddField(QStringLiteral("V_TA_CAJAS"), QStringLiteral("ACTIVO"), QStringLiteral("int"), false, rt::Variant(1));
    EXPECT_TRUE(o().gCnn.Errors().empty());
    EXPECT_EQ(cuenta(QStringLiteral("SELECT ACTIVO FROM V_TA_CAJAS")), 1);
}

// A fractional default under a decimal-comma locale still makes a valid statement.
TEST_F(Esquema, AddFieldConDefectoFraccionario)
{
    // Under es_AR the value 1.5 would print as 1,5. Reading back exactly 1.5 shows that the
    // statement carried it with a point.
    o().gCnn.Execute(QStringLiteral("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('1', 'Caja')"));
    o().AddField(QStringLiteral("V_TA_CAJAS"), QStringLiteral("TASA"), QStringLiteral("float"), false,
                 rt::Variant(1.5));
    EXPECT_TRUE(o().gCnn.Errors().empty());
    const ado::Recordset rs = o().gCnn.Execute(QStringLiteral("SELECT TASA FROM V_TA_CAJAS"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_DOUBLE_EQ(rs[0].toDouble(), 1.5);
}

TEST_F(Esquema, AddFieldRechazadoNoMuestraNada)
{
    o().gCnn.Execute(QStringLiteral("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('1', 'Caja')"));
    // The call is expected to be refused by the database. The refusal stays in gCnn.Errors() and
    // no dialog is shown.
    o().AddField(QStringLiteral("V_TA_CAJAS"), QStringLiteral("OBLIGATORIO"), QStringLiteral("int"), false);
    EXPECT_FALSE(o().gCnn.Errors().empty());
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Esquema, ConexionCerradaVaAlDialogoDeErrores)
{
    o().gCnn.Close();
    // With the connection closed, ExisteTablaDB goes to the error dialog. The queued vbAbort
    // answers it, and the single dialog's title ends with the routine name VerificaCampos and
    // error number 5.
    dialogos->answer(ui::vbAbort);
    EXPECT_FALSE(o().ExisteTablaDB(QStringLiteral("TA_USUARIOS")));
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown()[0].title.endsWith(QStringLiteral(" - VerificaCampos Aviso al operador!!! - 5 ")));
}

}  // namespace

// Statements, recordsets and the one-value lookups on a real embedded database (the cases that must
// hold over the SQL Server road too are in tests/tds/test_dos_caminos_objeto.cpp).
#include "DbFixture.h"

#include <QTimer>
#include <chrono>
#include <thread>

namespace {

using dbtest::ConBase;

// Fixture whose tests all act on the one global DB_Dll from db::gDB(), so once a test changes a
// setting such as gEsAdmin, or the state of gCnn, the change holds for the rest of that test.
class Sentencias : public ConBase {
protected:
    db::DB_Dll& o() { return db::gDB(); }
    // Writes an account row straight through gCnn.Execute and not through EjecutaConsultaSQL, so
    // no marker removal or view substitution touches it. Each value goes through SQLValue with the
    // quote character as its kind.
    void insertaCuenta(const QString& codigo, const QString& descripcion)
    {
        o().gCnn.Execute(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES (") +
                         o().SQLValue(codigo, QStringLiteral("'")) + u',' +
                         o().SQLValue(descripcion, QStringLiteral("'")) + u')');
    }
};

TEST_F(Sentencias, InsertOrdinarioVaALaTablaYSeDevuelveSinMarca)
{
    // Not an administrator, yet the expected text below keeps MA_CUENTAS as it is. The @Admin_
    // marker in the statement keeps the restricted view out, and the marker itself is removed only
    // outside the quoted literal.
    o().gEsAdmin = false;
    QString sql =
        QStringLiteral("INSERT INTO @Admin_MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1', 'O''Neil @Admin_x')");
    long filas = 0;
    // EjecutaConsultaSQL takes the text by reference and leaves in it the text actually run, which
    // the next line checks. filas receives the affected row count.
    o().EjecutaConsultaSQL(sql, filas);
    EXPECT_EQ(sql, QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1', 'O''Neil @Admin_x')"));
    EXPECT_EQ(filas, 1);
    EXPECT_TRUE(o().gCnn.Errors().empty());
    ado::Recordset rs;
    o().AbrirRecordset(QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '1'"), rs);
    ASSERT_FALSE(rs.Eof());
    // Reading the row back shows the doubled quote stored as one apostrophe and the marker inside
    // the literal kept as data.
    EXPECT_EQ(rs[0].toString(), QStringLiteral("O'Neil @Admin_x"));
}

// A value too long for its column writes nothing, so the failure stays in the list for the caller.
TEST_F(Sentencias, TruncadoQuedaInformado)
{
    // Seventy characters is more than DESCRIPCION takes, as the expected truncation error below
    // shows, so every case fails.
    const QString larga = QString(70, u'x');
    struct Caso {
        QString sql;
        bool quedaError;
    };
    const Caso casos[] = {
        {QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('2', '%1')").arg(larga), true},
        {QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('TRANS', '%1')").arg(larga), true},
        // A batch is undone as a whole: its failure stays reported.
        {QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('3', 'bien')\r\n"
                        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('4', '%1')")
             .arg(larga),
         true},
    };
    // The cases run one after another on the same connection, and each check reads the error list
    // left by its own call.
    for (const Caso& c : casos) {
        o().EjecutaConsultaSQL(c.sql);
        EXPECT_EQ(o().gCnn.Errors().empty(), !c.quedaError) << c.sql.toStdString();
        if (c.quedaError) {
            // 8152 is SQL Server's native number for string or binary data truncation; Item(0) is
            // the first error the call left.
            EXPECT_EQ(o().gCnn.Errors().Item(0).NativeError, 8152);
        }
    }
    // Zero rows at the end means the batch's valid first insert, code 3, was undone together with
    // the failing second one.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS")), 0) << "el lote no dejo nada a medias";
}

TEST_F(Sentencias, ConsultaRemotaMuestraSoloLosErroresInesperados)
{
    insertaCuenta(QStringLiteral("1"), QStringLiteral("Uno"));
    // A duplicate key is an integrity violation: left in the list, nothing shown.
    QString duplicada = QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1', 'Otra')");
    // Key '1' already exists from insertaCuenta, so the insert fails with native error 2627, SQL
    // Server's unique-key violation.
    o().EjecutaConsultaRSQL(duplicada);
    EXPECT_EQ(o().gCnn.Errors().Item(0).NativeError, 2627);
    EXPECT_TRUE(dialogos->shown().empty());

    // A truncation is not one of the expected failures: the user is told.
    dialogos->answer(ui::vbOK);
    QString larga =
        QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('2', '%1')").arg(QString(70, u'x'));
    o().EjecutaConsultaRSQL(larga);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("Aviso al operador!!!"));

    long filas = 0;
    QString buena = QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('3', 'Tres')");
    // The overload with a row count reports 1 for the single insert.
    o().EjecutaConsultaRSQL(buena, filas);
    EXPECT_EQ(filas, 1);
    // Two rows: code 1 from insertaCuenta and code 3 here; the duplicate and the truncated insert
    // added nothing.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS")), 2);
}

// A date or an unnamed kind of value never stands bare in the lookup: a date is an ISO literal, a
// text that is not a plain number is quoted, so it cannot add conditions.
TEST_F(Sentencias, ClavesDeFechaYDeOtraClaseSonLiterales)
{
    o().gCnn.Execute(QStringLiteral(
        "INSERT INTO CONTROL_ACCESO (Maquina, Usuario, Ingreso) VALUES ('PC', 'ANA', '2024-12-31 10:05:00')"));
    // Kind 7 with a day/month/year key: the lookup is expected to turn that text into a date
    // literal that matches the stored timestamp to the minute, so the row is found.
    EXPECT_TRUE(o().ExisteEnTabla(QStringLiteral("CONTROL_ACCESO"), QStringLiteral("31/12/2024 10:05"),
                                  QStringLiteral("Ingreso"), nullptr, rt::Variant(7), QString(), true));
    // Same key form through DatosTabla, returning the Usuario column of the matching row; the
    // next-to-last argument asks for the key to be trimmed.
    EXPECT_EQ(o().DatosTabla(QStringLiteral("CONTROL_ACCESO"), QStringLiteral("31/12/2024 10:05"),
                             QStringLiteral("Usuario"), QStringLiteral("Ingreso"), rt::Variant(7), QString(), true,
                             false)
                  .toString(),
              QStringLiteral("ANA"));
    // MAX(ID) is the identifier the database gave the inserted row, used below as a plain-number
    // key of kind 2.
    const long id = cuenta(QStringLiteral("SELECT MAX(ID) FROM CONTROL_ACCESO"));
    EXPECT_TRUE(o().ExisteEnTabla(QStringLiteral("CONTROL_ACCESO"), QString::number(id), QStringLiteral("ID"), nullptr,
                                  rt::Variant(2), QString(), true));
    // The key is not a plain number, so it is quoted and compared as text. Left bare, its OR 1=1
    // would match every row and the lookup would return true.
    EXPECT_FALSE(o().ExisteEnTabla(QStringLiteral("CONTROL_ACCESO"), QStringLiteral("0 OR 1=1"), QStringLiteral("ID"),
                                   nullptr, rt::Variant(2), QString(), true));
    // Comparing the quoted text against the ID raised no box.
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Sentencias, AbrirRecordsetSobreConexionCerradaLaReabre)
{
    insertaCuenta(QStringLiteral("1"), QStringLiteral("Uno"));
    // Closing the shared connection clears the way for AbrirRecordset to reopen it, which the
    // gOpenFlag check confirms.
    o().gCnn.Close();
    ado::Recordset rs;
    o().AbrirRecordset(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS"), rs);
    ASSERT_TRUE(rs.isOpen());
    EXPECT_FALSE(rs.Eof());
    EXPECT_TRUE(o().gOpenFlag);
}

// Input queued while the loop waited (a long query) is handled before the caller goes on.
TEST_F(Sentencias, AbrirRecordsetAtiendeLoEncoladoTrasUnaEspera)
{
    bool atendido = false;
    // A zero-delay timer fires only when the event loop runs. Nothing else in the test runs it, so
    // the flag can only be set inside AbrirRecordset.
    QTimer::singleShot(0, [&] { atendido = true; });
    // The pause stands for a long query: by the time AbrirRecordset starts, the timer is already
    // due.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ado::Recordset rs;
    o().AbrirRecordset(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS"), rs);
    EXPECT_TRUE(atendido);
}

TEST_F(Sentencias, DatosTabla)
{
    // The stored code carries two leading blanks, the case the trim flag is for.
    insertaCuenta(QStringLiteral("  7"), QStringLiteral("Siete"));
    o().gCnn.Execute(QStringLiteral("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('1', NULL)"));
    o().gEsAdmin = false;
    // The kind is passed as a variant the call may rewrite: given the quote character, it comes
    // back as 8, as checked below.
    rt::Variant tipo(QStringLiteral("'"));
    // With trimming on, the stored '  7' matches the key '7' and DESCRIPCION comes back.
    EXPECT_EQ(o().DatosTabla(QStringLiteral("MA_CUENTAS"), QStringLiteral("7"), QStringLiteral("DESCRIPCION"),
                             QStringLiteral("CODIGO"), tipo, QString(), true, false)
                  .text(),
              QStringLiteral("Siete"));
    EXPECT_EQ(tipo, rt::Variant(8)) << "la comilla vuelve como 8";
    const rt::Variant sinTrim =
        o().DatosTabla(QStringLiteral("MA_CUENTAS"), QStringLiteral("7"), QStringLiteral("DESCRIPCION"),
                       QStringLiteral("CODIGO"), 8, QString(), false, false);
    EXPECT_EQ(sinTrim, rt::Variant(QString())) << "sin trim no encuentra la clave con blancos";
    // The marker is stripped from the table name, and the mixed-case names still match V_TA_CAJAS.
    // The NULL DESCRIPCION comes back as an empty string rather than an Empty variant.
    const rt::Variant nulo =
        o().DatosTabla(QStringLiteral("@Admin_V_TA_Cajas"), QStringLiteral("1"), QStringLiteral("Descripcion"),
                       QStringLiteral("IdCajas"), 8, QString(), true, true);
    EXPECT_EQ(nulo, rt::Variant(QString()));
    EXPECT_FALSE(nulo.isEmpty());
    // A key carrying its own quotes is kept whole as one value, so it matches no code and adds no
    // condition.
    const rt::Variant conComilla =
        o().DatosTabla(QStringLiteral("MA_CUENTAS"), QStringLiteral("x' OR '1'='1"), QStringLiteral("DESCRIPCION"),
                       QStringLiteral("CODIGO"), 8, QStringLiteral("   "), true, false);
    EXPECT_EQ(conComilla, rt::Variant(QString())) << "una comilla tecleada es parte del valor";
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Sentencias, DatosTablaIgnorandoErroresDaTextoVacio)
{
    // Abort answers the single box the failed open of the missing table shows. With the last
    // argument true, the lookup then returns an empty string, not an Empty variant.
    dialogos->answer(ui::vbAbort);  // the recordset's own trap shows the failed opening first
    const rt::Variant v = o().DatosTabla(QStringLiteral("NO_EXISTE"), QStringLiteral("1"), QStringLiteral("X"),
                                         QStringLiteral("Y"), 8, QString(), true, true);
    EXPECT_EQ(v, rt::Variant(QString()));
    EXPECT_FALSE(v.isEmpty());
    EXPECT_EQ(dialogos->shown().size(), 1u);
}

TEST_F(Sentencias, ConexionPerdidaSinReconectarTerminaElPrograma)
{
    // The simulated loss makes the lookup's connection fail. Answering No to the reconnect
    // question is expected to end the program by throwing rt::ProgramEnded, which the catch checks
    // for the connection-lost exit code.
    o().gCnn.simulateConnectionLoss(100);
    dialogos->answer(ui::vbNo);  // "¿Querés que intentemos reconectar?" -> close the program
    try {
        o().DatosTabla(QStringLiteral("MA_CUENTAS"), QStringLiteral("1"), QStringLiteral("DESCRIPCION"),
                       QStringLiteral("CODIGO"), 8, QString(), true, false);
        // Reached only if DatosTabla returned instead of throwing.
        ADD_FAILURE() << "the program went on";
    } catch (const rt::ProgramEnded& fin) {
        EXPECT_EQ(fin.exitCode, rt::exitcode::ConnectionLost);
    }
}

TEST_F(Sentencias, ExisteEnTabla)
{
    // Stored with a blank on each side, so only a trimmed comparison finds it by '10'.
    insertaCuenta(QStringLiteral(" 10 "), QStringLiteral("Diez"));
    o().gEsAdmin = false;
    ado::Recordset rs;
    // Given a recordset pointer, the lookup leaves the found row open in it, so its other columns
    // can be read without a second query.
    EXPECT_TRUE(o().ExisteEnTabla(QStringLiteral("MA_CUENTAS"), QStringLiteral("10"), QStringLiteral("CODIGO"), &rs, 8,
                                  QString(), true));
    ASSERT_TRUE(rs.isOpen()) << "queda abierto en la fila encontrada";
    EXPECT_EQ(rs[QStringLiteral("DESCRIPCION")].toString(), QStringLiteral("Diez"));
    EXPECT_FALSE(o().ExisteEnTabla(QStringLiteral("MA_CUENTAS"), QStringLiteral("11"), QStringLiteral("CODIGO"),
                                   nullptr, 8, QString(), true));
    // With no key and no key field, the lookup rests on the condition alone, which here carries
    // its own WHERE.
    EXPECT_TRUE(o().ExisteEnTabla(QStringLiteral("MA_CUENTAS"), QString(), QString(), nullptr, 8,
                                  QStringLiteral(" WHERE DESCRIPCION = 'Diez'"), true));
    EXPECT_FALSE(o().ExisteEnTablaST(QStringLiteral("MA_CUENTAS"), QStringLiteral("10"), QStringLiteral("CODIGO"),
                                     nullptr, 8, QString(), true))
        << "ST no recorta";
    // The ST form matches only when the key is given exactly as stored, blanks included.
    EXPECT_TRUE(o().ExisteEnTablaST(QStringLiteral("MA_CUENTAS"), QStringLiteral(" 10 "), QStringLiteral("CODIGO"),
                                    nullptr, 8, QString(), true));
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Sentencias, ExisteEnTablaSTNoQuitaLaMarca)
{
    // The ST form keeps the marker in the table name, so the open fails on a table that does not
    // exist. Abort answers the one critical Abort/Retry/Ignore box, and the lookup returns false.
    dialogos->answer(ui::vbAbort);
    EXPECT_FALSE(o().ExisteEnTablaST(QStringLiteral("@Admin_MA_CUENTAS"), QStringLiteral("1"), QStringLiteral("CODIGO"),
                                     nullptr, 8, QString(), true));
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(dialogos->shown()[0].buttons, ui::vbAbortRetryIgnore + ui::vbCritical);
}

TEST_F(Sentencias, MaximosYMinimos)
{
    // An empty table yields 0 as a number.
    EXPECT_EQ(o().BuscaUltimoCodigo(QStringLiteral("MA_CUENTAS"), QStringLiteral("CODIGO"), 8, QString()),
              rt::Variant(0.0));
    insertaCuenta(QStringLiteral("0099"), QStringLiteral("a"));
    insertaCuenta(QStringLiteral("12"), QStringLiteral("b"));
    insertaCuenta(QStringLiteral("5"), QStringLiteral("c"));
    // Codes are text, so the maximum follows text order: '5' sorts above '12' and '0099', and it
    // is read back as the number 5.
    EXPECT_EQ(o().BuscaUltimoCodigo(QStringLiteral("MA_CUENTAS"), QStringLiteral("CODIGO"), 8, QString()),
              rt::Variant(5.0));
    // By the same order, the minimum is '0099', read as 99.
    EXPECT_EQ(o().BuscaMinimo(QStringLiteral("MA_CUENTAS"), QStringLiteral("CODIGO")), rt::Variant(99.0));
    QString condicion = QStringLiteral("DESCRIPCION <> 'c'");
    // The condition leaves out '5', so the text maximum falls to '12'. The third argument is the
    // omitted kind.
    EXPECT_EQ(o().BuscaMaximo(QStringLiteral("MA_CUENTAS"), QStringLiteral("CODIGO"), std::nullopt, &condicion),
              rt::Variant(12.0));
}

// The article table's maximum passes over codes whose first non-blank character is 0, and leaves the
// extended condition in the caller's variable; a column that keeps beginning with 0 still ends.
TEST_F(Sentencias, MaximoDeArticulosSinCerosAdelante)
{
    // The clause BuscaMaximo is expected to append for the article table, which skips codes whose
    // first non-blank character is 0.
    const QString sinCero = QStringLiteral(" substring(ltrim(idarticulo),1,1)<>'0'");
    struct Caso {
        const char* nombre;
        QStringList codigos;
        QString campo;
        std::optional<QString> condicion;
        rt::Variant esperado;
        std::optional<QString> condicionDevuelta;
    };
    // In the first case ' 7' sorts below '0999', so a plain maximum would be '0999'; the appended
    // clause excludes it, and ' 7' gives 7. In the fourth case '12' is already the text maximum
    // and has no leading 0, so the condition comes back unchanged.
    const Caso casos[] = {
        {"un blanco adelante ordena antes que el cero",
         {QStringLiteral(" 7"), QStringLiteral("0999")},
         QStringLiteral("IDARTICULO"),
         std::nullopt,
         rt::Variant(7.0),
         std::nullopt},
        {"la condicion dada se extiende",
         {QStringLiteral(" 7"), QStringLiteral("0999")},
         QStringLiteral("IDARTICULO"),
         QStringLiteral("DESCRIPCION <> 'x'"),
         rt::Variant(7.0),
         QStringLiteral("DESCRIPCION <> 'x' and") + sinCero},
        {"solo codigos con cero",
         {QStringLiteral("0999"), QStringLiteral("0100")},
         QStringLiteral("IDARTICULO"),
         QStringLiteral("DESCRIPCION <> 'x'"),
         rt::Variant(0.0),
         QStringLiteral("DESCRIPCION <> 'x' and") + sinCero},
        {"sin cero no repite",
         {QStringLiteral("12"), QStringLiteral("0999")},
         QStringLiteral("IDARTICULO"),
         QStringLiteral("DESCRIPCION <> 'x'"),
         rt::Variant(12.0),
         QStringLiteral("DESCRIPCION <> 'x'")},
        {"otra columna que sigue con cero termina",
         {QStringLiteral("A1"), QStringLiteral("A2")},
         QStringLiteral("DESCRIPCION"),
         std::nullopt,
         rt::Variant(0.0),
         std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The cases share the table, so it is emptied before each one.
        o().gCnn.Execute(QStringLiteral("DELETE FROM V_MA_ARTICULOS"));
        for (const QString& codigo : c.codigos)
            o().gCnn.Execute(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES (") +
                             o().SQLValue(codigo, QStringLiteral("'")) + u',' +
                             o().SQLValue(QStringLiteral("0 ") + codigo, QStringLiteral("'")) + u')');
        std::optional<QString> condicion = c.condicion;
        const rt::Variant maximo =
            o().BuscaMaximo(QStringLiteral("v_ma_articulos"), c.campo, std::nullopt, condicion ? &*condicion : nullptr);
        EXPECT_EQ(maximo, c.esperado);
        if (c.condicionDevuelta) {
            EXPECT_EQ(condicion, c.condicionDevuelta);
        }
    }
    EXPECT_TRUE(dialogos->shown().empty());
}

// An aggregate over no row reads as 0; with the date kind the maximum comes back as the field gives it.
TEST_F(Sentencias, AgregadosSobreTablaVacia)
{
    const QString tabla = QStringLiteral("V_MA_ARTICULOS");
    const QString campo = QStringLiteral("IDARTICULO");
    // With no rows, the maximum is 0 when no kind is given and an empty string with kind 7.
    EXPECT_EQ(o().BuscaMaximo(tabla, campo), rt::Variant(0.0));
    EXPECT_EQ(o().BuscaMaximo(tabla, campo, rt::Variant(7)), rt::Variant(QString()));
    EXPECT_EQ(o().BuscaMinimo(tabla, campo), rt::Variant(0.0));
    // A condition of only blanks still gives 0 on the empty table.
    EXPECT_EQ(o().BuscaUltimoCodigo(tabla, campo, 8, QStringLiteral("   ")), rt::Variant(0.0));
    o().gCnn.Execute(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, Precio) VALUES ('1', 12.5)"));
    // The maximum is read back from its text in the user's format: the decimal comma drops the fraction.
    EXPECT_EQ(o().BuscaMaximo(tabla, QStringLiteral("Precio")), rt::Variant(12.0));
    // The minimum of 12.5 is read back through text the same way, so it also comes out as 12.
    EXPECT_EQ(o().BuscaMinimo(tabla, QStringLiteral("Precio"), std::nullopt, QStringLiteral(" Precio > 1 ")),
              rt::Variant(12.0));
}

}  // namespace

namespace {

// A connection string that names ORACLE sends scripts through the statement-by-statement runner.
class ScriptOracle : public dbtest::ConDialogos {
protected:
    testsupport::TempDatabase base;
    // Counts through gCnn directly, so the count does not go through the script runner.
    long cuentaCajas()
    {
        return static_cast<long>(db::gDB().gCnn.Execute(QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS"))[0].toLong());
    }
};

TEST_F(ScriptOracle, CortaPorPalabrasClaveYUsaLasTransaccionesDeLaConexion)
{
    db::DB_Dll& o = db::gDB();
    // The extra Application Name naming ORACLE is what selects the statement-by-statement runner
    // for this connection.
    o.OpenServerADODB(false, ado::adUseClient, base.connectionString() + QStringLiteral("Application Name=ORACLE;"),
                      false, false);
    ASSERT_TRUE(o.gOpenFlag);
    QString script = QStringLiteral(
        "SET NOCOUNT ON\r\nBEGIN TRANSACTION\r\nINSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('1', 'a')\r\n"
        "INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('2', 'b')\r\nCOMMIT TRANSACTION");
    long filas = 0;
    // The script is cut at its keywords into statements. BEGIN and COMMIT go to the connection's
    // own transaction calls, and filas sums the rows of both inserts, 1 + 1.
    o.EjecutaConsultaSQL(script, filas);
    EXPECT_TRUE(o.gCnn.Errors().empty());
    EXPECT_EQ(filas, 2);
    EXPECT_TRUE(script.isEmpty()) << "el guion se consume";
    EXPECT_EQ(cuentaCajas(), 2);

    // A lone IF with no statement after it changes nothing, as the unchanged count shows.
    QString condicional = QStringLiteral("IF NOT EXISTS (SELECT 1 FROM V_TA_CAJAS)");
    o.EjecutaConsultaSQL(condicional);
    EXPECT_EQ(cuentaCajas(), 2);
    // ORACLE_Dicc rewrites a function name in a statement, here LEN to LENGTH.
    EXPECT_EQ(o.ORACLE_Dicc(QStringLiteral("SELECT LEN(X) FROM T")), QStringLiteral("SELECT LENGTH(X) FROM T"));
}

}  // namespace

// The database object's cases run over both roads: the embedded provider, and ODBC through FreeTDS
// to the SQL Server peer. The script runner's single transaction and its failing statement, the
// account lock statements and the recordsets must come out the same on both.
#include "DosCaminos.h"

#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/RuntimeError.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "session/CamposSQL.h"
#include "session/EnlacesCapas.h"
#include "session/SessionState.h"
#include "support/EntornoPrueba.h"
#include "workbench/BloqueoCuenta.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Carriage return character that the script runner puts between statements in the batch text it
// reports as executed.
const QChar CR(13);

// Base fixture shared by every suite in this file, run once per road. It opens the global database
// object and then checks that the object is flagged open and its connection is in the open state.
class ObjetoDosCaminos : public tdstest::SobreDosCaminos<testsupport::EntornoPrueba> {
protected:
    void SetUp() override
    {
        // The base setup may halt the run. When it does, the remaining steps are skipped so that
        // nothing runs against a road that is not there.
        SobreDosCaminos::SetUp();
        if (detenido()) return;
        // Layers are linked before the object is opened, and logs go to a temporary folder owned
        // by this fixture.
        sesion::EnlazaCapasInferiores();
        usaTemp(carpetaLog.path());
        abreObjeto(o());
        ASSERT_TRUE(o().gOpenFlag);
        ASSERT_EQ(o().gCnn.State(), ado::adStateOpen);
    }
    // The single global database object. Every helper and every test here acts on it, so it
    // carries state across calls within a test, such as the administrator flag and the
    // connection's error list.
    static db::DB_Dll& o() { return db::gDB(); }
    static void ejecuta(const QString& sql) { o().gCnn.Execute(sql); }
    static ado::Recordset consulta(const QString& sql) { return o().gCnn.Execute(sql); }
    // Takes the first column of the first row, read through the object's own connection. This is
    // unlike the separate connection used below, which only sees committed rows.
    static long cuenta(const QString& sql) { return static_cast<long>(consulta(sql)[0].toLong()); }
    // Reads the database file through a connection of its own, so only committed rows are seen.
    long cuentaDesdeOtraConexion(const QString& sql) const
    {
        ado::Connection otra;
        otra.Open(base.connectionString());
        return static_cast<long>(otra.Execute(sql)[0].toLong());
    }

    // Temporary folder for logs. It lives as long as the fixture, so it is removed after each
    // test.
    QTemporaryDir carpetaLog;
};

// ---- The script runner: one transaction per statement list ----------------------------------------

class Guion : public ObjetoDosCaminos {
protected:
    // Every field starts at a value the runner would not leave there. This lets a test tell which
    // outputs the runner wrote and which it left alone, as the blank-list test checks.
    struct Resultado {
        bool HuboError = true;
        long CodError = -1;
        QString SQLEjecutado = QStringLiteral("antes");
        QString MensajeError = QStringLiteral("antes");
    };
    // Runs the statement list through the session's script runner and collects its four outputs in
    // one Resultado.
    static Resultado corre(const std::vector<QString>& script, bool claveDuplicada = false)
    {
        Resultado r;
        sesion::GActualizarDatoScript(script, r.HuboError, r.CodError, claveDuplicada, false, r.SQLEjecutado,
                                      r.MensajeError, true);
        return r;
    }
    static QString alta(const char* clave)
    {
        return QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO,CLAVE,VALOR) VALUES ('DATOS','%1','v')")
            .arg(QLatin1String(clave));
    }
    // Counts rows with the given key through a separate connection. A row left uncommitted by the
    // runner therefore counts as absent.
    long filasCon(const char* clave) const
    {
        return cuentaDesdeOtraConexion(
            QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(QLatin1String(clave)));
    }
};

TEST_P(Guion, ConfirmaCadaSentenciaDeLaLista)
{
    // The blank entries sit between and after the inserts to show that they send no statement of
    // their own.
    const auto r = corre({QString(), alta("K1"), QString(), alta("K2"), QStringLiteral("   ")});
    EXPECT_FALSE(r.HuboError);
    EXPECT_EQ(r.CodError, 0);
    // Expected reported batch for this list: the transaction opener, three carriage returns, the
    // first insert, one carriage return, the second insert and a final carriage return. The
    // whitespace-only last entry adds nothing visible beyond that.
    EXPECT_EQ(r.SQLEjecutado, QStringLiteral("BEGIN TRANSACTION ") + CR + CR + CR + alta("K1") + CR + alta("K2") + CR);
    EXPECT_EQ(filasCon("K1"), 1);
    EXPECT_EQ(filasCon("K2"), 1);
    // A batch that succeeds writes no error row.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")), 0);
    EXPECT_TRUE(dialogos->shown().empty());
}

// SQL Server ends only the failing statement and keeps the transaction open with the first one in
// it; the embedded database undoes the batch at once. Either way the runner's rollback leaves nothing.
TEST_P(Guion, SegundaSentenciaQueFallaDeshaceLaPrimeraYRegistraElLote)
{
    // The process name set here is what the error row's Proceso column must hold (see the check
    // below).
    rt::App().EXEName = QStringLiteral("VXPRUEBA");
    ejecuta(alta("EXISTE"));
    // Queues the answer for the error dialog the runner is expected to show.
    dialogos->answer(ui::vbOK);

    const auto r = corre({QString(), alta("NUEVA"), QString(), alta("EXISTE"), QString()});

    EXPECT_TRUE(r.HuboError);
    // The native code the repeated key yields, the same on both roads.
    EXPECT_EQ(r.CodError, 2627);
    EXPECT_EQ(filasCon("NUEVA"), 0) << "the first statement must be rolled back with the second";
    EXPECT_EQ(filasCon("EXISTE"), 1);
    ASSERT_EQ(dialogos->shown().size(), 1U);
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("Aviso al Operador!"));
    EXPECT_EQ(dialogos->shown()[0].buttons, ui::vbCritical + ui::vbOKOnly);
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(QStringLiteral("2627 : ")));
    // The message returned to the caller is the very prompt that was shown.
    EXPECT_EQ(r.MensajeError, dialogos->shown()[0].prompt);

    // The error row survives the rollback and keeps the whole batch.
    ASSERT_EQ(cuentaDesdeOtraConexion(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")), 1);
    const ado::Recordset fila = consulta(QStringLiteral("SELECT Proceso, Error, sql, Descripcion FROM AUX_ERR"));
    EXPECT_EQ(fila[0].toString(), QStringLiteral("VXPRUEBA"));
    EXPECT_EQ(fila[1].toLong(), 2627);
    // The error row stores the whole reported batch, including the statement that succeeded before
    // the failure.
    EXPECT_EQ(fila[2].toString(), r.SQLEjecutado);
    EXPECT_EQ(fila[3].toString(), r.MensajeError);

    // The connection is not left inside a transaction: a later write is committed.
    ejecuta(alta("DESPUES"));
    // Checked from another connection, so this passes only if the write is committed.
    EXPECT_EQ(filasCon("DESPUES"), 1);
}

TEST_P(Guion, ClaveDuplicadaQueAtiendeQuienLlamaNoMuestraNada)
{
    ejecuta(alta("EXISTE"));
    // With the duplicate-key flag set, the caller handles the repeated key. No dialog is shown,
    // the message lacks the "code : " prefix, and the error row's description is left empty.
    const auto r = corre({QString(), alta("EXISTE")}, true);
    EXPECT_TRUE(r.HuboError);
    EXPECT_EQ(r.CodError, 2627);
    EXPECT_FALSE(r.MensajeError.isEmpty());
    EXPECT_FALSE(r.MensajeError.startsWith(QStringLiteral("2627 : ")));
    EXPECT_TRUE(dialogos->shown().empty());
    const ado::Recordset fila = consulta(QStringLiteral("SELECT Descripcion FROM AUX_ERR"));
    EXPECT_EQ(fila[0].toString(), QString());
}

TEST_P(Guion, ListaEnBlancoNoEnviaNadaYConservaLosValores)
{
    // A list of only empty or blank entries.
    const auto r = corre({QString(), QStringLiteral("  "), QString()});
    EXPECT_FALSE(r.HuboError);
    // CodError and the text outputs keep their sentinel values, so nothing was sent. HuboError, by
    // contrast, is cleared.
    EXPECT_EQ(r.CodError, -1);
    EXPECT_EQ(r.SQLEjecutado, QStringLiteral("antes"));
    EXPECT_EQ(r.MensajeError, QStringLiteral("antes"));
}

TEST_P(Guion, SentenciasArmadasPasanPorElGuion)
{
    // The script starts with one empty entry. The built statements are added after it, and the
    // runner ignores the blank.
    std::vector<QString> script(1);
    for (const char* clave : {"A1", "B2"}) {
        sesion::AgregaCampo(QStringLiteral("GRUPO"), QStringLiteral("DATOS"), sesion::TipoTexto, true);
        sesion::AgregaCampo(QStringLiteral("CLAVE"), QLatin1String(clave), sesion::TipoTexto, false);
        // A value with a quote checks that built statements carry the quote safely.
        sesion::AgregaCampo(QStringLiteral("VALOR"), QStringLiteral("O'Brien"), sesion::TipoTexto, false);
        sesion::ArmaSentenciaSQL(sesion::session().gCampos, script, QStringLiteral("TA_CONFIGURACION"), false,
                                 QString(), false);
    }
    const auto r = corre(script);
    EXPECT_FALSE(r.HuboError);
    // Both built rows are stored with the quote removed, as "OBrien".
    EXPECT_EQ(cuentaDesdeOtraConexion(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE VALOR = 'OBrien'")),
              2);
}

INSTANTIATE_TEST_SUITE_P(Caminos, Guion, tdstest::ambosCaminos(), tdstest::nombreCamino);

// ---- The account lock's statements ----------------------------------------------------------------

using BloqueoDosCaminos = ObjetoDosCaminos;

TEST_P(BloqueoDosCaminos, TomaEncuentraAlDuenioReemplazaYLiberaSoloElPropio)
{
    using workbench::BloqueoCuenta;
    // Counts lock rows through a separate connection, so only committed locks are seen.
    const auto filas = [this] {
        return cuentaDesdeOtraConexion(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC='APLI'"));
    };
    // The account text is trimmed before it is split. Here the first four characters become
    // Sucursal ("CLI0") and the next eight become Numero ("00012345"); the trailing "XYZ" lands in
    // neither.
    const BloqueoCuenta ana = BloqueoCuenta::DeCuenta(QStringLiteral(" CLI000012345XYZ "), QStringLiteral("PC1|ANA"));
    EXPECT_EQ(ana.Sucursal, QStringLiteral("CLI0"));
    EXPECT_EQ(ana.Numero, QStringLiteral("00012345"));
    BloqueoCuenta luis = ana;
    luis.Usuario = QStringLiteral("PC2|LUIS");

    // No row exists yet, so there is no owner to read.
    EXPECT_FALSE(workbench::LeeDuenioBloqueo(o(), ana).has_value());
    EXPECT_TRUE(workbench::TomaBloqueo(o(), ana, false));
    EXPECT_FALSE(workbench::TomaBloqueo(o(), luis, false));  // the row is Ana's
    EXPECT_EQ(workbench::LeeDuenioBloqueo(o(), luis), QStringLiteral("PC1|ANA"));
    // Deleting with someone else's identity removes nothing, as the row count right after shows.
    workbench::BorraBloqueo(o(), luis);  // not his: stays
    EXPECT_EQ(filas(), 1);
    // With the last argument true, the take succeeds over an existing owner and replaces it.
    EXPECT_TRUE(workbench::TomaBloqueo(o(), luis, true));  // an administrator's take-over
    EXPECT_EQ(workbench::LeeDuenioBloqueo(o(), ana), QStringLiteral("PC2|LUIS"));
    workbench::BorraBloqueo(o(), luis);
    EXPECT_EQ(filas(), 0);

    // Quotes and letters outside Latin-1 are values, never code. The owner column is VARCHAR: on SQL
    // Server a letter outside its collation's code page reads back as '?'.
    const BloqueoCuenta rara = BloqueoCuenta::DeCuenta(QStringLiteral("O'BŻ1234'5678"), QStringLiteral("PC'3|ŁUKASZ"));
    EXPECT_TRUE(workbench::TomaBloqueo(o(), rara, false));
    // The expected owner depends on the road. The server stores the value in VARCHAR and returns
    // '?' for the letter outside its code page, while the embedded road returns the letter
    // unchanged.
    EXPECT_EQ(workbench::LeeDuenioBloqueo(o(), rara),
              servidor() ? QStringLiteral("PC'3|?UKASZ") : QStringLiteral("PC'3|ŁUKASZ"));
    workbench::BorraBloqueo(o(), rara);
    EXPECT_EQ(filas(), 0);
}

INSTANTIATE_TEST_SUITE_P(Caminos, BloqueoDosCaminos, tdstest::ambosCaminos(), tdstest::nombreCamino);

// ---- Statements and recordsets of the database object --------------------------------------------

class SentenciasDosCaminos : public ObjetoDosCaminos {
protected:
    static void insertaCuenta(const QString& codigo, const QString& descripcion)
    {
        // Both values go through SQLValue with a single-quote delimiter rather than being pasted
        // in raw.
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES (") +
                o().SQLValue(codigo, QStringLiteral("'")) + u',' + o().SQLValue(descripcion, QStringLiteral("'")) +
                u')');
    }
};

TEST_P(SentenciasDosCaminos, ClaveDuplicadaQuedaEnLaListaDeErrores)
{
    insertaCuenta(QStringLiteral("1"), QStringLiteral("Uno"));
    // Repeats code '1' so the insert fails. The failure must reach the connection's error list
    // without showing a dialog.
    o().EjecutaConsultaSQL(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1', 'Otra')"));
    ASSERT_FALSE(o().gCnn.Errors().empty());
    EXPECT_EQ(o().gCnn.Errors().Item(0).NativeError, 2627);
    EXPECT_TRUE(dialogos->shown().empty());
}

// A batch that fails is reported; SQL Server keeps the statement before the failing one, the embedded
// database undoes the batch as a whole.
TEST_P(SentenciasDosCaminos, LoteQueFallaNoSeDaPorHecho)
{
    insertaCuenta(QStringLiteral("1"), QStringLiteral("Uno"));
    o().EjecutaConsultaSQL(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('2', 'Dos')\r\n"
                                          "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1', 'Repetida')"));
    EXPECT_FALSE(o().gCnn.Errors().empty());
    // Two rows on the server, because the statement before the failing one stays. One row on the
    // embedded database, because the whole batch is undone.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS")), servidor() ? 2 : 1);
}

TEST_P(SentenciasDosCaminos, RecordsetDevueltoPorLaSentencia)
{
    insertaCuenta(QStringLiteral("1"), QStringLiteral("Uno"));
    long filas = 0;
    ado::Recordset rs;
    // This overload fills rs with the statement's result, here the single row inserted above.
    o().EjecutaConsultaSQL(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS"), filas, rs);
    ASSERT_TRUE(rs.isOpen());
    EXPECT_EQ(rs[0].toString(), QStringLiteral("1"));
}

TEST_P(SentenciasDosCaminos, AbrirRecordsetSustituyeYCierraElAnterior)
{
    insertaCuenta(QStringLiteral("1"), QStringLiteral("Uno"));
    // Non-administrator mode. In this mode the table name in the query comes back rewritten to the
    // SS_ form, as the check after the second open shows.
    o().gEsAdmin = false;
    ado::Recordset rs;
    o().AbrirRecordset(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS WHERE 1=1"), rs);
    ASSERT_TRUE(rs.isOpen());
    QString sql = QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '1'");
    // The same recordset is reopened with a new query, which replaces the open one.
    o().AbrirRecordset(sql, rs);
    EXPECT_EQ(sql, QStringLiteral("SELECT DESCRIPCION FROM SS_MA_CUENTAS WHERE CODIGO = '1'"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs[0].toString(), QStringLiteral("Uno"));
    o().CierraRecordset(rs);
    EXPECT_FALSE(rs.isOpen());
    // A second close on a recordset that is already closed must neither fail nor show a dialog.
    o().CierraRecordset(rs);  // a closed recordset: nothing happens
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_P(SentenciasDosCaminos, AbrirRecordsetConErrorMuestraElDialogoDelFabricante)
{
    // Abandons the error dialog, after which the recordset stays closed.
    dialogos->answer(ui::vbAbort);
    ado::Recordset rs;
    o().AbrirRecordset(QStringLiteral("SELECT * FROM NO_EXISTE"), rs);
    EXPECT_FALSE(rs.isOpen());
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (")));
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("AbrirRecordset"));
}

INSTANTIATE_TEST_SUITE_P(Caminos, SentenciasDosCaminos, tdstest::ambosCaminos(), tdstest::nombreCamino);

// ---- Lookups by key and the schema questions --------------------------------------------------------

using BusquedasDosCaminos = SentenciasDosCaminos;

// A typed key is a value on both roads: quotes, blanks and a date key find their row, and a text that
// reads as a condition finds nothing.
TEST_P(BusquedasDosCaminos, ExisteEnTablaYDatosTablaConClavesDeCadaClase)
{
    // The leading blanks in the stored key let the trim option be tested.
    insertaCuenta(QStringLiteral("  7"), QStringLiteral("Siete"));
    insertaCuenta(QStringLiteral("O'Ñ 9"), QStringLiteral("Peña d'Or"));
    ejecuta(QStringLiteral(
        "INSERT INTO CONTROL_ACCESO (Maquina, Usuario, Ingreso) VALUES ('PC', 'ANA', '2024-12-31T10:05:00')"));
    // Administrator mode for every lookup below.
    o().gEsAdmin = true;
    const auto datos = [](const QString& valor, bool trim) {
        return o().DatosTabla(QStringLiteral("MA_CUENTAS"), valor, QStringLiteral("DESCRIPCION"),
                              QStringLiteral("CODIGO"), 8, QString(), trim, false);
    };
    EXPECT_EQ(datos(QStringLiteral("7"), true).toString(), QStringLiteral("Siete"));
    // The stored key "  7" matches "7" only when trimming is requested.
    EXPECT_EQ(datos(QStringLiteral("7"), false).toString(), QString()) << "sin trim la clave con blancos no es 7";
    EXPECT_EQ(datos(QStringLiteral("O'Ñ 9"), true).toString(), QStringLiteral("Peña d'Or"));
    // A value shaped like a condition must find no row, which shows it is compared as a value.
    EXPECT_EQ(datos(QStringLiteral("x' OR '1'='1"), true).toString(), QString());
    EXPECT_TRUE(o().ExisteEnTabla(QStringLiteral("MA_CUENTAS"), QStringLiteral("O'Ñ 9"), QStringLiteral("CODIGO"),
                                  nullptr, 8, QString(), true));
    EXPECT_FALSE(o().ExisteEnTabla(QStringLiteral("MA_CUENTAS"), QStringLiteral("x' OR '1'='1"),
                                   QStringLiteral("CODIGO"), nullptr, 8, QString(), true));
    // A key given as day/month/year with a time finds the row whose timestamp was stored in ISO
    // form.
    EXPECT_EQ(o().DatosTabla(QStringLiteral("CONTROL_ACCESO"), QStringLiteral("31/12/2024 10:05"),
                             QStringLiteral("Usuario"), QStringLiteral("Ingreso"), rt::Variant(7), QString(), true,
                             false)
                  .toString(),
              QStringLiteral("ANA"));
    EXPECT_FALSE(o().ExisteEnTabla(QStringLiteral("CONTROL_ACCESO"), QStringLiteral("0 OR 1=1"), QStringLiteral("ID"),
                                   nullptr, rt::Variant(2), QString(), true));
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_P(BusquedasDosCaminos, TablasVistasYCampos)
{
    // Table lookups ignore surrounding blanks and letter case. A view also counts as a table.
    EXPECT_TRUE(o().ExisteTablaDB(QStringLiteral("  ta_usuarios ")));
    EXPECT_TRUE(o().ExisteTablaDB(QStringLiteral("ss_ma_cuentas"))) << "una vista tambien cuenta";
    EXPECT_FALSE(o().ExisteTablaDB(QStringLiteral("NO_EXISTE")));
    EXPECT_TRUE(o().ExisteCampoDB(QStringLiteral("MA_CUENTAS"), QStringLiteral(" descripcion ")));
    EXPECT_FALSE(o().ExisteCampoDB(QStringLiteral("MA_CUENTAS"), QStringLiteral("NO_EXISTE")));
    EXPECT_FALSE(o().ExisteCampoDB(QStringLiteral("NO_EXISTE"), QStringLiteral("CODIGO")));
    ejecuta(QStringLiteral("INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('1', 'Caja')"));
    // Adding a NOT NULL column with a default succeeds over the existing row, which then holds 1.
    o().AddField(QStringLiteral("V_TA_CAJAS"), QStringLiteral("ACTIVO"), QStringLiteral("int"), false, rt::Variant(1));
    EXPECT_TRUE(o().gCnn.Errors().empty());
    EXPECT_TRUE(o().ExisteCampoDB(QStringLiteral("V_TA_CAJAS"), QStringLiteral("ACTIVO")));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT ACTIVO FROM V_TA_CAJAS")), 1);
    // Without a default the addition fails on the existing row. The error goes to the connection's
    // list, no dialog is shown and the column does not appear.
    o().AddField(QStringLiteral("V_TA_CAJAS"), QStringLiteral("OBLIGATORIO"), QStringLiteral("int"), false);
    EXPECT_FALSE(o().gCnn.Errors().empty()) << "NOT NULL sin valor sobre filas existentes";
    EXPECT_FALSE(o().ExisteCampoDB(QStringLiteral("V_TA_CAJAS"), QStringLiteral("OBLIGATORIO")));
    EXPECT_TRUE(dialogos->shown().empty());
}

// A link dropped during the driver's catalogue call must not read as "no such table": the driver
// hands back an empty list without an error, so the provider checks the link before believing it.
TEST_P(BusquedasDosCaminos, EnlaceCaidoEnElCatalogoNoEsTablaInexistente)
{
    // Runs only on the server road, since only it goes through the peer.
    if (!servidor()) GTEST_SKIP() << "the embedded catalogue has no link to lose";
    {
        ado::Connection cn;
        cn.Open(cadenaConexion());
        // The peer drops the link on its next call. A bare connection's catalogue request must
        // then throw rather than return an empty list.
        peer->fijaModo(tdstest::PeerTds::Modo::CortaLaProximaLlamada);
        EXPECT_THROW((void)cn.OpenSchema(ado::adSchemaTables), rt::RuntimeError);
    }
    // The database object reports it as the error it is; abandoning leaves the answer "no".
    peer->fijaModo(tdstest::PeerTds::Modo::CortaLaProximaLlamada);
    dialogos->answer(ui::vbAbort);
    // Abandoning the error dialog makes the lookup answer false, and it is still reported as an
    // error.
    EXPECT_FALSE(o().ExisteTablaDB(QStringLiteral("TA_USUARIOS")));
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error")))
        << dialogos->shown()[0].prompt.toStdString();
}

// Each suite is instantiated on both roads and named after the road.
INSTANTIATE_TEST_SUITE_P(Caminos, BusquedasDosCaminos, tdstest::ambosCaminos(), tdstest::nombreCamino);

}  // namespace

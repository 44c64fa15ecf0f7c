// The "Consulta" tab: the applications of one voucher, row-aligned in the two grids; the selection
// in words and forgotten whenever the grids change; the deletion in one transaction with its "B"
// audit row, rolled back whole when any statement of it fails (the commit included), and several
// processes deleting the same applications at once recording each deletion once.
#include "ProcesosHijos.h"
#include "SchemaLoader.h"
#include "VentanaFixture.h"
#include "platform/controls/FlexGrid.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "support/ConductorVentana.h"
#include "workbench/AplicacionesComprobante.h"

#include <QDateTime>

namespace {

// Three applications touch FC 0777 00001234 A, two with it as origin and one as destination; the
// CLI9002 row involves other vouchers and must not appear.
class AplicacionesComprobante : public wbtest::Ventana {
protected:
    void SetUp() override
    {
        wbtest::Ventana::SetUp();
        // The voucher FC 0001 00001234 A is the origin of two applications and the destination of one.
        ejecuta(QStringLiteral(
            "INSERT INTO MV_APLICACION (CUENTA,TC,SUCURSAL,NUMERO,LETRA,TCO_ORIGEN,SUCURSAL_ORIGEN,NUMERO_ORIGEN,"
            "LETRA_ORIGEN,IMPORTE) VALUES "
            "('CLI9001','CB','0777','00000077','X','FC','0777','00001234','A',10.5),"
            "('CLI9001','NC','0778','00000005','A','FC','0777','00001234','A',3),"
            "('CLI9001','FC','0777','00001234','A','RM','0777','00000010','R',13.5),"
            "('CLI9002','CB','0779','00000001','X','FC','0779','00000001','A',1)"));
    }
    void ejecuta(const QString& sql) { db::gDB().gCnn.Execute(sql); }
    void muestra()
    {
        // The voucher is identified by type and by branch, number and letter joined into thirteen
        // characters.
        ventana->MostrarDetalleDelComprobante(QStringLiteral("FC"), QStringLiteral("077700001234A"),
                                              QStringLiteral("0"));
    }
    QStringList fila(const ctl::FlexGrid& grilla, int r) const
    {
        QStringList celdas;
        for (int c = 0; c < grilla.Cols(); ++c) celdas << grilla.TextMatrix(r, c);
        return celdas;
    }
    long idDe(const char* tcOrigen) const
    {
        // Given "FC", this returns the ID of the CB application whose origin is FC.
        return cuenta(QStringLiteral("SELECT ID FROM MV_APLICACION WHERE TCO_ORIGEN = '%1' AND TC = 'CB'")
                          .arg(QLatin1String(tcOrigen)));
    }
    // A statement of the embedded database that always fails, as a fault injected at that point.
    void fallaAl(const char* suceso) const
    {
        ado::sqlite::Database archivo(schema::databasePath(base.folder(), base.database()), false);
        // The trigger is named after the event, e.g. FALLA_DELETE, and aborts every such statement
        // on MV_APLICACION.
        archivo.execScript(QStringLiteral("CREATE TRIGGER FALLA_%1 BEFORE %1 ON MV_APLICACION BEGIN "
                                          "SELECT RAISE(ABORT, 'falla inyectada'); END;")
                               .arg(QLatin1String(suceso)));
    }
    // The user clicks a cell of a grid.
    void elige(int r, ctl::FlexGrid* grilla = nullptr)
    {
        // Defaults to the left grid; the click lands in the middle of column 1 of row r.
        ctl::FlexGrid& g = grilla ? *grilla : *testsupport::Control<ctl::FlexGrid>(*ventana, "MSFlexGrid1");
        const QRect celda = g.visualRect(g.model()->index(r, 1));
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, celda.center());
    }
    QString ultimoMensaje() const { return dialogos->shown().empty() ? QString() : dialogos->shown().back().prompt; }
    // A deletion, done or not, ends in the reset with the focus on the voucher's type, where the next
    // voucher is typed: not on the delete button over emptied grids.
    void esperaElFocoEnElTipo() const
    {
        // On failure, prints the name of the widget that holds the focus instead.
        EXPECT_EQ(ventana->focusWidget(), campo("TC"))
            << (ventana->focusWidget() ? ventana->focusWidget()->objectName().toStdString() : "no focus");
    }
};

TEST_F(AplicacionesComprobante, OriginRowsFirstThenDestinationRowsRowAligned)
{
    muestra();
    const ctl::FlexGrid& izq = *testsupport::Control<ctl::FlexGrid>(*ventana, "MSFlexGrid1");
    const ctl::FlexGrid& der = *testsupport::Control<ctl::FlexGrid>(*ventana, "MSFlexGrid2");
    // Both grids have the same row count because each application fills the same row on both
    // sides.
    ASSERT_EQ(izq.Rows(), 5);  // header, three applications, the empty last row
    ASSERT_EQ(der.Rows(), 5);
    EXPECT_EQ(fila(izq, 0), (QStringList{"TC", "Sucursal", "Numero", "Letra", "Importe", "Fecha", "ID"}));
    // Rows come in the fixture's order: the two applications where FC is the origin, then the one
    // where it is the destination. The amount is shown with two decimals and the date is empty
    // because none was inserted.
    const QStringList izquierda[] = {{"FC", "0777", "00001234", "A", "10,50", ""},
                                     {"FC", "0777", "00001234", "A", "3,00", ""},
                                     {"RM", "0777", "00000010", "R", "13,50", ""}};
    const QStringList derecha[] = {{"CB", "0777", "00000077", "X", "10,50", ""},
                                   {"NC", "0778", "00000005", "A", "3,00", ""},
                                   {"FC", "0777", "00001234", "A", "13,50", ""}};
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(fila(izq, r).mid(0, 6), izquierda[r - 1]);
        EXPECT_EQ(fila(der, r).mid(0, 6), derecha[r - 1]);
        EXPECT_EQ(izq.TextMatrix(r, 6), der.TextMatrix(r, 6));  // the same application's ID
    }
    EXPECT_EQ(fila(izq, 4), QStringList(7, QString()));
    EXPECT_EQ(izq.ColWidth(6), 0);  // the ID is never visible
}

TEST_F(AplicacionesComprobante, SelectionInWordsAndForgottenWhenTheGridsChange)
{
    muestra();
    // Clicking row 1 selects the FC -> CB application of 10,50.
    elige(1);
    EXPECT_EQ(ventana->FilaSeleccionada, 1);
    EXPECT_EQ(testsupport::Control<QLabel>(*ventana, "LblDetalle")->text(),
              QStringLiteral("FC 0777 00001234 A -> CB 0777 00000077 X Importe: 10,50"));
    // A click on the empty last row of the right grid clears the description.
    elige(4, testsupport::Control<ctl::FlexGrid>(*ventana, "MSFlexGrid2"));  // the empty last row
    EXPECT_EQ(testsupport::Control<QLabel>(*ventana, "LblDetalle")->text(), QString());
    struct Caso {
        const char* nombre;
        std::function<void()> cambio;
    };
    const Caso casos[] = {
        {"reset", [&] { ventana->Toolbar1_ButtonClick(QStringLiteral("Refresh")); }},
        {"reload", [&] { muestra(); }},
    };
    // Each case selects row 2 and then changes the grids; the delete that follows must find no
    // selection.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        muestra();
        elige(2);
        c.cambio();
        // OK for the refusal box.
        dialogos->answer(ui::vbOK);
        ventana->cmdEliminar_Click(0);
        EXPECT_EQ(ultimoMensaje(), QStringLiteral("1: Debe seleccionar el comprobante"));
    }
    // No case deleted anything; all four fixture rows remain.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA LIKE 'CLI900%'")), 4);
}

TEST_F(AplicacionesComprobante, DeletionAuditRowRecordsTheStoredRow)
{
    ado::Recordset rs;
    db::gDB().AbrirRecordset(
        QStringLiteral("SELECT * FROM MV_APLICACION WHERE TCO_ORIGEN = 'FC' AND TC = 'CB' AND SUCURSAL = '0777'"), rs);
    // Builds the audit insert from the current row of rs. Vouchers are written as joined ids, the
    // amount as 10.5 with a point, the time in ISO form and the action as 'B'.
    const QString auditoria = workbench::SentenciaAuditoriaEliminacion(db::gDB(), rs, QStringLiteral("ANA|ana|PC1"),
                                                                       QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30)));
    EXPECT_EQ(auditoria,
              QStringLiteral("INSERT INTO MV_APLICACION_CTROL (CUENTA,TC, IDCOMPROBANTE,TC_ORIGEN, "
                             "IDCOMPROBANTE_ORIGEN,IMPORTE,USUARIO,FECHAHORA,TIPO_ACCION) VALUES ('CLI9001','CB',"
                             "'077700000077X','FC','077700001234A',10.5,'ANA|ana|PC1','2024-05-01T10:20:30','B')"));
}

TEST_F(AplicacionesComprobante, DeleteAsksThenWritesTheAuditRowAndResets)
{
    muestra();
    elige(1);
    // Reads the hidden ID of row 1 before the deletion, to check that this row is the one removed.
    const QString id = testsupport::Control<ctl::FlexGrid>(*ventana, "MSFlexGrid1")->TextMatrix(1, 6);
    dialogos->answer(ui::vbNo);  // No changes nothing
    ventana->cmdEliminar_Click(0);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA LIKE 'CLI900%'")), 4);
    EXPECT_EQ(testsupport::Control<ctl::FlexGrid>(*ventana, "MSFlexGrid1")->Rows(), 5);

    // Yes confirms the deletion and OK closes the box that reports it.
    dialogos->answer(ui::vbYes);
    dialogos->answer(ui::vbOK);
    ventana->cmdEliminar_Click(0);
    EXPECT_EQ(ultimoMensaje(), QStringLiteral("Aplicación Eliminada!!!"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE ID = ") + id), 0);
    const ado::Recordset auditoria =
        consulta(QStringLiteral("SELECT * FROM MV_APLICACION_CTROL WHERE CUENTA LIKE 'CLI900%'"));
    ASSERT_EQ(auditoria.RecordCount(), 1);
    EXPECT_EQ(auditoria[QStringLiteral("TIPO_ACCION")].toString(), QStringLiteral("B"));
    EXPECT_EQ(auditoria[QStringLiteral("IDCOMPROBANTE")].toString(), QStringLiteral("077700000077X"));
    EXPECT_EQ(auditoria[QStringLiteral("IDCOMPROBANTE_ORIGEN")].toString(), QStringLiteral("077700001234A"));
    EXPECT_TRUE(auditoria[QStringLiteral("USUARIO")].toString().startsWith(QStringLiteral("ANA|")));
    // Two rows remain after the reset: the header and the empty last row.
    EXPECT_EQ(testsupport::Control<ctl::FlexGrid>(*ventana, "MSFlexGrid1")->Rows(), 2);  // the window was reset
    esperaElFocoEnElTipo();
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

// The reset after a deletion empties the type field; its description goes with it.
TEST_F(AplicacionesComprobante, TheResetForgetsTheTypeDescription)
{
    auto* descripcion = testsupport::Control<QLabel>(*ventana, "lblTC");
    campo("TC")->setText(QStringLiteral("FC"));
    // Validating the field loads the type's description, which is checked to be real text and not
    // the "..." placeholder.
    ventana->CampoValida(campo("TC"));
    const QString factura = descripcion->text();
    ASSERT_FALSE(factura.isEmpty());
    ASSERT_NE(factura, QStringLiteral("..."));
    muestra();
    elige(1);
    dialogos->answer(ui::vbYes);
    dialogos->answer(ui::vbOK);
    ventana->cmdEliminar_Click(0);
    ASSERT_EQ(ultimoMensaje(), QStringLiteral("Aplicación Eliminada!!!"));
    EXPECT_EQ(campo("TC")->text(), QString());
    EXPECT_EQ(descripcion->text(), QString());
}

TEST_F(AplicacionesComprobante, AFailingStatementRollsTheWholeDeletionBack)
{
    struct Caso {
        const char* nombre;
        std::function<void()> falla;
    };
    // Each case plants its fault and then deletes row 1. The first case's trigger is still in
    // place when the second case runs.
    const Caso casos[] = {
        {"fault at the DELETE", [&] { fallaAl("DELETE"); }},
        {"audit value too long", [&] { sesion::session().gUsuarioActual = QString(200, u'x'); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.falla();
        muestra();
        elige(1);
        dialogos->answer(ui::vbYes);
        dialogos->answer(ui::vbOK);
        ventana->cmdEliminar_Click(0);
        EXPECT_NE(ultimoMensaje(), QStringLiteral("Aplicación Eliminada!!!"));
        // Something must be shown, but never the success text.
        EXPECT_FALSE(ultimoMensaje().isEmpty());
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA LIKE 'CLI900%'")), 4);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL WHERE CUENTA LIKE 'CLI900%'")), 0);
        esperaElFocoEnElTipo();
        // The connection is usable afterwards: no transaction was left open.
        EXPECT_NO_THROW(
            db::gDB().gCnn.Execute(QStringLiteral("UPDATE MV_APLICACION SET IMPORTE = IMPORTE WHERE 1 = 0")));
    }
}

TEST_F(AplicacionesComprobante, DeletedByAnotherUserAfterItWasShown)
{
    muestra();
    elige(2);
    ado::Connection otra;
    otra.Open(base.connectionString());
    // A second connection deletes the application of row 2 after the grids showed it.
    otra.Execute(QStringLiteral("DELETE FROM MV_APLICACION WHERE ID = ") +
                 testsupport::Control<ctl::FlexGrid>(*ventana, "MSFlexGrid1")->TextMatrix(2, 6));
    dialogos->answer(ui::vbYes);
    dialogos->answer(ui::vbOK);
    ventana->cmdEliminar_Click(0);
    EXPECT_TRUE(ultimoMensaje().contains(QStringLiteral("ya no existe")));
    // No audit row is written for an application that another connection already removed.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL WHERE CUENTA LIKE 'CLI900%'")), 0);
    // Only the other connection's deletion happened, leaving three rows.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA LIKE 'CLI900%'")), 3);
    esperaElFocoEnElTipo();
}

TEST_F(AplicacionesComprobante, BadVoucherInputFindsNothing)
{
    // Input with a quote and statement text, a branch containing letters, and a twelve-character
    // id: none may match or alter any row.
    const char* const identidades[] = {"0777'; DELETE FROM MV_APLICACION; --", "ABCD0000123", "000100001234"};
    for (const char* id : identidades) {
        SCOPED_TRACE(id);
        ventana->MostrarDetalleDelComprobante(QStringLiteral("FC"), QString::fromLatin1(id), QStringLiteral("0"));
        // Two rows, the header and the empty last row: nothing was found.
        EXPECT_EQ(testsupport::Control<ctl::FlexGrid>(*ventana, "MSFlexGrid1")->Rows(), 2);
    }
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA LIKE 'CLI900%'")), 4);
}

// A fault at each statement of the deletion, the commit included: the application and the audit table
// stay as they were, no transaction is left open, and the next deletion is committed for everyone to
// see (it is not swallowed by a transaction the failed one left behind).
struct FallaAlEliminar {
    // Also becomes the test name suffix, e.g. Sentencias/…/Lectura.
    const char* nombre;
    const char* sentencia;  // the statement the connection refuses; empty: the commit fails in the database
    int cajasDeLaBase;      // error boxes the database object shows itself
};

class EliminacionConFalla : public AplicacionesComprobante, public ::testing::WithParamInterface<FallaAlEliminar> {
protected:
    // A commit that the database refuses: the deletion leaves a row whose parent does not exist, and the
    // deferred check runs at the commit.
    void fallaElCommit() const
    {
        ado::sqlite::Database archivo(schema::databasePath(base.folder(), base.database()), false);
        archivo.execScript(QStringLiteral(
            "CREATE TABLE PADRE_PRUEBA (ID INTEGER PRIMARY KEY);"
            "CREATE TABLE HIJO_PRUEBA (PADRE INTEGER REFERENCES PADRE_PRUEBA(ID) DEFERRABLE INITIALLY DEFERRED);"
            "CREATE TRIGGER FALLA_COMMIT AFTER DELETE ON MV_APLICACION BEGIN "
            "INSERT INTO HIJO_PRUEBA VALUES (999); END;"));
    }
    // Drops only the trigger, so the next deletion's commit can succeed; the two helper tables
    // stay.
    void quitaFallaDelCommit() const
    {
        ado::sqlite::Database archivo(schema::databasePath(base.folder(), base.database()), false);
        archivo.execScript(QStringLiteral("DROP TRIGGER FALLA_COMMIT;"));
    }
};

TEST_P(EliminacionConFalla, NadaQuedaAMediasYLaSiguienteSeGraba)
{
    const FallaAlEliminar& caso = GetParam();
    // The CB application with origin FC is the one that must survive the failed deletion.
    const long id = idDe("FC");
    // The NC application is the one that the next deletion must commit.
    const long otra = cuenta(QStringLiteral("SELECT ID FROM MV_APLICACION WHERE TC = 'NC' AND CUENTA = 'CLI9001'"));
    db::DB_Dll& base_ = db::gDB();
    bool fallada = false;
    if (*caso.sentencia) {
        // The hook sees each statement's text and fails only the first one that contains the
        // case's statement, ignoring case. The flag lets later statements, such as the rollback,
        // pass.
        base_.gCnn.setFaultHook([&](const QString& texto) -> std::optional<ado::Error> {
            if (fallada || !texto.contains(QString::fromLatin1(caso.sentencia), Qt::CaseInsensitive))
                return std::nullopt;
            fallada = true;
            return ado::Error{rt::err::CommandError, QStringLiteral("falla inyectada"), QStringLiteral("SQLite"),
                              QStringLiteral("HY000"), 1};
        });
    } else {
        fallaElCommit();
    }
    // vbAbort answers each error box that the database object shows on its own; only the read case
    // shows one.
    for (int i = 0; i < caso.cajasDeLaBase; ++i) dialogos->answer(ui::vbAbort);

    const workbench::ResultadoEliminacion r = workbench::EliminaAplicacion(base_, id, QStringLiteral("ANA|ana|PC1"));

    // The hook is removed before the checks, so the counting queries run normally.
    base_.gCnn.setFaultHook({});
    EXPECT_EQ(r.estado, workbench::ResultadoEliminacion::Estado::Fallo);
    EXPECT_FALSE(r.error.trimmed().isEmpty());
    // A case whose text matched no statement would otherwise pass without testing anything.
    EXPECT_TRUE(fallada || !*caso.sentencia) << "no statement matched " << caso.sentencia;
    EXPECT_EQ(base_.gCnn.TransactionLevel(), 0);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA LIKE 'CLI900%'")), 4);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL WHERE CUENTA LIKE 'CLI900%'")), 0);
    if (!*caso.sentencia) quitaFallaDelCommit();

    // The next deletion, of another application, is committed: another connection sees it.
    EXPECT_EQ(workbench::EliminaAplicacion(base_, otra, QStringLiteral("ANA|ana|PC1")).estado,
              workbench::ResultadoEliminacion::Estado::Eliminada);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE ID = %1").arg(otra)), 0);
    // The application of the failed attempt is still there.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE ID = %1").arg(id)), 1);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL WHERE TIPO_ACCION = 'B' AND TC = 'NC' "
                                    "AND CUENTA = 'CLI9001'")),
              1);
    // The failed attempt left no audit row, so the only one is from the NC deletion.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL WHERE CUENTA LIKE 'CLI900%'")), 1);
}

// Faults at the read by ID, the audit insert, the DELETE and the commit; only the read makes the
// database object show a box.
INSTANTIATE_TEST_SUITE_P(Sentencias, EliminacionConFalla,
                         ::testing::Values(FallaAlEliminar{"Lectura", "SELECT * FROM MV_APLICACION WHERE ID=", 1},
                                           FallaAlEliminar{"Auditoria", "INSERT INTO MV_APLICACION_CTROL", 0},
                                           FallaAlEliminar{"Borrado", "DELETE MV_APLICACION", 0},
                                           FallaAlEliminar{"Confirmacion", "", 0}),
                         [](const ::testing::TestParamInfo<FallaAlEliminar>& caso) {
                             return std::string(caso.param.nombre);
                         });

// ---- Several processes deleting the same applications -------------------------------------------------

const char* const kCarpetaBorra = "WB_BORRA_CARPETA";
constexpr int kAplicacionesABorrar = 60;
constexpr int kProcesosQueBorran = 3;

// One program instance: deletes every application of the account, each by the ID it read at its start
// (a list shown before the others deleted), and says how many it deleted.
TEST(EliminacionHija, Borra)
{
    // Skipped unless that variable is set, so a normal test run never deletes anything here.
    if (!qEnvironmentVariableIsSet(kCarpetaBorra)) GTEST_SKIP() << "sólo como proceso hijo";
    ASSERT_TRUE(wbtest::AbreBaseDeHija(qEnvironmentVariable(kCarpetaBorra)));
    db::DB_Dll& base = db::gDB();
    std::vector<long long> ids;
    // The IDs are read before the start signal, so every child works from the same full list of
    // 60.
    for (ado::Recordset rs =
             base.gCnn.Execute(QStringLiteral("SELECT ID FROM MV_APLICACION WHERE CUENTA = 'CLI9100' ORDER BY ID"));
         !rs.Eof(); rs.MoveNext())
        ids.push_back(rs[0].toLong());
    // Blocks until the parent signals the start, so that all children delete at the same moment.
    wbtest::EsperaLargada(qEnvironmentVariable(kCarpetaBorra));
    int borradas = 0;
    int fallas = 0;
    for (const long long id : ids) {
        const auto r = workbench::EliminaAplicacion(base, id, QStringLiteral("HIJO|hijo|PC"));
        // A result that is neither Eliminada nor Fallo is counted in neither total.
        borradas += r.estado == workbench::ResultadoEliminacion::Estado::Eliminada ? 1 : 0;
        fallas += r.estado == workbench::ResultadoEliminacion::Estado::Fallo ? 1 : 0;
    }
    // The parent parses this exact line from standard output.
    std::printf("BORRADAS %d FALLAS %d\n", borradas, fallas);
}

TEST_F(AplicacionesComprobante, VariosProcesosBorrandoLasMismasAplicacionesAuditanCadaUnaUnaVez)
{
    ado::Connection otra;
    otra.Open(base.connectionString());
    // The 60 applications are inserted and committed on a separate connection before any child
    // starts. Each gets a distinct number padded to eight digits and amount i.
    otra.BeginTrans();
    for (int i = 1; i <= kAplicacionesABorrar; ++i)
        otra.Execute(QStringLiteral("INSERT INTO MV_APLICACION (CUENTA,TC,SUCURSAL,NUMERO,LETRA,TCO_ORIGEN,"
                                    "SUCURSAL_ORIGEN,NUMERO_ORIGEN,LETRA_ORIGEN,IMPORTE) VALUES ('CLI9100','CB','0001',"
                                    "'%1','X','FC','0001','%1','A',%2)")
                         .arg(i, 8, 10, QLatin1Char('0'))
                         .arg(i));
    otra.CommitTrans();
    // All start deleting at once, each with the list it read.
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // Each child gets the same environment, pointing at this test's database folder.
    entorno.insert(QString::fromLatin1(kCarpetaBorra), base.folder());
    // Starts three children that run only the EliminacionHija tests.
    auto hijos = wbtest::LanzaALaVez(base.folder(), QStringLiteral("EliminacionHija.*"),
                                     std::vector<QProcessEnvironment>(kProcesosQueBorran, entorno));
    int borradas = 0;
    for (auto& p : hijos) {
        // Each child is given up to 60 seconds.
        ASSERT_TRUE(p->waitForFinished(60000));
        const QString salida = QString::fromLocal8Bit(p->readAllStandardOutput());
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("BORRADAS (\\d+) FALLAS (\\d+)")).match(salida);
        // On no match, prints the child's output and errors.
        ASSERT_TRUE(m.hasMatch()) << salida.toStdString() << p->readAllStandardError().toStdString();
        borradas += m.captured(1).toInt();
        EXPECT_EQ(m.captured(2).toInt(), 0) << salida.toStdString();
    }
    // Each application deleted once, by one process, with one "B" row.
    EXPECT_EQ(borradas, kAplicacionesABorrar);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA = 'CLI9100'")), 0);
    EXPECT_EQ(cuenta(QStringLiteral(
                  "SELECT COUNT(*) FROM MV_APLICACION_CTROL WHERE CUENTA = 'CLI9100' AND TIPO_ACCION = 'B'")),
              kAplicacionesABorrar);
    // IDCOMPROBANTE differs for each application, so a repeated one would mean the same deletion
    // was audited twice.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM (SELECT IDCOMPROBANTE FROM MV_APLICACION_CTROL WHERE "
                                    "CUENTA = 'CLI9100' GROUP BY IDCOMPROBANTE HAVING COUNT(*) > 1)")),
              0);
}

}  // namespace

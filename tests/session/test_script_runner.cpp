// The script runner: one transaction per statement list, rolled back as a whole on failure, with the
// error row written after the rollback.
#include "SesionFixture.h"
#include "session/CamposSQL.h"

#include "platform/VbText.h"

namespace {

using sesiontest::ConBase;

// Carriage return; the expected SQLEjecutado text puts one between the pieces of the batch.
const QChar CR(13);

// Wraps sesion::GActualizarDatoScript so each test gets its four outputs in one value. The fixed
// false and true arguments are the same in every test.
class Runner : public ConBase {
protected:
    // Each field starts at a value a successful run would not leave, so a test can tell which
    // outputs the call overwrote.
    struct Resultado {
        // Starts true, so the blank-list test shows that the runner clears it even when it sends
        // nothing.
        bool HuboError = true;
        long CodError = -1;
        QString SQLEjecutado = QStringLiteral("antes");
        QString MensajeError = QStringLiteral("antes");
    };
    Resultado corre(const std::vector<QString>& script, bool claveDuplicada = false)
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
    // Counts through cuentaDesdeOtraConexion rather than through the runner's own connection, as
    // the rollback and commit checks below do.
    long filasCon(const char* clave) const
    {
        return cuentaDesdeOtraConexion(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = '%1'")
                                           .arg(QLatin1String(clave)));
    }
};

// Only the two inserts reach the recorded text: "BEGIN TRANSACTION ", three CRs, then each insert
// followed by a CR, and the trailing "   " adds nothing. Success replaces the sentinel CodError -1
// with 0 and leaves AUX_ERR and the dialogs empty.
TEST_F(Runner, CommitsEveryStatementOfTheList)
{
    const auto r = corre({QString(), alta("K1"), QString(), alta("K2"), QStringLiteral("   ")});
    EXPECT_FALSE(r.HuboError);
    EXPECT_EQ(r.CodError, 0);
    EXPECT_EQ(r.SQLEjecutado, QStringLiteral("BEGIN TRANSACTION ") + CR + CR + CR + alta("K1") + CR + alta("K2") + CR);
    EXPECT_EQ(filasCon("K1"), 1);
    EXPECT_EQ(filasCon("K2"), 1);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")), 0);
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Runner, FailingSecondStatementUndoesTheFirstAndRecordsTheBatch)
{
    // Set so the Proceso column of the error row can be checked. EXISTE is inserted beforehand so
    // the batch's second insert repeats a key, and the queued vbOK answers the one dialog the
    // failure shows.
    rt::App().EXEName = QStringLiteral("VXPRUEBA");
    ejecuta(alta("EXISTE"));
    dialogos->answer(ui::vbOK);

    const auto r = corre({QString(), alta("NUEVA"), QString(), alta("EXISTE"), QString()});

    EXPECT_TRUE(r.HuboError);
    EXPECT_EQ(r.CodError, 2627);
    EXPECT_EQ(filasCon("NUEVA"), 0) << "the first statement must be rolled back with the second";
    EXPECT_EQ(filasCon("EXISTE"), 1);
    ASSERT_EQ(dialogos->shown().size(), 1U);
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("Aviso al Operador!"));
    EXPECT_EQ(dialogos->shown()[0].buttons, ui::vbCritical + ui::vbOKOnly);
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(QStringLiteral("2627 : ")));
    EXPECT_EQ(r.MensajeError, dialogos->shown()[0].prompt);

    // The error row survives the rollback and keeps the whole batch.
    ASSERT_EQ(cuentaDesdeOtraConexion(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")), 1);
    // Each column mirrors an output: Proceso is the EXEName set above, Error is the code, sql is
    // the whole recorded batch including the statement that never committed, and Descripcion is
    // the prompt.
    const ado::Recordset fila = consulta(QStringLiteral("SELECT Proceso, Error, sql, Descripcion FROM AUX_ERR"));
    EXPECT_EQ(fila[0].toString(), QStringLiteral("VXPRUEBA"));
    EXPECT_EQ(fila[1].toLong(), 2627);
    EXPECT_EQ(fila[2].toString(), r.SQLEjecutado);
    EXPECT_EQ(fila[3].toString(), r.MensajeError);

    // The connection is not left inside a transaction: a later write is committed.
    ejecuta(alta("DESPUES"));
    EXPECT_EQ(filasCon("DESPUES"), 1);
}

// With claveDuplicada true, the error and code still come back and MensajeError is filled, but
// without the "2627 : " prefix. No dialog is shown, and the Descripcion read from AUX_ERR is
// empty.
TEST_F(Runner, DuplicateKeyLeftToTheCallerShowsNothing)
{
    ejecuta(alta("EXISTE"));
    const auto r = corre({QString(), alta("EXISTE")}, true);
    EXPECT_TRUE(r.HuboError);
    EXPECT_EQ(r.CodError, 2627);
    EXPECT_FALSE(r.MensajeError.isEmpty());
    EXPECT_FALSE(r.MensajeError.startsWith(QStringLiteral("2627 : ")));
    EXPECT_TRUE(dialogos->shown().empty());
    const ado::Recordset fila = consulta(QStringLiteral("SELECT Descripcion FROM AUX_ERR"));
    EXPECT_EQ(fila[0].toString(), QString());
}

// No entry has text. HuboError is cleared from its true sentinel, while the other three outputs
// keep their starting values.
TEST_F(Runner, BlankListSendsNothingAndKeepsTheCallersValues)
{
    const auto r = corre({QString(), QStringLiteral("  "), QString()});
    EXPECT_FALSE(r.HuboError);
    EXPECT_EQ(r.CodError, -1);
    EXPECT_EQ(r.SQLEjecutado, QStringLiteral("antes"));
    EXPECT_EQ(r.MensajeError, QStringLiteral("antes"));
}

TEST_F(Runner, BuiltStatementsRunThroughTheRunner)
{
    // The list starts with one empty entry, which the runner passes over like the blank ones
    // above. Each ArmaSentenciaSQL call adds a statement built from the fields AgregaCampo
    // gathered.
    std::vector<QString> script(1);
    for (const char* clave : {"A1", "B2"}) {
        sesion::AgregaCampo(QStringLiteral("GRUPO"), QStringLiteral("DATOS"), sesion::TipoTexto, true);
        sesion::AgregaCampo(QStringLiteral("CLAVE"), QLatin1String(clave), sesion::TipoTexto, false);
        sesion::AgregaCampo(QStringLiteral("VALOR"), QStringLiteral("O'Brien"), sesion::TipoTexto, false);
        sesion::ArmaSentenciaSQL(sesion::session().gCampos, script, QStringLiteral("TA_CONFIGURACION"), false,
                                 QString(), false);
    }
    const auto r = corre(script);
    EXPECT_FALSE(r.HuboError);
    // The quote in O'Brien does not reach the table: both built inserts store VALOR as OBrien.
    EXPECT_EQ(cuentaDesdeOtraConexion(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE VALOR = 'OBrien'")), 2);
}

}  // namespace

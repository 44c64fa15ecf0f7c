// The account lock's statements without a window (taking, meeting another owner, taking over and
// releasing only one's own run over both roads in tests/tds): a write that fails raises instead of
// passing unlocked, and two processes racing for one account while a third holds the database's
// write lock never both get it.
#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "platform/data/Connection.h"
#include "session/SessionState.h"
#include "support/TempDatabase.h"
#include "workbench/BloqueoCuenta.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace wbtest {
namespace {

using workbench::BloqueoCuenta;

// Points the given handle at a server and database, using the database name as user and password
// too, then opens it. Nothing is returned, so callers check gOpenFlag afterwards.
void AbreEn(db::DB_Dll& o, const QString& servidor, const QString& base)
{
    o.gServidor = servidor;
    o.gDBName = base;
    o.gUsuario = base;
    o.gUserPassWord = base;
    o.OpenServerADODB(false, 3, QString(), false, false);
}

// Each test gets its own temporary database, opened as the global handle. Dialogs are scripted so
// no message box waits on screen.
class BloqueoSolo : public ::testing::Test {
protected:
    void SetUp() override
    {
        sesion::resetSession();
        ui::setDialogService(std::make_shared<ui::ScriptedDialogs>());
        AbreEn(db::gDB(), base.server(), base.database());
        ASSERT_TRUE(db::gDB().gOpenFlag);
    }
    // Undoes SetUp: releases the global handle and puts the on-screen dialog service back for
    // whatever runs next.
    void TearDown() override
    {
        db::releaseGDB();
        ui::setDialogService(std::make_shared<ui::ScreenDialogs>());
    }
    // Counts lock rows of type APLI through a separate connection on the same database, so the
    // count does not pass through the global handle or its fault hook.
    long filas() const
    {
        ado::Connection otra;
        otra.Open(base.connectionString());
        return static_cast<long>(
            otra.Execute(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC='APLI'"))[0].toLong());
    }
    testsupport::TempDatabase base{false};
};

TEST_F(BloqueoSolo, UnaEscrituraQueFallaLevantaSuErrorYNoDejaFila)
{
    db::DB_Dll& o = db::gDB();
    const BloqueoCuenta ana = BloqueoCuenta::DeCuenta(QStringLiteral("CLI0001"), QStringLiteral("PC1|ANA"));
    // Fails every statement that names the lock table and does not start with SELECT, raising a
    // read-only database error. Reads still go through, so only the lock's writes fail.
    o.gCnn.setFaultHook([](const QString& texto) -> std::optional<ado::Error> {
        if (texto.contains(QStringLiteral("V_MV_CTROL_CPTE"), Qt::CaseInsensitive) &&
            !texto.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive))
            return ado::Error{rt::err::CommandError, QStringLiteral("attempt to write a readonly database"),
                              QStringLiteral("SQLite"), QStringLiteral("HY000"), 8};
        return std::nullopt;
    });
    // Taking the lock in both modes and releasing it must each raise rather than return as if the
    // account were held or freed.
    EXPECT_THROW(workbench::TomaBloqueo(o, ana, false), rt::RuntimeError);
    EXPECT_THROW(workbench::TomaBloqueo(o, ana, true), rt::RuntimeError);
    EXPECT_THROW(workbench::BorraBloqueo(o, ana), rt::RuntimeError);
    // The hook is removed before the test ends so it does not outlive the checks on the global
    // handle.
    o.gCnn.setFaultHook({});
    // No failed write may have left a row behind.
    EXPECT_EQ(filas(), 0);
}

// ---- Processes racing -------------------------------------------------------------------------------

const char* const kCarpeta = "WB_CARRERA_CARPETA";
// The parent sets these two variables only for the child processes: the database folder and the
// user a racer takes the lock as.
const char* const kUsuario = "WB_CARRERA_USUARIO";

// One racer: opens its own connection, says so, waits for the start file, then takes the lock once.
TEST(CarreraHija, TomaElBloqueo)
{
    // In a normal run the variable is absent and the test is skipped. The parent relaunches this
    // executable filtered to this test with the variable set.
    if (!qEnvironmentVariableIsSet(kCarpeta)) GTEST_SKIP() << "sólo como proceso hijo";
    ui::setDialogService(std::make_shared<ui::ScriptedDialogs>());
    const QString carpeta = qEnvironmentVariable(kCarpeta);
    db::DB_Dll o;
    AbreEn(o, QStringLiteral("sqlite:") + carpeta, QStringLiteral("EMPRESA"));
    ASSERT_TRUE(o.gOpenFlag);
    // Limits a blocked write to 3 seconds. The parent's 150 and 300 ms holds fall inside this wait
    // and its 4500 ms hold falls outside it.
    o.gCnn.setCommandTimeout(3);
    // Flushed at once so the parent, reading the pipe, knows this connection is open before it
    // creates the start file.
    std::printf("ABIERTA\n");
    std::fflush(stdout);
    while (!QFile::exists(QDir(carpeta).filePath(QStringLiteral("largada")))) QThread::msleep(5);
    const BloqueoCuenta yo = BloqueoCuenta::DeCuenta(QStringLiteral("CLI0001"), qEnvironmentVariable(kUsuario));
    try {
        // Exactly one word, TOMADO, OCUPADO or ERROR, is written per run. The parent counts
        // TOMADO.
        std::printf(workbench::TomaBloqueo(o, yo, false) ? "TOMADO\n" : "OCUPADO\n");
    } catch (const rt::RuntimeError& e) {
        std::printf("ERROR %s\n", qPrintable(e.Description));
    }
    std::fflush(stdout);
}

TEST(Carrera, DosProcesosNuncaTomanLaMismaCuentaMientrasUnTerceroTieneLaEscritura)
{
    const testsupport::TempDatabase base(false);
    struct Vuelta {
        int esperaMs;      // how long the third process keeps the write lock
        bool alguienToma;  // within the racers' wait: one takes it; beyond: nobody does
    };
    // Three rounds. In the first two, the write lock is released within the racers' 3-second
    // timeout. In the last it is held for 4.5 s, so both racers time out.
    for (const Vuelta vuelta : {Vuelta{300, true}, Vuelta{150, true}, Vuelta{4500, false}}) {
        // The start file from the previous round is removed so the new racers wait for the new
        // signal.
        QFile::remove(QDir(base.folder()).filePath(QStringLiteral("largada")));
        ado::Connection tercero;
        tercero.Open(base.connectionString());
        tercero.Execute(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE"));
        tercero.BeginTrans();  // the embedded database's write lock, held
        // This statement writes but changes no row, so the held transaction owns the write lock
        // while the data stays as it was.
        tercero.Execute(QStringLiteral("UPDATE CONTROL_ACCESO SET EGRESO = NULL WHERE 1 = 0"));

        std::vector<std::unique_ptr<QProcess>> corredores;
        for (const char* usuario : {"PC1|ANA", "PC2|LUIS"}) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
            entorno.insert(QString::fromLatin1(kCarpeta), base.folder());
            entorno.insert(QString::fromLatin1(kUsuario), QString::fromLatin1(usuario));
            p->setProcessEnvironment(entorno);
            // Runs this same test executable, restricted to the child test.
            p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CarreraHija.*")});
            ASSERT_TRUE(p->waitForStarted(10000));
            corredores.push_back(std::move(p));
        }
        std::vector<QByteArray> salidas(corredores.size());
        for (size_t i = 0; i < corredores.size(); ++i) {
            // Reads until ABIERTA appears. The loop gives up if 20 s pass with no new output, and
            // the assertion below then reports the child's error output.
            while (!salidas[i].contains("ABIERTA") && corredores[i]->waitForReadyRead(20000))
                salidas[i] += corredores[i]->readAllStandardOutput();
            ASSERT_TRUE(salidas[i].contains("ABIERTA")) << corredores[i]->readAllStandardError().toStdString();
        }
        QFile largada(QDir(base.folder()).filePath(QStringLiteral("largada")));
        ASSERT_TRUE(largada.open(QIODevice::WriteOnly));
        largada.close();
        // The third process keeps the lock for the round's time after the start signal, then
        // commits and frees the racers.
        QThread::msleep(static_cast<unsigned long>(vuelta.esperaMs));
        tercero.CommitTrans();

        int tomados = 0;
        for (size_t i = 0; i < corredores.size(); ++i) {
            ASSERT_TRUE(corredores[i]->waitForFinished(30000));
            salidas[i] += corredores[i]->readAllStandardOutput();
            tomados += salidas[i].contains("TOMADO") ? 1 : 0;
            EXPECT_TRUE(salidas[i].contains("TOMADO") || salidas[i].contains("OCUPADO") || salidas[i].contains("ERROR"))
                << salidas[i].toStdString();
        }
        // Counted after the commit, on the connection that held the lock.
        const long filas = static_cast<long>(
            tercero.Execute(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC='APLI'"))[0].toLong());
        // Exactly one taker when the hold fits the wait, none when it does not. The row count
        // equal to the takers means no racer reported TOMADO without a row, and no account was
        // taken twice.
        EXPECT_EQ(tomados, vuelta.alguienToma ? 1 : 0) << salidas[0].toStdString() << salidas[1].toStdString();
        EXPECT_EQ(filas, tomados);
    }
}

}  // namespace
}  // namespace wbtest

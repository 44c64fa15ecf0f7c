// The lookups beside other instances: two instances rewriting the width file or creating the
// query-definition file at once, a width file that cannot be written, and a database that another
// instance keeps busy or that refuses a statement.
#include "ConsultaFixture.h"
#include "lookup/ArchivoAnchos.h"
#include "lookup/ArchivosConsulta.h"
#include "lookup/ConsultasPredeterminadas.h"
#include "lookup/Lib_FrmCons3.h"
#include "platform/controls/ListView.h"
#include "platform/data/Connection.h"
#include "session/SessionState.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <atomic>
#include <thread>

using lookup::Lib_FrmCons3;

namespace {

class ConcurrenciaConsulta : public consultatest::ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        lookup::gCons().gRutaMascaraConsultas = rutaPrograma(QStringLiteral("consultas.qrx"));
    }
    QByteArray lee(const QString& nombre) const
    {
        QFile f(rutaPrograma(nombre));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Whatever a rewrite leaves beside the files (temporaries, locks).
    QStringList sobrantes() const
    {
        QStringList nombres = QDir(programa.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        nombres.removeAll(QStringLiteral("CONSULTASLEN.QRX"));
        nombres.removeAll(QStringLiteral("consultas.qrx"));
        nombres.removeAll(QStringLiteral("VXERR.LOG"));
        return nombres;
    }
};

// Two instances save the widths of different lists at the same moment, again and again, while a
// third reads the file: every read sees whole lines, and in the end both lists' lines are there.
TEST_F(ConcurrenciaConsulta, DosInstanciasReescribenAnchosSinPerderNiRomperLineas)
{
    const QString ruta = rutaPrograma(QStringLiteral("CONSULTASLEN.QRX"));
    const QString aux = rutaPrograma(QStringLiteral("CONSULTASLEN.AUX"));
    lookup::ReescribeAnchos(ruta, aux, QStringLiteral("V_TA_RUBROS"), QStringLiteral("1|"));
    std::atomic<int> fallas{0};
    std::atomic<bool> terminado{false};
    const auto instancia = [&](const QString& tabla) {
        for (int i = 0; i < 60; ++i) {
            try {
                lookup::ReescribeAnchos(ruta, aux, tabla, QStringLiteral("%1|%2|").arg(i).arg(i * 2));
            } catch (const rt::RuntimeError&) {
                ++fallas;
            }
        }
    };
    std::atomic<int> lecturasRotas{0};
    std::thread lector([&] {
        while (!terminado) {
            QFile f(ruta);
            if (!f.open(QIODevice::ReadOnly)) {
                ++lecturasRotas;
                continue;
            }
            const QByteArray bytes = f.readAll();
            if (!bytes.endsWith("\r\n") || !bytes.contains("\"V_TA_RUBROS\",\"1|\"\r\n")) ++lecturasRotas;
        }
    });
    std::thread una(instancia, QStringLiteral("MA_CUENTAS"));
    std::thread otra(instancia, QStringLiteral("VT_CLIENTES"));
    una.join();
    otra.join();
    terminado = true;
    lector.join();

    EXPECT_EQ(fallas, 0);
    EXPECT_EQ(lecturasRotas, 0);
    EXPECT_EQ(lee(QStringLiteral("CONSULTASLEN.QRX")).count("\r\n"), 3);
    const auto lineas = lookup::LeeArchivoAnchos(ruta);
    ASSERT_EQ(lineas.size(), 3u);
    EXPECT_EQ(lineas[0].Tabla, QStringLiteral("V_TA_RUBROS"));
    QStringList tablas{lineas[1].Tabla, lineas[2].Tabla};
    tablas.sort();
    EXPECT_EQ(tablas, (QStringList{"MA_CUENTAS", "VT_CLIENTES"}));
    EXPECT_EQ(lineas[1].Anchos, QStringLiteral("59|118|"));
    EXPECT_EQ(lineas[2].Anchos, QStringLiteral("59|118|"));
    EXPECT_TRUE(sobrantes().isEmpty()) << sobrantes().join(u' ').toStdString();
}

// Two instances start at once on a fresh folder: the defaults are written once.
TEST_F(ConcurrenciaConsulta, DosInstanciasCreanLasDefinicionesUnaSolaVez)
{
    std::thread una([] { lookup::CreaConsultasPredeterminadasSiFaltan(); });
    std::thread otra([] { lookup::CreaConsultasPredeterminadasSiFaltan(); });
    una.join();
    otra.join();
    EXPECT_EQ(lee(QStringLiteral("consultas.qrx")).size(), 11 * lookup::MascaraConsulta::LargoRegistro);
    // A file that is there is left alone.
    lookup::CreaConsultasPredeterminadasSiFaltan();
    EXPECT_EQ(lee(QStringLiteral("consultas.qrx")).size(), 11 * lookup::MascaraConsulta::LargoRegistro);
    EXPECT_TRUE(sobrantes().isEmpty()) << sobrantes().join(u' ').toStdString();
}

// The width file cannot be replaced (a folder stands in its place): the window's unload says so
// in its message and leaves no temporary behind.
TEST_F(ConcurrenciaConsulta, AnchosQueNoSePuedenGrabarSeInformanAlCerrar)
{
    ASSERT_TRUE(QDir(programa.path()).mkdir(QStringLiteral("CONSULTASLEN.QRX")));
    ejecuta(QStringLiteral("INSERT INTO V_TA_RUBROS (IDRubro, Descripcion) VALUES ('1', 'MESA')"));
    dialogos->answer(ui::vbOK);
    {
        Lib_FrmCons3 w;
        w.sql = QStringLiteral("SELECT IDRubro, Descripcion FROM V_TA_RUBROS");
        w.GrabarCfg = true;
        w.Form_Load();
        EXPECT_EQ(w.ListView1->Count(), 1);
        w.Form_Unload();
    }
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(dialogos->shown()[0].prompt, QStringLiteral("Error de acceso a la ruta o el archivo"));
    QStringList resto = sobrantes();
    EXPECT_TRUE(resto.isEmpty()) << resto.join(u' ').toStdString();
}

// Another instance holds the database's write lock longer than this one waits: the shortage report
// fails without a message (the error stays in the connection's list) and the list stays open.
TEST_F(ConcurrenciaConsulta, FaltanteConLaBaseOcupadaNoRompeLaVentana)
{
    ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('7', 'TUERCA')"));
    Lib_FrmCons3 w;
    w.sql = QStringLiteral("SELECT IDARTICULO, DESCRIPCION FROM VT_MA_ARTICULOS");
    w.Form_Load();
    w.show();
    w.ListView1->SelectItem(1);
    w.ListView1->setFocus();

    db::gDB().gCnn.setCommandTimeout(1);
    ado::Connection otraInstancia;
    otraInstancia.Open(base.connectionString());
    otraInstancia.BeginTrans();
    otraInstancia.Execute(QStringLiteral("UPDATE V_MA_ARTICULOS SET DESCRIPCION = DESCRIPCION"));
    dialogos->answer(ui::vbYes);
    QTest::keyClick(w.ListView1, Qt::Key_F12);
    otraInstancia.RollbackTrans();

    EXPECT_EQ(dialogos->shown().size(), 1u);  // the question only
    EXPECT_GT(db::gDB().gCnn.Errors().Count(), 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.ListView1->SelectedIndex(), 1);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_FALTANTES")), 0);
}

// The list's statement is refused once (the database is busy): the error dialog's Retry runs it
// again and the rows come; Abort leaves an empty list, and neither ends in a crash.
TEST_F(ConcurrenciaConsulta, SentenciaRechazadaSeReintentaOSeAbandona)
{
    for (const char* c : {"1", "2", "3"})
        ejecuta(QStringLiteral("INSERT INTO V_TA_RUBROS (IDRubro, Descripcion) VALUES ('%1', 'R%1')")
                    .arg(QLatin1String(c)));
    const struct {
        const char* nombre;
        std::vector<int> respuestas;
        int filas;
    } casos[] = {{"reintentar", {ui::vbRetry}, 3}, {"abandonar", {ui::vbAbort, ui::vbOK, ui::vbIgnore}, 0}};
    for (const auto& caso : casos) {
        int rechazos = 1;
        db::gDB().gCnn.setFaultHook([&rechazos](const QString& texto) -> std::optional<ado::Error> {
            if (rechazos > 0 && texto.contains(QStringLiteral("V_TA_RUBROS"))) {
                --rechazos;
                return ado::Error{rt::err::CommandError, QStringLiteral("database is locked"), QStringLiteral("SQLite"),
                                  QStringLiteral("HY000"), 5};
            }
            return std::nullopt;
        });
        const size_t antes = dialogos->shown().size();
        for (const int r : caso.respuestas) dialogos->answer(r);
        Lib_FrmCons3 w;
        w.sql = QStringLiteral("SELECT IDRubro, Descripcion FROM V_TA_RUBROS");
        w.Form_Load();
        db::gDB().gCnn.setFaultHook({});
        EXPECT_EQ(w.ListView1->Count(), caso.filas) << caso.nombre;
        ASSERT_GT(dialogos->shown().size(), antes) << caso.nombre;
        EXPECT_TRUE(dialogos->shown()[antes].prompt.contains(QStringLiteral("database is locked"))) << caso.nombre;
        EXPECT_TRUE(dialogos->allAnswersUsed()) << caso.nombre;
    }
}

}  // namespace

// Two program instances posting at once, many rounds: no automatic lot and no sequence of a shared
// production order is handed out twice, in direct or in statement mode. Each instance is this test program started again as a child.
#include "StockFixture.h"

#include "vouchers/ClsCmnCptes.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>

namespace {

using vouchers::ArgumentosStock;

constexpr int kRondas = 12;
const QString kOrden = QStringLiteral("000100000777X");

class Concurrencia : public stocktest::ConBase {
protected:
    static void prepara()
    {
        cfg(QStringLiteral("DepositoDefault"), QStringLiteral("1"));
        cfg(QStringLiteral("AsignacionAutomaticaDeLoteING"), QStringLiteral("SI"));
        articulo(QStringLiteral("A1"), QStringLiteral("10"));
    }
};

// The child's work: rounds of an incoming voucher with an automatic lot and a line of the shared order.
TEST_F(Concurrencia, Hija)
{
    const QString carpeta = qEnvironmentVariable("STOCK_CARPETA");
    if (carpeta.isEmpty()) GTEST_SKIP() << "runs only as a child of the test below";
    const int hija = qEnvironmentVariableIntValue("STOCK_HIJA");
    db::releaseGDB();
    db::DB_Dll& bd = db::gDB();
    bd.gServidor = QStringLiteral("sqlite:") + carpeta;
    bd.gDBName = QStringLiteral("EMPRESA");
    bd.gUsuario = bd.gDBName;
    bd.gUserPassWord = bd.gDBName;
    bd.OpenServerADODB(false, 3, QString(), false, false);
    ASSERT_TRUE(bd.gOpenFlag);
    bd.gEsAdmin = true;
    vouchers::ClsCmnCptes clase;
    for (int r = 0; r < kRondas; ++r) {
        grilla->setRows(1);
        linea({{0, QStringLiteral("A1")}, {8, QStringLiteral("1")}});
        QString fecha = QStringLiteral("15/03/2024");
        ArgumentosStock ingreso;
        const QString numero = QStringLiteral("0001%1X").arg(hija * 1000 + r, 8, 10, QLatin1Char('0'));
        clase.ActualizaStock(*grilla, QStringLiteral("IR"), numero, QStringLiteral("0"), fecha, ingreso);
        ASSERT_FALSE(ingreso.HayError);
        grilla->setTextMatrix(1, 31, QStringLiteral("-1"));
        // Every other round the order is posted in statement mode, its text run afterwards.
        ArgumentosStock orden;
        orden.GeneraSentenciaSQL = r % 2 == 1;
        clase.ActualizaStock(*grilla, QStringLiteral("OP"), kOrden, QStringLiteral("0"), fecha, orden);
        ASSERT_FALSE(orden.HayError);
        if (orden.GeneraSentenciaSQL) ejecutaTexto(orden.SqlTemp);
    }
}

TEST_F(Concurrencia, DosInstanciasNuncaCompartenLoteNiSecuencia)
{
    prepara();
    std::vector<std::unique_ptr<QProcess>> hijas;
    for (int i = 1; i <= 2; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("STOCK_CARPETA"), base.folder());
        entorno.insert(QStringLiteral("STOCK_HIJA"), QString::number(i));
        p->setProcessEnvironment(entorno);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=Concurrencia.Hija")});
        ASSERT_TRUE(p->waitForStarted(10000));
        hijas.push_back(std::move(p));
    }
    for (auto& p : hijas) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
    }
    const QStringList lotes = filas(QStringLiteral("SELECT NroLote FROM V_MV_STOCK WHERE TC = 'IR'"));
    EXPECT_EQ(lotes.size(), 2 * kRondas);
    EXPECT_EQ(QSet<QString>(lotes.cbegin(), lotes.cend()).size(), lotes.size()) << "a lot was handed out twice";
    const QStringList secuencias =
        filas(QStringLiteral("SELECT Secuencia FROM V_MV_STOCK WHERE TC = 'OP' AND IdComprobante = '%1'").arg(kOrden));
    EXPECT_EQ(secuencias.size(), 2 * kRondas);
    EXPECT_EQ(QSet<QString>(secuencias.cbegin(), secuencias.cend()).size(), secuencias.size())
        << "a sequence of the order was handed out twice";
}

}  // namespace

// The stock cost entry: by motive and stock account, row by row in direct postings or whole in
// statement mode, balanced whatever the signs, and booked once per line.
#include "StockFixture.h"

#include "stock/AsientoStock.h"
#include "vouchers/ClsCmnCptes.h"

namespace {

using vouchers::ArgumentosStock;

using stocktest::kCpte;

// Stock entries are switched on and deposit 1 is the default. Motive 2 books to 5.1.01, and motive
// 3, the one configured for delivery notes, books to 5.1.03. Costs are A1 10, B2 4 and C3 1; A1
// and C3 share stock account 1.1.01, which exposes grouping by account.
class Asiento : public stocktest::ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        cfg(QStringLiteral("AsientosXStock"), QStringLiteral("SI"));
        cfg(QStringLiteral("DepositoDefault"), QStringLiteral("1"));
        cfg(QStringLiteral("MotivoStockRemito"), QStringLiteral("3"));
        ejecuta(QStringLiteral("INSERT INTO V_TA_MotivoStock (IDMotivoStock, DESCRIPCION, CUENTACONTABLE) VALUES "
                               "('   2', 'Ventas', '5.1.01'), ('   3', 'Remitos', '5.1.03')"));
        articulo(QStringLiteral("A1"), QStringLiteral("10"), QStringLiteral("1.1.01"));
        articulo(QStringLiteral("B2"), QStringLiteral("4"), QStringLiteral("1.1.02"));
        articulo(QStringLiteral("C3"), QStringLiteral("1"), QStringLiteral("1.1.01"));
    }
    void carga(std::initializer_list<std::tuple<const char*, const char*, const char*>> lineas)
    {
        // Resets to the header row, then adds one line per tuple: article in column 0, quantity in
        // 8, cost in 41.
        grilla->setRows(1);
        for (const auto& [art, cant, costo] : lineas)
            linea({{0, QString::fromLatin1(art)}, {8, QString::fromLatin1(cant)}, {41, QString::fromLatin1(costo)}});
    }
    QStringList lineas()
    {
        return filas(QStringLiteral("SELECT Cuenta, Secuencia, [DEBE-HABER], Importe, CabImporte, [NUMERO ASIENTO] "
                                    "FROM MV_ASIENTOS ORDER BY Secuencia, ID"));
    }
    void balancea()
    {
        // Debits minus credits over the whole table must come to 0, whatever the signs of the
        // lines.
        EXPECT_EQ(filas(QStringLiteral("SELECT SUM(CASE WHEN [DEBE-HABER] = 'D' THEN Importe ELSE 0 END) - "
                                       "SUM(CASE WHEN [DEBE-HABER] = 'H' THEN Importe ELSE 0 END) FROM MV_ASIENTOS")),
                  QStringList{QStringLiteral("0")});
    }
    // Motive 2 and voucher 0001-00000123-A are fixed. secuencia and esDebito are passed by
    // reference, and memoria, a fixture field, is the state the generator keeps between calls.
    QString genera(QString tc, long soloRegistro, long& secuencia, bool& esDebito, short tipoMov = 0)
    {
        QString motivo = QStringLiteral("2");
        QString suc = QStringLiteral("0001"), nro = QStringLiteral("00000123"), letra = QStringLiteral("A");
        stock::OpcionesAsiento op;
        op.AsientosXStock = true;
        op.NumeroNuevo = true;
        return stock::GeneraAsientoStock(*grilla, motivo, tc, suc, nro, letra, QStringLiteral("15/03/2024"), esDebito,
                                         tipoMov, soloRegistro, secuencia, memoria, op);
    }
    vouchers::MemoriaAsientoStock memoria;
};

// Lines cost 3×10 = 30, 2×4 = 8 and 5×1 = 5, so the motive account is debited 43. A1 and C3 both
// credit 1.1.01 with 30 + 5 = 35, and B2 credits 1.1.02 with 8. CabImporte carries the 43 total on
// each row.
TEST_F(Asiento, ModoDirectoSumaFilaPorFilaYMantieneElTotal)
{
    carga({{"A1", "3", "10"}, {"B2", "2", "4"}, {"C3", "5", "1"}});
    vouchers::ClsCmnCptes clase;
    QString fecha = QStringLiteral("15/03/2024");
    ArgumentosStock a;
    a.IdMotivoStock = QStringLiteral("2");
    clase.ActualizaStock(*grilla, QStringLiteral("RM"), kCpte, QStringLiteral("0"), fecha, a);
    ASSERT_FALSE(a.HayError);
    // One entry number, sequences carried from line to line, the motive line grown by each line.
    EXPECT_EQ(lineas(), (QStringList{
                            QStringLiteral("5.1.01|1|D|43|43|1"),
                            QStringLiteral("1.1.01|2|H|35|43|1"),
                            QStringLiteral("1.1.02|4|H|8|43|1"),
                        }));
    balancea();
}

TEST_F(Asiento, ModoSentenciasUnAsientoParaTodaLaGrilla)
{
    carga({{"A1", "3", "10"}, {"B2", "2", "4"}, {"A1", "1", "10"}});
    vouchers::ClsCmnCptes clase;
    QString fecha = QStringLiteral("15/03/2024");
    ArgumentosStock a;
    a.GeneraSentenciaSQL = true;
    clase.ActualizaStock(*grilla, QStringLiteral("RM"), kCpte, QStringLiteral("0"), fecha, a);
    ASSERT_FALSE(a.HayError);
    // The account condition is one IN list.
    EXPECT_TRUE(a.SqlTemp.contains(QStringLiteral("INSERT INTO MV_ASIENTOS ")));
    // Statement mode only builds the text, so the test runs it in a transaction as a caller would.
    db::gDB().gCnn.BeginTrans();
    long n = 0;
    db::gDB().EjecutaConsultaSQL(a.SqlTemp, n);
    ASSERT_EQ(db::gDB().gCnn.Errors().Count(), 0) << db::gDB().gCnn.Errors().Item(0).Description.toStdString();
    db::gDB().gCnn.CommitTrans();
    // A delivery note books against the configured delivery motive.
    EXPECT_EQ(lineas(), (QStringList{
                            QStringLiteral("5.1.03|1|D|48|48|1"),
                            QStringLiteral("1.1.01|2|H|40|48|1"),
                            QStringLiteral("1.1.02|3|H|8|48|1"),
                        }));
    balancea();
}

TEST_F(Asiento, ImportesNegativosQuedanBalanceados)
{
    struct Caso {
        const char* nombre;
        const char* cantB;
        QStringList esperado;
    };
    // A1 is 3×10 = 30. At -5, B2 is -20 and the total is 10: the motive is debited 10 and B2's
    // negative credit becomes a debit of 20. At -10, B2 is -40 and the total is -10: the motive is
    // credited 10 and 1.1.02 is debited 40. Both balance (30 = 30, 40 = 40), and CabImporte holds
    // the total's size, 10.
    const Caso casos[] = {
        {"total positivo",
         "-5",
         {QStringLiteral("5.1.01|1|D|10|10|1"), QStringLiteral("1.1.01|2|H|30|10|1"),
          QStringLiteral("1.1.02|3|D|20|10|1")}},
        {"total negativo",
         "-10",
         {QStringLiteral("5.1.01|1|H|10|10|1"), QStringLiteral("1.1.01|2|H|30|10|1"),
          QStringLiteral("1.1.02|3|D|40|10|1")}},
    };
    for (const Caso& c : casos) {
        // Each case starts from an empty table and a fresh generator state.
        ejecuta(QStringLiteral("DELETE FROM MV_ASIENTOS"));
        memoria = {};
        carga({{"A1", "3", "10"}, {"B2", c.cantB, "4"}});
        long secuencia = 1;
        bool esDebito = true;
        QStringList leidas;
        // The hook records every text sent while the entry is built and returns no error.
        db::gDB().gCnn.setFaultHook([&leidas](const QString& t) -> std::optional<ado::Error> {
            leidas << t;
            return std::nullopt;
        });
        const QString texto = genera(QStringLiteral("VS"), 0, secuencia, esDebito);
        // Cleared before the entry text runs, so only the reads made while building are checked.
        db::gDB().gCnn.setFaultHook({});
        EXPECT_TRUE(texto.startsWith(QStringLiteral("\r\nINSERT INTO MV_ASIENTOS "))) << c.nombre;
        // The articles' accounts are read with one IN list, never an OR chain.
        EXPECT_TRUE(std::any_of(leidas.cbegin(), leidas.cend(), [](const QString& t) {
            return t.contains(QStringLiteral("idarticulo IN ('A1','B2')")) && !t.contains(QStringLiteral(" OR "));
        }));
        long n = 0;
        db::gDB().EjecutaConsultaSQL(texto, n);
        ASSERT_EQ(db::gDB().gCnn.Errors().Count(), 0) << c.nombre;
        EXPECT_EQ(lineas(), c.esperado) << c.nombre;
        // The two lines use sequences 1 to 3 and leave the counter at the next free one.
        EXPECT_EQ(secuencia, 4) << c.nombre;
        balancea();
    }
}

TEST_F(Asiento, TransferenciaRegistraCadaLineaUnaVez)
{
    // One A1 line of 2×10 = 20, with lots L1 and L2 (column 24) of one piece each (column 25), is
    // moved to deposit 9. The stock table gets four rows, yet the entry is a single pair of 20:
    // the motive is credited and the stock account debited.
    carga({{"A1", "2", "10"}});
    grilla->setTextMatrix(1, 24, QStringLiteral("|L1|L2|"));
    grilla->setTextMatrix(1, 25, QStringLiteral("|1|1|"));
    tipo("TRF", "STOCK", "");
    vouchers::ClsCmnCptes clase;
    QString fecha = QStringLiteral("15/03/2024");
    ArgumentosStock a;
    a.IdMotivoStock = QStringLiteral("2");
    a.IdDepositoDestino = QStringLiteral("9");
    a.EsTransferencia = true;
    clase.ActualizaStock(*grilla, QStringLiteral("TRF"), kCpte, QStringLiteral("0"), fecha, a);
    ASSERT_FALSE(a.HayError);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK")), 4);
    EXPECT_EQ(lineas(), (QStringList{
                            QStringLiteral("5.1.01|1|H|20|20|1"),
                            QStringLiteral("1.1.01|2|D|20|20|1"),
                        }));
}

TEST_F(Asiento, SinInterruptorNoHaceNada)
{
    carga({{"A1", "3", "10"}});
    long secuencia = 1;
    bool esDebito = false;
    QString motivo = QStringLiteral("2"), tc = QStringLiteral("VS"), suc = QStringLiteral("0001"),
            nro = QStringLiteral("00000001"), letra = QStringLiteral("A");
    // A default OpcionesAsiento leaves the switch off: the text comes back empty and secuencia
    // stays at 1.
    stock::OpcionesAsiento op;  // AsientosXStock off
    EXPECT_TRUE(stock::GeneraAsientoStock(*grilla, motivo, tc, suc, nro, letra, QStringLiteral("15/03/2024"), esDebito,
                                          0, 0, secuencia, memoria, op)
                    .isEmpty());
    EXPECT_EQ(secuencia, 1);
}

}  // namespace

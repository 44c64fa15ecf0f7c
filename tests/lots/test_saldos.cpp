// Stock balances by lot, serial, position and unit, and the lots and inputs the stock posting asks
// for, on the embedded database.
#include "LotsFixture.h"
#include "lots/SaldosStock.h"
#include "lots/Stock.h"

namespace {

using namespace lots;

// LOTE is kept by lot, SERIE by serial and AMBOS by both. Deposits are stored right-aligned to
// width 4. In deposit 1, LOTE holds L1 5 at position A1, L2 3, L1 with serial S9 100, a lot
// written as the empty text 2, and a null lot 4. L1 7 sits in deposit 2. Unit balances are 14 UN
// and 1 CJ in deposit 1 and 7 UN in deposit 2. The default deposit is 1.
class Saldos : public lotstest::ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        articulo(QStringLiteral("LOTE"), QStringLiteral("UN"), false, true);
        articulo(QStringLiteral("SERIE"), QStringLiteral("UN"), true, false);
        articulo(QStringLiteral("AMBOS"), QStringLiteral("UN"), true, true);
        saldoLote(QStringLiteral("LOTE"), QStringLiteral("   1"), QStringLiteral("L1"), QString(), QStringLiteral("5"),
                  QStringLiteral("A1"));
        saldoLote(QStringLiteral("LOTE"), QStringLiteral("   1"), QStringLiteral("L2"), QString(), QStringLiteral("3"));
        saldoLote(QStringLiteral("LOTE"), QStringLiteral("   2"), QStringLiteral("L1"), QString(), QStringLiteral("7"));
        saldoLote(QStringLiteral("LOTE"), QStringLiteral("   1"), QStringLiteral("L1"), QStringLiteral("S9"),
                  QStringLiteral("100"));
        saldoLote(QStringLiteral("LOTE"), QStringLiteral("   1"), QStringLiteral(""), QString(), QStringLiteral("2"));
        saldoLote(QStringLiteral("LOTE"), QStringLiteral("   1"), QString(), QString(), QStringLiteral("4"));
        saldoLote(QStringLiteral("SERIE"), QStringLiteral("   1"), QString(), QStringLiteral("S1"),
                  QStringLiteral("1"));
        saldoLote(QStringLiteral("SERIE"), QStringLiteral("   1"), QStringLiteral("L5"), QStringLiteral("S2"),
                  QStringLiteral("1"));
        saldoUnidad(QStringLiteral("LOTE"), QStringLiteral("UN"), QStringLiteral("   1"), QStringLiteral("14"));
        saldoUnidad(QStringLiteral("LOTE"), QStringLiteral("UN"), QStringLiteral("   2"), QStringLiteral("7"));
        saldoUnidad(QStringLiteral("LOTE"), QStringLiteral("CJ"), QStringLiteral("   1"), QStringLiteral("1"));
        cfg(QStringLiteral("DepositoDefault"), QStringLiteral("1"));
    }
    // Position and unit default to "Ignorar" so most cases name only lot and serial. Deposit and
    // unit are taken by value because ObtieneStock can rewrite them.
    static double stock(const QString& art, QString dep, const char* lote, const char* serie,
                        const char* posicion = "Ignorar", QString unidad = QStringLiteral("Ignorar"))
    {
        return ObtieneStock(art, dep, QString::fromUtf8(lote), QString::fromUtf8(serie), QString::fromUtf8(posicion),
                            unidad);
    }
};

TEST_F(Saldos, ObtieneStockPorLoteSerieYPosicion)
{
    struct Caso {
        const char* articulo;
        const char* deposito;
        const char* lote;
        const char* serie;
        const char* posicion;
        double saldo;
    };
    // Deposit "Ignorar" in any case, or blanks, sums every deposit: L1 gives 5 + 7 = 12, with the
    // S9 row excluded. SERIE's S2 carries lot L5, so it reads 0. Empty lot, serial and position on
    // SERIE match only the S1 row. AMBOS has no rows.
    const Caso casos[] = {
        // Kept by lot only: rows with a serial are left out.
        {"LOTE", "1", "L1", "Ignorar", "Ignorar", 5},
        {"LOTE", "Ignorar", "l1", "ignorar", "Ignorar", 12},
        {"LOTE", "   ", "L1", "IGNORAR", "Ignorar", 12},
        {"LOTE", "1", "Ignorar", "Ignorar ", "Ignorar", 0},  // "Ignorar " with a blank is a serial
        {"LOTE", "1", "Ignorar", "", "A1", 5},
        {"LOTE", "1", "L9", "Ignorar", "Ignorar", 0},
        // Kept by serial only: rows with a lot are left out.
        {"SERIE", "1", "Ignorar", "S1", "Ignorar", 1},
        {"SERIE", "1", "Ignorar", "S2", "Ignorar", 0},
        {"SERIE", "1", "", "", "", 1},
        {"AMBOS", "1", "", "", "", 0},
    };
    for (const Caso& c : casos) {
        // Joins every key of the case so a failing row can be told apart.
        SCOPED_TRACE(std::string(c.articulo) + " " + c.deposito + " " + c.lote + " " + c.serie + " " + c.posicion);
        EXPECT_DOUBLE_EQ(
            stock(QString::fromUtf8(c.articulo), QString::fromUtf8(c.deposito), c.lote, c.serie, c.posicion), c.saldo);
    }
}

TEST_F(Saldos, ObtieneStockPorUnidadCompletaDepositoYUnidad)
{
    QString deposito = QStringLiteral("ignorar");
    QString unidad = QStringLiteral("IGNORAR");
    // With "Ignorar" as deposit and unit, both references are filled in: the default deposit,
    // padded to "   1", and the article's unit UN. The result is the UN balance of deposit 1, 14,
    // even though no row has position Z9.
    EXPECT_DOUBLE_EQ(ObtieneStock(QStringLiteral("LOTE"), deposito, QStringLiteral("Ignorar"),
                                  QStringLiteral("Ignorar"), QStringLiteral("Z9"), unidad),
                     14);
    EXPECT_EQ(deposito, QStringLiteral("   1"));
    EXPECT_EQ(unidad, QStringLiteral("UN"));

    deposito = QString();  // a blank deposit sums every deposit
    unidad = QStringLiteral("UN");
    // A blank deposit adds the UN balances of deposits 1 and 2, 14 + 7 = 21. The CJ row is left
    // out.
    EXPECT_DOUBLE_EQ(ObtieneStock(QStringLiteral("LOTE"), deposito, QStringLiteral("Ignorar"),
                                  QStringLiteral("Ignorar"), QString(), unidad),
                     21);
    // An empty article code gives 0.
    EXPECT_DOUBLE_EQ(stock(QString(), QStringLiteral("1"), "Ignorar", "Ignorar"), 0);
}

TEST_F(Saldos, ArticuloInexistenteAvisaYDaCero)
{
    // The fake dialog is primed to answer abort. A missing article must show exactly one dialog,
    // titled with the function name, and still return 0.
    dialogos->answer(ui::vbAbort);
    EXPECT_DOUBLE_EQ(stock(QStringLiteral("NO-EXISTE"), QStringLiteral("1"), "L1", "Ignorar"), 0);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown()[0].title.contains(QStringLiteral("ObtieneStock")));
}

TEST_F(Saldos, ObtieneStockLote)
{
    // The lot is trimmed, and unlike ObtieneStock, rows with a serial count: 5 + 100 = 105. An
    // empty lot adds the empty-text and null lots, 2 + 4 = 6. A blank deposit matches nothing here
    // instead of summing deposits.
    EXPECT_DOUBLE_EQ(ObtieneStockLOTE(QStringLiteral("LOTE"), QStringLiteral("1"), QStringLiteral(" L1 ")), 105);
    EXPECT_DOUBLE_EQ(ObtieneStockLOTE(QStringLiteral("LOTE"), QStringLiteral("1"), QString()), 6);
    EXPECT_DOUBLE_EQ(ObtieneStockLOTE(QStringLiteral("LOTE"), QStringLiteral("  "), QStringLiteral("L1")), 0);
    // A lot that tries to leave its literal stays a value.
    EXPECT_DOUBLE_EQ(ObtieneStockLOTE(QStringLiteral("LOTE"), QStringLiteral("1"), QStringLiteral("x' OR '1'='1")), 0);
}

TEST_F(Saldos, ControlStockPorUnidadYPorKilos)
{
    double saldo = -1;
    // The CJ balance of the deposit is written into saldo. An unknown deposit overwrites it with
    // 0.
    ControlStock(QStringLiteral("1"), QStringLiteral("LOTE"), QStringLiteral("CJ"), saldo);
    EXPECT_DOUBLE_EQ(saldo, 1);
    ControlStock(QStringLiteral("9"), QStringLiteral("LOTE"), QStringLiteral("CJ"), saldo);
    EXPECT_DOUBLE_EQ(saldo, 0);
    saldo = -1;
    ControlStock(QStringLiteral("1"), QStringLiteral("  "), QStringLiteral("CJ"), saldo);
    EXPECT_DOUBLE_EQ(saldo, -1);  // no article: left as given

    // With kilos in use, the balance is read from STK_STOCK_UDKG instead of the unit balances. An
    // empty deposit sums 30 + 12.5.
    sesion::session().gUsaStockUdKg = true;
    ejecuta(QStringLiteral("INSERT INTO STK_STOCK_UDKG VALUES ('LOTE', '   1', 30), ('LOTE', '   2', 12.5)"));
    ControlStock(QStringLiteral("1"), QStringLiteral("LOTE"), QStringLiteral("UN"), saldo);
    EXPECT_DOUBLE_EQ(saldo, 30);
    ControlStock(QString(), QStringLiteral("LOTE"), QStringLiteral("UN"), saldo);
    EXPECT_DOUBLE_EQ(saldo, 42.5);  // every deposit
}

TEST_F(Saldos, StockEnUnidadYEquivalente)
{
    equivalencia(QStringLiteral("LOTE"), QStringLiteral("CJ"), QStringLiteral("UN"), QStringLiteral("7"));
    QString unidad = QStringLiteral("UN");
    double enBase = 0;
    double equiv = -1;
    // enBase is the balance in unidad, 14. equiv divides it by the factor 7 registered for CJ,
    // giving 2. With no equivalent unit, equiv is 0 and enBase is unchanged.
    ObtieneStockxEquiv(QStringLiteral("1"), QStringLiteral("LOTE"), unidad, QStringLiteral("CJ"), enBase, equiv);
    EXPECT_DOUBLE_EQ(enBase, 14);
    EXPECT_DOUBLE_EQ(equiv, 2);
    ObtieneStockxEquiv(QStringLiteral("1"), QStringLiteral("LOTE"), unidad, QString(), enBase, equiv);
    EXPECT_DOUBLE_EQ(enBase, 14);
    EXPECT_DOUBLE_EQ(equiv, 0);
}

// ---- Lots spread for the posting ------------------------------------------------------------------

class Lotes : public Saldos {
protected:
    struct Esperado {
        const char* lote;
        double cantidad;
    };
    // Sizes are asserted first so the loop never indexes past the result. Codes are compared
    // padded to 25 characters, and every unit must be four blanks.
    static void compara(const std::vector<ItemCantidad>& lotes, std::initializer_list<Esperado> esperado)
    {
        ASSERT_EQ(lotes.size(), esperado.size());
        std::size_t i = 0;
        for (const Esperado& e : esperado) {
            EXPECT_EQ(lotes[i].Codigo, ItemCantidad::fijo(QString::fromLatin1(e.lote), 25)) << i;
            EXPECT_EQ(lotes[i].Unidad, QStringLiteral("    ")) << i;
            EXPECT_DOUBLE_EQ(lotes[i].Cantidad, e.cantidad) << i;
            ++i;
        }
    }
};

// The requested quantity is taken lot by lot in lot order, so 6 gives L1 5 and L2 1. Past the
// lots, entries with an empty code follow, and the remainder of 10 lands in the last one. A zero
// or negative request puts it whole on the first lot.
TEST_F(Lotes, RepartePorOrdenDeLote)
{
    // Deposit 1 offers L1 (5 + 100 with a serial), L2 (3) and the lot written as the empty text (2).
    ejecuta(QStringLiteral("DELETE FROM STK_SERIES_Y_LOTES WHERE NROSERIE IS NOT NULL OR NROLOTE = ''"));
    std::vector<ItemCantidad> lotes;
    EXPECT_TRUE(ArticuloTieneLotes(QStringLiteral("LOTE"), QStringLiteral("1"), lotes, 6));
    compara(lotes, {{"L1", 5}, {"L2", 1}});
    EXPECT_TRUE(ArticuloTieneLotes(QStringLiteral("LOTE"), QStringLiteral("1"), lotes, 8));
    compara(lotes, {{"L1", 5}, {"L2", 3}, {"", 0}});
    EXPECT_TRUE(ArticuloTieneLotes(QStringLiteral("LOTE"), QStringLiteral("1"), lotes, 10));
    compara(lotes, {{"L1", 5}, {"L2", 3}, {"", 0}, {"", 2}});
    EXPECT_TRUE(ArticuloTieneLotes(QStringLiteral("LOTE"), QStringLiteral("1"), lotes, 0));
    compara(lotes, {{"L1", 0}});
    EXPECT_TRUE(ArticuloTieneLotes(QStringLiteral("LOTE"), QStringLiteral("1"), lotes, -3));
    compara(lotes, {{"L1", -3}});
}

TEST_F(Lotes, LoteVacioSeOfreceYSaldosNoPositivosNo)
{
    ejecuta(QStringLiteral("DELETE FROM STK_SERIES_Y_LOTES WHERE NROSERIE IS NOT NULL"));
    saldoLote(QStringLiteral("LOTE"), QStringLiteral("   1"), QStringLiteral("L0"), QString(), QStringLiteral("0"));
    saldoLote(QStringLiteral("LOTE"), QStringLiteral("   1"), QStringLiteral("L3"), QString(), QStringLiteral("-2"));
    std::vector<ItemCantidad> lotes;
    EXPECT_TRUE(ArticuloTieneLotes(QStringLiteral("LOTE"), QStringLiteral("1"), lotes, 20));
    // The empty-text lot comes first. Lots at 0 and at -2 are not offered, and 20 splits as 2 + 5
    // + 3 + 0 + 10.
    compara(lotes, {{"", 2}, {"L1", 5}, {"L2", 3}, {"", 0}, {"", 10}});
}

TEST_F(Lotes, DepositoComoCodigoOComoLiteralPreparado)
{
    ejecuta(QStringLiteral("DELETE FROM STK_SERIES_Y_LOTES WHERE NROSERIE IS NOT NULL OR NROLOTE = ''"));
    std::vector<ItemCantidad> lotes;
    // A quoted literal and a blank-padded code both name deposit 2, whose L1 holds 7, so all 4 go
    // to L1. "NULL" and an unknown deposit return false with one empty-coded entry holding the
    // whole quantity.
    EXPECT_TRUE(ArticuloTieneLotes(QStringLiteral("LOTE"), QStringLiteral("'   2'"), lotes, 4));
    compara(lotes, {{"L1", 4}});
    EXPECT_TRUE(ArticuloTieneLotes(QStringLiteral("LOTE"), QStringLiteral(" 2 "), lotes, 4));
    compara(lotes, {{"L1", 4}});
    EXPECT_FALSE(ArticuloTieneLotes(QStringLiteral("LOTE"), QStringLiteral("NULL"), lotes, 4));
    compara(lotes, {{"", 4}});
    EXPECT_FALSE(ArticuloTieneLotes(QStringLiteral("LOTE"), QStringLiteral("9"), lotes, 4));
    compara(lotes, {{"", 4}});
    // A deposit that tries to leave its literal finds nothing and runs nothing else.
    EXPECT_FALSE(ArticuloTieneLotes(QStringLiteral("LOTE"), QStringLiteral("1' OR '1'='1"), lotes, 4));
    // No error dialog appears, so the text was only compared as a value.
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Lotes, ElDelGridNoLeeNada)
{
    std::vector<ItemCantidad> lotes(3);
    lotes[0].Cantidad = 99;
    // This deposit returns false and leaves the vector untouched, keeping its size and quantities.
    EXPECT_FALSE(ArticuloTieneLotes(QStringLiteral("LOTE"), QStringLiteral("eldelgrid"), lotes, 4));
    ASSERT_EQ(lotes.size(), 3u);
    EXPECT_DOUBLE_EQ(lotes[0].Cantidad, 99);
}

TEST_F(Lotes, InsumosDeUnArticulo)
{
    ejecuta(QStringLiteral("INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES "
                           "('PROD', 'HARINA', 'KG', 0.5), ('PROD', 'AGUA', 'LT', 0.25)"));
    std::vector<ItemCantidad> insumos;
    // Without inputs, the result is false with a single entry.
    EXPECT_FALSE(IdArticuloTieneInsumos(QStringLiteral("NADA"), insumos, false));
    ASSERT_EQ(insumos.size(), 1u);

    // The article code is trimmed. With the last argument true, only one entry comes back even
    // though inputs exist.
    EXPECT_TRUE(IdArticuloTieneInsumos(QStringLiteral(" PROD "), insumos, true));
    ASSERT_EQ(insumos.size(), 1u);

    // Inputs come with codes padded to 25 and units padded to 4, followed by a blank entry with
    // quantity 0.
    EXPECT_TRUE(IdArticuloTieneInsumos(QStringLiteral("PROD"), insumos, false));
    ASSERT_EQ(insumos.size(), 3u);
    EXPECT_EQ(insumos[0].Codigo, ItemCantidad::fijo(QStringLiteral("HARINA"), 25));
    EXPECT_EQ(insumos[0].Unidad, QStringLiteral("KG  "));
    EXPECT_DOUBLE_EQ(insumos[0].Cantidad, 0.5);
    EXPECT_EQ(insumos[1].Unidad, QStringLiteral("LT  "));
    EXPECT_EQ(insumos[2].Codigo, QString(25, u' '));
    EXPECT_DOUBLE_EQ(insumos[2].Cantidad, 0);
    // Fixed-width fields are cut to their width.
    EXPECT_EQ(ItemCantidad::fijo(QStringLiteral("UN-CODIGO-DE-MAS-DE-VEINTICINCO"), 25),
              QStringLiteral("UN-CODIGO-DE-MAS-DE-VEINT"));
}

}  // namespace

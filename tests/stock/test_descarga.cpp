// The production input discharge and production orders.
#include "StockFixture.h"

#include "vouchers/ClsCmnCptes.h"

#include <functional>

namespace {

using vouchers::ArgumentosStock;

using stocktest::kCpte;

class Descarga : public stocktest::ConBase {
protected:
    // Product P (cost 50) takes 2 UN of IA and 0.5 UN of IB per unit, and deposit 1 is the
    // default.
    void SetUp() override
    {
        ConBase::SetUp();
        cfg(QStringLiteral("DepositoDefault"), QStringLiteral("1"));
        articulo(QStringLiteral("P"), QStringLiteral("50"));
        articulo(QStringLiteral("IA"), QStringLiteral("3"));
        articulo(QStringLiteral("IB"), QStringLiteral("1"));
        insumo(QStringLiteral("P"), QStringLiteral("IA"), QStringLiteral("UN"), QStringLiteral("2"));
        insumo(QStringLiteral("P"), QStringLiteral("IB"), QStringLiteral("UN"), QStringLiteral("0.5"));
    }
    static void insumo(const QString& art, const QString& ins, const QString& ud, const QString& cant)
    {
        ejecuta(QStringLiteral("INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) "
                               "VALUES ('%1', '%2', '%3', %4)")
                    .arg(art, ins, ud, cant));
    }
    // Writes one lot's balance of an article in a deposit; deposits are given four wide, as the
    // stock rows store them.
    static void saldo(const QString& art, const QString& dep, const QString& lote, const QString& cant)
    {
        ejecuta(QStringLiteral("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, CANTIDAD) VALUES "
                               "('%1', '%2', '%3', %4)")
                    .arg(art, dep, lote, cant));
    }
    // A fresh ClsCmnCptes posts the grid as voucher kCpte of type tc. The arguments are taken by
    // value and returned with the outputs the posting filled, such as HayError and SqlTemp.
    ArgumentosStock corre(const QString& tc, ArgumentosStock a = {})
    {
        vouchers::ClsCmnCptes clase;
        QString fecha = QStringLiteral("15/03/2024");
        clase.ActualizaStock(*grilla, tc, kCpte, QStringLiteral("0"), fecha, a);
        return a;
    }
    // Returns PE rows in insertion order; the column list can be replaced, as the lot test does
    // with DISTINCT IdDeposito.
    QStringList pe(const QString& campos = QStringLiteral("IdComprobante, Secuencia, IdDeposito, IdArticulo, NroLote, "
                                                          "Cantidad, CantidadUd, equiv_udbase"))
    {
        return filas(QStringLiteral("SELECT ") + campos +
                     QStringLiteral(" FROM V_MV_STOCK WHERE TC = 'PE' ORDER BY ID"));
    }
};

// Selling 3 P discharges 3×2 = 6 IA and 3×0.5 = 1.5 IB as negative rows under the first PE number,
// 000100000001X. They go to deposit 1 without a lot, with equivalence 1 since input and line units
// are both UN.
TEST_F(Descarga, InsumosSalenConLaVentaBajoUnPeNumerado)
{
    linea({{0, QStringLiteral("P")}, {5, QStringLiteral("UN")}, {8, QStringLiteral("3")}});
    const ArgumentosStock a = corre(QStringLiteral("FC"));
    ASSERT_FALSE(a.HayError);
    EXPECT_EQ(pe(), (QStringList{
                        QStringLiteral("000100000001X|1|   1|IA|NULL|-6|-6|1"),
                        QStringLiteral("000100000001X|2|   1|IB|NULL|-1,5|-1,5|1"),
                    }));
    // The PE booklet's number is handed to the caller's script.
    EXPECT_TRUE(a.SqlTemp.contains(QStringLiteral("UPDATE V_TA_CPTE SET X_ULTIMO_NRO")));
}

TEST_F(Descarga, LotesDelDepositoDeLaFilaEnOrdenYSinFilasVacias)
{
    struct Caso {
        const char* nombre;
        std::vector<std::pair<const char*, const char*>> lotes;
        QStringList esperado;
    };
    // With IB removed, 5 P need 5×2 = 10 IA. Lots are taken in order until 10 is covered: 4 + 4 +
    // 2 in the first case, and 4 + 6 in the second, where L3 gets no zero row. In the third case
    // the missing 6 goes out without a lot. The 100 in lot OTRO of deposit 1 is never used.
    const Caso casos[] = {
        {"cubren justo",
         {{"L1", "4"}, {"L2", "4"}, {"L3", "5"}},
         {QStringLiteral("IA|L1|-4"), QStringLiteral("IA|L2|-4"), QStringLiteral("IA|L3|-2")}},
        {"el segundo completa",
         {{"L1", "4"}, {"L2", "6"}, {"L3", "5"}},
         {QStringLiteral("IA|L1|-4"), QStringLiteral("IA|L2|-6")}},
        {"faltan lotes", {{"L1", "4"}}, {QStringLiteral("IA|L1|-4"), QStringLiteral("IA|NULL|-6")}},
    };
    ejecuta(QStringLiteral("DELETE FROM V_MA_INSUMOS WHERE IdArticuloInsumo = 'IB'"));
    for (const Caso& c : casos) {
        ejecuta(QStringLiteral("DELETE FROM STK_SERIES_Y_LOTES"));
        ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK"));
        // The lots live in the line's own deposit, 7, not in the run's.
        for (const auto& [l, q] : c.lotes)
            saldo(QStringLiteral("IA"), QStringLiteral("   7"), QString::fromLatin1(l), QString::fromLatin1(q));
        saldo(QStringLiteral("IA"), QStringLiteral("   1"), QStringLiteral("OTRO"), QStringLiteral("100"));
        grilla->setRows(1);
        // Column 6 gives the line deposit 7, stored as "   7".
        linea(
            {{0, QStringLiteral("P")}, {5, QStringLiteral("UN")}, {6, QStringLiteral("7")}, {8, QStringLiteral("5")}});
        ASSERT_FALSE(corre(QStringLiteral("FC")).HayError) << c.nombre;
        EXPECT_EQ(pe(QStringLiteral("IdArticulo, NroLote, Cantidad")), c.esperado) << c.nombre;
        EXPECT_EQ(pe(QStringLiteral("DISTINCT IdDeposito")), QStringList{QStringLiteral("   7")}) << c.nombre;
    }
}

TEST_F(Descarga, InsumoEnOtraUnidadSeConvierteALaDeLaLinea)
{
    ejecuta(QStringLiteral("DELETE FROM V_MA_INSUMOS WHERE IdArticuloInsumo = 'IB'"));
    ejecuta(QStringLiteral("UPDATE V_MA_INSUMOS SET IdUnidadInsumo = 'KG'"));
    // IA's input is now counted in KG, and 1 KG of IA equals 4 UN. 3 P × 2 = 6 KG is kept as
    // Cantidad, and CantidadUd holds 6×4 = 24 in the line's unit UN, both negative, with
    // equivalence 4.
    ejecuta(QStringLiteral("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES "
                           "('IA', 'KG', 'UN', 4)"));
    linea({{0, QStringLiteral("P")}, {5, QStringLiteral("UN")}, {8, QStringLiteral("3")}});
    ASSERT_FALSE(corre(QStringLiteral("FC")).HayError);
    EXPECT_EQ(pe(QStringLiteral("IdArticulo, IdUnidad, IdUnidadBase, Cantidad, CantidadUd, equiv_udbase")),
              QStringList{QStringLiteral("IA|KG|UN|-6|-24|4")});
}

TEST_F(Descarga, ArticuloDeProduccionYTiposExcluidosNoDescargan)
{
    // Three postings of P discharge nothing: type AJN posted as "ajn", DescargaInsumosProduccion
    // set to lower-case "si", and P's PROCEDENCIA padded with spaces. In the last one no PE number
    // is drawn, so SqlTemp stays empty.
    linea({{0, QStringLiteral("P")}, {8, QStringLiteral("3")}});
    tipo("AJN", "STOCK", "S");
    ASSERT_FALSE(corre(QStringLiteral("ajn")).HayError);
    EXPECT_TRUE(pe().isEmpty());
    cfg(QStringLiteral("DescargaInsumosProduccion"), QStringLiteral("si"));
    ASSERT_FALSE(corre(QStringLiteral("FC")).HayError);
    EXPECT_TRUE(pe().isEmpty());
    cfg(QStringLiteral("DescargaInsumosProduccion"), QStringLiteral("NO"));
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET PROCEDENCIA = ' produccion ' WHERE IDARTICULO = 'P'"));
    const ArgumentosStock a = corre(QStringLiteral("FC"));
    EXPECT_TRUE(pe().isEmpty());
    EXPECT_TRUE(a.SqlTemp.isEmpty()) << "no number drawn, none recorded";
}

TEST_F(Descarga, OrdenDeProduccionNumeraTrasLasFilasPreviasYNoDescarga)
{
    // The seeded OP row has no article, so the final query leaves it out; the new rows are
    // numbered above its 7, here 9 and 10.
    ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia) VALUES ('OP', '%1', 7)").arg(kCpte));
    // P, with -1 in column 31, is stored as +2, while IA, without it, is stored as -4. Both take
    // the given deposit 5, written "   5".
    linea({{0, QStringLiteral("P")}, {8, QStringLiteral("2")}, {31, QStringLiteral("-1")}});
    linea({{0, QStringLiteral("IA")}, {8, QStringLiteral("4")}});
    ArgumentosStock a;
    a.IdDeposito = QStringLiteral("5");
    ASSERT_FALSE(corre(QStringLiteral("OP"), a).HayError);
    EXPECT_EQ(filas(QStringLiteral("SELECT Secuencia, IdDeposito, IdArticulo, Cantidad FROM V_MV_STOCK WHERE TC = "
                                   "'OP' AND IdArticulo IS NOT NULL ORDER BY ID")),
              (QStringList{QStringLiteral("9|   5|P|2"), QStringLiteral("10|   5|IA|-4")}));
    EXPECT_TRUE(pe().isEmpty());
}

// Rows take their values from their own data: an input's description is that of the article the
// lookup found (a bar code names its article), a free-text input's is its text, and a zero piece of a
// line without lots takes its own line's quantity, never an earlier line's.
TEST_F(Descarga, CadaFilaTomaSusPropiosDatos)
{
    struct Caso {
        const char* nombre;
        std::function<void()> prepara;
        const char* tc;
        QString consulta;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"insumo por código de barras",
         [] {
             ejecuta(QStringLiteral("DELETE FROM V_MA_INSUMOS"));
             ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET codigobarra = 'CBX1' WHERE IDARTICULO = 'IA'"));
             insumo(QStringLiteral("P"), QStringLiteral("CBX1"), QStringLiteral("UN"), QStringLiteral("2"));
         },
         "FC",
         QStringLiteral("SELECT IdArticulo, Descripcion, Cantidad FROM V_MV_STOCK WHERE TC = 'PE' ORDER BY ID"),
         {QStringLiteral("IA|Articulo IA|-6")}},
        {"insumo de texto libre",
         [] {
             ejecuta(QStringLiteral("DELETE FROM V_MA_INSUMOS"));
             // The input code starts with "*". The row keeps "*" (trimmed) as article and the rest
             // as description, 3×1 = 3.
             insumo(QStringLiteral("P"), QStringLiteral("*Harina fina"), QStringLiteral("UN"), QStringLiteral("1"));
         },
         "FC",
         QStringLiteral("SELECT TRIM(IdArticulo), Descripcion, Cantidad FROM V_MV_STOCK WHERE TC = 'PE'"),
         {QStringLiteral("*|Harina fina|-3")}},
        {"pieza cero de una línea sin lotes",
         [this] {
             // setRows(1) drops the P line the loop added, so only the two IR lines post. IB's
             // lots carry pieces 3 and 0, yet each lot row takes IB's 5, never IA's 7.
             grilla->setRows(1);
             linea({{0, QStringLiteral("IA")}, {8, QStringLiteral("7")}});
             linea({{0, QStringLiteral("IB")},
                    {8, QStringLiteral("5")},
                    {24, QStringLiteral("|L1|L2|")},
                    {25, QStringLiteral("|3|0|")}});
         },
         "IR",
         QStringLiteral("SELECT IdArticulo, NroLote, Cantidad FROM V_MV_STOCK WHERE TC = 'IR' ORDER BY ID"),
         {QStringLiteral("IA|NULL|7"), QStringLiteral("IB|L1|5"), QStringLiteral("IB|L2|5")}},
    };
    // Stock rows and grid are reset per case, but the master rows a case's prepara changes stay
    // for later cases.
    for (const Caso& c : casos) {
        ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK"));
        grilla->setRows(1);
        linea({{0, QStringLiteral("P")}, {5, QStringLiteral("UN")}, {8, QStringLiteral("3")}});
        c.prepara();
        ASSERT_FALSE(corre(QString::fromLatin1(c.tc)).HayError) << c.nombre;
        EXPECT_EQ(filas(c.consulta), c.esperado) << c.nombre;
    }
}

// Statement mode runs nothing, yet a production order's sequences are reserved when drawn: two runs
// whose texts have not run yet, and a direct run after them, never share one.
TEST_F(Descarga, OrdenEnModoSentenciasReservaSusSecuencias)
{
    // The statement runs get 9, 10 and 12, 13 and the direct run gets 15, 16, so no sequence is
    // shared though the texts run last. The direct run's rows are inserted first, hence the ID
    // order 15, 16, 9, 10, 12, 13.
    ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia) VALUES ('OP', '%1', 7)").arg(kCpte));
    linea({{0, QStringLiteral("P")}, {8, QStringLiteral("2")}, {31, QStringLiteral("-1")}});
    linea({{0, QStringLiteral("IA")}, {8, QStringLiteral("4")}});
    QStringList textos;
    for (int i = 0; i < 2; ++i) {
        ArgumentosStock a;
        a.GeneraSentenciaSQL = true;
        a = corre(QStringLiteral("OP"), a);
        ASSERT_FALSE(a.HayError);
        textos << a.SqlTemp;
    }
    ASSERT_FALSE(corre(QStringLiteral("OP")).HayError);
    // The texts run only after all three postings, each in its own transaction.
    for (const QString& t : textos) ejecutaTexto(t);
    EXPECT_EQ(filas(QStringLiteral("SELECT Secuencia FROM V_MV_STOCK WHERE TC = 'OP' AND IdArticulo IS NOT NULL "
                                   "ORDER BY ID")),
              (QStringList{QStringLiteral("15"), QStringLiteral("16"), QStringLiteral("9"), QStringLiteral("10"),
                           QStringLiteral("12"), QStringLiteral("13")}));
}

}  // namespace

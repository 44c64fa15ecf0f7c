// The voucher class forwards its lot, serial and stock methods to the services installed at start-up.
#include "LotsFixture.h"
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/ServiciosLotes.h"

#include "platform/controls/FlexGrid.h"
#include "support/ErrorNumber.h"

namespace {

class Clase : public lotstest::ConBase {};

TEST_F(Clase, ReenviaALosServiciosInstalados)
{
    vouchers::ClsCmnCptes c;
    std::vector<QString> items;
    // A two-entry list split this way yields three items, so the count and the position passed to
    // ExtraeSerieLote are checked as separate rules.
    c.DescomponeSerieLote(QStringLiteral("|A|B|"), items);
    EXPECT_EQ(items.size(), 3u);
    EXPECT_EQ(c.ExtraeSerieLote(QStringLiteral("|A|B|"), 2), QStringLiteral("B"));
    EXPECT_EQ(c.Cuenta_Series_Lotes(QStringLiteral("|S1|S2|"), QString(), false), 2);
    // The search gives the entry's position and matches "b" to "B", so case is ignored.
    EXPECT_EQ(c.Busca_Lotes_Series(QStringLiteral("|A|B|"), QStringLiteral("b")), 2);

    articulo(QStringLiteral("A1"), QStringLiteral("UN"), false, true);
    // The balance is stored under the padded deposit code "   1" while the call passes "1", so the
    // forwarded lookup has to match both writings.
    saldoLote(QStringLiteral("A1"), QStringLiteral("   1"), QStringLiteral("L1"), QString(), QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(c.ObtieneStockLOTE(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("L1")), 5);
}

TEST_F(Clase, SinServiciosInstaladosAvisa)
{
    vouchers::FijaServiciosLotes(nullptr);
    vouchers::ClsCmnCptes c;
    // With no services installed, a forwarded call raises error number 91.
    EXPECT_EQ(testsupport::errorNumberOf([&] { c.StrSerieLote(QStringLiteral("|A|")); }), 91);
}

TEST_F(Clase, CuentaLotesEnGrillaJuntaLasListasDelArticulo)
{
    ctl::FlexGrid grilla;
    grilla.setCols(30);
    grilla.setRows(5);
    // Columns 0, 24 and 25 of the voucher grid hold the article, its lots and their quantities.
    const auto fila = [&](int f, const char* art, const char* lotes, const char* series) {
        grilla.setTextMatrix(f, 0, QString::fromLatin1(art));
        grilla.setTextMatrix(f, 24, QString::fromLatin1(lotes));
        grilla.setTextMatrix(f, 25, QString::fromLatin1(series));
    };
    fila(1, "A1", "|A|B|", "|1|2|");
    fila(2, "B2", "|X|", "|9|");
    // Row "a1" joins the result, so the article comparison ignores case; row 4 adds nothing as its
    // lists are empty.
    fila(3, "a1", "|C|", "|3|");
    fila(4, "A1", "", "");
    // Both outputs start with text so the checks show the call overwrites them rather than
    // appending.
    QString lotes = QStringLiteral("antes");
    QString cantidades = QStringLiteral("antes");
    vouchers::ClsCmnCptes().CuentaLotesEnGrilla(grilla, QStringLiteral("A1"), lotes, cantidades);
    EXPECT_EQ(lotes, QStringLiteral("|A|B|C|"));
    EXPECT_EQ(cantidades, QStringLiteral("|1|2|3|"));
    // An article on no row clears both outputs.
    vouchers::ClsCmnCptes().CuentaLotesEnGrilla(grilla, QStringLiteral("Z"), lotes, cantidades);
    EXPECT_TRUE(lotes.isEmpty());
    EXPECT_TRUE(cantidades.isEmpty());
}

}  // namespace

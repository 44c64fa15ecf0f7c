// Voucher signs, the "spnl" check and automatic lots.
#include "StockFixture.h"

#include "stock/Signos.h"
#include "vouchers/ClsCmnCptes.h"

namespace {

using stocktest::ConBase;

class Signos : public ConBase {};

// Stock mode (second and third arguments false): the sign comes from the voucher row's ES field,
// or, when ES is empty, from which code list the code belongs to; a code in neither list gets 1.
TEST_F(Signos, SignoEnModoStockPorESYPorLista)
{
    tipo("NC", "VENTAS", "");
    tipo("TK", "VENTAS", "");
    tipo("VS", "STOCK", "S");
    // Clearing ES on FC and IR makes their sign fall to the code lists, as the first two cases
    // check.
    ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET ES = NULL WHERE CODIGO IN ('FC', 'IR')"));
    struct Caso {
        const char* tc;
        short signo;
    };
    const Caso casos[] = {
        {"FC", -1},  // ES empty: from the list of exits
        {"IR", 1},   // ES empty: from the list of entries
        {"NC", 1},   // list of entries
        {"TK", 1},   // in neither list
        {"VS", -1},  // ES "S"
        {"FCC", 1},  // ES "E"
        {"fc", -1},  // letter case ignored
        {"OP", 1},
    };
    // Streaming the code into the expectation names the failing case in the message.
    for (const Caso& c : casos)
        EXPECT_EQ(stock::ObtieneSignoComprobante(QString::fromLatin1(c.tc), false, false), c.signo) << c.tc;
}

// With the second argument true, the sign follows the book: credit notes give -1 even when the
// code is not on file, and ND turns to -1 only with the third argument true.
TEST_F(Signos, SignoDelLibroIva)
{
    tipo("NC", "VENTAS", "");
    tipo("ND", "VENTAS", "");
    tipo("NCC", "COMPRAS", "");
    tipo("AJV", "Ventas", "");
    // AJV has a mixed-case type and a DebeHaber of 'H', and still gives -1.
    ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET DebeHaber = 'H' WHERE CODIGO = 'AJV'"));
    EXPECT_EQ(stock::ObtieneSignoComprobante(QStringLiteral("nc"), true, false), -1);
    EXPECT_EQ(stock::ObtieneSignoComprobante(QStringLiteral("ENC"), true, false), -1);  // not even on file
    EXPECT_EQ(stock::ObtieneSignoComprobante(QStringLiteral("ND"), true, true), -1);
    EXPECT_EQ(stock::ObtieneSignoComprobante(QStringLiteral("ND"), true, false), 1);
    EXPECT_EQ(stock::ObtieneSignoComprobante(QStringLiteral("NCC"), true, false), -1);
    // Once the row's Signo is 1, NCC's sign goes from -1 to 1, so that field is read in this mode.
    ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET Signo = 1 WHERE CODIGO = 'NCC'"));
    EXPECT_EQ(stock::ObtieneSignoComprobante(QStringLiteral("NCC"), true, false), 1);
    EXPECT_EQ(stock::ObtieneSignoComprobante(QStringLiteral("AJV"), true, false), -1);
}

TEST_F(Signos, TipoInexistenteAvisaYDevuelveCero)
{
    // The warning about the unknown code takes this scripted OK; the call then returns 0.
    dialogos->answer(ui::vbOK);
    EXPECT_EQ(stock::ObtieneSignoComprobante(QStringLiteral("ZZ"), false, false), 0);
    EXPECT_TRUE(dialogos->shown().back().prompt.contains(QStringLiteral("no existe en la tabla de comprobantes")));
}

// On an empty table the lot is "1". Only lots right-aligned to 25 characters count: of 7, 41 and
// 100 the largest is 100, giving 101, while the unpadded '9000' is passed over.
TEST_F(Signos, LoteAutomaticoTomaElMayorAlineadoEIgnoraLosTipeados)
{
    EXPECT_EQ(stock::ObtieneLoteAutomatico(), QStringLiteral("1"));
    for (const char* lote : {"7", "41", "100"})
        ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, NroLote) VALUES ('IR', '000100000001X', "
                               "'%1')")
                    .arg(QString::fromLatin1(lote).rightJustified(25, u' ')));
    ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, NroLote) VALUES ('IR', '000100000001X', "
                           "'9000')"));
    // Obtaining does not reserve: the next reservation still returns 101.
    EXPECT_EQ(stock::ObtieneLoteAutomatico(), QStringLiteral("101"));
    // A lot drawn is reserved: the next drawing goes past it even before any row carries it.
    EXPECT_EQ(stock::ReservaLoteAutomatico(), QStringLiteral("101"));
    EXPECT_EQ(stock::ReservaLoteAutomatico(), QStringLiteral("102"));
    EXPECT_EQ(stock::ObtieneLoteAutomatico(), QStringLiteral("103"));
}

TEST_F(Signos, TieneSpnlPorTipoEIdentidadDeOrigen)
{
    // An spnl row is found through its origin's type and identity, and both must match.
    ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, TC_Origen, IdComprobante_Origen) VALUES "
                           "('spnl', '000100000009X', 'OP', '000100000001X')"));
    EXPECT_TRUE(stock::TieneSPNL(QStringLiteral("OP"), QStringLiteral("000100000001X")));
    EXPECT_FALSE(stock::TieneSPNL(QStringLiteral("OP"), QStringLiteral("000100000002X")));
    EXPECT_FALSE(stock::TieneSPNL(QStringLiteral("FC"), QStringLiteral("000100000001X")));
    // A quote in the identity is a value, not statement text.
    EXPECT_FALSE(stock::TieneSPNL(QStringLiteral("OP"), QStringLiteral("x' OR '1'='1")));
}

TEST_F(Signos, LaClaseLlegaALosServiciosInstalados)
{
    vouchers::ClsCmnCptes c;
    // The class's one-argument method gives FC the same -1 as stock mode above.
    EXPECT_EQ(c.ObtieneSignoComprobante(QStringLiteral("FC")), -1);
    EXPECT_EQ(c.ObtieneLoteAutomatico(), QStringLiteral("1"));
}

}  // namespace

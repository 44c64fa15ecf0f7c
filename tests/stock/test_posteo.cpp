// The posting run on the embedded database: rows per piece, both modes, transfers, production
// orders, the discharge, the cost entry, and a run that fails part-way leaving nothing.
#include "StockFixture.h"

#include "stock/Posteo.h"
#include "vouchers/ClsCmnCptes.h"

#include <QRegularExpression>
#include <QTimer>

namespace {

using stocktest::ConBase;
using vouchers::ArgumentosStock;

using stocktest::kCpte;
// Date handed to every run; corre copies it into a local because the run takes it by non-const
// reference.
const QString kFecha = QStringLiteral("15/03/2024");

// Fixture with default deposit 1 and default motive 2 in the configuration, plus articles A1 and
// B2; the rows below show those defaults padded, as '   1' and '   2'.
class Posteo : public ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        cfg(QStringLiteral("DepositoDefault"), QStringLiteral("1"));
        cfg(QStringLiteral("MotivoStockDefault"), QStringLiteral("2"));
        articulo(QStringLiteral("A1"), QStringLiteral("10"), QStringLiteral("1.1.01"));
        articulo(QStringLiteral("B2"), QStringLiteral("4"), QStringLiteral("1.1.02"));
    }
    // Runs ActualizaStock on the fixture grid for voucher kCpte and returns the arguments after
    // the run, since the run writes back into them. That includes HayError, the literal deposit
    // and motive, SqlTemp in statement mode, and LoteFijo.
    ArgumentosStock corre(const QString& tc, ArgumentosStock a = {}, const QString& complemento = QStringLiteral("0"))
    {
        vouchers::ClsCmnCptes clase;
        QString fecha = kFecha;
        clase.ActualizaStock(*grilla, tc, kCpte, complemento, fecha, a);
        return a;
    }
    // Movement rows in insertion order, with each row's fields joined by '|' as the expectations
    // write them.
    QStringList movimientos(
        const QString& campos = QStringLiteral("TC, Secuencia, IdDeposito, IdArticulo, NroLote, NroSerie, Cantidad"))
    {
        return filas(QStringLiteral("SELECT ") + campos + QStringLiteral(" FROM V_MV_STOCK ORDER BY ID"));
    }
};

// Pads on the left to 25 characters, the width that lots and serials come back with in some rows;
// for example "42" becomes 23 spaces followed by 42.
QString lote(const char* t) { return QString::fromLatin1(t).rightJustified(25, u' '); }

TEST_F(Posteo, VentaDeDosLineasEscribeUnaFilaPorLineaConSignoDeSalida)
{
    linea({{0, QStringLiteral("A1")},
           {1, QStringLiteral("Tornillo")},
           {5, QStringLiteral("UN")},
           {8, QStringLiteral("3")}});
    // Column 6 gives the line its own deposit, written padded as '   7'. The first line has none
    // and takes the default '   1'. FC, an exit, writes negative quantities.
    linea({{0, QStringLiteral("B2")}, {8, QStringLiteral("2")}, {6, QStringLiteral("7")}});
    const ArgumentosStock a = corre(QStringLiteral("FC"));
    EXPECT_FALSE(a.HayError);
    EXPECT_EQ(movimientos(), (QStringList{
                                 QStringLiteral("FC|1|   1|A1|NULL|NULL|-3"),
                                 QStringLiteral("FC|2|   7|B2|NULL|NULL|-2"),
                             }));
    // Arguments come back in their literal forms.
    EXPECT_EQ(a.IdDeposito, QStringLiteral("'   1'"));
    // The motive comes back padded but without quotes, unlike the deposit above.
    EXPECT_EQ(a.IdMotivoStock, QStringLiteral("   2"));
}

QString lote(const char* t);

TEST_F(Posteo, ModoDirectoYModoSentenciasDanLasMismasFilas)
{
    // Rebuilds the same two lines from an empty grid, so both modes start from identical input.
    const auto carga = [this] {
        grilla->setRows(1);
        // With column 22 at -1, the three serials split quantity 5 into three rows of 1, one row
        // per serial.
        linea({{0, QStringLiteral("A1")},
               {8, QStringLiteral("5")},
               {22, QStringLiteral("-1")},
               {25, QStringLiteral("|S1|S2|S3|")}});
        linea({{0, QStringLiteral("B2")},
               {8, QStringLiteral("4")},
               {23, QStringLiteral("-1")},
               {24, QStringLiteral("|L1|L2|")},
               {25, QStringLiteral("|1|3|")}});
    };
    carga();
    EXPECT_FALSE(corre(QStringLiteral("IR")).HayError);
    const QStringList directo = movimientos();
    // The direct run's rows are removed so that the statement run starts from an empty table.
    ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK"));
    carga();
    ArgumentosStock a;
    a.GeneraSentenciaSQL = true;
    a = corre(QStringLiteral("IR"), a);
    EXPECT_FALSE(a.HayError);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK")), 0) << "statement mode runs nothing";
    EXPECT_TRUE(a.SqlTemp.startsWith(u'\r'));
    // Running the collected text must give exactly the rows the direct run wrote.
    ejecutaTexto(a.SqlTemp);
    EXPECT_EQ(movimientos(), directo);
    EXPECT_EQ(directo, (QStringList{
                           QStringLiteral("IR|1|   1|A1|NULL|S1|1"),
                           QStringLiteral("IR|2|   1|A1|NULL|S2|1"),
                           QStringLiteral("IR|3|   1|A1|NULL|S3|1"),
                           // Entry layout: column 25 lists serials beside the lots.
                           QStringLiteral("IR|4|   1|B2|L1|") + lote("1") + QStringLiteral("|4"),
                           QStringLiteral("IR|5|   1|B2|L2|") + lote("3") + QStringLiteral("|3"),
                       }));
}

TEST_F(Posteo, TransferenciaSaleDelOrigenYEntraAlDestinoConSuPropioOrigen)
{
    linea({{0, QStringLiteral("A1")}, {8, QStringLiteral("2")}, {6, QStringLiteral("A")}});
    linea({{0, QStringLiteral("B2")}, {8, QStringLiteral("1")}});
    ArgumentosStock a;
    a.IdDeposito = QStringLiteral("B");
    a.IdDepositoDestino = QStringLiteral("C");
    a.EsTransferencia = true;
    a = corre(QStringLiteral("TR"), a);
    EXPECT_FALSE(a.HayError);
    // Each entry row names the deposit its own line left from.
    EXPECT_EQ(movimientos(QStringLiteral("Secuencia, IdDeposito, IDDEPOSITO_DESTINO, IdArticulo, Cantidad")),
              (QStringList{
                  QStringLiteral("1|A|C|A1|-2"),
                  QStringLiteral("2|B|C|B2|-1"),
                  QStringLiteral("3|C|A|A1|2"),
                  QStringLiteral("4|C|B|B2|1"),
              }));
}

TEST_F(Posteo, PiezasDeSalidaPorLoteYPiezaCeroSinFila)
{
    // Column 25 splits quantity 5 across lots L1, L2 and L3 as 2, 3 and 0; the zero piece writes
    // no row.
    linea({{0, QStringLiteral("A1")},
           {8, QStringLiteral("5")},
           {24, QStringLiteral("|L1|L2|L3|")},
           {25, QStringLiteral("|2|3|0|")}});
    EXPECT_FALSE(corre(QStringLiteral("FC")).HayError);
    EXPECT_EQ(movimientos(), (QStringList{
                                 QStringLiteral("FC|1|   1|A1|L1|NULL|-2"),
                                 QStringLiteral("FC|2|   1|A1|L2|NULL|-3"),
                             }));
    EXPECT_EQ(grilla->TextMatrix(1, 64), QStringLiteral("0")) << "a blank size switch is set to 0";
}

TEST_F(Posteo, EntradaSinListasNoAgregaPiezasFantasma)
{
    // A line of 3 units with one lot listed: one row, never a second piece past the list's end.
    linea({{0, QStringLiteral("A1")}, {8, QStringLiteral("3")}, {24, QStringLiteral("|L9|")}});
    EXPECT_FALSE(corre(QStringLiteral("IR")).HayError);
    EXPECT_EQ(movimientos(), QStringList{QStringLiteral("IR|1|   1|A1|L9|NULL|3")});
}

// An incoming line without sizes or serials takes no more pieces than its quantity, nor one past
// the end of its lists, whether or not the article asks for lots.
TEST_F(Posteo, EntradaNoTomaMasPiezasQueSuCantidadNiQueSusLotes)
{
    struct Caso {
        int cantidad;
        int lotes;
        QStringList esperado;  // lot|quantity per row
    };
    // There are as many rows as lots but never more than the quantity, and one NULL-lot row when
    // there are no lots. The first lot carries the line's quantity and lot i after it carries i.
    // For example, quantity 3 with 2 lots gives L1|3 and L2|2.
    const Caso casos[] = {
        {1, 0, {QStringLiteral("NULL|1")}},
        {1, 1, {QStringLiteral("L1|1")}},
        {1, 2, {QStringLiteral("L1|1")}},
        {2, 1, {QStringLiteral("L1|2")}},
        {2, 2, {QStringLiteral("L1|2"), QStringLiteral("L2|2")}},
        {2, 3, {QStringLiteral("L1|2"), QStringLiteral("L2|2")}},
        {3, 2, {QStringLiteral("L1|3"), QStringLiteral("L2|2")}},
        {3, 3, {QStringLiteral("L1|3"), QStringLiteral("L2|2"), QStringLiteral("L3|3")}},
        {3, 4, {QStringLiteral("L1|3"), QStringLiteral("L2|2"), QStringLiteral("L3|3")}},
    };
    // Column 23 at -1 or left empty must not change the result.
    for (const bool pideLote : {true, false}) {
        for (const Caso& c : casos) {
            // Each case starts with no movements and only the header row in the grid.
            ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK"));
            grilla->setRows(1);
            // Column 25 gives the quantity of every lot after the first (distinct, so each is a piece).
            QString lotes;
            QString cantidades;
            for (int i = 1; i <= c.lotes; ++i) {
                lotes += QStringLiteral("|L%1").arg(i);
                cantidades += QStringLiteral("|%1").arg(i);
            }
            // Closing bars are added only when there is a lot, so zero lots leave both cells
            // empty; two lots give |L1|L2| and |1|2|.
            if (c.lotes > 0) {
                lotes += u'|';
                cantidades += u'|';
            }
            linea({{0, QStringLiteral("A1")},
                   {8, QString::number(c.cantidad)},
                   {23, pideLote ? QStringLiteral("-1") : QString()},
                   {24, lotes},
                   {25, cantidades}});
            ASSERT_FALSE(corre(QStringLiteral("IR")).HayError);
            EXPECT_EQ(movimientos(QStringLiteral("TRIM(NroLote), Cantidad")), c.esperado)
                << "quantity " << c.cantidad << ", lots " << c.lotes << ", asks for lots " << pideLote;
        }
    }
}

// A transfer's entry mirrors its exit piece by piece, also when a line's lots split it into more
// pieces than its quantity.
TEST_F(Posteo, TransferenciaEntraCadaLoteQueSale)
{
    linea({{0, QStringLiteral("A1")},
           {8, QStringLiteral("1")},
           {23, QStringLiteral("-1")},
           {24, QStringLiteral("|L1|L2|")},
           {25, QStringLiteral("|0,5|0,5|")}});
    ArgumentosStock a;
    a.IdDeposito = QStringLiteral("B");
    a.IdDepositoDestino = QStringLiteral("C");
    a.EsTransferencia = true;
    ASSERT_FALSE(corre(QStringLiteral("TR"), a).HayError);
    // Quantities are scaled by 10 and cast so that halves compare as integers: each 0,5 appears as
    // -5 leaving B and as 5 entering C.
    EXPECT_EQ(movimientos(QStringLiteral("TRIM(IdDeposito), TRIM(NroLote), CAST(Cantidad * 10 AS INTEGER)")),
              (QStringList{QStringLiteral("B|L1|-5"), QStringLiteral("B|L2|-5"), QStringLiteral("C|L1|5"),
                           QStringLiteral("C|L2|5")}));
}

// A perishable line keeps its lot in column 24; written as a list it is read as one.
TEST_F(Posteo, LoteDePerecederoEscritoComoListaSeLeeComoLista)
{
    // The bare lot and three list spellings, one with surrounding spaces, must each give a single
    // L7 row with the line's quantity 2.
    const char* celdas[] = {"L7", "|L7", "|L7|", " |L7| "};
    for (const char* celda : celdas) {
        ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK"));
        grilla->setRows(1);
        linea({{0, QStringLiteral("A1")},
               {8, QStringLiteral("2")},
               {49, QStringLiteral("-1")},
               {24, QString::fromLatin1(celda)}});
        ASSERT_FALSE(corre(QStringLiteral("IR")).HayError);
        EXPECT_EQ(movimientos(QStringLiteral("TRIM(NroLote), Cantidad")), QStringList{QStringLiteral("L7|2")}) << celda;
    }
}

TEST_F(Posteo, LotesYSeriesDeUnaPiezaNoPasanALaSiguiente)
{
    // Exit pieces: the second item has no serial of its own and must not keep the first one's.
    linea({{0, QStringLiteral("A1")},
           {8, QStringLiteral("2")},
           {24, QStringLiteral("|L1") + QChar(0xFF) + QStringLiteral("S1|L2|")},
           {25, QStringLiteral("|1|1|")}});
    EXPECT_FALSE(corre(QStringLiteral("FC")).HayError);
    EXPECT_EQ(movimientos(), (QStringList{
                                 QStringLiteral("FC|1|   1|A1|L1|S1|-1"),
                                 QStringLiteral("FC|2|   1|A1|L2|NULL|-1"),
                             }));
}

TEST_F(Posteo, LoteAutomaticoEnEntradasYNuncaEnSalidas)
{
    // With automatic entry lots enabled, the run takes the number after the stored lot and
    // overwrites the caller's LoteFijo.
    cfg(QStringLiteral("AsignacionAutomaticaDeLoteING"), QStringLiteral("SI"));
    // Seeds lot 41, padded to 25 characters like the stored lots, so the run's lot must be 42.
    ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, NroLote) VALUES ('IR', '000100000001X', '%1')")
                .arg(lote("41")));
    linea({{0, QStringLiteral("A1")}, {8, QStringLiteral("2")}});
    ArgumentosStock a;
    a.LoteFijo = QStringLiteral("DEL-USUARIO");
    a = corre(QStringLiteral("IR"), a);
    EXPECT_FALSE(a.HayError);
    EXPECT_EQ(a.LoteFijo, QStringLiteral("42"));
    EXPECT_EQ(
        filas(QStringLiteral("SELECT NroLote FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = '%1'").arg(kCpte)),
        QStringList{lote("42")});
    // An exit run leaves LoteFijo as the caller set it.
    ArgumentosStock salida;
    salida.LoteFijo = QStringLiteral("X");
    EXPECT_EQ(corre(QStringLiteral("FC"), salida).LoteFijo, QStringLiteral("X"));
}

TEST_F(Posteo, DepositoDeLaGrillaVacioTomaElDefectoYSinDefectoSeRechaza)
{
    linea({{0, QStringLiteral("A1")}, {8, QStringLiteral("1")}});
    ArgumentosStock a;
    // The marker asks for each line's deposit from the grid; this line has none, so the default 1
    // is written.
    a.IdDeposito = QStringLiteral("ELDELGRID");
    EXPECT_FALSE(corre(QStringLiteral("FC"), a).HayError);
    EXPECT_EQ(movimientos(QStringLiteral("IdDeposito")), QStringList{QStringLiteral("   1")});
    ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK"));
    // Blanking the default makes the same run fail with a dialog about the default deposit and
    // write no row; the queued OK answers that dialog.
    cfg(QStringLiteral("DepositoDefault"), QStringLiteral(" "));
    dialogos->answer(ui::vbOK);
    a = ArgumentosStock{};
    a.IdDeposito = QStringLiteral("ELDELGRID");
    EXPECT_TRUE(corre(QStringLiteral("FC"), a).HayError);
    EXPECT_TRUE(dialogos->shown().back().prompt.contains(QStringLiteral("depósito por defecto")));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK")), 0);
}

// A production order whose deposit is each line's own: both passes write the line's deposit (the
// default one for a line without it), never the marker.
TEST_F(Posteo, OrdenDeProduccionConDepositoDeLaGrilla)
{
    for (const bool sentencias : {false, true}) {
        ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK"));
        grilla->setRows(1);
        linea({{0, QStringLiteral("A1")},
               {8, QStringLiteral("2")},
               {6, QStringLiteral("5")},
               {31, QStringLiteral("-1")}});
        linea({{0, QStringLiteral("B2")}, {8, QStringLiteral("4")}, {6, QStringLiteral("7")}});
        linea({{0, QStringLiteral("A1")}, {8, QStringLiteral("1")}});
        ArgumentosStock a;
        a.IdDeposito = QStringLiteral("ELDELGRID");
        a.GeneraSentenciaSQL = sentencias;
        a = corre(QStringLiteral("OP"), a);
        ASSERT_FALSE(a.HayError) << sentencias;
        // In statement mode the rows exist only after the collected text runs.
        if (sentencias) ejecutaTexto(a.SqlTemp);
        EXPECT_EQ(
            filas(QStringLiteral("SELECT IdDeposito, IdArticulo, Cantidad FROM V_MV_STOCK WHERE TC = 'OP' AND "
                                 "IdArticulo IS NOT NULL ORDER BY Secuencia")),
            (QStringList{QStringLiteral("   5|A1|2"), QStringLiteral("   7|B2|-4"), QStringLiteral("   1|A1|-1")}))
            << sentencias;
    }
}

TEST_F(Posteo, SinUnidadDeNegocioNoEscribeNada)
{
    // A business unit made of blanks stops the run before any write, with a dialog titled
    // Atencion!.
    sesion::session().gUnegocio = QStringLiteral("  ");
    linea({{0, QStringLiteral("A1")}, {8, QStringLiteral("1")}});
    dialogos->answer(ui::vbOK);
    EXPECT_TRUE(corre(QStringLiteral("FC")).HayError);
    EXPECT_EQ(dialogos->shown().back().title, QStringLiteral("Atencion!"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK")), 0);
}

TEST_F(Posteo, ComillasEnLotesSeriesYUsuarioSonValores)
{
    // Quotes in the cashbox, article, description, lots and vendor must reach the table as data.
    // The expected rows keep them in the article, lots and vendor. The description and cashbox
    // come back without the quote, and the cashbox is padded to '  12'.
    sesion::session().gCaja = QStringLiteral("1'2");
    linea({{0, QStringLiteral("A'1")},
           {1, QStringLiteral("D'esc")},
           {8, QStringLiteral("2")},
           {24, QStringLiteral("|L'1|O'R 1=1 --|")},
           {25, QStringLiteral("|1|1|")}});
    ArgumentosStock a;
    a.IdVendedor = QStringLiteral("V'1");
    EXPECT_FALSE(corre(QStringLiteral("FC"), a).HayError);
    EXPECT_EQ(movimientos(QStringLiteral("IdArticulo, Descripcion, NroLote, IdVendedor, IdCaja")),
              (QStringList{
                  QStringLiteral("A'1|Desc|L'1|V'1|  12"),
                  QStringLiteral("A'1|Desc|O'R 1=1 --|V'1|  12"),
              }));
}

TEST_F(Posteo, CantidadConLetrasNoEscribeNada)
{
    // A quantity that is not a number writes nothing, yet the run does not report an error.
    linea({{0, QStringLiteral("A1")}, {8, QStringLiteral("abc")}});
    EXPECT_FALSE(corre(QStringLiteral("FC")).HayError);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK")), 0);
}

TEST_F(Posteo, ComplementoVacioEsNull)
{
    linea({{0, QStringLiteral("A1")}, {8, QStringLiteral("1")}});
    // An empty complement is written as NULL rather than as an empty string.
    EXPECT_FALSE(corre(QStringLiteral("FC"), {}, QString()).HayError);
    EXPECT_EQ(movimientos(QStringLiteral("IdComplemento")), QStringList{QStringLiteral("NULL")});
}

TEST_F(Posteo, UnaSegundaCorridaMientrasLaPrimeraCedeSeRechaza)
{
    linea({{0, QStringLiteral("A1")}, {8, QStringLiteral("1")}});
    // Once the run has begun (its counters' lock is its first statement) a second save is queued;
    // the display lets it in at the first row.
    ArgumentosStock segunda;
    bool armado = false;
    bool llego = false;
    // The hook only watches statements and never injects an error. On the first statement that
    // touches STK_NUMERADORES, it queues a second run with a zero timer.
    db::gDB().gCnn.setFaultHook([&](const QString& sql) -> std::optional<ado::Error> {
        if (!armado && sql.contains(QStringLiteral("STK_NUMERADORES"))) {
            armado = true;
            // Captures by reference; segunda and llego are read after the first run returns.
            QTimer::singleShot(0, [&] {
                segunda = corre(QStringLiteral("FC"));
                llego = true;
            });
        }
        return std::nullopt;
    });
    dialogos->answer(ui::vbOK);
    ArgumentosStock a;
    a.MuestraCartel = true;
    EXPECT_FALSE(corre(QStringLiteral("FC"), a).HayError);
    db::gDB().gCnn.setFaultHook({});
    // The second run did arrive and was refused with the dialog, and the first run's single row is
    // all that was written.
    ASSERT_TRUE(llego);
    EXPECT_TRUE(segunda.HayError);
    EXPECT_TRUE(dialogos->shown().back().prompt.contains(QStringLiteral("Ya se está grabando")));
    EXPECT_EQ(movimientos(), QStringList{QStringLiteral("FC|1|   1|A1|NULL|NULL|-1")});
    // Once the first one ends, the next one runs.
    EXPECT_FALSE(corre(QStringLiteral("FC")).HayError);
}

TEST_F(Posteo, FechaDeRecepcionDeLaOrdenDeCompraEnAmbosModos)
{
    // In statement mode the update joins the caller's text, so it is kept only when the voucher is.
    for (const bool sentencias : {false, true}) {
        // Each mode starts with one purchase order 0001-00000050-A without a reception date, which
        // the voucher names as its origin 000100000050A.
        ejecuta(QStringLiteral("DELETE FROM C_MV_CPTE"));
        ejecuta(QStringLiteral("INSERT INTO C_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
                               "('OC', '0001', '00000050', 'A', 'PRO0001', '2024-03-01', 10)"));
        grilla->setRows(1);
        linea({{0, QStringLiteral("A1")}, {8, QStringLiteral("1")}});
        ArgumentosStock a;
        a.tcOrigen = QStringLiteral("OC");
        a.ComprobanteOrigen = QStringLiteral("000100000050A");
        a.GeneraSentenciaSQL = sentencias;
        a = corre(QStringLiteral("FCC"), a);
        ASSERT_FALSE(a.HayError) << sentencias;
        const QString consulta = QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTE WHERE FechaRecepcion IS NOT NULL");
        // The direct run sets the date at once; statement mode sets nothing until its text runs.
        EXPECT_EQ(cuenta(consulta), sentencias ? 0 : 1) << sentencias;
        if (!sentencias) continue;
        EXPECT_TRUE(a.SqlTemp.contains(
            QStringLiteral("if exists(select * from c_mv_cpte  with(nolock)  where TC='OC' and "
                           "IDCOMPROBANTE='000100000050A' and fecharecepcion is null)  UPDATE c_mv_cpte set "
                           "FechaRecepcion='15/03/2024' where TC='OC' and IDCOMPROBANTE='000100000050A'")))
            << a.SqlTemp.toStdString();
        ejecutaTexto(a.SqlTemp);
        EXPECT_EQ(cuenta(consulta), 1);
    }
}

// ---- Whole or nothing -------------------------------------------------------------------------

class Falla : public Posteo {
protected:
    // All articles are marked COMPRA and A1 consumes 2 units of B2 as an input. The two lines, A1
    // split into lots L1 and L2 plus B2, make the run write three voucher rows and one input row.
    void SetUp() override
    {
        Posteo::SetUp();
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET PROCEDENCIA = 'COMPRA'"));
        ejecuta(QStringLiteral("INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) "
                               "VALUES ('A1', 'B2', 'UN', 2)"));
        linea({{0, QStringLiteral("A1")},
               {8, QStringLiteral("2")},
               {24, QStringLiteral("|L1|L2|")},
               {25, QStringLiteral("|1|1|")}});
        linea({{0, QStringLiteral("B2")}, {8, QStringLiteral("1")}});
    }
    // Every statement the run sends, in order.
    QStringList enviadas()
    {
        QStringList textos;
        // The hook records each text and returns no error, so this run succeeds while listing its
        // statements.
        db::gDB().gCnn.setFaultHook([&textos](const QString& t) -> std::optional<ado::Error> {
            textos << t;
            return std::nullopt;
        });
        corre(QStringLiteral("FC"));
        db::gDB().gCnn.setFaultHook({});
        return textos;
    }
};

TEST_F(Falla, UnaSentenciaRechazadaEnCualquierPuntoNoDejaNada)
{
    // Counts rows before and after a clean run to learn how many rows the run writes.
    const long inicial = cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK"));
    const QStringList textos = enviadas();
    const long escritas = cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK")) - inicial;
    ASSERT_EQ(escritas, 4) << "three voucher rows and one input row";
    // Only the movement inserts and the counter update are used as failure points: four inserts
    // and one update.
    QStringList escrituras;
    for (const QString& t : textos)
        if (t.startsWith(QStringLiteral("INSERT INTO V_MV_STOCK")) ||
            t.startsWith(QStringLiteral("UPDATE STK_NUMERADORES")))
            escrituras << t;
    ASSERT_EQ(escrituras.size(), 5);
    ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK"));
    for (int n = 0; n < escrituras.size(); ++n) {
        int vista = 0;
        // Fails only statement n, and only the first time its exact text is sent.
        db::gDB().gCnn.setFaultHook([&vista, &escrituras, n](const QString& t) -> std::optional<ado::Error> {
            if (t != escrituras[n]) return std::nullopt;
            if (vista++ > 0) return std::nullopt;
            ado::Error e;
            e.Number = -2147217900;
            e.Description = QStringLiteral("Falla provocada");
            e.NativeError = 50000;
            return e;
        });
        dialogos->answer(ui::vbOK);
        grilla->setTextMatrix(1, 77, QString());
        vouchers::ArgumentosStock a;
        vouchers::ClsCmnCptes clase;
        QString fecha = kFecha;
        clase.ActualizaStock(*grilla, QStringLiteral("FC"), kCpte, QStringLiteral("0"), fecha, a);
        db::gDB().gCnn.setFaultHook({});
        EXPECT_TRUE(a.HayError) << "statement " << n;
        // Whichever statement fails, no movement and no accounting entry remain, and no
        // transaction is left open.
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK")), 0) << "statement " << n;
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS")), 0) << "statement " << n;
        EXPECT_EQ(db::gDB().gCnn.TransactionLevel(), 0);
        ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK"));
    }
}

TEST_F(Falla, ConexionPerdidaAMitadNoDejaNadaEscrito)
{
    int enviadasAhora = 0;
    // The connection is lost as the second movement insert is sent, in the middle of the run.
    db::gDB().gCnn.setFaultHook([&](const QString& t) -> std::optional<ado::Error> {
        if (t.startsWith(QStringLiteral("INSERT INTO V_MV_STOCK")) && ++enviadasAhora == 2)
            db::gDB().gCnn.simulateConnectionLoss(0);
        return std::nullopt;
    });
    dialogos->answer(ui::vbOK);
    const ArgumentosStock a = corre(QStringLiteral("FC"));
    db::gDB().gCnn.setFaultHook({});
    EXPECT_TRUE(a.HayError);
    // A separate connection checks the table because the first one was dropped; it must see no
    // rows.
    db::DB_Dll otra;
    abre(otra);
    const ado::Recordset rs = otra.gCnn.Execute(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK"));
    EXPECT_EQ(rs[0].toLong(), 0);
}

}  // namespace

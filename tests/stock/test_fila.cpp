// The movement row as its INSERT text, for a table of pieces; every text is also run.
#include "StockFixture.h"

#include "stock/Posteo.h"

namespace {

using vouchers::ArgumentosStock;

// Fixture that adds article A1 with the value 10 that the sale case expects as Costo, gives it
// supplier account 2.1.07 and registers dispatch D7, so the purchase case can read all three back.
class Fila : public stocktest::ConBase {
protected:
    void SetUp() override
    {
        // The base setup runs first so the article and dispatch rows go into the database it
        // prepares.
        ConBase::SetUp();
        articulo(QStringLiteral("A1"), QStringLiteral("10"), QStringLiteral("1.1.01"));
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET CuentaProveedor = '2.1.07' WHERE IDARTICULO = 'A1'"));
        // Dispatch D7 is what the purchase case's lot cell |D7| names: its ControladoPor and
        // IdOrigen come out in that row as 'ADUANA' and '  44', the origin padded to four
        // characters.
        ejecuta(QStringLiteral("INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion, IdOrigen) VALUES "
                               "('D7', 'ADUANA', 'Despacho', '44')"));
    }
};

// One row of the case table. It holds the posting's voucher type, sign, pass and purchase flag,
// and an optional change to the base arguments. It also holds extra cells for grid row 1, the
// piece's lot, serial and quantity, and the exact INSERT text expected.
struct CasoFila {
    const char* nombre;
    const char* tc;
    short signo;
    int pasada;
    bool compra;
    // Left null when the base arguments serve as they are; armado calls it only when it is set.
    std::function<void(ArgumentosStock&)> argumentos;
    // Column and text pairs written after the default cells, so a pair may also replace one of
    // them.
    std::vector<std::pair<int, const char*>> celdas;
    const char* lote;
    const char* serie;
    double pieza;
    const char* esperado;
};

// The run's arguments as the posting has them once it has read them: deposit and motive as literals.
ArgumentosStock argumentosDeBase()
{
    // These texts reach the VALUES list unchanged: the sale case shows '   1' as IdDeposito, '
    // 2' as IdMotivoStock, and NULL for Tc_Origen and IdComprobante_Origen.
    ArgumentosStock a;
    a.IdDeposito = QStringLiteral("'   1'");
    a.IdDepositoDestino = QStringLiteral("NULL");
    a.IdMotivoStock = QStringLiteral("'   2'");
    a.tcOrigen = QStringLiteral("NULL");
    a.ComprobanteOrigen = QStringLiteral("NULL");
    return a;
}

QString armado(Fila& f, ctl::Grilla& g, const CasoFila& c, QString& fecha)
{
    (void)f;
    g.setRows(2);
    // Every column of row 1 is blanked first because the same grid serves all cases, so a cell set
    // by one case's celdas would otherwise reach the next case.
    for (int col = 0; col < g.Cols(); ++col) g.setTextMatrix(1, col, QString());
    g.setTextMatrix(1, 0, QStringLiteral("A1"));
    g.setTextMatrix(1, 1, QStringLiteral("Tornillo"));
    g.setTextMatrix(1, 5, QStringLiteral("UN"));
    // Quantity cell 4. The expected texts show Cantidad following the piece quantity and the sign
    // instead: piece 4 with sign -1 gives -4 in the sale, and piece 1 gives 1 in the transfer.
    g.setTextMatrix(1, 8, QStringLiteral("4"));
    for (const auto& [col, texto] : c.celdas) g.setTextMatrix(1, col, QString::fromUtf8(texto));
    ArgumentosStock a = argumentosDeBase();
    if (c.argumentos) c.argumentos(a);
    stock::Posteo p(g, QString::fromLatin1(c.tc), QStringLiteral("000100000123A"), QStringLiteral("5"), fecha, a);
    p.signo = c.signo;
    p.pasada = c.pasada;
    p.EsCompra = c.compra;
    // Secuencia 7 and IVARI 21 in every expected text come from here, except in the last case,
    // whose cell 36 ("10,5") gives IVARI 10.5.
    p.secuencia = 7;
    p.PIVA = 21;
    p.lote = QString::fromLatin1(c.lote);
    p.serie = QString::fromLatin1(c.serie);
    p.cantidadPieza = c.pieza;
    p.piezas = 1;
    // Each flag is on when its argument holds the marker ELDELGRID. In the last case the motive
    // then comes from cell 89 as '   5', and cell 37 is split into Tc_Origen 'FC' and
    // IdComprobante_Origen '000100012345A'. Id_Origen 99 comes from cell 38.
    p.motivoDelGrid = a.IdMotivoStock == u"ELDELGRID";
    p.tcOrigenDelGrid = a.tcOrigen == u"ELDELGRID";
    p.cpteOrigenDelGrid = a.ComprobanteOrigen == u"ELDELGRID";
    // On the second pass the line's origin deposit is '   3'; the transfer text has the
    // destination '   9' as IdDeposito and this origin as IDDEPOSITO_DESTINO.
    if (c.pasada == 2) p.depositoOrigen[1] = QStringLiteral("'   3'");
    return stock::ArmaFilaStock(p, 1);
}

TEST_F(Fila, TextoDeLaFilaPorCaso)
{
    // The column lists differ by case: the purchase has no IdComplemento, and the transfer adds
    // IDDEPOSITO_DESTINO and drops IdTecnico. The last case, with cell 19 at -1, drops CantidadUD
    // and IdUnidadBase. Its serial S'9 is written with the quote doubled, and cells 66, 67 and 65
    // (2,5, 3,5 and 0,4) appear as CANT_BL 2, CANT_KG 4 and CANT_M3 0.
    const CasoFila casos[] = {
        {"venta, sin lote",
         "FC",
         -1,
         1,
         false,
         nullptr,
         {},
         "",
         "",
         4,
         "INSERT INTO V_MV_STOCK(TC,IdComprobante,IdComplemento,Secuencia,Fecha,IdCaja,IdDeposito,IdPosicion,I"
         "dArticulo,Descripcion,NroLote,ControladoPor,IdOrigen,NroSerie,IdUnidad,Cantidad,CantidadUD,IdUnidadB"
         "ase,CuentaProveedor,IdMotivoStock,PrecioVenta,Importe_S_Iva,Costo,Impuestos,DtoItem,Tc_Origen,IdComp"
         "robante_Origen,Id_Origen,IVARI,IVARNI,IdTecnico,EQUIV_UDBASE,IDINSERT,IDCOMPULSA,Oferta,IdVendedor,I"
         "mporte_Ud,Ud_Pr,UNEGOCIO,ARTMONEDA,ARTCOTIZACION,EnComodato,CANT_BL,CANT_KG,CANT_M3) VALUES ('FC','0"
         "00100000123A',5,7,'15/03/2024','   1','   1','','A1','Tornillo',NULL,'',NULL,NULL,'UN',-4,-4,'UN',''"
         ",'   2',0,0,10,0,0,NULL,NULL,0,21,0,'',1,0,0,0,'',0,'','   1','   1',1,0,0,0,0)"},
        {"compra con lote de despacho y cuenta del artículo",
         "FCC",
         1,
         1,
         true,
         [](ArgumentosStock& a) { a.Cuenta = QStringLiteral(" pordefault "); },
         {{24, "|D7|"}, {41, "2,5"}},
         "D7",
         "",
         4,
         "INSERT INTO V_MV_STOCK(TC,IdComprobante,Secuencia,Fecha,IdCaja,IdDeposito,IdPosicion,IdArticulo,Desc"
         "ripcion,NroLote,ControladoPor,IdOrigen,NroSerie,IdUnidad,Cantidad,CantidadUD,IdUnidadBase,CuentaProv"
         "eedor,IdMotivoStock,PrecioVenta,Importe_S_Iva,Costo,Impuestos,DtoItem,Tc_Origen,IdComprobante_Origen"
         ",Id_Origen,IVARI,IVARNI,IdTecnico,EQUIV_UDBASE,IDINSERT,IDCOMPULSA,Oferta,IdVendedor,Importe_Ud,Ud_P"
         "r,UNEGOCIO,ARTMONEDA,ARTCOTIZACION,EnComodato,CANT_BL,CANT_KG,CANT_M3) VALUES ('FCC','000100000123A'"
         ",7,'15/03/2024','   1','   1','','A1','Tornillo','D7','ADUANA','  44',NULL,'UN',4,4,'UN','2.1.07',' "
         "  2',0,0,2.5,0,0,NULL,NULL,0,21,0,'',1,0,0,0,'',0,'','   1','   1',1,0,0,0,0)"},
        {"transferencia, entrada con su origen",
         "TR",
         1,
         2,
         false,
         [](ArgumentosStock& a) {
             a.EsTransferencia = true;
             a.IdDepositoDestino = QStringLiteral("'   9'");
             a.IdTecnico = QStringLiteral("null");
         },
         {{22, "0"}},
         "",
         "S1",
         1,
         "INSERT INTO V_MV_STOCK(TC,IdComprobante,IdComplemento,Secuencia,Fecha,IdCaja,IdDeposito,IDDEPOSITO_D"
         "ESTINO,IdPosicion,IdArticulo,Descripcion,NroLote,ControladoPor,IdOrigen,NroSerie,IdUnidad,Cantidad,C"
         "antidadUD,IdUnidadBase,CuentaProveedor,IdMotivoStock,PrecioVenta,Importe_S_Iva,Costo,Impuestos,DtoIt"
         "em,Tc_Origen,IdComprobante_Origen,Id_Origen,IVARI,IVARNI,EQUIV_UDBASE,IDINSERT,IDCOMPULSA,Oferta,IdV"
         "endedor,Importe_Ud,Ud_Pr,UNEGOCIO,ARTMONEDA,ARTCOTIZACION,EnComodato,CANT_BL,CANT_KG,CANT_M3) VALUES"
         " ('TR','000100000123A',5,7,'15/03/2024','   1','   9','   3','','A1','Tornillo',NULL,'',NULL,NULL,'U"
         "N',1,1,'UN','','   2',0,0,10,0,0,NULL,NULL,0,21,0,1,0,0,0,'',0,'','   1','   1',1,0,0,0,0)"},
        {"serie en entrada, pesable sin unidad base, motivo y origen de la grilla",
         "IR",
         1,
         1,
         false,
         [](ArgumentosStock& a) {
             a.IdMotivoStock = QStringLiteral("ELDELGRID");
             a.tcOrigen = QStringLiteral("ELDELGRID");
             a.ComprobanteOrigen = QStringLiteral("ELDELGRID");
         },
         {{22, "-1"},
          {79, "-1"},
          {89, "5"},
          {37, "FC  000100012345A"},
          {38, "99"},
          {66, "2,5"},
          {67, "3,5"},
          {65, "0,4"},
          {91, "1"},
          {36, "10,5"},
          {19, "-1"}},
         "",
         "S'9",
         1,
         "INSERT INTO V_MV_STOCK(TC,IdComprobante,IdComplemento,Secuencia,Fecha,IdCaja,IdDeposito,IdPosicion,I"
         "dArticulo,Descripcion,NroLote,ControladoPor,IdOrigen,NroSerie,IdUnidad,Cantidad,CuentaProveedor,IdMo"
         "tivoStock,PrecioVenta,Importe_S_Iva,Costo,Impuestos,DtoItem,Tc_Origen,IdComprobante_Origen,Id_Origen"
         ",IVARI,IVARNI,IdTecnico,EQUIV_UDBASE,IDINSERT,IDCOMPULSA,Oferta,IdVendedor,Importe_Ud,Ud_Pr,UNEGOCIO"
         ",ARTMONEDA,ARTCOTIZACION,EnComodato,CANT_BL,CANT_KG,CANT_M3) VALUES ('IR','000100000123A',5,7,'15/03"
         "/2024','   1','   1','','A1','Tornillo',NULL,'',NULL,'S''9','UN',1,'','   5',0,0,10,0,0,'FC','000100"
         "012345A',99,10.5,0,'',1,0,0,0,'',0,'','   1','   1',1,1,2,4,0)"},
    };
    // A fresh date for each case, since armado hands it to the posting by non-const reference.
    for (const CasoFila& c : casos) {
        QString fecha = QStringLiteral("15/03/2024");
        const QString texto = armado(*this, *grilla, c, fecha);
        EXPECT_EQ(texto, QString::fromUtf8(c.esperado)) << c.nombre;
        long n = 0;
        // Each expected text is also run against the database and must leave no error, so a case
        // checks that the statement is accepted as well as its exact form.
        db::gDB().EjecutaConsultaSQL(texto, n);
        EXPECT_EQ(db::gDB().gCnn.Errors().Count(), 0) << c.nombre;
    }
}

// Rows built one after another in one run are each the row built alone: a value that changes from
// row to row (the line, the piece, a cell left empty, a quote) never comes from the row before.
TEST_F(Fila, CadaFilaDeUnaCorridaEsLaQueDaSola)
{
    ctl::Grilla& g = *grilla;
    // Rows 1 and 2 start blank in every column, so only the cells listed below are set.
    g.setRows(3);
    for (int r = 1; r <= 2; ++r)
        for (int col = 0; col < g.Cols(); ++col) g.setTextMatrix(r, col, QString());
    const std::vector<std::pair<int, const char*>> lineas[] = {
        {{0, "A1"}, {1, "Tornillo"}, {5, "UN"}, {8, "4"}, {41, "10"}, {14, "5"}, {22, "-1"}},
        {{0, "A1"}, {1, "Tuerca 'x'"}, {8, "-2,5"}, {41, "0,5"}, {36, "10,5"}, {37, "FC  000100012345A"}},
    };
    for (int r = 1; r <= 2; ++r)
        for (const auto& [col, texto] : lineas[r - 1]) g.setTextMatrix(r, col, QString::fromUtf8(texto));
    // Each call builds new arguments, so the run and each lone posting never share one
    // ArgumentosStock.
    const auto argumentos = [] {
        ArgumentosStock a = argumentosDeBase();
        a.tcOrigen = QStringLiteral("ELDELGRID");
        a.ComprobanteOrigen = QStringLiteral("ELDELGRID");
        return a;
    };
    struct Pieza {
        int linea;
        short signo;
        const char* lote;
        const char* serie;
        double cantidad;
    };
    // The pieces alternate lines, signs, lots and serials and include a zero quantity. The first
    // piece is repeated at the end so its row is rebuilt after the others have run.
    const Pieza piezas[] = {{1, 1, "D7", "S1", 1}, {1, 1, "D7", "S2", 1}, {2, 1, "", "", 0},
                            {1, -1, "", "S'3", 1}, {2, -1, "L2", "", 2},  {1, 1, "D7", "S1", 1}};
    // Sets the same per-piece fields on both postings; secuencia grows by one per piece.
    const auto prepara = [](stock::Posteo& p, const Pieza& pieza, long secuencia) {
        p.signo = pieza.signo;
        p.secuencia = secuencia;
        p.PIVA = 21;
        p.lote = QString::fromUtf8(pieza.lote);
        p.serie = QString::fromUtf8(pieza.serie);
        p.cantidadPieza = pieza.cantidad;
        p.piezas = 2;
        p.tcOrigenDelGrid = true;
        p.cpteOrigenDelGrid = true;
    };
    QString fecha = QStringLiteral("15/03/2024");
    ArgumentosStock deLaCorrida = argumentos();
    // One posting kept across all pieces, as a run keeps it; any state ArmaFilaStock leaves on it
    // carries over to the next piece.
    stock::Posteo corrida(g, QStringLiteral("FC"), QStringLiteral("000100000123A"), QStringLiteral("5"), fecha,
                          deLaCorrida);
    long secuencia = 0;
    for (const Pieza& pieza : piezas) {
        ++secuencia;
        prepara(corrida, pieza, secuencia);
        const QString enLaCorrida = stock::ArmaFilaStock(corrida, pieza.linea);
        ArgumentosStock propios = argumentos();
        // A new posting with its own arguments for this piece alone; its text is the reference
        // that the run's text must equal.
        stock::Posteo sola(g, QStringLiteral("FC"), QStringLiteral("000100000123A"), QStringLiteral("5"), fecha,
                           propios);
        prepara(sola, pieza, secuencia);
        EXPECT_EQ(enLaCorrida, stock::ArmaFilaStock(sola, pieza.linea)) << secuencia;
    }
}

}  // namespace

// The layout of the four voucher grids by voucher type and configuration, the edit-box properties of
// a column, and the showing and hiding of one column.
#include "DetalleFixture.h"

#include "platform/App.h"
#include "platform/controls/FlexGrid.h"
#include "support/ErrorNumber.h"
#include "voucher_detail/ColumnasGrilla.h"
#include "voucher_detail/EdicionCeldas.h"
#include "vouchers/ClsCmnCptes.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <map>

namespace {

using Anchos = std::map<int, int>;  // column -> twips, for every column of width other than 0

// Uses in-memory grids and three named edit boxes. txtEdit3 starts with text so the layout's
// clearing of it can be seen. The article grid is made very wide so the width cap does not apply.
class Disposicion : public detalletest::ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        TxtEdit.setObjectName(QStringLiteral("TxtEdit"));
        txtEdit2.setObjectName(QStringLiteral("TxtEdit2"));
        txtEdit3.setObjectName(QStringLiteral("TxtEdit3"));
        txtEdit3.setText(QStringLiteral("algo"));
        articulos.setWidth(100000);
    }

    // Lays out all four grids for the voucher type given, using a fresh ClsCmnCptes on each call.
    void dispone(const QString& tc)
    {
        vouchers::ClsCmnCptes clase;
        clase.InicializaGrids(&tareas, &articulos, &otros, &TxtEdit, &txtEdit2, &txtEdit3, &medida, tc, &totales);
    }
    // Keeps only nonzero widths, so hidden columns drop out of the comparison.
    static Anchos anchos(const ctl::Grilla& g)
    {
        Anchos visibles;
        for (int c = 0; c < g.Cols(); ++c)
            if (g.ColWidth(c) != 0) visibles[c] = g.ColWidth(c);
        return visibles;
    }
    // Keeps only columns whose header text is non-empty.
    static std::map<int, QString> encabezados(const ctl::Grilla& g)
    {
        std::map<int, QString> textos;
        for (int c = 0; c < g.Cols(); ++c)
            if (!g.TextArray(c).isEmpty()) textos[c] = g.TextArray(c);
        return textos;
    }

    ctl::GrillaMemoria tareas, articulos, otros, totales;
    QLineEdit TxtEdit, txtEdit2, txtEdit3;
};

// ---- The article grid ---------------------------------------------------------------------------

struct CasoArticulos {
    const char* nombre;
    const char* tc;
    std::vector<std::pair<const char*, const char*>> claves;
    bool maderera;
    Anchos esperado;
};

class ArticulosPorTipo : public Disposicion, public ::testing::WithParamInterface<CasoArticulos> {};

// Widths of the visible article columns for a sale voucher with no settings.
const Anchos kVentas{{0, 1500},  {1, 2900},  {5, 400},   {8, 600},  {17, 1100},
                     {21, 1000}, {36, 1000}, {43, 1000}, {66, 500}, {100, 1100}};

// Copies the base, overrides or adds the given widths, then removes hidden columns. For example,
// con(kVentas, {{1, 5000}}, {17, 21}) widens the description and drops Importe and TOTAL.
Anchos con(Anchos base, const Anchos& cambios, std::initializer_list<int> ocultas = {})
{
    for (const auto& [c, w] : cambios) base[c] = w;
    for (const int c : ocultas) base.erase(c);
    return base;
}

// Setting values are matched without case or surrounding spaces ("si", " si "). Each setting
// applies only to the voucher types shown: the deposit column appears for FC but not for OT or PR,
// and the delivered column for RM but not for NP. AJ uses its own column set and ignores the fuel
// and discount settings. Maderera hides column 17 in sales but not in FCC purchases.
const CasoArticulos kCasosArticulos[] = {
    {"VentaSinClaves", "FC", {}, false, kVentas},
    {"VentaConDeposito", "FC", {{"PideDepositoEnCptes", "si"}}, false, con(kVentas, {{6, 400}})},
    {"TrabajoNoPideDeposito", "OT", {{"PideDepositoEnCptes", "SI"}}, false, kVentas},
    {"PreparacionNoPideDeposito", "PR", {{"PideDepositoEnCptes", "SI"}}, false, kVentas},
    {"EntregadoEnMostrador", "RM", {{"entregado_mostrador", "SI"}}, false, con(kVentas, {{9, 800}})},
    {"EntregadoSoloEnFacturasYRemitos", "NP", {{"entregado_mostrador", "SI"}}, false, kVentas},
    {"OrdenDeProduccionOcultaImportes", "OP", {}, false, con(kVentas, {{1, 5000}}, {17, 21})},
    {"TrabajoConImportesOcultos",
     "OT",
     {{"NoMostrarImportesEnOT", "SI"}, {"PideDepositoEnCptes", "SI"}},
     false,
     con(kVentas, {{1, 5000}}, {17, 21})},
    {"ListaYDescuentoPorArticulo",
     "FC",
     {{"V_ListaPreciosPorItemArticulos", "SI"}, {"V_DescuentoPorArticulos", "SI"}},
     false,
     con(kVentas, {{0, 1300}, {1, 2300}, {2, 400}, {14, 500}, {17, 1000}})},
    {"UnidadEquivalente", "FC", {{"ConfirmaUDEquiv", "SI"}}, false, con(kVentas, {{11, 700}, {12, 900}})},
    {"Combustibles", "FC", {{"TransporteCombustibles", "SI"}}, false, con(kVentas, {{96, 1000}})},
    {"LoteYSerieEnDevoluciones", "DVPE", {}, false, con(kVentas, {{24, 1200}, {25, 1300}})},
    {"Compra", "FCC", {}, false, con(kVentas, {{107, 1000}, {108, 1000}, {109, 1000}, {117, 1000}, {118, 1000}})},
    {"CompraConDescuentoPorArticulo",
     "FCC",
     {{"ComprasDescuentoPorArticulo", " si "}},
     false,
     con(kVentas, {{0, 1400},
                   {1, 2600},
                   {14, 500},
                   {17, 1000},
                   {107, 1000},
                   {108, 1000},
                   {109, 1000},
                   {117, 1000},
                   {118, 1000}})},
    {"ListaPorItemSoloEnVentas",
     "FCC",
     {{"V_ListaPreciosPorItemArticulos", "SI"}},
     false,
     con(kVentas, {{107, 1000}, {108, 1000}, {109, 1000}, {117, 1000}, {118, 1000}})},
    {"Stock",
     "AJ",
     {{"TransporteCombustibles", "SI"}, {"V_DescuentoPorArticulos", "SI"}},
     false,
     {{0, 1500}, {1, 4520}, {5, 800}, {8, 1300}, {66, 500}, {100, 1100}}},
    {"Maderera", "FC", {}, true, con(kVentas, {{3, 700}, {4, 700}, {10, 700}, {15, 400}, {16, 900}, {90, 1000}}, {17})},
    {"MadereraSoloEnVentas",
     "FCC",
     {},
     true,
     con(kVentas, {{107, 1000}, {108, 1000}, {109, 1000}, {117, 1000}, {118, 1000}})},
};

TEST_P(ArticulosPorTipo, AnchosDeLasColumnasVisibles)
{
    const CasoArticulos& caso = GetParam();
    // Settings and the session flag must be in place before the layout runs.
    for (const auto& [clave, valor] : caso.claves) cfg(QString::fromLatin1(clave), QString::fromLatin1(valor));
    sesion::session().gMaderera = caso.maderera;
    dispone(QString::fromLatin1(caso.tc));
    EXPECT_EQ(anchos(articulos), caso.esperado);
    // Laying out also resets the grid to the caption row plus one empty line.
    EXPECT_EQ(articulos.Rows(), 2);
    EXPECT_EQ(articulos.Cols(), 120);
    EXPECT_DOUBLE_EQ(articulos.FontSize(), 10);
    EXPECT_FALSE(txtEdit2.isVisibleTo(nullptr) && txtEdit2.isVisible());
}

// Names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Tipos, ArticulosPorTipo, ::testing::ValuesIn(kCasosArticulos),
                         [](const auto& caso) { return std::string(caso.param.nombre); });

TEST_F(Disposicion, EncabezadosDeUnaVentaYLosQueElStockDejaVacios)
{
    dispone(QStringLiteral("FC"));
    const std::map<int, QString> ventas{{0, "Codigo"},
                                        {1, "Descripcion"},
                                        {2, "Lista"},
                                        {5, "UD"},
                                        {6, "Dep."},
                                        {7, "Imp. Lista"},
                                        {8, "Cant."},
                                        {9, "Entregado"},
                                        {10, "AuxCoeficiente"},
                                        {13, "% Dto."},
                                        {14, "% Dto."},
                                        {17, "Importe"},
                                        {18, "Total"},
                                        {19, "AuxEsExento"},
                                        {20, "AuxPrecioSinIVA"},
                                        {21, "TOTAL"},
                                        {22, "AuxPideSerie"},
                                        {23, "AuxPidelote"},
                                        {24, "AuxNroLote"},
                                        {25, "AuxNroSerie"},
                                        {26, "AuxRestoPorAplicar"},
                                        {27, "AuxTipoArticulo"},
                                        {28, "AuxRubroArticulo"},
                                        {29, "AuxListaConIVA"},
                                        {30, "AuxPrecioConIVA"},
                                        {31, "AuxCantidadInsumo"},
                                        {32, "AuxImporteDescuentoArticulo"},
                                        {33, "AuxTipoCoeficiente"},
                                        {34, "AuxStockDisponible"},
                                        {35, "AuxStockMinimo"},
                                        {36, "IVA"},
                                        {37, "AuxCpteOrigen"},
                                        {38, "AuxIdCpteOrigen"},
                                        {39, "Lote_Origen"},
                                        {40, "Lote_Aduana"},
                                        {43, "Impuestos"},
                                        {66, "Bl/Pq"},
                                        {86, "PideMedidas"},
                                        {87, "LargoAnt"},
                                        {91, "EnComodato"},
                                        {92, "MKBaseFamilia"},
                                        {93, "CodError"},
                                        {94, "Moneda"},
                                        {95, "Cotizacion"},
                                        {96, "ITC"},
                                        {98, "AuxSecuenciaOrigen"},
                                        {99, "AuxRedondeoLinea"},
                                        {100, "Cod.Proveedor"},
                                        {101, "ColorDefault"},
                                        {102, "SexoDefault"},
                                        {107, "Descuentos"},
                                        {108, "Recargos"},
                                        {109, "Precio Proveedor"},
                                        {117, "Tot.Imp.Int"},
                                        {118, "Tot.Sin Imp.Int"},
                                        {119, "AuxCodigoPercepcion"}};
    EXPECT_EQ(encabezados(articulos), ventas);
    EXPECT_EQ(articulos.ColAlignment(0), 1);
    EXPECT_EQ(articulos.ColAlignment(1), 1);

    dispone(QStringLiteral("AJ"));
    // A stock voucher leaves these article headers empty.
    for (const int c : {14, 21, 36, 43, 96}) EXPECT_EQ(articulos.TextArray(c), QString()) << c;

    cfg(QStringLiteral("ConfirmaUDEquiv"), QStringLiteral("SI"));
    sesion::session().gMaderera = true;
    // With equivalent units and Maderera both on, a DVPE voucher gets the equivalent-unit, length,
    // ML/M2, lot and serial headers.
    dispone(QStringLiteral("DVPE"));
    EXPECT_EQ(articulos.TextArray(11), QStringLiteral("UDEquiv"));
    EXPECT_EQ(articulos.TextArray(12), QStringLiteral("Cant. Equiv"));
    EXPECT_EQ(articulos.TextArray(10), QStringLiteral("Largo"));
    EXPECT_EQ(articulos.TextArray(90), QStringLiteral("ML/M2"));
    EXPECT_EQ(articulos.TextArray(24), QStringLiteral("Nro. Lote"));
    EXPECT_EQ(articulos.TextArray(25), QStringLiteral("Nro. Serie"));
}

TEST_F(Disposicion, NombreDeLosArticulosEnTipoTitulo)
{
    // The configured article name is trimmed and put in title case for the column 0 header.
    cfg(QStringLiteral("NombreArticulos"), QStringLiteral("  PRODUCTO de STOCK "));
    dispone(QStringLiteral("FC"));
    EXPECT_EQ(articulos.TextArray(0), QStringLiteral("Producto De Stock"));
}

// 1400 - 400 = 1000, so columns 1, 17 and 100 are capped at 1000. Column 0 keeps its 1500, and
// column 8, at 600, is already under the cap.
TEST_F(Disposicion, NingunaColumnaSalvoElCodigoPasaElAnchoDeLaGrillaMenos400)
{
    articulos.setWidth(1400);
    dispone(QStringLiteral("FC"));
    EXPECT_EQ(articulos.ColWidth(0), 1500);
    for (const int c : {1, 17, 100}) EXPECT_EQ(articulos.ColWidth(c), 1000) << c;
    EXPECT_EQ(articulos.ColWidth(8), 600);
}

TEST_F(Disposicion, TipoDesconocidoSeDisponeComoVentaYEnElProgramaDeStockComoStock)
{
    // An unknown type, even one with a quote, is laid out as a sale.
    dispone(QStringLiteral("ZZ'Q"));
    EXPECT_EQ(articulos.ColWidth(17), 1100);
    // When the executable name is the upper-cased stock program name, the same unknown type is
    // laid out as stock: Importe is hidden and the description is 4520 wide.
    rt::App().EXEName = voucher_detail::programasFamilia().MovimientosStock.toUpper();
    dispone(QStringLiteral("ZZ"));
    EXPECT_EQ(articulos.ColWidth(17), 0);
    EXPECT_EQ(articulos.ColWidth(1), 4520);
}

// ---- Tasks, other concepts and totals ------------------------------------------------------------

struct CasoResto {
    const char* tc;
    bool ocultaEnOT;
    Anchos tareas;
    Anchos otros;
};

class RestoPorTipo : public Disposicion, public ::testing::WithParamInterface<CasoResto> {};

// OP always shows the narrower amount-free layout. OT shows it only when NoMostrarImportesEnOT is
// set, and then also drops the hours column.
const CasoResto kCasosResto[] = {
    {"FC", false, {{0, 700}, {1, 3700}, {2, 700}, {3, 1100}, {4, 1100}}, {{0, 5200}, {1, 800}, {2, 800}}},
    {"OP", false, {{0, 700}, {1, 5900}, {2, 700}}, {{0, 6800}}},
    {"OT", true, {{0, 700}, {1, 6600}}, {{0, 6800}}},
    {"OT", false, {{0, 700}, {1, 3700}, {2, 700}, {3, 1100}, {4, 1100}}, {{0, 5200}, {1, 800}, {2, 800}}},
};

TEST_P(RestoPorTipo, AnchosDeTareasYOtrosConceptos)
{
    const CasoResto& caso = GetParam();
    if (caso.ocultaEnOT) cfg(QStringLiteral("NoMostrarImportesEnOT"), QStringLiteral("SI"));
    // Columns the layout never touches keep what the host gave them.
    tareas.setCols(24);
    // Column 21 is given 333 and column 22 is given 0, so the expected tasks map gains 21 at 333
    // and leaves 22 out.
    tareas.setColWidth(21, 333);
    tareas.setColWidth(22, 0);
    otros.setCols(7);
    otros.setColWidth(6, 444);
    Anchos esperadoTareas = caso.tareas;
    esperadoTareas[21] = 333;
    Anchos esperadoOtros = caso.otros;
    esperadoOtros[6] = 444;
    dispone(QString::fromLatin1(caso.tc));
    EXPECT_EQ(anchos(tareas), esperadoTareas);
    EXPECT_EQ(anchos(otros), esperadoOtros);
    EXPECT_EQ(tareas.Rows(), 2);
    EXPECT_EQ(tareas.Cols(), 24);
    EXPECT_EQ(otros.Cols(), 7);
    EXPECT_EQ(otros.TextArray(3), QStringLiteral("Cuenta"));
    EXPECT_EQ(tareas.TextArray(23), QStringLiteral("AuxTasaIVA"));
    EXPECT_EQ(tareas.TextArray(11), QStringLiteral("CodigoOriginal"));
    // Layout hides the task edit box and clears the text of the third box.
    EXPECT_FALSE(TxtEdit.isVisible());
    EXPECT_EQ(txtEdit3.text(), QString());
}

INSTANTIATE_TEST_SUITE_P(Tipos, RestoPorTipo, ::testing::ValuesIn(kCasosResto));

TEST_F(Disposicion, TotalesCincoFilasPorTresColumnas)
{
    // Grid content is seeded before the layout.
    totales.setTextMatrix(1, 1, QStringLiteral("viejo"));
    dispone(QStringLiteral("FC"));
    EXPECT_EQ(totales.Rows(), 5);
    EXPECT_EQ(totales.Cols(), 3);
    EXPECT_EQ(anchos(totales), (Anchos{{0, 5000}, {1, 1500}, {2, 1000}}));
    EXPECT_EQ(encabezados(totales),
              (std::map<int, QString>{{0, "Descripcion"}, {1, "Cantidad ITEM'S"}, {2, "Cantidad"}}));
}

// A second layout gives the same widths and headers and drops the loaded line, leaving 2 rows.
TEST_F(Disposicion, DosVecesDaLaMismaDisposicionYBorraLoCargado)
{
    dispone(QStringLiteral("FC"));
    const Anchos primera = anchos(articulos);
    const auto titulos = encabezados(articulos);
    articulos.setRows(5);
    articulos.setTextMatrix(3, 8, QStringLiteral("12"));
    dispone(QStringLiteral("FC"));
    EXPECT_EQ(anchos(articulos), primera);
    EXPECT_EQ(encabezados(articulos), titulos);
    EXPECT_EQ(articulos.Rows(), 2);
}

TEST_F(Disposicion, GrillasAusentesQuedanComoEstanYSinVentanaFalla)
{
    vouchers::ClsCmnCptes clase;
    // A null article grid or totals grid is left as it was, at its 2 columns, while the tasks grid
    // is still laid out.
    clase.InicializaGrids(&tareas, nullptr, &otros, &TxtEdit, nullptr, &txtEdit3, &medida, QStringLiteral("FC"),
                          nullptr);
    EXPECT_EQ(tareas.Cols(), 24);
    EXPECT_EQ(articulos.Cols(), 2);
    EXPECT_EQ(totales.Cols(), 2);
    // Both calls leave out the other-concept grid and every edit box, and both raise error 91.
    EXPECT_EQ(testsupport::errorNumberOf([&] {
                  clase.InicializaGrids(nullptr, &articulos, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        QStringLiteral("FC"), nullptr);
              }),
              91);
    EXPECT_EQ(testsupport::errorNumberOf([&] {
                  clase.InicializaGrids(&tareas, nullptr, nullptr, nullptr, nullptr, nullptr, &medida,
                                        QStringLiteral("FC"), nullptr);
              }),
              91);
}

// In a shown window, widths come from the window's text measure. Column 0 is the width of 15 X's,
// and zero-width columns become hidden columns. The task and article edit boxes are hidden, and
// the third box is shown.
TEST_F(Disposicion, GrillasDeUnaVentanaSiguenLaLetraDeLaVentana)
{
    QWidget ventana;
    ctl::FlexGrid g1(&ventana), g2(&ventana), g3(&ventana), g4(&ventana);
    g2.resize(800, 300);
    QLineEdit e1(&ventana), e2(&ventana), e3(&ventana);
    ventana.show();
    const ctl::MedidaVentana porVentana(ventana);
    vouchers::ClsCmnCptes clase;
    clase.InicializaGrids(&g1, &g2, &g3, &e1, &e2, &e3, &porVentana, QStringLiteral("FC"), &g4);
    EXPECT_EQ(g2.ColWidth(0), porVentana.TextWidth(QStringLiteral("XXXXXXXXXXXXXXX")));
    EXPECT_TRUE(g2.isColumnHidden(2));
    EXPECT_FALSE(g2.isColumnHidden(0));
    EXPECT_EQ(g2.TextMatrix(0, 8), QStringLiteral("Cant."));
    EXPECT_FALSE(e1.isVisible());
    EXPECT_FALSE(e2.isVisible());
    EXPECT_TRUE(e3.isVisible());
    EXPECT_EQ(g4.Rows(), 5);
    // The widths kept for a font are not those of the next font the window is given.
    const QString texto = QStringLiteral("XXXXXXXXXXXXXXX");
    QFont mayor = ventana.font();
    mayor.setPointSizeF(mayor.pointSizeF() * 2);
    ventana.setFont(mayor);
    // The measure reads the window's current font on each call (pixel advance times 15). The
    // widths set earlier are not recomputed, so after the font doubles the new measure is wider
    // than column 0.
    EXPECT_EQ(porVentana.TextWidth(texto), QFontMetrics(mayor).horizontalAdvance(texto) * 15);
    EXPECT_GT(porVentana.TextWidth(texto), g2.ColWidth(0));
}

// ---- Edit boxes -----------------------------------------------------------------------------------

struct CasoEdicion {
    const char* caja;
    long columna;
    const char* DataField;
    const char* Tag;
    int MaxLength;
};

// No database fixture is used: the properties come from the box name and the column alone.
class Edicion : public ::testing::TestWithParam<CasoEdicion> {};

// Box names are matched without case or surrounding spaces ("txtaux2", " TxtEdit3 "). An unknown
// column or box name gives an empty DataField and Tag and a MaxLength of 0.
const CasoEdicion kCasosEdicion[] = {
    {"TxtEdit", 0, "IdTarea", "v_ta_tareas", 4},
    {"TxtEdit", 2, "HorasEstimadas", "", 0},
    {"TxtEdit", 7, "", "", 0},
    {"TxtEdit2", 0, "IdArticulo", "v_ma_articulos", 35},
    {"txtaux2", 1, "Descripcion", "", 50},
    {"TXTAUX1", 6, "IdDepositoArt", "V_TA_DEPOSITO", 4},
    {"TXTAUX3", 15, "Ud_Pr", "V_TA_UNIDAD", 4},
    {"TxtEdit2", 10, "Largo", "", 0},
    {"TxtEdit2", 9, "", "", 0},
    {"TxtEdit2", 97, "", "", 0},
    {"TxtEdit2", 122, "porcentaje_cantidad", "", 0},
    {" TxtEdit3 ", 0, "OCDescripcion", "MA_CUENTAS/SOLOIMPUTABLES", 200},
    {"TxtEdit3", 2, "OCImporte", "", 0},
    {"TxtEdit3", 3, "", "", 0},
    {"Text1", 0, "", "", 0},
};

TEST_P(Edicion, PropiedadesDeLaCajaPorColumna)
{
    voucher_detail::EnlazaClsCmnCptes();
    const CasoEdicion& caso = GetParam();
    QLineEdit caja;
    caja.setObjectName(QString::fromLatin1(caso.caja));
    // What an earlier column left is reset first.
    caja.setProperty("DataField", QStringLiteral("Viejo"));
    caja.setProperty("Tag", QStringLiteral("V_VIEJA"));
    caja.setMaxLength(9);
    long columna = caso.columna;
    vouchers::ClsCmnCptes().TextPropiedades(caja, columna);
    EXPECT_EQ(caja.property("DataField").toString(), QString::fromLatin1(caso.DataField));
    EXPECT_EQ(caja.property("Tag").toString(), QString::fromLatin1(caso.Tag));
    EXPECT_EQ(voucher_detail::MaxLength(caja), caso.MaxLength);
}

INSTANTIATE_TEST_SUITE_P(Cajas, Edicion, ::testing::ValuesIn(kCasosEdicion));

// Showing a column sets 1000 whatever the fourth argument is. Hiding sets 0. Column 9 is past the
// 5 columns, yet the call returns and redraw stays on. A null grid does nothing.
TEST(Visibilidad, MostrarDaMilTwipsOcultarCeroYNadaFalla)
{
    voucher_detail::EnlazaClsCmnCptes();
    ctl::GrillaMemoria g;
    g.setCols(5);
    g.setColWidth(3, 0);
    vouchers::ClsCmnCptes clase;
    clase.SetColVisible(&g, 3, true, 40);
    EXPECT_EQ(g.ColWidth(3), 1000);
    clase.SetColVisible(&g, 3, false);
    EXPECT_EQ(g.ColWidth(3), 0);
    clase.SetColVisible(&g, 9, true);
    EXPECT_TRUE(g.Redraw());
    EXPECT_NO_THROW(clase.SetColVisible(nullptr, 1, true));
}

}  // namespace

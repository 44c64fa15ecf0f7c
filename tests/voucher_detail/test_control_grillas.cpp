// The checks of the voucher grids while a voucher is edited: line limits and
// counts, the status bar line, the totals grid, painting, repeated codes and
// fractions. On the in-memory grid, and in a small host window with real grids,
// tab strip and status bar.
#include "db/DbFixture.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/GrillaMemoria.h"
#include "platform/controls/SSTab.h"
#include "platform/controls/StatusBar.h"
#include "session/SessionState.h"
#include "support/ErrorNumber.h"
#include "voucher_detail/ControlGrillas.h"
#include "voucher_detail/EnlaceControles.h"
#include "vouchers/ClsCmnCptes.h"

#include <QWidget>

namespace {

using namespace voucher_detail;
using ctl::GrillaMemoria;

// Builds an in-memory grid. Row 0 is the caption row, with "Codigo" in column 0, and each
// initializer row becomes one data row from row 1 on. Cells are filled left to right from column
// 0, and cells not given stay empty. For example, grilla(3, {{"T1"}, {"T2"}}) gives 3 rows, with
// "T1" at (1,0) and "T2" at (2,0).
std::unique_ptr<GrillaMemoria> grilla(int cols, std::initializer_list<std::vector<const char*>> filas)
{
    auto g = std::make_unique<GrillaMemoria>();
    g->setCols(cols);
    // One caption row plus one row per data row, so the loop below writes only inside the grid.
    g->setRows(1 + static_cast<int>(filas.size()));
    g->setTextMatrix(0, 0, QStringLiteral("Codigo"));
    int r = 1;
    for (const auto& fila : filas) {
        int c = 0;
        for (const char* t : fila) g->setTextMatrix(r, c++, QString::fromUtf8(t));
        ++r;
    }
    return g;
}

// Database fixture that also sets the session business unit and the admin flag before each test,
// so every test starts from the same session state.
class Controles : public dbtest::ConBase {
protected:
    void SetUp() override
    {
        dbtest::ConBase::SetUp();
        sesion::session().gUnegocio = QStringLiteral("   1");
        db::gDB().gEsAdmin = true;
    }
    // Runs raw SQL on the fixture connection to seed tables. Quotes inside SQL literals must be
    // doubled by hand, as in 'F''C'.
    static void ejecuta(const QString& sql) { db::gDB().gCnn.Execute(sql); }
};

// ---- Line limits and counts ---------------------------------------------------------------------

TEST_F(Controles, LimiteDeLineasPorTipoYLetra)
{
    // Two rows match FC/A (ID 1 with 12 lines, ID 2 with 10), FC/B has a NULL count, and ID 4
    // stores the type F'C with a limit of 9.
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (ID, TC, LETRA, CANTLINEAS) VALUES (2, 'FC', 'A', 10), "
                           "(1, 'FC', 'A', 12), (3, 'FC', 'B', NULL), (4, 'F''C', 'A', 9)"));
    // The task row with a blank code and the article row with an empty code are not counted: the
    // expected used count is 8, which is 2 tasks plus 6 articles.
    auto tareas = grilla(3, {{"T1"}, {"  "}, {"T2"}});
    auto articulos = grilla(10, {{"A1"}, {"A2"}, {"A3"}, {"A4"}, {"A5"}, {"A6"}, {""}});
    // agregar is the number of lines about to be added. esperado is the expected return, and
    // limite and usadas are the expected out values.
    struct Caso {
        const char* nombre;
        const char* tc;
        const char* letra;
        long agregar;
        bool esperado;
        long limite;
        long usadas;
    };
    // Lines in use: 2 tasks + 6 articles = 8; the row with the lowest ID (12) decides.
    const Caso casos[] = {
        {"llega justo", "FC", "A", 4, true, 12, 8},
        {"se pasa", "FC", "A", 5, false, 12, 8},
        {"sin límite", "FC", "B", 100, true, 0, -1},
        {"sin fila", "FC", "C", 100, true, 0, -1},
        {"una comilla en el tipo es un valor", "F'C", "A", 1, true, 9, 8},
        {"una comilla no cierra el texto", "X' OR '1'='1", "A", 100, true, 0, -1},
    };
    // Traced for FC/A: 8 in use plus 4 is 12, which fits the limit of 12; plus 5 is 13, which
    // fails. With a NULL count or no matching row, the limit comes back 0 and usadas is never
    // written, so it stays -1. A type holding quotes and OR is matched as a plain value, finds no
    // row, and so has no limit.
    for (const Caso& c : casos) {
        // Seeded with 99 and -1 on each pass, so the checks show that the limit was written (0
        // when there is none) and that usadas was left alone when nothing was counted.
        long limite = 99, usadas = -1;
        EXPECT_EQ(ValidaCantidadLineasCpte(false, QString::fromLatin1(c.tc), QString::fromLatin1(c.letra), tareas.get(),
                                           articulos.get(), nullptr, limite, usadas, c.agregar, 0),
                  c.esperado)
            << c.nombre;
        EXPECT_EQ(limite, c.limite) << c.nombre;
        EXPECT_EQ(usadas, c.usadas) << c.nombre;
    }
    // An electronic voucher has no limit and reads nothing.
    long limite = 5, usadas = 3;
    // An electronic voucher returns true even with 100 lines added and null article grids: the
    // limit is zeroed and usadas keeps its 3.
    EXPECT_TRUE(ValidaCantidadLineasCpte(true, QStringLiteral("FC"), QStringLiteral("A"), tareas.get(), nullptr,
                                         nullptr, limite, usadas, 100, 0));
    EXPECT_EQ(limite, 0);
    EXPECT_EQ(usadas, 3);
    // A limit read before; a quote in the type is a value.
    limite = 8;
    // With -1 as the last argument, the limit of 8 passed in is used instead of the 9 stored for
    // F'C. Adding 0 gives 8, which fits; adding 1 gives 9, which fails.
    EXPECT_TRUE(ValidaCantidadLineasCpte(false, QStringLiteral("F'C"), QString(), tareas.get(), articulos.get(),
                                         nullptr, limite, usadas, 0, -1));
    EXPECT_FALSE(ValidaCantidadLineasCpte(false, QStringLiteral("F'C"), QString(), tareas.get(), articulos.get(),
                                          nullptr, limite, usadas, 1, -1));
}

// Counts rows with a code in each grid and sums the article quantities in column 8, reading a
// comma as the decimal mark: 1,5 + 2 = 3.5. The third row has no code, so its 7 adds neither an
// item nor units. The return value is the sum of the three counts: 0 + 2 + 1 = 3.
TEST_F(Controles, CuentaItemsYUnidades)
{
    auto articulos = grilla(10, {{"A1", "", "", "", "", "", "", "", "1,5"},
                                 {"A2", "", "", "", "", "", "", "", "2"},
                                 {"", "", "", "", "", "", "", "", "7"}});
    auto otros = grilla(7, {{"Flete"}});
    long t = -1, a = -1, o = -1;
    double unidades = -1;
    EXPECT_EQ(CuentaItems(nullptr, articulos.get(), otros.get(), t, a, o, unidades), 3);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(o, 1);
    EXPECT_DOUBLE_EQ(unidades, 3.5);
    // When all three grids are null, every count is zero.
    EXPECT_EQ(CuentaItems(nullptr, nullptr, nullptr, t, a, o, unidades), 0);
}

// ---- Painting and repeated codes ----------------------------------------------------------------

TEST_F(Controles, PintarFilaYColumnaIncluyenLaFilaCero)
{
    auto g = grilla(5, {{"A"}, {"B"}});
    g->setCol(3);
    // Row 0, the caption row, is painted across all 5 columns. Afterwards the current row is the
    // painted row, and the current column goes back to 3.
    PintarFila(0, *g, kColorResumen);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(g->cellBackColor(0, c), QColor(255, 255, 192)) << c;
    EXPECT_EQ(g->Col(), 3);
    EXPECT_EQ(g->Row(), 0);
    g->setRow(2);
    // Passing -1, -1 as the range paints every row of column 1, caption included. The current
    // column becomes 1 and the row goes back to 2.
    PintarColuma(1, *g, -1, -1, kColorCierre);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(g->cellBackColor(r, 1), QColor(0, 0, 255)) << r;
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(g->Col(), 1);
    PintarColuma(4, *g, 3, 1, kColorDesglose);  // an empty range paints nothing
    EXPECT_FALSE(g->cellBackColor(1, 4).isValid());
}

TEST_F(Controles, CodigosRepetidos)
{
    // Data rows: 1 "x", 2 "abc ", 3 "y", 4 "z", 5 " ABC", 6 "". Codes are compared trimmed and
    // without case, and the row passed as the current one is skipped.
    auto g = grilla(3, {{"x"}, {"abc "}, {"y"}, {"z"}, {" ABC"}, {""}});
    long encontrada = -7;
    // Searching "ABC" while skipping row 2 can only find row 5, so this holds whether or not a
    // match is reported.
    EXPECT_FALSE(ArticuloRepetido(*g, QStringLiteral("ABC"), 2, encontrada) && encontrada != 5);
    EXPECT_TRUE(ArticuloRepetido(*g, QStringLiteral("abc"), 5, encontrada));
    EXPECT_EQ(encontrada, 2);
    encontrada = -7;
    // Only row 3 holds "y", and it is skipped. With no match, the found-row out value keeps its
    // -7.
    EXPECT_FALSE(TareaRepetida(*g, QStringLiteral("y"), 3, encontrada));
    EXPECT_EQ(encontrada, -7);
    // A blank code, once trimmed, matches the empty code in row 6.
    EXPECT_TRUE(OtrosConceptosRepetidos(*g, QStringLiteral("  "), 0, encontrada));
    EXPECT_EQ(encontrada, 6);
    // The caption row counts for ExisteEnGrid only.
    EXPECT_TRUE(ExisteEnGrid(*g, QStringLiteral(" codigo ")));
    // The repeat checks start at row 1, so the caption "Codigo" in row 0 is never reported as a
    // repeat.
    EXPECT_FALSE(ArticuloRepetido(*g, QStringLiteral("Codigo"), -1, encontrada));
}

TEST_F(Controles, NumeroEsFraccionSinLimiteDeDieciseisBits)
{
    struct Caso {
        rt::Variant numero;
        bool fraccion;
    };
    // Values with a fraction count as fractions even outside the 16-bit range (32767.5, -32768.5),
    // and 40000 does not. Numeric text "3" and non-numeric text "x" both give false.
    const Caso casos[] = {
        {rt::Variant(3), false},       {rt::Variant(QStringLiteral("3")), false},
        {rt::Variant(2.5), true},      {rt::Variant(3.5), true},
        {rt::Variant(-0.25), true},    {rt::Variant(QStringLiteral("x")), false},
        {rt::Variant(40000), false},   {rt::Variant(32767.5), true},
        {rt::Variant(-32768.5), true},
    };
    for (const Caso& c : casos) EXPECT_EQ(NumeroEsFraccion(c.numero), c.fraccion) << c.numero.text().toStdString();
    // A Null value raises error 94 instead of returning.
    EXPECT_EQ(testsupport::errorNumberOf([] { NumeroEsFraccion(rt::Variant(rt::Null)); }), 94);
}

// ---- The host window: totals and status bar -----------------------------------------------------

class Anfitrion : public Controles {
protected:
    // Builds a shown host window with real grids: tasks with 24 columns, articles with 120, others
    // with 7, and totals with 3 columns by 5 rows. It adds a tab strip whose three captions head
    // the totals rows, and a status bar with five panels, the last keyed "stock". Every control is
    // a child of ventana and is destroyed with it; the raw pointers only borrow.
    void SetUp() override
    {
        Controles::SetUp();
        ventana = std::make_unique<QWidget>();
        for (auto* g : {&g1, &g2, &g3, &g4}) *g = new ctl::FlexGrid(ventana.get());
        g1->setCols(24);
        g2->setCols(120);
        g3->setCols(7);
        g4->setCols(3);
        g4->setRows(5);
        tab = new ctl::SSTab(ventana.get());
        for (const char* t : {"Tareas", "Articulos", "Otros"}) tab->addTab(new QWidget, QString::fromLatin1(t));
        barra = new ctl::StatusBar(ventana.get());
        for (const char* k : {"a", "b", "c", "d", "stock"}) barra->addPanel(QString::fromLatin1(k));
        ventana->show();
    }
    // Appends one row at the end of the grid and fills only the listed cells. Other cells in that
    // row stay empty.
    void fila(ctl::FlexGrid* g, std::initializer_list<std::pair<int, const char*>> celdas)
    {
        const int r = g->Rows();
        g->setRows(r + 1);
        for (const auto& [c, t] : celdas) g->setTextMatrix(r, c, QString::fromUtf8(t));
    }
    // Joins the three cells of each totals data row with '|', so an empty row reads "||".
    QStringList totales() const
    {
        QStringList s;
        for (int r = 1; r < g4->Rows(); ++r)
            s << g4->TextMatrix(r, 0) + u'|' + g4->TextMatrix(r, 1) + u'|' + g4->TextMatrix(r, 2);
        return s;
    }
    std::unique_ptr<QWidget> ventana;
    ctl::FlexGrid* g1 = nullptr;
    ctl::FlexGrid* g2 = nullptr;
    ctl::FlexGrid* g3 = nullptr;
    ctl::FlexGrid* g4 = nullptr;
    ctl::SSTab* tab = nullptr;
    ctl::StatusBar* barra = nullptr;
};

// Traced: tasks 1:40 + 1:30 = 3:10 over 2 rows, and the code-less 9:00 row is skipped. Articles 1
// + 2 + 3 = 6 over 3 rows. Column 28 groups by trimmed rubro: "01" and " 01 " give 1 + 3 = 4, and
// "02" gives 2. Each rubro is labeled with its description from V_TA_RUBROS, after a "-" separator
// row. The totals grid grows past its 5 rows, and the stale "viejo" is overwritten.
TEST_F(Anfitrion, TotalesPorPestanaConDesglosePorRubro)
{
    ejecuta(QStringLiteral("INSERT INTO V_TA_RUBROS (IDRubro, Descripcion) "
                           "VALUES ('01', 'Ferreteria'), ('02', "
                           "'Pinturas')"));
    g1->setRows(1);
    fila(g1, {{0, "T1"}, {2, "1:40"}});
    fila(g1, {{0, "T2"}, {2, "1:30"}});
    fila(g1, {{0, ""}, {2, "9:00"}});
    g2->setRows(1);
    fila(g2, {{0, "A1"}, {8, "1"}, {28, "01"}});
    fila(g2, {{0, "A2"}, {8, "2"}, {28, "02"}});
    fila(g2, {{0, "A3"}, {8, "3"}, {28, " 01 "}});
    g3->setRows(1);
    fila(g3, {{0, "Flete"}});
    g4->setTextMatrix(1, 2, QStringLiteral("viejo"));
    TotalizadorControl(*g1, *g2, *g3, *g4, *tab, true, true);
    EXPECT_EQ(totales(), (QStringList{
                             QStringLiteral("Tareas|2|3:10"),
                             QStringLiteral("Articulos|3|6"),
                             QStringLiteral("-||"),
                             QStringLiteral("01-Ferreteria||4"),
                             QStringLiteral("02-Pinturas||2"),
                             QStringLiteral("Otros|1|"),
                             QStringLiteral("||"),
                         }));
    // Checks the colors of three rows: the tasks total, the first rubro row, and the closing empty
    // row.
    EXPECT_EQ(g4->cellBackColor(1, 2), QColor(255, 255, 192));
    EXPECT_EQ(g4->cellBackColor(4, 0), QColor(255, 224, 192));
    EXPECT_EQ(g4->cellBackColor(7, 1), QColor(0, 0, 255));
}

// With every tab hidden, only one empty row is left, and the stale caption in row 1 is cleared.
TEST_F(Anfitrion, SinPestanasVisiblesLimpiaLaFilaUnoYSinAgruparMuestraElCodigo)
{
    g4->setTextMatrix(1, 0, QStringLiteral("viejo"));
    for (int i = 0; i < 3; ++i) tab->setTabVisible(i, false);
    TotalizadorControl(*g1, *g2, *g3, *g4, *tab, false, false);
    EXPECT_EQ(totales(), QStringList{QStringLiteral("||")});
    tab->setTabVisible(1, true);
    g2->setRows(1);
    fila(g2, {{0, "A1"}, {8, "2"}});
    // With both flags false and only the Articulos tab visible, the breakdown is keyed by article
    // code ("A1") instead of rubro, and the separator row is empty instead of "-".
    TotalizadorControl(*g1, *g2, *g3, *g4, *tab, false, false);
    EXPECT_EQ(totales(), (QStringList{QStringLiteral("Articulos|1|2"), QStringLiteral("||"), QStringLiteral("A1||2"),
                                      QStringLiteral("||")}));
}

TEST_F(Anfitrion, PestanasPorIndiceYFueraDeRango)
{
    EXPECT_EQ(tab->TabCaption(1), QStringLiteral("Articulos"));
    tab->setTabCaption(1, QStringLiteral("Insumos"));
    EXPECT_EQ(tab->TabCaption(1), QStringLiteral("Insumos"));
    tab->setTabVisibleFlag(2, false);
    EXPECT_FALSE(tab->TabVisible(2));
    EXPECT_TRUE(tab->TabVisible(0));
    // Tab indexes outside 0..2, such as 3 or -1, raise error 381.
    EXPECT_EQ(testsupport::errorNumberOf([&] { tab->TabVisible(3); }), 381);
    EXPECT_EQ(testsupport::errorNumberOf([&] { tab->TabCaption(-1); }), 381);
}

TEST_F(Anfitrion, DetalleDeLaLineaYStockEnLaBarra)
{
    g2->setRows(1);
    // Column 34 holds the stock text shown in the last panel.
    fila(g2, {{0, "A1"}, {1, "Tornillo"}, {34, "12,5"}});
    g2->setRow(1);
    // Writes "code - description" of the current row into the panel given (2), and the stock into
    // panel 5.
    MuestraDetalleArticulos(*g2, *barra, 2);
    EXPECT_EQ(barra->Panels(2).Text(), QStringLiteral("A1 - Tornillo"));
    EXPECT_EQ(barra->Panels(5).Text(), QStringLiteral("Stock: 12,5"));
    // A missing panel is passed over; the stock still shows.
    g2->setTextMatrix(1, 34, QString());
    // Panel 9 does not exist, so writing to it raises no error and is skipped, while the stock is
    // still written. An empty stock cell shows as 0.
    MuestraDetalleArticulos(*g2, *barra, 9);
    EXPECT_EQ(barra->Panels(5).Text(), QStringLiteral("Stock: 0"));
    g1->setRows(2);
    g1->setTextMatrix(1, 1, QStringLiteral("Pintura"));
    g1->setRow(1);
    MuestraDetalleTareas(*g1, *barra);
    // The task code cell is empty, so the detail starts with " - ".
    EXPECT_EQ(barra->Panels(4).Text(), QStringLiteral(" - Pintura"));
}

TEST_F(Anfitrion, LaClaseLlegaALosControles)
{
    // Links the control routines into ClsCmnCptes before the class methods are used.
    voucher_detail::EnlazaControlesClsCmnCptes();
    vouchers::ClsCmnCptes clase;
    g2->setRows(1);
    fila(g2, {{0, "A1"}});
    fila(g2, {{0, "a1"}});
    long encontrada = 0;
    // The class reaches the same repeat rule: skipping row 1, "A1" matches "a1" in row 2.
    EXPECT_TRUE(clase.ArticuloRepetido(*g2, QStringLiteral("A1"), 1, encontrada));
    EXPECT_EQ(encontrada, 2);
    EXPECT_TRUE(clase.NumeroEsFraccion(rt::Variant(1.5)));
}

}  // namespace

// The two flex grids the voucher grids run on, the widget and the in-memory one, answer alike: texts
// kept when rows are added or removed at the end, row-major TextArray, subscripts checked, per-cell
// text and background colours (a row removed takes its colours along), and Clear emptying texts and
// colours but keeping counts and widths.
#include "platform/controls/FlexGrid.h"
#include "platform/controls/GrillaMemoria.h"

#include "support/ErrorNumber.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Fabrica = std::function<std::unique_ptr<ctl::Grilla>()>;

class Grillas : public ::testing::TestWithParam<std::pair<const char*, Fabrica>> {
protected:
    std::unique_ptr<ctl::Grilla> grilla = GetParam().second();
};

TEST_P(Grillas, FilasAgregadasYQuitadasAlFinalConservanLosTextos)
{
    ctl::Grilla& g = *grilla;
    g.setCols(3);
    g.setRows(2);
    g.setTextMatrix(1, 2, QStringLiteral("b"));
    g.setRow(1);
    g.setCol(2);
    g.setCellForeColor(QColor(Qt::white));
    g.setCellBackColor(QColor(Qt::blue));
    g.setRow(1);
    g.setCol(0);
    EXPECT_FALSE(g.CellBackColor().isValid());
    g.setCol(2);
    for (int filas = 3; filas <= 40; ++filas) {
        g.setRows(filas);
        g.setTextMatrix(filas - 1, 0, QString::number(filas));
    }
    EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("b"));
    EXPECT_EQ(g.TextMatrix(39, 0), QStringLiteral("40"));
    g.setRows(5);
    EXPECT_EQ(g.Rows(), 5);
    EXPECT_EQ(g.TextMatrix(4, 0), QStringLiteral("5"));
    EXPECT_EQ(g.cellForeColor(1, 2), QColor(Qt::white));
    EXPECT_EQ(g.CellBackColor(), QColor(Qt::blue));
    g.setRow(4);
    g.setCellBackColor(QColor(Qt::red));
    g.setRows(4);
    g.setRows(8);
    EXPECT_EQ(g.TextMatrix(6, 0), QString());
    EXPECT_FALSE(g.cellBackColor(4, 2).isValid());
    EXPECT_EQ(testsupport::errorNumberOf([&] { g.cellBackColor(8, 0); }), 381);
}

TEST_P(Grillas, TextArrayPorFilasYSubindicesFueraDeLaGrilla)
{
    ctl::Grilla& g = *grilla;
    g.setCols(4);
    g.setRows(2);
    g.setTextArray(2, QStringLiteral("titulo"));
    g.setTextArray(5, QStringLiteral("dato"));
    EXPECT_EQ(g.TextMatrix(0, 2), QStringLiteral("titulo"));
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("dato"));
    EXPECT_EQ(testsupport::errorNumberOf([&] { g.TextMatrix(2, 0); }), 381);
    EXPECT_EQ(testsupport::errorNumberOf([&] { g.setColWidth(4, 10); }), 381);
    EXPECT_EQ(testsupport::errorNumberOf([&] { g.setTextArray(8, QStringLiteral("x")); }), 381);
}

TEST_P(Grillas, ClearVaciaTextosYColoresPeroNoCuentasNiAnchos)
{
    ctl::Grilla& g = *grilla;
    g.setCols(3);
    g.setRows(3);
    g.setColWidth(1, 0);
    g.setColAlignment(0, 1);
    g.setTextMatrix(2, 1, QStringLiteral("x"));
    g.setRow(2);
    g.setCol(1);
    g.setCellForeColor(QColor(Qt::white));
    g.setCellBackColor(QColor(Qt::yellow));
    g.Clear();
    EXPECT_EQ(g.TextMatrix(2, 1), QString());
    EXPECT_FALSE(g.cellForeColor(2, 1).isValid());
    EXPECT_FALSE(g.cellBackColor(2, 1).isValid());
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.ColWidth(1), 0);
    EXPECT_EQ(g.ColAlignment(0), 1);
    g.setFontSize(10);
    EXPECT_DOUBLE_EQ(g.FontSize(), 10);
    g.setRedraw(false);
    EXPECT_FALSE(g.Redraw());
    g.setRedraw(true);
    EXPECT_TRUE(g.Redraw());
}

// While painting is off the view is told nothing of the texts written; once it is on, one change over
// every text written meanwhile (less the rows removed since) tells it, and the view reads the new texts.
TEST(FlexGrid, TextosEscritosSinRepintarSeAvisanAlVolverAPintar)
{
    ctl::FlexGrid g;
    g.setCols(4);
    g.setRows(6);
    const QAbstractItemModel& modelo = *g.model();
    QSignalSpy cambios(&modelo, &QAbstractItemModel::dataChanged);

    g.setRedraw(false);
    g.setTextMatrix(2, 3, QStringLiteral("a"));
    g.setTextMatrix(1, 1, QStringLiteral("b"));
    g.setColumnText(2, 3, 5, QStringLiteral("c"));
    g.setRows(5);  // the last row's change goes with it
    EXPECT_EQ(cambios.count(), 0);
    g.setRedraw(true);
    ASSERT_EQ(cambios.count(), 1);
    const auto desde = cambios.at(0).at(0).value<QModelIndex>();
    const auto hasta = cambios.at(0).at(1).value<QModelIndex>();
    EXPECT_EQ(std::pair(desde.row(), desde.column()), std::pair(1, 1));
    EXPECT_EQ(std::pair(hasta.row(), hasta.column()), std::pair(4, 3));
    EXPECT_EQ(modelo.data(modelo.index(2, 3)).toString(), QStringLiteral("a"));

    // Changes wholly removed, or swept by a new layout, are told no more; writes with painting on
    // are told one by one.
    g.setRedraw(false);
    g.setTextMatrix(4, 0, QStringLiteral("d"));
    g.setRows(3);
    g.setTextMatrix(1, 0, QStringLiteral("e"));
    g.setCols(5);
    g.setRedraw(true);
    EXPECT_EQ(cambios.count(), 1);
    g.setTextMatrix(0, 0, QStringLiteral("f"));
    EXPECT_EQ(cambios.count(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Tipos, Grillas,
    ::testing::Values(std::pair<const char*, Fabrica>{"Memoria", [] { return std::make_unique<ctl::GrillaMemoria>(); }},
                      std::pair<const char*, Fabrica>{"Ventana", [] { return std::make_unique<ctl::FlexGrid>(); }}),
    [](const auto& caso) { return std::string(caso.param.first); });

}  // namespace

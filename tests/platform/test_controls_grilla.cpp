// The two flex grids the voucher grids run on, the widget and the in-memory one, answer alike: texts
// kept when rows are added or removed at the end, row-major TextArray, subscripts checked, per-cell
// text and background colours (a row removed takes its colours along), and Clear emptying texts and
// colours but keeping counts and widths. Tab and Shift+Tab leave the widget grid for the window's
// next and previous control while the arrow keys walk its cells, and its current cell carries a focus
// mark while it has the focus, its header cells never painted as selected.
#include "platform/controls/FlexGrid.h"
#include "platform/controls/GrillaMemoria.h"

#include "support/ErrorNumber.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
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

// The subscripts are checked against the sizes as they stand, painted or not: rows added while the
// grid does not paint are written at once, and a row or column removed is out of range at once.
TEST_P(Grillas, SubindicesSegunLasMedidasDelMomentoPinteONo)
{
    struct Caso {
        int fila;
        int columna;
        bool dentro;
    };
    const std::vector<Caso> casos{{0, 0, true},   {6, 3, true},   {7, 0, false}, {0, 4, false},
                                  {-1, 0, false}, {0, -1, false}, {6, 4, false}};
    for (const bool pinta : {true, false}) {
        ctl::Grilla& g = *grilla;
        g.setRedraw(pinta);
        g.setCols(6);
        g.setRows(9);
        g.setCols(4);
        g.setRows(2);
        for (int filas = 3; filas <= 7; ++filas) g.setRows(filas);
        for (const Caso& c : casos) {
            SCOPED_TRACE(testing::Message() << pinta << " " << c.fila << "," << c.columna);
            const QString texto = QStringLiteral("t%1").arg(c.fila * 10 + c.columna);
            EXPECT_EQ(testsupport::errorNumberOf([&] { g.setTextMatrix(c.fila, c.columna, texto); }),
                      c.dentro ? 0 : 381);
            if (c.dentro)
                EXPECT_EQ(g.TextMatrix(c.fila, c.columna), texto);
            else
                EXPECT_EQ(testsupport::errorNumberOf([&] { g.TextMatrix(c.fila, c.columna); }), 381);
        }
        g.setRedraw(true);
    }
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

// While painting is off the view is told nothing of the rows added at the end, the texts written or
// the current cell; once it is on, one insertion and one change over every text written tell it, and
// the view's current cell is the grid's. Anything that needs the view up to date (removing rows, a
// cell's place) tells it first.
TEST(FlexGrid, LoEscritoSinRepintarSeAvisaAlVolverAPintar)
{
    ctl::FlexGrid g;
    g.setCols(4);
    g.setRows(3);
    const QAbstractItemModel& modelo = *g.model();
    QSignalSpy cambios(&modelo, &QAbstractItemModel::dataChanged);
    QSignalSpy filas(&modelo, &QAbstractItemModel::rowsInserted);

    g.setRedraw(false);
    g.setTextMatrix(1, 1, QStringLiteral("b"));
    g.setRows(6);
    g.setTextMatrix(5, 3, QStringLiteral("a"));
    g.setColumnText(2, 3, 4, QStringLiteral("c"));
    g.setRow(5);
    g.setCol(2);
    EXPECT_EQ(g.Rows(), 6);
    EXPECT_EQ(g.TextMatrix(5, 3), QStringLiteral("a"));
    EXPECT_EQ(modelo.rowCount(), 3);
    EXPECT_EQ(cambios.count() + filas.count(), 0);

    g.setRedraw(true);
    EXPECT_EQ(modelo.rowCount(), 6);
    ASSERT_EQ(filas.count(), 1);
    ASSERT_EQ(cambios.count(), 1);
    const auto desde = cambios.at(0).at(0).value<QModelIndex>();
    const auto hasta = cambios.at(0).at(1).value<QModelIndex>();
    EXPECT_EQ(std::pair(desde.row(), desde.column()), std::pair(1, 1));
    EXPECT_EQ(std::pair(hasta.row(), hasta.column()), std::pair(5, 3));
    EXPECT_EQ(modelo.data(modelo.index(5, 3)).toString(), QStringLiteral("a"));
    EXPECT_EQ(g.currentIndex(), modelo.index(5, 2));

    g.setRedraw(false);
    g.setRows(8);
    EXPECT_TRUE(g.CellRect(7, 1).isValid());  // the view learns of the rows to place the cell
    EXPECT_EQ(modelo.rowCount(), 8);
    g.setTextMatrix(6, 0, QStringLiteral("d"));
    g.setRow(6);
    g.setRows(4);  // removing rows tells the view what it had not heard first
    EXPECT_EQ(modelo.rowCount(), 4);
    EXPECT_EQ(cambios.count(), 2);
    g.setRedraw(true);
    EXPECT_EQ(cambios.count(), 2);
    g.setTextMatrix(0, 0, QStringLiteral("f"));
    EXPECT_EQ(cambios.count(), 3);
}

// A grid between a field and a button, its current cell on the first data row: Tab and Shift+Tab give
// the focus to the button and the field, leaving the cell where it was and opening no cell editor (a
// lot dialog opens one on a key the grid relays); Ctrl+Tab is not a cell move either; the arrow keys
// still move the cell.
TEST(FlexGrid, TabSaleDeLaGrillaYLasFlechasRecorrenSusCeldas)
{
    struct Caso {
        const char* tecla;
        Qt::Key codigo;
        Qt::KeyboardModifiers modificadores;
        const char* foco;  // the control that has the focus afterwards
        int fila;
        int columna;
    };
    const std::vector<Caso> casos{
        {"Tab", Qt::Key_Tab, Qt::NoModifier, "boton", 1, 1},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "campo", 1, 1},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, "grilla", 1, 1},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "grilla", 1, 1},
        {"Right", Qt::Key_Right, Qt::NoModifier, "grilla", 1, 2},
        {"Down", Qt::Key_Down, Qt::NoModifier, "grilla", 2, 1},
    };
    QWidget ventana;
    auto* columna = new QVBoxLayout(&ventana);
    auto* campo = new QLineEdit(&ventana);
    auto* g = new ctl::FlexGrid(&ventana);
    auto* boton = new QPushButton(QStringLiteral("Aceptar"), &ventana);
    for (QWidget* w : {static_cast<QWidget*>(campo), static_cast<QWidget*>(g), static_cast<QWidget*>(boton)})
        columna->addWidget(w);
    campo->setObjectName(QStringLiteral("campo"));
    g->setObjectName(QStringLiteral("grilla"));
    boton->setObjectName(QStringLiteral("boton"));
    g->setCols(4);
    g->setRows(4);
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    QSignalSpy teclas(g, &ctl::FlexGrid::KeyPress);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecla);
        g->setRow(1);
        g->setCol(1);
        g->setFocus();
        ASSERT_TRUE(g->hasFocus());
        teclas.clear();
        QTest::keyClick(g, c.codigo, c.modificadores);
        QApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), c.foco);
        EXPECT_EQ(std::pair(g->Row(), g->Col()), std::pair(c.fila, c.columna));
        if (c.codigo == Qt::Key_Tab || c.codigo == Qt::Key_Backtab) {
            EXPECT_EQ(teclas.count(), 0);
        }
    }
}

// The grid reached by Tab shows where its current cell is: a mark on that cell's edge while it has the
// focus, gone when the focus leaves, nothing else repainted. A current cell the program put on the
// header (a fresh grid, as the application grids start) marks the nearest data cell, also in a grid of
// one empty row; header cells are never painted in the selection colour.
TEST(FlexGrid, LaCeldaActualLlevaMarcaMientrasLaGrillaTieneElFoco)
{
    struct Caso {
        const char* nombre;
        int filas;
        int columnasFijas;
        int fila;  // the current cell the program sets
        int columna;
        int filaMarcada;
        int columnaMarcada;
    };
    const std::vector<Caso> casos{
        {"grilla vacia, actual en el titulo", 2, 0, 0, 0, 1, 0},
        {"actual en una celda de datos", 5, 1, 3, 2, 3, 2},
        {"actual en la columna fija", 5, 1, 2, 0, 2, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QWidget ventana;
        auto* columna = new QVBoxLayout(&ventana);
        auto* campo = new QLineEdit(&ventana);
        auto* g = new ctl::FlexGrid(&ventana);
        columna->addWidget(campo);
        columna->addWidget(g);
        g->setFixedCols(c.columnasFijas);
        g->setCols(4);
        g->setRows(c.filas);
        g->setTextMatrix(0, 0, QStringLiteral("TC"));
        g->setRow(c.fila);
        g->setCol(c.columna);
        ventana.resize(400, 300);
        ventana.show();
        QApplication::setActiveWindow(&ventana);
        campo->setFocus();
        ASSERT_TRUE(campo->hasFocus());
        const QImage sinFoco = g->viewport()->grab().toImage();
        QTest::keyClick(campo, Qt::Key_Tab);
        ASSERT_TRUE(g->hasFocus());
        const QImage conFoco = g->viewport()->grab().toImage();
        QTest::keyClick(g, Qt::Key_Backtab);
        ASSERT_TRUE(campo->hasFocus());
        EXPECT_EQ(g->viewport()->grab().toImage(), sinFoco);
        EXPECT_EQ(std::pair(g->Row(), g->Col()), std::pair(c.fila, c.columna));

        const QRect marcada = g->CellRect(c.filaMarcada, c.columnaMarcada).translated(-g->viewport()->pos());
        int enElBorde = 0;
        int fuera = 0;
        for (int y = 0; y < sinFoco.height(); ++y)
            for (int x = 0; x < sinFoco.width(); ++x) {
                if (conFoco.pixel(x, y) == sinFoco.pixel(x, y)) continue;
                const bool borde = marcada.contains(x, y) && !marcada.adjusted(1, 1, -1, -1).contains(x, y);
                ++(borde ? enElBorde : fuera);
            }
        EXPECT_GE(enElBorde, (marcada.width() + marcada.height()) / 2) << "the mark goes round the cell";
        EXPECT_EQ(fuera, 0) << "nothing but the mark changes";

        const QRect titulo = g->CellRect(0, 0).translated(-g->viewport()->pos());
        const QRgb resaltado = g->palette().color(QPalette::Highlight).rgb();
        for (const QImage* imagen : {&sinFoco, &conFoco})
            EXPECT_NE(imagen->pixel(titulo.right() - 2, titulo.center().y()), resaltado);
    }
}

// A current cell the program left on the header (as the paged grid leaves it after each page) is
// walked from the marked cell: the first arrow moves the mark, never spent reaching it.
TEST(FlexGrid, LasFlechasPartenDeLaCeldaMarcada)
{
    struct Caso {
        const char* nombre;
        int fila;  // the current cell the program sets
        int columna;
        Qt::Key tecla;
        int filaLuego;
        int columnaLuego;
    };
    const std::vector<Caso> casos{
        {"Down from the corner", 0, 0, Qt::Key_Down, 2, 1},    {"Right from the corner", 0, 0, Qt::Key_Right, 1, 2},
        {"Down from a header cell", 0, 2, Qt::Key_Down, 2, 2}, {"Right from a row number", 3, 0, Qt::Key_Right, 3, 2},
        {"Down from a data cell", 2, 2, Qt::Key_Down, 3, 2},
    };
    QWidget ventana;
    auto* g = new ctl::FlexGrid(&ventana);
    g->setCols(4);
    g->setRows(5);
    g->setFixedCols(1);
    ventana.resize(400, 300);
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    QApplication::processEvents();  // the focus the activation gave settled
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        g->setRow(c.fila);
        g->setCol(c.columna);
        g->setFocus();
        ASSERT_TRUE(g->hasFocus());
        QTest::keyClick(g, c.tecla);
        QApplication::processEvents();
        EXPECT_EQ(std::pair(g->Row(), g->Col()), std::pair(c.filaLuego, c.columnaLuego));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tipos, Grillas,
    ::testing::Values(std::pair<const char*, Fabrica>{"Memoria", [] { return std::make_unique<ctl::GrillaMemoria>(); }},
                      std::pair<const char*, Fabrica>{"Ventana", [] { return std::make_unique<ctl::FlexGrid>(); }}),
    [](const auto& caso) { return std::string(caso.param.first); });

}  // namespace

#pragma once
// The flex grid control: a table of texts addressed by row and column from 0, with fixed rows and
// columns drawn as headers, column widths in twips (-1 = the default width), a current cell and a
// background per cell. The texts live in a model of our own behind a QTableView, so a page of a few
// thousand rows costs one text per cell; rows of a result are handed over in one piece.
#include "Grilla.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QTableView>
#include <vector>

namespace ctl {

class FlexGridModel;
class FlexGridPintor;

class FlexGrid : public QTableView, public Grilla {
    Q_OBJECT

public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    QString Name() const override { return objectName(); }

    int Rows() const override;
    void setRows(int rows) override;  // keeps the texts of the rows that remain
    int Cols() const override;
    void setCols(int cols) override;
    int FixedRows() const { return fixedRows_; }
    void setFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void setFixedCols(int n);

    // Raises error 381 (invalid subscript) outside the grid.
    QString TextMatrix(int row, int col) const override;
    void setTextMatrix(int row, int col, const QString& text) override;
    QString TextArray(int index) const override;  // row-major index: row * Cols() + col
    void setTextArray(int index, const QString& text) override;
    // The same text in one column from `fromRow` to `toRow` (both included; none when toRow < fromRow),
    // as the original's repeated fill of a selected range.
    void setColumnText(int col, int fromRow, int toRow, const QString& text);

    // Replaces every cell: `cells` holds rows * cols texts row by row.
    void setContents(int rows, int cols, std::vector<QString> cells);
    // Empties every text and background; rows and columns stay.
    void Clear() override;

    int ColWidth(int col) const override;  // twips, -1 while the default width holds
    void setColWidth(int col, int twips) override;

    int Row() const override { return row_; }
    void setRow(int row) override;
    int Col() const override { return col_; }
    void setCol(int col) override;
    // Alignment of a column's texts by the flex grid's codes (0 left-top, 1 left-centre, 2 left-bottom,
    // 3 centre-top, ... 8 right-bottom; 9, the default, follows the text).
    int ColAlignment(int col) const override;
    void setColAlignment(int col, int code) override;

    // Where a cell lies, in the grid's own pixels (an editor laid over the cell takes this place);
    // the first row that shows, and scrolling to make another row the first.
    QRect CellRect(int row, int col) const;
    int TopRow() const;
    void setTopRow(int row);

    // The current cell's background; the default background is an invalid colour.
    QColor CellBackColor() const override { return cellBackColor(row_, col_); }
    void setCellBackColor(const QColor& color) override { setCellBackColor(row_, col_, color); }
    QColor cellBackColor(int row, int col) const override;
    void setCellBackColor(int row, int col, const QColor& color);

    // The current cell's text colour (an invalid colour while the default holds) and alignment.
    QColor CellForeColor() const override { return cellForeColor(row_, col_); }
    void setCellForeColor(const QColor& color) override;
    QColor cellForeColor(int row, int col) const override;
    int CellAlignment() const override;
    void setCellAlignment(int code) override;
    int FillStyle() const override { return fillStyle_; }
    void setFillStyle(int style) override { fillStyle_ = style; }

    double FontSize() const override;
    void setFontSize(double points) override;
    int Width() const override;  // twips

    // Off: the grid stops painting until the switch is on again; the view hears of the rows added at
    // the end, the texts changed and the current cell moved meanwhile when it is (or when it is asked
    // for something that depends on them).
    bool Redraw() const override { return updatesEnabled(); }
    void setRedraw(bool on) override;
    void Refresh() override;

signals:
    // Relayed events; arguments by reference, so a handler can change the key the grid then sees.
    void Click();
    void DblClick();
    void GotFocus();
    void LostFocus();
    void EnterCell();
    void LeaveCell();
    void RowColChange();
    void KeyDown(short& KeyCode, short& Shift);
    void KeyPress(short& KeyAscii);
    void KeyUp(short& KeyCode, short& Shift);
    void MouseDown(short& Button, short& Shift, float& x, float& y);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A new font, however it comes (FontSize, setFont, a style sheet, the application's font), brings
    // rows tall enough for its texts.
    void changeEvent(QEvent* event) override;
    // Typing never moves the current cell: the flex grid has no search by first letters.
    void keyboardSearch(const QString&) override {}

private:
    friend class FlexGridModel;
    friend class FlexGridPintor;
    bool esFija(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }
    // The cell that shows the focus mark while the grid has the focus (invalid when none can).
    QModelIndex celdaConMarca() const;
    void muestraMarca();    // repaints the focus mark where the current cell moved
    void parteDeLaMarca();  // a current cell left on a header goes to the marked cell
    void checkCell(int row, int col) const;
    void moveTo(int row, int col);
    void showCurrent() const;  // the view's current cell and selection on (row_, col_)
    // Brings the view up to date with what was written while the grid did not paint: the rows
    // added, the texts changed and the current cell.
    void publish() const;
    void applyWidth(int col);
    void fitRowHeight();  // every row as tall as a text of the grid's font with the cell's padding
    // The cell's text does not fit the room its column gives it.
    bool textoCortado(const QModelIndex& celda) const;

    FlexGridModel* model_ = nullptr;
    int fixedRows_ = 1;
    int fixedCols_ = 1;
    int row_ = 0;
    int col_ = 0;
    mutable bool currentPending_ = false;  // moved while not painting; the view not told yet
    int fillStyle_ = 0;
    std::vector<int> widths_;      // twips per column, -1 default
    std::vector<int> alignments_;  // alignment code per column
};

// Key codes of the original (virtual-key numbers) for Qt keys; 0 for keys without one.
short CodigoTecla(int qtKey);

}  // namespace ctl

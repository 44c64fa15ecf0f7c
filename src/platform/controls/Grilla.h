#pragma once
// What the voucher grids' code asks of a flex grid, reached by property name as the original reached
// its host's grids: texts by row and column (and by row-major index), row and column counts, widths
// in twips (0 hides a column), alignments, the current cell and its text and background colours, the
// redraw switch,
// the font size and the control's own width. The widget (FlexGrid) and an in-memory grid
// (GrillaMemoria) both answer it, so the layout and the loading run the same with or without a window.
#include <QColor>
#include <QString>

namespace ctl {

class Grilla {
public:
    virtual ~Grilla() = default;

    // The control's name in its window (a posting tells the difference grid by it).
    virtual QString Name() const = 0;

    virtual int Rows() const = 0;
    virtual void setRows(int rows) = 0;  // keeps the texts of the rows that remain
    virtual int Cols() const = 0;
    virtual void setCols(int cols) = 0;

    // Raise error 381 (invalid subscript) outside the grid.
    virtual QString TextMatrix(int row, int col) const = 0;
    virtual void setTextMatrix(int row, int col, const QString& text) = 0;
    // Row-major index: row * Cols() + col (in row 0 the index is the column number).
    virtual QString TextArray(int index) const = 0;
    virtual void setTextArray(int index, const QString& text) = 0;

    // Empties every text and colour; rows, columns and widths stay.
    virtual void Clear() = 0;

    virtual int ColWidth(int col) const = 0;  // twips, -1 while the default width holds
    virtual void setColWidth(int col, int twips) = 0;
    virtual int ColAlignment(int col) const = 0;
    virtual void setColAlignment(int col, int code) = 0;

    virtual int Row() const = 0;
    virtual void setRow(int row) = 0;
    virtual int Col() const = 0;
    virtual void setCol(int col) = 0;

    // The current cell's text colour; an invalid colour while the default holds.
    virtual QColor CellForeColor() const = 0;
    virtual void setCellForeColor(const QColor& color) = 0;
    virtual QColor cellForeColor(int row, int col) const = 0;
    // The current cell's background (an invalid colour while the default holds); the painters set it
    // cell by cell by moving the current cell, as the original grid only colours its current cell.
    virtual QColor CellBackColor() const = 0;
    virtual void setCellBackColor(const QColor& color) = 0;
    virtual QColor cellBackColor(int row, int col) const = 0;
    // The current cell's alignment code; with FillStyle 1 (repeat) it is the selection's, which is
    // the current cell here.
    virtual int CellAlignment() const = 0;
    virtual void setCellAlignment(int code) = 0;
    virtual int FillStyle() const = 0;
    virtual void setFillStyle(int style) = 0;

    virtual double FontSize() const = 0;
    virtual void setFontSize(double points) = 0;
    // The control's width in twips.
    virtual int Width() const = 0;

    // The redraw switch: while off, changes are kept and shown once it is on again.
    virtual bool Redraw() const = 0;
    virtual void setRedraw(bool on) = 0;
    virtual void Refresh() = 0;
};

}  // namespace ctl

/*
 * Implements the window-less grid with one row-major vector of texts, per-column vectors of widths
 * and alignment codes, and three hash maps of per-cell text colour, background and alignment. Each
 * map is keyed by the row in the high 32 bits and the column in the low 32 bits. Every read and
 * write checks its cell first and throws runtime error 381 outside the grid. Resizing keeps the
 * texts of the rows and columns that remain and drops the cell styles that fall outside.
 */
#include "GrillaMemoria.h"

#include "platform/RuntimeError.h"

#include <algorithm>

namespace ctl {

namespace {
constexpr long kSubindiceInvalido = 381;
}

// The grid starts at 2 by 2, and both columns get the default width -1 and alignment 9.
GrillaMemoria::GrillaMemoria()
{
    setCols(2);
    setRows(2);
}

void GrillaMemoria::checkCell(int row, int col) const
{
    // Both bounds are exclusive, so an empty grid (0 rows or 0 columns) rejects every cell.
    if (row < 0 || col < 0 || row >= rows_ || col >= cols_)
        throw rt::RuntimeError(kSubindiceInvalido, QStringLiteral("Subscript out of range"),
                               QStringLiteral("GrillaMemoria"));
}

void GrillaMemoria::setRows(int rows)
{
    // A negative count is taken as 0 rows.
    rows_ = std::max(rows, 0);
    // Rows are stored one after another, so the rows that remain keep their place.
    cells_.resize(static_cast<std::size_t>(rows_) * cols_);
    // The row sits in the upper half of the key, so shifting right by 32 recovers it; styles of
    // rows that are gone are dropped.
    std::erase_if(foreColors_, [this](const auto& par) { return (par.first >> 32) >= rows_; });
    std::erase_if(backColors_, [this](const auto& par) { return (par.first >> 32) >= rows_; });
    std::erase_if(cellAlignments_, [this](const auto& par) { return (par.first >> 32) >= rows_; });
    // The current row moves to the last row that remains, or to 0 when no rows are left; the
    // current column stays.
    if (row_ >= rows_) row_ = std::max(0, rows_ - 1);
}

void GrillaMemoria::setCols(int cols)
{
    cols = std::max(cols, 0);
    // Changing the column count changes every row's stride, so the texts are copied into a new
    // vector. For example, going from 3 columns to 2 moves cell (1,1) from slot 4 to slot 3 and
    // drops column 2.
    std::vector<QString> nuevas(static_cast<std::size_t>(rows_) * cols);
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < std::min(cols, cols_); ++c)
            nuevas[static_cast<std::size_t>(r) * cols + c] = std::move(cells_[static_cast<std::size_t>(r) * cols_ + c]);
    cells_ = std::move(nuevas);
    cols_ = cols;
    // New columns get the default width -1 and alignment 9; columns that remain keep theirs.
    widths_.resize(static_cast<std::size_t>(cols_), -1);
    alignments_.resize(static_cast<std::size_t>(cols_), 9);
    // The low 32 bits of the key are the column.
    std::erase_if(foreColors_, [this](const auto& par) { return (par.first & 0xffffffff) >= cols_; });
    std::erase_if(backColors_, [this](const auto& par) { return (par.first & 0xffffffff) >= cols_; });
    std::erase_if(cellAlignments_, [this](const auto& par) { return (par.first & 0xffffffff) >= cols_; });
    if (col_ >= cols_) col_ = std::max(0, cols_ - 1);
}

QString GrillaMemoria::TextMatrix(int row, int col) const
{
    checkCell(row, col);
    return cells_[static_cast<std::size_t>(row) * cols_ + col];
}

void GrillaMemoria::setTextMatrix(int row, int col, const QString& text)
{
    checkCell(row, col);
    cells_[static_cast<std::size_t>(row) * cols_ + col] = text;
}

QString GrillaMemoria::TextArray(int index) const
{
    // With no columns, the division below would be by zero, so a grid without columns, or a
    // negative index, raises 381 through an impossible cell. For example, with 3 columns, index 7
    // is row 2, column 1.
    if (cols_ == 0 || index < 0) checkCell(-1, -1);
    return TextMatrix(index / cols_, index % cols_);
}

void GrillaMemoria::setTextArray(int index, const QString& text)
{
    if (cols_ == 0 || index < 0) checkCell(-1, -1);
    setTextMatrix(index / cols_, index % cols_, text);
}

void GrillaMemoria::Clear()
{
    // Only the texts and the per-cell styles are cleared; counts, widths, column alignments, fill
    // style and the current cell stay.
    for (QString& t : cells_) t.clear();
    foreColors_.clear();
    backColors_.clear();
    cellAlignments_.clear();
}

int GrillaMemoria::ColWidth(int col) const
{
    // Checking row 0 also makes a column lookup fail while the grid has no rows.
    checkCell(0, col);
    return widths_[static_cast<std::size_t>(col)];
}

void GrillaMemoria::setColWidth(int col, int twips)
{
    checkCell(0, col);
    widths_[static_cast<std::size_t>(col)] = twips;
}

int GrillaMemoria::ColAlignment(int col) const
{
    checkCell(0, col);
    return alignments_[static_cast<std::size_t>(col)];
}

void GrillaMemoria::setColAlignment(int col, int code)
{
    checkCell(0, col);
    alignments_[static_cast<std::size_t>(col)] = code;
}

void GrillaMemoria::setRow(int row)
{
    checkCell(row, 0);
    row_ = row;
}

void GrillaMemoria::setCol(int col)
{
    checkCell(0, col);
    col_ = col;
}

void GrillaMemoria::setCellForeColor(const QColor& color)
{
    checkCell(row_, col_);
    foreColors_[key(row_, col_)] = color;
}

QColor GrillaMemoria::cellForeColor(int row, int col) const
{
    checkCell(row, col);
    const auto it = foreColors_.find(key(row, col));
    return it == foreColors_.end() ? QColor() : it->second;
}

void GrillaMemoria::setCellBackColor(const QColor& color)
{
    checkCell(row_, col_);
    backColors_[key(row_, col_)] = color;
}

QColor GrillaMemoria::cellBackColor(int row, int col) const
{
    checkCell(row, col);
    const auto it = backColors_.find(key(row, col));
    return it == backColors_.end() ? QColor() : it->second;
}

int GrillaMemoria::CellAlignment() const
{
    checkCell(row_, col_);
    const auto it = cellAlignments_.find(key(row_, col_));
    // A cell with no alignment of its own reports its column's code.
    return it == cellAlignments_.end() ? ColAlignment(col_) : it->second;
}

void GrillaMemoria::setCellAlignment(int code)
{
    checkCell(row_, col_);
    cellAlignments_[key(row_, col_)] = code;
}

}  // namespace ctl

#pragma once
// A flex grid without a window: the same texts, counts, widths, alignments, current cell and text
// and background colours as FlexGrid, kept in memory. Tests and programs without a screen lay out and load voucher
// grids into it, and a dump of its cells compares whole with an expected one.
#include "Grilla.h"

#include <unordered_map>
#include <vector>

namespace ctl {

class GrillaMemoria final : public Grilla {
public:
    GrillaMemoria();

    QString Name() const override { return name_; }
    void setName(const QString& name) { name_ = name; }

    int Rows() const override { return rows_; }
    void setRows(int rows) override;
    int Cols() const override { return cols_; }
    void setCols(int cols) override;

    QString TextMatrix(int row, int col) const override;
    void setTextMatrix(int row, int col, const QString& text) override;
    QString TextArray(int index) const override;
    void setTextArray(int index, const QString& text) override;
    void Clear() override;

    int ColWidth(int col) const override;
    void setColWidth(int col, int twips) override;
    int ColAlignment(int col) const override;
    void setColAlignment(int col, int code) override;

    int Row() const override { return row_; }
    void setRow(int row) override;
    int Col() const override { return col_; }
    void setCol(int col) override;

    QColor CellForeColor() const override { return cellForeColor(row_, col_); }
    void setCellForeColor(const QColor& color) override;
    QColor cellForeColor(int row, int col) const override;
    QColor CellBackColor() const override { return cellBackColor(row_, col_); }
    void setCellBackColor(const QColor& color) override;
    QColor cellBackColor(int row, int col) const override;
    int CellAlignment() const override;
    void setCellAlignment(int code) override;
    int FillStyle() const override { return fillStyle_; }
    void setFillStyle(int style) override { fillStyle_ = style; }

    double FontSize() const override { return fontSize_; }
    void setFontSize(double points) override { fontSize_ = points; }
    int Width() const override { return width_; }
    void setWidth(int twips) { width_ = twips; }

    bool Redraw() const override { return redraw_; }
    void setRedraw(bool on) override { redraw_ = on; }
    void Refresh() override {}

private:
    void checkCell(int row, int col) const;
    static qint64 key(int r, int c) { return (static_cast<qint64>(r) << 32) | static_cast<quint32>(c); }

    QString name_;
    int rows_ = 0;
    int cols_ = 0;
    std::vector<QString> cells_;  // row by row
    std::vector<int> widths_;
    std::vector<int> alignments_;
    std::unordered_map<qint64, QColor> foreColors_;
    std::unordered_map<qint64, QColor> backColors_;
    std::unordered_map<qint64, int> cellAlignments_;
    int row_ = 0;
    int col_ = 0;
    int fillStyle_ = 0;
    double fontSize_ = 8.25;
    int width_ = 12000;
    bool redraw_ = true;
};

}  // namespace ctl

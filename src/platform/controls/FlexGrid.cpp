#include "FlexGrid.h"

#include "platform/RuntimeError.h"
#include "platform/controls/MarcaDeFoco.h"
#include "platform/controls/TextoCelda.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <optional>
#include <unordered_map>

namespace ctl {

namespace {
constexpr int kTwipsPorPixel = 15;
constexpr long kSubindiceInvalido = 381;
constexpr int kMargenFila = 4;  // a row's padding above and below its text together, in pixels
}  // namespace

class FlexGridModel final : public QAbstractTableModel {
public:
    explicit FlexGridModel(FlexGrid& grid) : grid_(grid) {}

    // The views know the rows announced to them; rows added at the end while the grid does not paint
    // are announced when it paints again (or when anything else needs the views up to date).
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shown_; }
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid()) return {};
        const int r = index.row();
        const int c = index.column();
        if (role == Qt::DisplayRole) return text(r, c);
        // A text the column shortens shows whole where the mouse rests on it.
        if (role == Qt::ToolTipRole) return grid_.textoCortado(index) ? QVariant(text(r, c)) : QVariant();
        if (role == Qt::TextAlignmentRole) {
            const auto it = cellAlignments_.find(key(r, c));
            return alineacion(it != cellAlignments_.end() ? it->second : columnAlignment(c));
        }
        if (role == Qt::ForegroundRole) {
            const auto it = foreColors_.find(key(r, c));
            if (it != foreColors_.end()) return it->second;
        }
        if (role == Qt::BackgroundRole) {
            const auto it = colors_.find(key(r, c));
            if (it != colors_.end()) return it->second;
            if (r < grid_.fixedRows_ || c < grid_.fixedCols_) return grid_.palette().color(QPalette::Button);
        }
        return {};
    }

    const QString& text(int r, int c) const { return cells_[static_cast<std::size_t>(r) * cols_ + c]; }
    void setText(int r, int c, const QString& t)
    {
        QString& celda = cells_[static_cast<std::size_t>(r) * cols_ + c];
        // A cell given the text it holds shows nothing new: the views are not told (a load writes
        // many cells with what a fresh row already holds).
        if (celda == t) return;
        celda = t;
        textChanged(r, c, r);
    }
    void setColumn(int c, int desde, int hasta, const QString& t)
    {
        for (int r = desde; r <= hasta; ++r) cells_[static_cast<std::size_t>(r) * cols_ + c] = t;
        textChanged(desde, c, hasta);
    }
    // While the grid does not paint, changed texts are gathered into one range and the views are told
    // once painting resumes: a load writes thousands of cells into a grid that shows none of them.
    void setDeferred(bool deferred) { deferred_ = deferred; }
    bool deferred() const { return deferred_; }
    // Rows added at the end while deferred: stored at once; `publish` tells the views of them.
    void addRowsQuietly(int rows)
    {
        cells_.resize(static_cast<std::size_t>(rows) * cols_);
        rows_ = rows;
    }
    // Tells the views of the rows added and the texts changed meanwhile.
    void publish()
    {
        if (rows_ > shown_) {
            beginInsertRows({}, shown_, rows_ - 1);
            shown_ = rows_;
            endInsertRows();
        }
        if (!pending_) return;
        pending_ = false;
        emit dataChanged(index(pendingTop_, pendingLeft_), index(pendingBottom_, pendingRight_), {Qt::DisplayRole});
    }
    QColor color(int r, int c) const
    {
        const auto it = colors_.find(key(r, c));
        return it == colors_.end() ? QColor() : it->second;
    }
    void setColor(int r, int c, const QColor& color)
    {
        colors_[key(r, c)] = color;
        const QModelIndex i = index(r, c);
        emit dataChanged(i, i, {Qt::BackgroundRole});
    }

    QColor foreColor(int r, int c) const
    {
        const auto it = foreColors_.find(key(r, c));
        return it == foreColors_.end() ? QColor() : it->second;
    }
    void setForeColor(int r, int c, const QColor& color)
    {
        foreColors_[key(r, c)] = color;
        const QModelIndex i = index(r, c);
        emit dataChanged(i, i, {Qt::ForegroundRole});
    }
    std::optional<int> cellAlignment(int r, int c) const
    {
        const auto it = cellAlignments_.find(key(r, c));
        if (it == cellAlignments_.end()) return std::nullopt;
        return it->second;
    }
    void setCellAlignment(int r, int c, int code)
    {
        cellAlignments_[key(r, c)] = code;
        const QModelIndex i = index(r, c);
        emit dataChanged(i, i, {Qt::TextAlignmentRole});
    }

    void resize(int rows, int cols)
    {
        // The same size again (a layout that sets its column count on every load) keeps the cells
        // and their room, so rows added afterwards do not allocate the grid anew.
        if (cols == cols_ && rows == rows_) return;
        if (cols == cols_) {
            resizeRows(rows);
            return;
        }
        beginResetModel();
        std::vector<QString> nuevas(static_cast<std::size_t>(rows) * cols);
        for (int r = 0; r < std::min(rows, rows_); ++r)
            for (int c = 0; c < std::min(cols, cols_); ++c)
                nuevas[static_cast<std::size_t>(r) * cols + c] =
                    std::move(cells_[static_cast<std::size_t>(r) * cols_ + c]);
        const auto fuera = [&](const auto& par) { return row(par.first) >= rows || column(par.first) >= cols; };
        std::erase_if(colors_, fuera);
        std::erase_if(foreColors_, fuera);
        std::erase_if(cellAlignments_, fuera);
        // Keys depend on nothing but (row, column), so surviving colours stay in place.
        cells_ = std::move(nuevas);
        rows_ = shown_ = rows;
        cols_ = cols;
        pending_ = false;  // the reset tells the views of every cell
        endResetModel();
    }
    void replace(int rows, int cols, std::vector<QString> cells)
    {
        beginResetModel();
        cells_ = std::move(cells);
        cells_.resize(static_cast<std::size_t>(rows) * cols);
        colors_.clear();
        foreColors_.clear();
        cellAlignments_.clear();
        rows_ = shown_ = rows;
        cols_ = cols;
        pending_ = false;
        endResetModel();
    }
    void clear()
    {
        beginResetModel();
        for (QString& t : cells_) t.clear();
        colors_.clear();
        foreColors_.clear();
        cellAlignments_.clear();
        shown_ = rows_;
        pending_ = false;
        endResetModel();
    }
    void refreshAll() { emit dataChanged(index(0, 0), index(shown_ - 1, cols_ - 1)); }

    int columnAlignment(int c) const
    {
        return static_cast<std::size_t>(c) < grid_.alignments_.size() ? grid_.alignments_[static_cast<std::size_t>(c)]
                                                                      : 9;
    }
    static QVariant alineacion(int codigo)
    {
        if (codigo < 0 || codigo > 8) return {};
        static constexpr Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        static constexpr Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
        return QVariant::fromValue(Qt::Alignment(horizontal[codigo / 3] | vertical[codigo % 3]));
    }

private:
    // Rows are stored one after another, so adding or removing rows at the end keeps every other
    // text in place: a loading that adds a row per line costs no copy of the grid. Every row is
    // announced when this runs.
    void resizeRows(int rows)
    {
        if (rows > rows_) {
            beginInsertRows({}, rows_, rows - 1);
            cells_.resize(static_cast<std::size_t>(rows) * cols_);
            rows_ = shown_ = rows;
            endInsertRows();
            return;
        }
        beginRemoveRows({}, rows, rows_ - 1);
        cells_.resize(static_cast<std::size_t>(rows) * cols_);
        const auto fuera = [&](const auto& par) { return row(par.first) >= rows; };
        std::erase_if(colors_, fuera);
        std::erase_if(foreColors_, fuera);
        std::erase_if(cellAlignments_, fuera);
        rows_ = shown_ = rows;
        // Gathered changes of the rows removed are nobody's news.
        pendingBottom_ = std::min(pendingBottom_, rows - 1);
        if (pendingBottom_ < pendingTop_) pending_ = false;
        endRemoveRows();
    }

    void textChanged(int top, int c, int bottom)
    {
        if (!deferred_) {
            tellViews(top, c, bottom);
            return;
        }
        if (!pending_) {
            pending_ = true;
            pendingTop_ = top;
            pendingBottom_ = bottom;
            pendingLeft_ = pendingRight_ = c;
            return;
        }
        pendingTop_ = std::min(pendingTop_, top);
        pendingBottom_ = std::max(pendingBottom_, bottom);
        pendingLeft_ = std::min(pendingLeft_, c);
        pendingRight_ = std::max(pendingRight_, c);
    }

    // Out of line: the deferred gathering above stays small enough to be written in place.
    [[gnu::noinline]] void tellViews(int top, int c, int bottom)
    {
        emit dataChanged(index(top, c), index(bottom, c), {Qt::DisplayRole});
    }

    static qint64 key(int r, int c) { return (static_cast<qint64>(r) << 32) | static_cast<quint32>(c); }
    static int row(qint64 k) { return static_cast<int>(k >> 32); }
    static int column(qint64 k) { return static_cast<int>(k & 0xffffffff); }

    FlexGrid& grid_;
    int rows_ = 0;
    int shown_ = 0;  // rows the views were told of
    int cols_ = 0;
    std::vector<QString> cells_;
    std::unordered_map<qint64, QColor> colors_;
    std::unordered_map<qint64, QColor> foreColors_;
    std::unordered_map<qint64, int> cellAlignments_;
    bool deferred_ = false;  // painting is off: text changes are gathered
    bool pending_ = false;
    int pendingTop_ = 0;
    int pendingLeft_ = 0;
    int pendingBottom_ = 0;
    int pendingRight_ = 0;
};

namespace {
// The keys with which the view walks its cells (the page keys belong to the host).
bool MueveLaCelda(int tecla)
{
    switch (tecla) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: return false;
    }
}
}  // namespace

// Paints the cells as the flex grid does: fixed cells are headers, never shown as current or selected;
// the current cell carries a dotted focus rectangle while the grid has the focus. The style's own focus
// frame is not used: some styles draw it faintly or only after a key moved the focus.
class FlexGridPintor final : public QStyledItemDelegate {
public:
    explicit FlexGridPintor(FlexGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    void paint(QPainter* pintor, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override
    {
        QStyleOptionViewItem celda(opcion);
        celda.state &= ~QStyle::State_HasFocus;
        if (grid_.esFija(indice.row(), indice.column())) celda.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(pintor, celda, indice);
        if (grid_.hasFocus() && indice == grid_.celdaConMarca()) marca(*pintor, celda);
    }

private:
    static void marca(QPainter& pintor, const QStyleOptionViewItem& celda)
    {
        const bool resaltada = celda.state.testFlag(QStyle::State_Selected);
        DibujaMarcaDeFoco(pintor, celda.rect.adjusted(0, 0, -1, -1),
                          celda.palette.color(resaltada ? QPalette::HighlightedText : QPalette::Text));
    }

    FlexGrid& grid_;
};

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), model_(new FlexGridModel(*this))
{
    model_->setParent(this);
    setModel(model_);
    setItemDelegate(new FlexGridPintor(*this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    fitRowHeight();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab go on to the window's next and previous control; the arrow keys walk the cells.
    setTabKeyNavigation(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setRows(2);
    setCols(2);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& actual, const QModelIndex&) {
                if (!actual.isValid()) return;
                // Fixed rows and columns are headers: the user's current cell stays out of them.
                const int fila = Rows() > fixedRows_ ? std::max(actual.row(), fixedRows_) : actual.row();
                const int columna = Cols() > fixedCols_ ? std::max(actual.column(), fixedCols_) : actual.column();
                if (fila != actual.row() || columna != actual.column()) {
                    QMetaObject::invokeMethod(
                        this, [this, fila, columna] { moveTo(fila, columna); }, Qt::QueuedConnection);
                    if (actual.row() < fixedRows_ && actual.column() >= fixedCols_) {
                        col_ = actual.column();  // a header click picks the column
                        muestraMarca();
                    }
                    return;
                }
                if (fila == row_ && columna == col_) return;
                emit LeaveCell();
                row_ = fila;
                col_ = columna;
                muestraMarca();
                emit RowColChange();
                emit EnterCell();
            });
}

FlexGrid::~FlexGrid() = default;

int FlexGrid::Rows() const { return model_->rows(); }
int FlexGrid::Cols() const { return model_->columnCount(); }

void FlexGrid::setRows(int rows)
{
    if (model_->deferred() && rows > Rows()) {
        model_->addRowsQuietly(rows);
        return;
    }
    publish();
    model_->resize(std::max(rows, 0), Cols());
    if (row_ >= Rows()) row_ = std::max(0, Rows() - 1);
}

void FlexGrid::setCols(int cols)
{
    publish();
    model_->resize(Rows(), std::max(cols, 0));
    widths_.resize(static_cast<std::size_t>(Cols()), -1);
    alignments_.resize(static_cast<std::size_t>(Cols()), 9);
    for (int c = 0; c < Cols(); ++c) applyWidth(c);
    if (col_ >= Cols()) col_ = std::max(0, Cols() - 1);
}

void FlexGrid::setFixedRows(int n)
{
    publish();
    fixedRows_ = n;
    model_->refreshAll();
}

void FlexGrid::setFixedCols(int n)
{
    publish();
    fixedCols_ = n;
    model_->refreshAll();
}

void FlexGrid::checkCell(int row, int col) const
{
    // The model's own sizes: a load checks every cell it reads or writes.
    if (row < 0 || col < 0 || row >= model_->rows() || col >= model_->cols())
        throw rt::RuntimeError(kSubindiceInvalido, QStringLiteral("Subscript out of range"),
                               QStringLiteral("FlexGrid"));
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    checkCell(row, col);
    return model_->text(row, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    checkCell(row, col);
    model_->setText(row, col, text);
}

void FlexGrid::setColumnText(int col, int fromRow, int toRow, const QString& text)
{
    if (toRow < fromRow) return;
    checkCell(fromRow, col);
    checkCell(toRow, col);
    model_->setColumn(col, fromRow, toRow, text);
}

QString FlexGrid::TextArray(int index) const
{
    if (Cols() == 0) checkCell(0, 0);
    return TextMatrix(index / Cols(), index % Cols());
}

void FlexGrid::setTextArray(int index, const QString& text)
{
    if (Cols() == 0 || index < 0) checkCell(-1, -1);
    setTextMatrix(index / Cols(), index % Cols(), text);
}

void FlexGrid::setContents(int rows, int cols, std::vector<QString> cells)
{
    publish();
    model_->replace(rows, cols, std::move(cells));
    widths_.resize(static_cast<std::size_t>(cols), -1);
    alignments_.resize(static_cast<std::size_t>(cols), 9);
    for (int c = 0; c < cols; ++c) {
        applyWidth(c);
        // A column nobody gave a width (-1) shows its header and the texts just loaded whole, not the
        // style's default width that cuts them.
        if (widths_[static_cast<std::size_t>(c)] >= 0) continue;
        int ancho = std::max(columnWidth(c), sizeHintForColumn(c));
        if (!horizontalHeader()->isHidden()) ancho = std::max(ancho, horizontalHeader()->sectionSizeHint(c));
        setColumnWidth(c, ancho);
    }
    row_ = std::min(row_, std::max(0, rows - 1));
    col_ = std::min(col_, std::max(0, cols - 1));
}

void FlexGrid::Clear()
{
    publish();
    model_->clear();
}

int FlexGrid::ColWidth(int col) const
{
    if (col < 0 || col >= Cols()) checkCell(0, col);
    return widths_[static_cast<std::size_t>(col)];
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= Cols()) checkCell(0, col);
    widths_[static_cast<std::size_t>(col)] = twips;
    applyWidth(col);
}

int FlexGrid::ColAlignment(int col) const
{
    if (col < 0 || col >= Cols()) checkCell(0, col);
    return alignments_[static_cast<std::size_t>(col)];
}

void FlexGrid::setColAlignment(int col, int code)
{
    if (col < 0 || col >= Cols()) checkCell(0, col);
    alignments_[static_cast<std::size_t>(col)] = code;
    publish();
    if (Rows() > 0) emit model_->dataChanged(model_->index(0, col), model_->index(Rows() - 1, col));
}

QRect FlexGrid::CellRect(int row, int col) const
{
    checkCell(row, col);
    publish();
    return visualRect(model_->index(row, col)).translated(viewport()->pos());
}

int FlexGrid::TopRow() const
{
    publish();
    const int fila = rowAt(0);
    return fila < 0 ? 0 : fila;
}

void FlexGrid::setTopRow(int row)
{
    if (row < 0 || row >= Rows()) checkCell(row, 0);
    publish();
    verticalScrollBar()->setValue(row);
}

bool FlexGrid::textoCortado(const QModelIndex& celda) const
{
    QStyleOptionViewItem opcion;
    initViewItemOption(&opcion);
    opcion.rect = visualRect(celda);
    opcion.text = model_->text(celda.row(), celda.column());
    opcion.features = QStyleOptionViewItem::HasDisplay;
    return TextoCortadoEnCelda(*this, opcion);
}

void FlexGrid::applyWidth(int col)
{
    const int twips = widths_[static_cast<std::size_t>(col)];
    if (twips < 0) {
        setColumnWidth(col, 64);
        setColumnHidden(col, false);
        return;
    }
    setColumnHidden(col, twips == 0);
    if (twips > 0) setColumnWidth(col, std::max(1, (twips + kTwipsPorPixel / 2) / kTwipsPorPixel));
}

void FlexGrid::moveTo(int row, int col)
{
    row_ = row;
    col_ = col;
    // While the grid does not paint, the view's current cell follows when it is told of the rows.
    currentPending_ = model_->deferred();
    if (currentPending_) return;
    showCurrent();
    muestraMarca();
}

QModelIndex FlexGrid::celdaConMarca() const
{
    // A current cell the program put on a header (a fresh grid's) marks the nearest data cell, where
    // the rule that keeps the user's current cell out of the headers would take it.
    const int fila = Rows() > fixedRows_ ? std::max(row_, fixedRows_) : row_;
    const int columna = Cols() > fixedCols_ ? std::max(col_, fixedCols_) : col_;
    if (esFija(fila, columna)) return {};
    return model_->index(fila, columna);
}

void FlexGrid::parteDeLaMarca()
{
    // A current cell the program left on a header shows its mark on the nearest data cell: a key that
    // moves the current cell starts from there, where the user sees it, and the first arrow is never
    // spent reaching the cell already marked.
    const QModelIndex marca = celdaConMarca();
    if (marca.isValid() && esFija(row_, col_)) moveTo(marca.row(), marca.column());
}

void FlexGrid::muestraMarca()
{
    // The marked cell need not be the view's current one, whose change alone repaints.
    if (hasFocus()) viewport()->update();
}

void FlexGrid::showCurrent() const
{
    const int row = row_;
    const int col = col_;
    const QSignalBlocker bloqueo(selectionModel());
    if (row < Rows() && col < Cols())
        selectionModel()->setCurrentIndex(model_->index(row, col), QItemSelectionModel::ClearAndSelect);
}

void FlexGrid::setRow(int row)
{
    if (row < 0 || row >= Rows()) checkCell(row, 0);
    moveTo(row, col_);
}

void FlexGrid::setCol(int col)
{
    if (col < 0 || col >= Cols()) checkCell(0, col);
    moveTo(row_, col);
}

QColor FlexGrid::cellBackColor(int row, int col) const
{
    checkCell(row, col);
    return model_->color(row, col);
}

void FlexGrid::setCellBackColor(int row, int col, const QColor& color)
{
    checkCell(row, col);
    publish();
    model_->setColor(row, col, color);
}

void FlexGrid::setCellForeColor(const QColor& color)
{
    checkCell(row_, col_);
    publish();
    model_->setForeColor(row_, col_, color);
}

QColor FlexGrid::cellForeColor(int row, int col) const
{
    checkCell(row, col);
    return model_->foreColor(row, col);
}

int FlexGrid::CellAlignment() const
{
    checkCell(row_, col_);
    return model_->cellAlignment(row_, col_).value_or(ColAlignment(col_));
}

void FlexGrid::setCellAlignment(int code)
{
    checkCell(row_, col_);
    publish();
    model_->setCellAlignment(row_, col_, code);
}

double FlexGrid::FontSize() const { return font().pointSizeF(); }

void FlexGrid::setFontSize(double points)
{
    QFont letra = font();
    letra.setPointSizeF(points);
    setFont(letra);
}

void FlexGrid::fitRowHeight() { verticalHeader()->setDefaultSectionSize(fontMetrics().height() + kMargenFila); }

int FlexGrid::Width() const { return width() * kTwipsPorPixel; }

void FlexGrid::setRedraw(bool on)
{
    setUpdatesEnabled(on);
    model_->setDeferred(!on);
    if (on) publish();
}

void FlexGrid::publish() const
{
    model_->publish();
    if (!currentPending_) return;
    currentPending_ = false;
    showCurrent();
}

void FlexGrid::Refresh() { viewport()->update(); }

short CodigoTecla(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Delete: return 46;
    default: break;
    }
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return static_cast<short>(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return static_cast<short>(112 + (qtKey - Qt::Key_F1));
    return 0;
}

namespace {
short Mayusculas(Qt::KeyboardModifiers m)
{
    return static_cast<short>((m.testFlag(Qt::ShiftModifier) ? 1 : 0) | (m.testFlag(Qt::ControlModifier) ? 2 : 0) |
                              (m.testFlag(Qt::AltModifier) ? 4 : 0));
}
short Boton(Qt::MouseButton b)
{
    return static_cast<short>(b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0);
}
}  // namespace

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    // A Tab that reaches the grid (Ctrl+Tab, which the tab strip may take) is the window's, not a cell move.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    if (MueveLaCelda(event->key())) parteDeLaMarca();
    short codigo = CodigoTecla(event->key());
    short shift = Mayusculas(event->modifiers());
    emit KeyDown(codigo, shift);
    if (codigo == 0 && CodigoTecla(event->key()) != 0) return;  // the host swallowed the key
    if (!event->text().isEmpty()) {
        short ascii = static_cast<short>(event->text().at(0).unicode());
        emit KeyPress(ascii);
    }
    if (codigo == 33 || codigo == 34) return;  // page keys belong to the host
    QTableView::keyPressEvent(event);
}

void FlexGrid::keyReleaseEvent(QKeyEvent* event)
{
    short codigo = CodigoTecla(event->key());
    short shift = Mayusculas(event->modifiers());
    emit KeyUp(codigo, shift);
    QTableView::keyReleaseEvent(event);
}

void FlexGrid::mousePressEvent(QMouseEvent* event)
{
    short boton = Boton(event->button());
    short shift = Mayusculas(event->modifiers());
    float x = static_cast<float>(event->position().x() * kTwipsPorPixel);
    float y = static_cast<float>(event->position().y() * kTwipsPorPixel);
    emit MouseDown(boton, shift, x, y);
    QTableView::mousePressEvent(event);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    emit DblClick();
}

void FlexGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
    emit GotFocus();
}

void FlexGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
    emit LostFocus();
}

void FlexGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitRowHeight();
}

}  // namespace ctl

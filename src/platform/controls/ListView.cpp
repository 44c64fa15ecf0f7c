/*
 * Implements a list control on a QTreeView whose rows come from a ListRows source: either its own
 * TextRows or one handed over with SetRows. ListViewModel shows the view only the first
 * `published_` rows. Rows added are collected by a 100 ms single-shot timer, and flush then
 * publishes them, or re-sorts everything when sorting is on. Lookups by key go through a hash that
 * is built lazily and dropped whenever rows change place. Public item indices are 1-based, and
 * out-of-range access raises runtime errors 35600 and 35602.
 */
#include "platform/controls/ListView.h"

#include "platform/Currency.h"
#include "platform/RuntimeError.h"
#include "platform/Variant.h"
#include "platform/controls/MarcaDeFoco.h"
#include "platform/controls/TextoCelda.h"

#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>
#include <numeric>
#include <optional>

namespace ctl {

namespace {

constexpr long kIndexOutOfBounds = 35600;
constexpr long kKeyNotUnique = 35602;
// Rows added within this many milliseconds of the first pending one reach the view in a single
// insertion.
constexpr int kFlushIntervalMs = 100;

[[noreturn]] void raiseOutOfBounds(const QString& source)
{
    throw rt::RuntimeError(kIndexOutOfBounds, QStringLiteral("Índice fuera de los límites"), source);
}

// A width of 0 or less hides the column (see applyWidth); sortKind is read by Sort.
struct Column {
    QString text;
    int width = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    ListSortKind sortKind = ListSortKind::Text;
};

// The value a text sorts by under a number or date kind; texts that read as neither sort first.
std::optional<std::int64_t> sortValue(const QString& text, ListSortKind kind)
{
    // The Number kind compares the raw fixed-point value of a regional currency reading, and any
    // other kind compares the milliseconds of a date reading. A blank or unreadable text gives
    // nullopt, which std::optional orders before every value, so it comes first ascending and last
    // descending.
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    if (kind == ListSortKind::Number) {
        const std::optional<rt::Currency> c = rt::Currency::parseRegional(t);
        return c ? std::optional<std::int64_t>(c->raw()) : std::nullopt;
    }
    // A failing date conversion throws, and that is treated the same as an unreadable text.
    try {
        const QDateTime d = rt::Variant(t).toDate();
        return d.isValid() ? std::optional<std::int64_t>(d.toMSecsSinceEpoch()) : std::nullopt;
    } catch (const rt::RuntimeError&) {
        return std::nullopt;
    }
}

struct Item {
    QString key;
    std::vector<QString> texts;  // [0] the item's text, then its sub-items
    QString tag;
    qint64 data = -1;  // the owner's own number for the item (an index into its values)
    bool checked = false;
    std::vector<ListCellStyle> styles;  // the few cells drawn apart, usually none

    // Returns the first style stored for that column, or null when the cell is drawn like the
    // rest.
    const ListCellStyle* styleOf(size_t column) const
    {
        for (const ListCellStyle& s : styles)
            if (s.column == column) return &s;
        return nullptr;
    }
};

}  // namespace

ListRows::~ListRows() = default;

std::optional<std::int64_t> ListRows::SortValue(int row, int column, ListSortKind kind) const
{
    // Reads the cell's text and converts it with the same rules as sortValue.
    return sortValue(Text(row, column), kind);
}

void ListRows::RowsAppended() const
{
    // view_ is null while the rows are not attached to a list (never attached, or replaced through
    // SetRows), so notices are then ignored.
    if (view_ != nullptr) view_->rowsAppended();
}

void ListRows::RowChanged(int row) const
{
    if (view_ != nullptr) view_->rowChanged(row);
}

// The list's own rows: each item keeps its texts.
class ListView::TextRows final : public ListRows {
public:
    std::vector<Item> items;

    int Count() const override { return static_cast<int>(items.size()); }
    QString Key(int row) const override { return at(row).key; }
    QString Text(int row, int column) const override
    {
        const Item& item = at(row);
        const auto c = static_cast<size_t>(column);
        // Columns past the stored texts read as empty, so an item with fewer sub-items than
        // columns shows blanks.
        return c < item.texts.size() ? item.texts[c] : QString();
    }
    void SetText(int row, int column, const QString& text) override
    {
        Item& item = at(row);
        const auto c = static_cast<size_t>(column);
        // Writing past the end grows the texts: an item with one text written at column 3 ends
        // with four, two of them empty.
        if (item.texts.size() <= c) item.texts.resize(c + 1);
        item.texts[c] = text;
    }
    bool Checked(int row) const override { return at(row).checked; }
    void SetChecked(int row, bool checked) override { at(row).checked = checked; }
    void Clear() override { items.clear(); }
    void Reorder(const std::vector<int>& order) override
    {
        std::vector<Item> ordered;
        ordered.reserve(items.size());
        // order[i] names the old row that ends up at position i; each old row must appear exactly
        // once, as SortOnce builds it.
        for (const int r : order) ordered.push_back(std::move(items[static_cast<size_t>(r)]));
        items = std::move(ordered);
    }
    const ListCellStyle* Style(int row, int column) const override
    {
        return at(row).styleOf(static_cast<size_t>(column));
    }
    // No bounds check is made here; the ListView callers pass rows already checked by row().
    Item& at(int row) { return items[static_cast<size_t>(row)]; }
    const Item& at(int row) const { return items[static_cast<size_t>(row)]; }
};

// The rows as the view sees them: the first `published_` items of the list.
class ListViewModel final : public QAbstractItemModel {
public:
    explicit ListViewModel(ListView& owner) : QAbstractItemModel(&owner), owner_(owner) {}

    std::vector<Column> columns;

    QModelIndex index(int r, int c, const QModelIndex& parent = {}) const override
    {
        // Rows added but not yet published do not exist for the view.
        if (parent.isValid() || r < 0 || c < 0 || r >= published_ || c >= columnCount()) return {};
        return createIndex(r, c);
    }
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : published_; }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        // At least one column is reported, so a list with no headers still shows each item's text.
        return parent.isValid() ? 0 : std::max(1, static_cast<int>(columns.size()));
    }

    QVariant data(const QModelIndex& idx, int role) const override
    {
        if (!idx.isValid()) return {};
        // The source is read through the owner at each call, so after SetRows the model reads the
        // new rows.
        const ListRows& rows = *owner_.rows_;
        const int r = idx.row();
        const auto c = static_cast<size_t>(idx.column());
        switch (role) {
        case Qt::DisplayRole: {
            // Fixed-width texts carry blanks to their width; on screen they would only push the
            // value out of a right-aligned column.
            const bool derecha = c < columns.size() && (columns[c].alignment & Qt::AlignRight);
            const QString text = rows.Text(r, idx.column());
            return derecha ? text.trimmed() : text;
        }
        case Qt::CheckStateRole:
            if (c == 0 && owner_.checkboxes_) return rows.Checked(r) ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::FontRole:
            if (const ListCellStyle* s = rows.Style(r, idx.column()); s && s->bold) {
                // Starts from the control's current font, so bold cells follow font changes.
                QFont f = owner_.font();
                f.setBold(true);
                return f;
            }
            return {};
        case Qt::ForegroundRole:
            if (const ListCellStyle* s = rows.Style(r, idx.column()); s && s->foreColor.isValid()) return s->foreColor;
            return {};
        case Qt::TextAlignmentRole:
            if (c < columns.size()) return QVariant::fromValue(columns[c].alignment | Qt::AlignVCenter);
            return {};
        case Qt::ToolTipRole:
            // A text the column shortens shows whole where the mouse rests on it.
            if (owner_.textoCortado(idx)) return data(idx, Qt::DisplayRole);
            return {};
        default: return {};
        }
    }

    bool setData(const QModelIndex& idx, const QVariant& value, int role) override
    {
        // Only the view's toggling of a first-column check box is accepted as an edit.
        if (!idx.isValid() || role != Qt::CheckStateRole || idx.column() != 0 || !owner_.checkboxes_) return false;
        const bool checked = value.toInt() == Qt::Checked;
        ListRows& rows = *owner_.rows_;
        // A toggle to the state already held succeeds without a signal, so ItemCheck reports real
        // changes only.
        if (rows.Checked(idx.row()) == checked) return true;
        rows.SetChecked(idx.row(), checked);
        emit dataChanged(idx, idx, {Qt::CheckStateRole});
        // The view is repainted before ItemCheck is raised, so a handler reading the row sees the
        // new mark.
        owner_.userChecked(idx.row(), checked);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& idx) const override
    {
        if (!idx.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        if (idx.column() == 0 && owner_.checkboxes_) f |= Qt::ItemIsUserCheckable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || static_cast<size_t>(section) >= columns.size()) return {};
        if (role == Qt::DisplayRole) return columns[static_cast<size_t>(section)].text;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(columns[static_cast<size_t>(section)].alignment | Qt::AlignVCenter);
        return {};
    }

    // ---- changes made by the control ----
    void resetAll()
    {
        // Publishes every row in one reset instead of an insertion; used after Clear, SetRows and
        // sorting.
        beginResetModel();
        published_ = owner_.rows_->Count();
        endResetModel();
    }
    bool hasUnpublished() const { return published_ < owner_.rows_->Count(); }
    void publish()
    {
        const int total = owner_.rows_->Count();
        if (published_ >= total) return;
        // For example, with 10 rows published and 25 held, rows 10 to 24 are inserted.
        beginInsertRows({}, published_, total - 1);
        published_ = total;
        endInsertRows();
    }
    void rowChanged(int r, int firstColumn, int lastColumn, int role)
    {
        // Changes to rows not yet published need no notice, because they appear with their current
        // texts once published.
        if (r < published_) emit dataChanged(createIndex(r, firstColumn), createIndex(r, lastColumn), {role});
    }
    void allRowsChanged(int role)
    {
        // Only column 0 is covered: this is used for check marks, which live there.
        if (published_ > 0) emit dataChanged(createIndex(0, 0), createIndex(published_ - 1, 0), {role});
    }
    void headersChanged()
    {
        // The reset makes the view read the column count, headers and flags again; published_ is
        // left as it is.
        beginResetModel();
        endResetModel();
    }

    // Key lookups: built on first use, caught up with rows appended since, dropped whenever
    // positions change.
    int rowOfKey(const QString& key) const
    {
        // Returns -1 for a key no row holds.
        refreshKeys();
        const auto it = keys_.constFind(key);
        return it == keys_.constEnd() ? -1 : it.value();
    }
    // Room for `count` keys, so that adding that many rows does not grow the index again and again.
    void reserveKeys(int count)
    {
        refreshKeys();
        keys_.reserve(count);
    }
    void keysMoved()
    {
        // Positions are stale after Clear, SetRows or a sort, so the index is rebuilt on the next
        // lookup.
        keys_.clear();
        indexed_ = 0;
    }

private:
    void refreshKeys() const
    {
        const ListRows& rows = *owner_.rows_;
        const int total = rows.Count();
        // More rows indexed than exist means rows went away without keysMoved, so the index starts
        // over.
        if (indexed_ > total) {
            keys_.clear();
            indexed_ = 0;
        }
        if (indexed_ == 0) keys_.reserve(total);
        // Only rows added since the last lookup are scanned. Empty keys are not indexed, and when
        // a key repeats, the first row holding it wins.
        for (; indexed_ < total; ++indexed_) {
            const QString key = rows.Key(indexed_);
            if (!key.isEmpty() && !keys_.contains(key)) keys_.insert(key, indexed_);
        }
    }

    ListView& owner_;
    int published_ = 0;
    // Mutable so that const lookups can build and extend the index.
    mutable QHash<QString, int> keys_;
    mutable int indexed_ = 0;  // rows 0 to indexed_ - 1 are in keys_
};

ListView::ListView(QWidget* parent)
        : QTreeView(parent), rows_(std::make_unique<TextRows>()), model_(new ListViewModel(*this))
{
    // Attaching the rows lets appends made through the ListRows interface schedule a flush.
    rows_->view_ = this;
    setModel(model_);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSortingEnabled(false);  // sorting is the list's own, on its text
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    // Header sections are 0-based, while ColumnClick reports 1-based columns.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int section) { emit ColumnClick(section + 1); });
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(kFlushIntervalMs);
    connect(&flushTimer_, &QTimer::timeout, this, &ListView::flush);
    MarcaElFocoSinFilas(*this);
}

ListView::~ListView() = default;

bool ListView::textoCortado(const QModelIndex& celda) const
{
    QStyleOptionViewItem opcion;
    // Describes the cell as it is drawn, including a bold font and the check indicator's room, so
    // the measured space matches what is on screen.
    initViewItemOption(&opcion);
    opcion.rect = visualRect(celda);
    opcion.text = celda.data(Qt::DisplayRole).toString();
    if (const QVariant letra = celda.data(Qt::FontRole); letra.isValid()) opcion.font = letra.value<QFont>();
    opcion.features = QStyleOptionViewItem::HasDisplay;
    if (celda.data(Qt::CheckStateRole).isValid()) opcion.features |= QStyleOptionViewItem::HasCheckIndicator;
    return TextoCortadoEnCelda(*this, opcion);
}

// ---- Column headers ----------------------------------------------------------------------------

void ListView::ClearColumns()
{
    // Pending rows are flushed before the header reset so that the view's count is up to date.
    flush();
    model_->columns.clear();
    model_->headersChanged();
}

void ListView::AddColumn(const QString& text, int widthPixels, Qt::Alignment alignment)
{
    flush();
    model_->columns.push_back(Column{text, widthPixels, alignment});
    model_->headersChanged();
    // Every column's stored width is applied again, hiding any whose width is 0 or less.
    for (size_t c = 0; c < model_->columns.size(); ++c) applyWidth(static_cast<int>(c), model_->columns[c].width);
}

// A column given no width is hidden: the header would otherwise draw it at its minimum width, which
// grows with the header's font, and show its caption and values.
void ListView::applyWidth(int column, int widthPixels)
{
    setColumnHidden(column, widthPixels <= 0);
    if (widthPixels > 0) setColumnWidth(column, widthPixels);
}

void ListView::setColumnSortKind(int column, ListSortKind kind)
{
    if (column < 0 || column >= ColumnCount()) raiseOutOfBounds(QStringLiteral("ListView"));
    // The new kind takes effect at the next Sort.
    model_->columns[static_cast<size_t>(column)].sortKind = kind;
}

ListSortKind ListView::ColumnSortKind(int column) const
{
    if (column < 0 || column >= ColumnCount()) raiseOutOfBounds(QStringLiteral("ListView"));
    return model_->columns[static_cast<size_t>(column)].sortKind;
}

void ListView::setCheckboxes(bool on)
{
    if (checkboxes_ == on) return;
    flush();
    checkboxes_ = on;
    model_->headersChanged();
}

void ListView::setColumnWidthPixels(int column, int widthPixels)
{
    if (column < 0 || column >= ColumnCount()) raiseOutOfBounds(QStringLiteral("ListView"));
    model_->columns[static_cast<size_t>(column)].width = widthPixels;
    applyWidth(column, widthPixels);
}

int ListView::ColumnLeftPixels(int column) const
{
    if (column < 0 || column >= ColumnCount()) raiseOutOfBounds(QStringLiteral("ListView"));
    int left = 0;
    // For example, with widths 100 and 80, column 2 starts at pixel 180.
    for (int c = 0; c < column; ++c) left += columnWidth(c);
    return left;
}

int ListView::ColumnCount() const { return static_cast<int>(model_->columns.size()); }

QString ListView::ColumnText(int column) const
{
    if (column < 0 || column >= ColumnCount()) raiseOutOfBounds(QStringLiteral("ListView"));
    return model_->columns[static_cast<size_t>(column)].text;
}

int ListView::ColumnWidthPixels(int column) const
{
    if (column < 0 || column >= ColumnCount()) raiseOutOfBounds(QStringLiteral("ListView"));
    // Reports the header's current width, which can differ from the stored one.
    return columnWidth(column);
}

// ---- Items ------------------------------------------------------------------------------------

void ListView::SetRows(std::unique_ptr<ListRows> rows)
{
    // A null source is ignored. The timer stops because resetAll publishes everything, and the old
    // source is detached so it no longer calls back.
    if (!rows) return;
    flushTimer_.stop();
    rows_->view_ = nullptr;
    rows_ = std::move(rows);
    rows_->view_ = this;
    model_->keysMoved();
    model_->resetAll();
}

ListView::TextRows& ListView::textRows() const
{
    auto* own = dynamic_cast<TextRows*>(rows_.get());
    // Items read through another ListRows source have no tag, data or styles here, so these calls
    // raise 35600 with source "ListItems".
    if (own == nullptr) raiseOutOfBounds(QStringLiteral("ListItems"));
    return *own;
}

int ListView::Count() const { return rows_->Count(); }

void ListView::Clear()
{
    flushTimer_.stop();
    rows_->Clear();
    model_->keysMoved();
    model_->resetAll();
}

int ListView::row(int index) const
{
    // Converts the public 1-based index to a row: index 1 is row 0, and 0 or anything past Count
    // raises 35600.
    if (index < 1 || index > Count()) raiseOutOfBounds(QStringLiteral("ListItems"));
    return index - 1;
}

int ListView::Add(const QString& key, const QString& text)
{
    std::vector<QString> texts;
    // Room is reserved for one text per column, at least one.
    texts.reserve(std::max<size_t>(1, model_->columns.size()));
    texts.push_back(text);
    return AddRow(key, std::move(texts), -1);
}

int ListView::AddRow(std::vector<QString>&& texts) { return AddRow(QString(), std::move(texts)); }

int ListView::AddRow(const QString& key, std::vector<QString>&& texts) { return AddRow(key, std::move(texts), -1); }

int ListView::AddRow(const QString& key, std::vector<QString>&& texts, qint64 itemData)
{
    TextRows& own = textRows();
    // A non-empty key already held raises 35602; empty keys may repeat freely.
    if (!key.isEmpty() && model_->rowOfKey(key) >= 0)
        throw rt::RuntimeError(kKeyNotUnique, QStringLiteral("La clave no es única en la colección"),
                               QStringLiteral("ListItems"));
    Item item;
    item.key = key;
    item.data = itemData;
    item.texts = std::move(texts);
    // Every item keeps at least texts[0], which holds its text.
    if (item.texts.empty()) item.texts.emplace_back();
    own.items.push_back(std::move(item));
    scheduleFlush();
    // This is the new item's 1-based index at the moment it is added; a sorted list reorders it at
    // the next flush.
    return Count();
}

void ListView::Reserve(int count)
{
    if (count <= 0) return;
    // Items can be reserved only in the list's own rows; the key index is sized either way.
    if (auto* own = dynamic_cast<TextRows*>(rows_.get())) own->items.reserve(static_cast<size_t>(count));
    model_->reserveKeys(count);
}

void ListView::EnsureVisible(int index)
{
    const int r = row(index);
    // Flushes first, so that the row exists in the model; an unpublished row would give an invalid
    // index.
    flush();
    scrollTo(model_->index(r, 0));
}

QString ListView::Key(int index) const { return rows_->Key(row(index)); }

// An empty key gives 0; a key not found gives -1 + 1, which is also 0.
int ListView::IndexOfKey(const QString& key) const { return key.isEmpty() ? 0 : model_->rowOfKey(key) + 1; }

QString ListView::Text(int index) const { return SubItem(index, 0); }

void ListView::setText(int index, const QString& text) { setSubItem(index, 0, text); }

QString ListView::SubItem(int index, int column) const
{
    const int r = row(index);
    // Reading allows any column from 0 up; columns past the stored texts read as empty.
    if (column < 0) raiseOutOfBounds(QStringLiteral("SubItems"));
    return rows_->Text(r, column);
}

void ListView::setSubItem(int index, int column, const QString& text)
{
    const int r = row(index);
    // Column 0 can always be written; sub-items must fall within the headers.
    if (column < 0 || (column > 0 && column >= ColumnCount())) raiseOutOfBounds(QStringLiteral("SubItems"));
    rows_->SetText(r, column, text);
    // As the original control, a changed text does not move the item in a sorted list.
    model_->rowChanged(r, column, column, Qt::DisplayRole);
}

bool ListView::Checked(int index) const { return rows_->Checked(row(index)); }

void ListView::setChecked(int index, bool checked)
{
    const int r = row(index);
    // Setting a mark from code raises no ItemCheck; only a toggle in the view does.
    rows_->SetChecked(r, checked);
    model_->rowChanged(r, 0, 0, Qt::CheckStateRole);
}

void ListView::setAllChecked(bool checked)
{
    const int total = Count();
    for (int r = 0; r < total; ++r) rows_->SetChecked(r, checked);
    // As with setChecked, no ItemCheck is raised.
    model_->allRowsChanged(Qt::CheckStateRole);
}

void ListView::setSubItemStyle(int index, int column, bool bold, const QColor& foreColor)
{
    const int r = row(index);
    if (column < 0) raiseOutOfBounds(QStringLiteral("SubItems"));
    Item& item = textRows().at(r);
    const auto c = static_cast<size_t>(column);
    auto it =
        std::find_if(item.styles.begin(), item.styles.end(), [c](const ListCellStyle& s) { return s.column == c; });
    // A cell with no style yet gets one appended; an existing style is overwritten in place.
    if (it == item.styles.end()) it = item.styles.insert(item.styles.end(), ListCellStyle{c, false, {}});
    it->bold = bold;
    it->foreColor = foreColor;
    model_->rowChanged(r, column, column, Qt::FontRole);
}

bool ListView::SubItemBold(int index, int column) const
{
    // A negative column reads as the item's own cell.
    const ListCellStyle* s = rows_->Style(row(index), std::max(0, column));
    return s && s->bold;
}

QColor ListView::SubItemForeColor(int index, int column) const
{
    const ListCellStyle* s = rows_->Style(row(index), std::max(0, column));
    return s ? s->foreColor : QColor();
}

QString ListView::Tag(int index) const
{
    const int r = row(index);
    return textRows().at(r).tag;
}

void ListView::setTag(int index, const QString& tag)
{
    const int r = row(index);
    textRows().at(r).tag = tag;
}

qint64 ListView::ItemData(int index) const
{
    const int r = row(index);
    return textRows().at(r).data;
}

void ListView::SelectItem(int index)
{
    const int r = row(index);
    // Flushes first, so that the row exists in the view; the whole row becomes the only selection.
    flush();
    const QModelIndex idx = model_->index(r, 0);
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int ListView::SelectedIndex() const
{
    const QModelIndex idx = selectionModel()->currentIndex();
    // Returns 0 when there is no current row or the current row is not selected.
    return idx.isValid() && selectionModel()->isSelected(idx) ? idx.row() + 1 : 0;
}

void ListView::userChecked(int r, bool /*checked*/) { emit ItemCheck(r + 1); }

void ListView::rowsAppended() { scheduleFlush(); }

void ListView::rowChanged(int r) { model_->rowChanged(r, 0, std::max(0, ColumnCount() - 1), Qt::DisplayRole); }

void ListView::keyPressEvent(QKeyEvent* event)
{
    // The check box lives in the first cell; a click elsewhere on the row makes another cell current,
    // and Space would look for a check box there.
    const QModelIndex actual = currentIndex();
    // Key_Select is treated like Space for toggling the mark.
    const bool marca = event->key() == Qt::Key_Space || event->key() == Qt::Key_Select;
    if (marca && checkboxes_ && event->isAutoRepeat()) {
        // One stroke marks the row once: a held Space would flip the mark with every repeat.
        event->accept();
        return;
    }
    if (marca && checkboxes_ && actual.isValid() && actual.column() != 0)
        selectionModel()->setCurrentIndex(model_->index(actual.row(), 0), QItemSelectionModel::NoUpdate);
    QTreeView::keyPressEvent(event);
}

// ---- Sorting ------------------------------------------------------------------------------------

void ListView::setSorted(bool sorted)
{
    sorted_ = sorted;
    // Turning sorting on sorts at once; a new key or order re-sorts only while sorting is on.
    if (sorted_) Sort();
}

void ListView::setSortKey(int column)
{
    sortKey_ = column;
    if (sorted_) Sort();
}

void ListView::setSortOrder(ListSortOrder order)
{
    sortOrder_ = order;
    if (sorted_) Sort();
}

void ListView::Sort()
{
    // A negative key sorts by the item text, and a column past the headers sorts as text.
    const int column = std::max(0, sortKey_);
    const ListSortKind kind =
        column < ColumnCount() ? model_->columns[static_cast<size_t>(column)].sortKind : ListSortKind::Text;
    SortOnce(column, sortOrder_, kind);
}

void ListView::SortOnce(int columnIndex, ListSortOrder order, ListSortKind kind)
{
    const ListRows& rows = *rows_;
    const int column = std::max(0, columnIndex);
    const bool descending = order == ListSortOrder::Descending;
    const int total = rows.Count();
    std::vector<int> positions(static_cast<size_t>(total));
    std::iota(positions.begin(), positions.end(), 0);
    // Each cell is read once; the rows are then ordered by what was read.
    if (kind == ListSortKind::Text) {
        std::vector<QString> texts;
        texts.reserve(positions.size());
        for (int r = 0; r < total; ++r) texts.push_back(rows.Text(r, column));
        // The sort is stable and ignores case, so for "b", "A", "a" ascending the order is "A",
        // "a", "b", with the two equal texts in their old order.
        std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
            const int cmp =
                QString::compare(texts[static_cast<size_t>(a)], texts[static_cast<size_t>(b)], Qt::CaseInsensitive);
            return descending ? cmp > 0 : cmp < 0;
        });
    } else {
        std::vector<std::optional<std::int64_t>> values;
        values.reserve(positions.size());
        for (int r = 0; r < total; ++r) values.push_back(rows.SortValue(r, column, kind));
        std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
            const auto& va = values[static_cast<size_t>(a)];
            const auto& vb = values[static_cast<size_t>(b)];
            // nullopt compares below any value, so unreadable texts come first ascending and last
            // descending.
            return descending ? vb < va : va < vb;
        });
    }
    // Keys change position and every row is published by the reset, so the pending flush is no
    // longer needed.
    rows_->Reorder(positions);
    model_->keysMoved();
    flushTimer_.stop();
    model_->resetAll();
}

// ---- Batches for the view -----------------------------------------------------------------------

void ListView::scheduleFlush()
{
    // A running timer is not restarted, so a steady stream of rows still reaches the view every
    // 100 ms.
    if (!flushTimer_.isActive()) flushTimer_.start();
}

void ListView::flush()
{
    flushTimer_.stop();
    // When sorting is on, rows waiting to be published are sorted in with the rest, and the sort's
    // reset publishes them all.
    if (sorted_ && model_->hasUnpublished()) {
        Sort();
        return;
    }
    model_->publish();
}

// Shows every pending row now instead of waiting for the timer.
void ListView::Refresh() { flush(); }

}  // namespace ctl

#pragma once
// The list view control in report mode: column headers, items with a key, a text and sub-items, an
// optional check box, a tag, and sorting by one column as text. Items are kept in a model of our
// own behind a QTreeView, so tens of thousands of rows cost one small record each. An owner that
// keeps its items as values of its own hands the list those rows instead (ListRows): the cells are
// then made from the values when the view or a caller asks for them, never kept as a second copy.
//
// Items are addressed 1-based, in the order the list shows them. Rows added while a loop runs are
// handed to the view in batches from the event loop, so a loop that yields after every row does not
// make the view lay itself out once per row; the control's own accessors see every row at once.
#include <QAbstractItemModel>
#include <QColor>
#include <QHash>
#include <QString>
#include <QTimer>
#include <QTreeView>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ctl {

enum class ListSortOrder { Ascending = 0, Descending = 1 };
// How a column's texts compare when the list sorts by it: as text, as regional amounts or as dates
// (texts that read as neither come first).
enum class ListSortKind { Text, Number, Date };

class ListViewModel;
class ListView;

// One cell drawn apart from the list's own font and colour.
struct ListCellStyle {
    size_t column = 0;
    bool bold = false;
    QColor foreColor;
};

// Where a list's items live. Rows and columns are 0-based here; column 0 is the item's own text.
class ListRows {
public:
    ListRows() = default;
    ListRows(const ListRows&) = delete;
    ListRows& operator=(const ListRows&) = delete;
    virtual ~ListRows();

    virtual int Count() const = 0;
    virtual QString Key(int row) const = 0;
    virtual QString Text(int row, int column) const = 0;
    virtual void SetText(int row, int column, const QString& text) = 0;
    virtual bool Checked(int row) const = 0;
    virtual void SetChecked(int row, bool checked) = 0;
    virtual void Clear() = 0;
    // Puts the rows in the order given: order[i] is the row that becomes row i.
    virtual void Reorder(const std::vector<int>& order) = 0;
    // What a cell sorts by under a number or date kind (nothing sorts first): by default its text
    // read as that kind.
    virtual std::optional<std::int64_t> SortValue(int row, int column, ListSortKind kind) const;
    virtual const ListCellStyle* Style(int /*row*/, int /*column*/) const { return nullptr; }

protected:
    // What the owner tells the list showing these rows after changing them itself.
    void RowsAppended() const;
    void RowChanged(int row) const;

private:
    friend class ListView;
    ListView* view_ = nullptr;
};

class ListView : public QTreeView {
    Q_OBJECT

public:
    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    // ---- Column headers ----------------------------------------------------------------------
    void ClearColumns();
    // Adds a column at the end; the width is given in pixels (0 or less hides the column).
    void AddColumn(const QString& text, int widthPixels, Qt::Alignment alignment = Qt::AlignLeft);
    int ColumnCount() const;
    QString ColumnText(int column) const;  // 0-based
    int ColumnWidthPixels(int column) const;
    void setColumnWidthPixels(int column, int widthPixels);
    // The column's left edge in the list's coordinates (scrolling aside).
    int ColumnLeftPixels(int column) const;
    // The column's sort kind (Text unless set; kept until the columns are cleared).
    void setColumnSortKind(int column, ListSortKind kind);
    ListSortKind ColumnSortKind(int column) const;

    // ---- Check boxes -------------------------------------------------------------------------
    // On by default; off, the items show no check box and cannot be ticked by the user.
    bool Checkboxes() const { return checkboxes_; }
    void setCheckboxes(bool on);

    // ---- Items -------------------------------------------------------------------------------
    // Shows the owner's rows instead of the list's own texts; the list keeps them until replaced.
    // Adding items, tags, item data and cell styles belong to the list's own texts: on the owner's
    // rows they raise error 35600 (the owner adds its rows itself).
    void SetRows(std::unique_ptr<ListRows> rows);
    int Count() const;
    void Clear();
    // Appends an unchecked item with an empty text; returns its 1-based index. A key that is
    // already in the list raises error 35602 (key not unique).
    int Add(const QString& key, const QString& text = {});
    // Appends an item with its text and sub-items at once (no key); returns its 1-based index.
    int AddRow(std::vector<QString>&& texts);
    // The same with a key, checked as Add checks it: a long load fills a row in one call.
    int AddRow(const QString& key, std::vector<QString>&& texts);
    // The same carrying the owner's own number for the item, read back with ItemData (-1 unless set).
    int AddRow(const QString& key, std::vector<QString>&& texts, qint64 itemData);
    // Room for `count` items in all, so a loop that knows how many rows come does not regrow the list.
    void Reserve(int count);
    // Scrolls the item into view.
    void EnsureVisible(int index);
    QString Key(int index) const;
    int IndexOfKey(const QString& key) const;  // 0 when absent
    QString Text(int index) const;
    void setText(int index, const QString& text);
    // Column 1 and onward; reading a sub-item that was never set gives "".
    QString SubItem(int index, int column) const;
    void setSubItem(int index, int column, const QString& text);
    bool Checked(int index) const;
    // Setting a mark in code does not raise ItemCheck.
    void setChecked(int index, bool checked);
    void setAllChecked(bool checked);
    // One cell drawn in bold and/or in its own fore colour (an invalid colour keeps the list's).
    void setSubItemStyle(int index, int column, bool bold, const QColor& foreColor);
    bool SubItemBold(int index, int column) const;
    QColor SubItemForeColor(int index, int column) const;
    QString Tag(int index) const;
    void setTag(int index, const QString& tag);
    qint64 ItemData(int index) const;
    // Selects and highlights the item (it becomes the current item).
    void SelectItem(int index);
    int SelectedIndex() const;  // 0 when none

    // ---- Sorting -----------------------------------------------------------------------------
    bool Sorted() const { return sorted_; }
    void setSorted(bool sorted);
    int SortKey() const { return sortKey_; }
    void setSortKey(int column);
    ListSortOrder SortOrder() const { return sortOrder_; }
    void setSortOrder(ListSortOrder order);
    // Sorts the items now by the sort key's text (letter case ignored; items of equal text keep
    // their order). Runs by itself while Sorted is on whenever the settings or the items change.
    void Sort();
    // One stable sort by a column's texts compared as `kind`, leaving the list's settings alone.
    void SortOnce(int column, ListSortOrder order, ListSortKind kind);

    // Hands rows added since the last batch to the view now (tests, and before a paint is needed).
    void Refresh();

signals:
    void ItemCheck(int index);     // the user changed the item's check mark
    void ColumnClick(int column);  // 1-based header index, as the original's ColumnHeader.Index

protected:
    // Space marks the current row whichever of its cells the mouse chose, once per stroke.
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class ListViewModel;
    friend class ListRows;
    class TextRows;
    TextRows& textRows() const;  // raises 35600 when the list shows an owner's rows
    void rowsAppended();
    void rowChanged(int row);
    void userChecked(int row, bool checked);
    void scheduleFlush();
    void flush();
    int row(int index) const;  // raises 35600 (index out of bounds) for a bad index
    void applyWidth(int column, int widthPixels);
    // The cell's text does not fit the room its column gives it.
    bool textoCortado(const QModelIndex& celda) const;

    std::unique_ptr<ListRows> rows_;
    ListViewModel* model_ = nullptr;
    QTimer flushTimer_;
    bool checkboxes_ = true;
    bool sorted_ = false;
    int sortKey_ = 0;
    ListSortOrder sortOrder_ = ListSortOrder::Ascending;
};

}  // namespace ctl

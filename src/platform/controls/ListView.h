#pragma once
// The list view control in report mode: column headers, items with a key, a text and sub-items, an
// optional check box, a tag, and sorting by one column as text. Items are kept in a model of our
// own behind a QTreeView, so tens of thousands of rows cost one small record each.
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
#include <vector>

namespace ctl {

enum class ListSortOrder { Ascending = 0, Descending = 1 };
// How a column's texts compare when the list sorts by it: as text, as regional amounts or as dates
// (texts that read as neither come first).
enum class ListSortKind { Text, Number, Date };

class ListViewModel;

class ListView : public QTreeView {
    Q_OBJECT

public:
    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    // ---- Column headers ----------------------------------------------------------------------
    void ClearColumns();
    // Adds a column at the end; the width is given in pixels.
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
    // Space marks the current row whichever of its cells the mouse chose.
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class ListViewModel;
    void userChecked(int row, bool checked);
    void scheduleFlush();
    void flush();
    int row(int index) const;  // raises 35600 (index out of bounds) for a bad index

    ListViewModel* model_ = nullptr;
    QTimer flushTimer_;
    bool checkboxes_ = true;
    bool sorted_ = false;
    int sortKey_ = 0;
    ListSortOrder sortOrder_ = ListSortOrder::Ascending;
};

}  // namespace ctl

#pragma once

#include <QTableView>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QHeaderView;

// Item state bits, as the list-view control has them.
inline constexpr unsigned LVIS_FOCUSED = 0x0001;
inline constexpr unsigned LVIS_SELECTED = 0x0002;
inline constexpr unsigned LVIS_STATEIMAGEMASK = 0xF000;
inline constexpr unsigned LVIS_UNCHECKED = 0x1000; // state image 1
inline constexpr unsigned LVIS_CHECKED = 0x2000;   // state image 2
// Hit-test flags.
inline constexpr unsigned LVHT_NOWHERE = 0x0001;
inline constexpr unsigned LVHT_ONITEMLABEL = 0x0004;
inline constexpr unsigned LVHT_ONITEMSTATEICON = 0x0008; // the check box
inline constexpr unsigned LVHT_ONITEM = 0x000E;

using LPARAM = std::intptr_t;

// The LVN_ITEMCHANGED notification.
struct NMLISTVIEW
{
    int iItem = -1;
    int iSubItem = 0;
    unsigned uNewState = 0;
    unsigned uOldState = 0;
    unsigned uChanged = 0; // LVIF_STATE when states changed
};
inline constexpr unsigned LVIF_STATE = 0x0008;

// Notifications the list sends its owner, synchronously, from inside the operation that causes them.
class CListCtrlNotify
{
public:
    virtual void OnListItemChanged(const NMLISTVIEW& nm) = 0;
    virtual void OnListClick(const QPoint& ptAction) = 0; // NM_CLICK, list client coordinates
    virtual void OnListDblClick(int iItem) = 0;           // NM_DBLCLK, -1 below the last row

protected:
    ~CListCtrlNotify() = default;
};

// A report-style list control over QTableView: rows hold only their item data and state; the
// texts of a row are asked from the owner when shown (the list-view's text callback), so a million
// rows cost a few bytes each. Row indexes count from the top as shown. All rows have one height,
// and QTableView's own row geometry (rowAt, rowHeight, the hidden row header) knows no rows: use
// HitTest, EnsureVisible, visualRect and indexAt.
class CListCtrl : public QTableView
{
    Q_OBJECT

public:
    explicit CListCtrl(QWidget* pParent = nullptr);
    ~CListCtrl() override;

    void SetNotify(CListCtrlNotify* pNotify);
    // The texts of column nSubItem of a row, asked whenever they are shown or read.
    using TextCallback = std::function<QString(int nItem, int nSubItem, LPARAM lParam)>;
    void SetTextCallback(TextCallback callback);

    // Columns. Widths are pixels; 0 leaves the column in place with no width.
    int InsertColumn(int nCol, const QString& strHeading, int nWidth);
    bool SetColumnWidth(int nCol, int cx);
    int GetColumnWidth(int nCol) const;
    QHeaderView* GetHeaderCtrl() const;

    // Rows. InsertItem returns the new row's index (-1 on failure); a new row has no item data, an
    // unchecked box and no selection. Missing rows read as item data 0, state 0 and empty texts.
    int GetItemCount() const;
    int InsertItem(int nItem);
    bool DeleteItem(int nItem);
    bool DeleteAllItems();
    LPARAM GetItemData(int nItem) const;
    bool SetItemData(int nItem, LPARAM lParam);
    unsigned GetItemState(int nItem, unsigned nMask) const;
    // Changes the bits of nMask (LVIS_SELECTED, LVIS_FOCUSED, LVIS_STATEIMAGEMASK: state image 2 is
    // checked, any other unchecked) and sends LVN_ITEMCHANGED when the row's state changed; a row
    // that takes the focus from another tells that one first. nItem -1 changes every row.
    bool SetItemState(int nItem, unsigned nState, unsigned nMask);
    bool GetCheck(int nItem) const;
    bool SetCheck(int nItem, bool bCheck = true);
    int GetSelectedCount() const;
    // The row with the focus, -1 for none.
    int GetFocusedItem() const;
    QString GetItemText(int nItem, int nSubItem) const;
    // The owner's texts for rows nFirst..nLast changed: show them anew.
    void RedrawItems(int nFirst, int nLast);
    bool EnsureVisible(int nItem, bool bPartialOK);
    // Flags LVHT_ONITEM bits when pt (client coordinates: the rows' area below the header, as mouse
    // events and NM_CLICK give them) lies on a row; returns the row or -1.
    int HitTest(const QPoint& pt, unsigned* pFlags = nullptr) const;

    // Deletes the rows at the given indexes (any order) in one pass; same result as deleting them
    // one by one from the bottom up.
    void DeleteItems(std::vector<int> items);

    // LVM_SORTITEMSEX: compare(i1, i2, lParamSort) gets the rows' indexes as they stood when the sort
    // began (GetItemData answers for those indexes meanwhile) and returns <0, 0 or >0. Stable; every
    // row is kept with its data and state whatever the comparison returns. False, with the rows
    // left as they were, when the comparison inserted or deleted rows.
    using PFNLVCOMPARE = int (*)(LPARAM i1, LPARAM i2, LPARAM lParamSort);
    bool SortItemsEx(PFNLVCOMPARE pfnCompare, LPARAM lParamSort);

    // Sets storage aside for nItems rows at once, as before filling a list row by row.
    void SetItemCount(int nItems);

    // While redraw is off, row changes are batched into one model reset when it is switched on again.
    void SetRedraw(bool bRedraw);

protected:
    // Header notifications, for derived lists. OnHeaderBeginTrack returns true to refuse a divider drag
    // of column iItem (a double-click on its divider, which fits the column to its contents, asks
    // too); OnHeaderEndTrack comes when an accepted drag or double-click ended (the header has the
    // new width);
    // OnHeaderItemClick gets the column's own index wherever it has been dragged.
    virtual bool OnHeaderBeginTrack(int iItem);
    virtual void OnHeaderEndTrack(int iItem);
    virtual void OnHeaderItemClick(int iItem);

    // Rows are painted and hit from uniform row heights, never from per-row header positions.
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void updateGeometries() override;
    int verticalOffset() const override;

public:
    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = QAbstractItemView::EnsureVisible) override;
    int sizeHintForColumn(int nColumn) const override;

private:
    class CPrivate;
    std::unique_ptr<CPrivate> d;
};

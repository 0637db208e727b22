#include "ListCtrl.h"

#include "ListCtrlAccessible.h"
#include "ListCtrlModel.h"
#include "StableSort.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <utility>

namespace {

struct CSortItem
{
    LPARAM lParam = 0;
    std::uint32_t nIndex = std::uint32_t(-1);
};

} // namespace

class CListCtrl::CPrivate
{
public:
    explicit CPrivate(CListCtrl* pList) : q(pList) {}

    bool IsValid(int nItem) const { return nItem >= 0 && nItem < m_model.GetCount(); }
    bool IsSelected(int nItem) const { return m_model.GetState(nItem) & CListCtrlModel::stateSelected; }

    unsigned ComposeState(int nItem) const
    {
        const std::uint8_t state = m_model.GetState(nItem);
        return (state & CListCtrlModel::stateSelected ? LVIS_SELECTED : 0u) |
               (nItem == m_nFocus ? LVIS_FOCUSED : 0u) |
               (state & CListCtrlModel::stateChecked ? LVIS_CHECKED : LVIS_UNCHECKED);
    }

    void Notify(int nItem, unsigned uNewState, unsigned uOldState) const
    {
        if (!m_pNotify)
            return;
        NMLISTVIEW nm;
        nm.iItem = nItem;
        nm.uNewState = uNewState;
        nm.uOldState = uOldState;
        nm.uChanged = LVIF_STATE;
        m_pNotify->OnListItemChanged(nm);
    }

    int Offset() const { return q->verticalScrollBar()->value(); }

    void UpdateRow(int nItem) const
    {
        if (!m_bRedraw)
            return;
        const qint64 nTop = qint64(nItem) * m_nRowHeight - Offset();
        QWidget* const pViewport = q->viewport();
        if (nTop + m_nRowHeight > 0 && nTop < pViewport->height())
            pViewport->update(0, int(nTop), pViewport->width(), m_nRowHeight);
    }

    // Applies the masked bits to one existing row; notifies when its state changed.
    void SetState(int nItem, unsigned nState, unsigned nMask)
    {
        const std::uint8_t oldState = m_model.GetState(nItem);
        std::uint8_t state = oldState;
        if (nMask & LVIS_SELECTED) {
            state &= std::uint8_t(~CListCtrlModel::stateSelected);
            if (nState & LVIS_SELECTED)
                state |= CListCtrlModel::stateSelected;
        }
        if (nMask & LVIS_STATEIMAGEMASK) {
            state &= std::uint8_t(~CListCtrlModel::stateChecked);
            if ((nState & LVIS_STATEIMAGEMASK) == LVIS_CHECKED)
                state |= CListCtrlModel::stateChecked;
        }
        int nFocus = m_nFocus;
        if (nMask & LVIS_FOCUSED) {
            if (nState & LVIS_FOCUSED)
                nFocus = nItem;
            else if (nFocus == nItem)
                nFocus = -1;
        }
        if (state == oldState && nFocus == m_nFocus)
            return;

        const unsigned uOldState = ComposeState(nItem);
        if ((state ^ oldState) & CListCtrlModel::stateSelected)
            m_nSelected += state & CListCtrlModel::stateSelected ? 1 : -1;
        const int nLostFocus = nFocus == nItem && m_nFocus != nItem ? m_nFocus : -1;
        m_nFocus = nFocus;
        m_model.SetState(nItem, state);
        const unsigned uNewState = ComposeState(nItem);

        // The row that had the focus hears of losing it first, as the list-view tells it.
        if (IsValid(nLostFocus)) {
            UpdateRow(nLostFocus);
            const unsigned uState = ComposeState(nLostFocus);
            Notify(nLostFocus, uState, uState | LVIS_FOCUSED);
        }
        if (!IsValid(nItem))
            return;
        UpdateRow(nItem);
        m_accessibleEvents.StateChanged(nItem, uOldState, uNewState);
        Notify(nItem, uNewState, uOldState);
    }

    void SetFocusItem(int nItem)
    {
        if (IsValid(nItem))
            SetState(nItem, LVIS_FOCUSED, LVIS_FOCUSED);
    }

    // Deselects every row outside nFirst..nLast (none kept when nFirst > nLast).
    void DeselectOutside(int nFirst, int nLast)
    {
        for (int i = 0; m_nSelected > 0 && i < m_model.GetCount(); ++i) {
            if ((i < nFirst || i > nLast) && IsSelected(i))
                SetState(i, 0, LVIS_SELECTED);
        }
    }

    void SelectRange(int nFrom, int nTo, bool bClearOthers)
    {
        const int nFirst = std::min(nFrom, nTo);
        const int nLast = std::max(nFrom, nTo);
        if (bClearOthers)
            DeselectOutside(nFirst, nLast);
        for (int i = nFirst; i <= nLast && i < m_model.GetCount(); ++i)
            SetState(i, LVIS_SELECTED, LVIS_SELECTED);
    }

    void SelectOnly(int nItem)
    {
        DeselectOutside(nItem, nItem);
        if (IsValid(nItem))
            SetState(nItem, LVIS_SELECTED, LVIS_SELECTED);
    }

    // The selection change of a press (or of the second press of a double-click) at pt.
    void Press(const QPoint& pt, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
    {
        unsigned nFlags = 0;
        const int nItem = q->HitTest(pt, &nFlags);
        const bool bControl = modifiers & Qt::ControlModifier;
        const bool bShift = modifiers & Qt::ShiftModifier;
        if (nItem < 0) {
            if (!bControl && !bShift)
                DeselectOutside(0, -1);
            return;
        }
        if (button == Qt::LeftButton && (nFlags & LVHT_ONITEMSTATEICON)) {
            q->SetCheck(nItem, !q->GetCheck(nItem));
            return;
        }
        if (button != Qt::LeftButton) {
            if (!IsSelected(nItem))
                SelectOnly(nItem);
            m_nAnchor = nItem;
            SetFocusItem(nItem);
            return;
        }
        if (bShift) {
            SelectRange(IsValid(m_nAnchor) ? m_nAnchor : nItem, nItem, !bControl);
        } else if (bControl) {
            SetState(nItem, IsSelected(nItem) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
            m_nAnchor = nItem;
        } else {
            SelectOnly(nItem);
            m_nAnchor = nItem;
        }
        SetFocusItem(nItem);
    }

    // Moves the focus by the keyboard: alone it selects the row, with Shift the rows from the
    // anchor, with Control it only moves.
    void MoveFocus(int nItem, bool bControl, bool bShift)
    {
        if (bShift) {
            if (!IsValid(m_nAnchor))
                m_nAnchor = IsValid(m_nFocus) ? m_nFocus : nItem;
            SelectRange(m_nAnchor, nItem, !bControl);
        } else if (!bControl) {
            SelectOnly(nItem);
            m_nAnchor = nItem;
        }
        SetFocusItem(nItem);
        q->EnsureVisible(nItem, false);
    }

    int FirstWhollyVisible() const { return (Offset() + m_nRowHeight - 1) / m_nRowHeight; }
    int LastWhollyVisible() const
    {
        return std::max(FirstWhollyVisible(), (Offset() + q->viewport()->height()) / m_nRowHeight - 1);
    }
    int PageRows() const { return std::max(1, q->viewport()->height() / m_nRowHeight); }

    // The right end of the last column, in viewport coordinates.
    int ColumnsRight() const
    {
        const QHeaderView* const pHeader = q->horizontalHeader();
        return pHeader->length() - pHeader->offset();
    }

    // Whether x lies on the check box of column 0 (the state icon of a list-view row).
    bool IsOnCheckBox(int x) const
    {
        const QHeaderView* const pHeader = q->horizontalHeader();
        if (pHeader->count() == 0 || pHeader->isSectionHidden(0) || pHeader->sectionSize(0) <= 0)
            return false;
        const int nLeft = pHeader->sectionViewportPosition(0);
        const int nWidth = pHeader->sectionSize(0);
        QStyleOptionViewItem option;
        q->initViewItemOption(&option);
        option.rect = QRect(nLeft, 0, nWidth - 1, m_nRowHeight - 1);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = q->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, q);
        // The margin right of the box counts, as the state icon's does.
        const int nRight = std::min(nLeft + nWidth, box.right() + 1 + (box.left() - nLeft));
        return x >= nLeft && x < nRight;
    }

    // The column whose divider lies at x, found as QHeaderView finds it when a press starts a resize.
    int HeaderHandleAt(int x) const
    {
        const QHeaderView* const pHeader = q->horizontalHeader();
        int nVisual = pHeader->visualIndexAt(x);
        if (nVisual == -1)
            return -1;
        const int nLogical = pHeader->logicalIndex(nVisual);
        const int nPos = pHeader->sectionViewportPosition(nLogical);
        const int nGrip = pHeader->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, pHeader);
        bool bAtLeft = x < nPos + nGrip;
        bool bAtRight = x > nPos + pHeader->sectionSize(nLogical) - nGrip;
        if (pHeader->isRightToLeft())
            std::swap(bAtLeft, bAtRight);
        if (bAtLeft) {
            while (nVisual > -1) {
                const int nPrevious = pHeader->logicalIndex(--nVisual);
                if (!pHeader->isSectionHidden(nPrevious))
                    return nPrevious;
            }
        } else if (bAtRight) {
            return nLogical;
        }
        return -1;
    }

    void UpdateRowHeight()
    {
        const int nIndicator = q->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, q);
        m_nRowHeight = std::max(q->fontMetrics().height(), nIndicator) + 4;
        RowsChanged();
        q->viewport()->update();
    }

    // The scroll range follows the row count; QTableView would learn it from its row header.
    void RowsChanged()
    {
        if (!m_model.IsBatching())
            q->scheduleDelayedItemsLayout();
    }

    CListCtrl* q;
    CListCtrlAccessibleEvents m_accessibleEvents{q};
    CListCtrlModel m_model;
    CListCtrlNotify* m_pNotify = nullptr;
    int m_nFocus = -1;
    int m_nAnchor = -1;
    int m_nSelected = 0;
    int m_nRowHeight = 20;
    bool m_bRedraw = true;
    bool m_bSorting = false;
    // The two rows being compared during a sort, with their data, while that data is current.
    const CSortItem* m_compared[2] = {};
    bool m_bAnswerFromCompared = false;
    // Counts insertions and deletions, so a sort notices rows changed under it by its comparison.
    std::uint64_t m_nGeneration = 0;
    bool m_bClickPending = false;
    QPoint m_ptPress;
    int m_nTrackItem = -1;
    bool m_bSwallowHeaderMouse = false;
    bool m_bForwardingHeaderEvent = false;
};

CListCtrl::CListCtrl(QWidget* pParent) : QTableView(pParent), d(std::make_unique<CPrivate>(this))
{
    d->m_model.SetCheckHandler([this](int nRow, bool bCheck) { SetCheck(nRow, bCheck); });
    setModel(&d->m_model);

    // Selection lives in the rows' state bytes; the selection model stays empty.
    setSelectionMode(NoSelection);
    setSelectionBehavior(SelectRows);
    setEditTriggers(NoEditTriggers);
    setTabKeyNavigation(false);
    setAutoScroll(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setShowGrid(true);
    setCornerButtonEnabled(false);
    // Per-pixel scrolling keeps QTableView from asking the row header for row positions.
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);

    // The row header would keep a section per row and walk all of them on every removal; rows have
    // one height here, so it is cut off from the rows and nothing asks it about them.
    verticalHeader()->hide();
    verticalHeader()->setModel(nullptr);

    QHeaderView* const pColumns = horizontalHeader();
    pColumns->setSectionsMovable(true);
    pColumns->setSectionsClickable(true);
    pColumns->setHighlightSections(false);
    pColumns->setMinimumSectionSize(0);
    pColumns->setStretchLastSection(false);
    pColumns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pColumns->setSectionResizeMode(QHeaderView::Interactive);
    pColumns->viewport()->installEventFilter(this);
    connect(pColumns, &QHeaderView::sectionClicked, this,
            [this](int nLogical) { OnHeaderItemClick(nLogical); });

    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    d->UpdateRowHeight();
    ListCtrlAccessible::Install();
}

CListCtrl::~CListCtrl()
{
    horizontalHeader()->viewport()->removeEventFilter(this);
    setModel(nullptr);
}

void CListCtrl::SetNotify(CListCtrlNotify* pNotify)
{
    d->m_pNotify = pNotify;
}

void CListCtrl::SetTextCallback(TextCallback callback)
{
    d->m_model.SetTextCallback(std::move(callback));
    viewport()->update();
}

int CListCtrl::InsertColumn(int nCol, const QString& strHeading, int nWidth)
{
    if (nCol < 0)
        return -1;
    const int nIndex = d->m_model.InsertColumn(nCol, strHeading);
    horizontalHeader()->resizeSection(nIndex, std::max(0, nWidth));
    return nIndex;
}

bool CListCtrl::SetColumnWidth(int nCol, int cx)
{
    if (nCol < 0 || nCol >= d->m_model.columnCount() || cx < 0)
        return false;
    horizontalHeader()->resizeSection(nCol, cx);
    return true;
}

int CListCtrl::GetColumnWidth(int nCol) const
{
    if (nCol < 0 || nCol >= d->m_model.columnCount())
        return 0;
    return horizontalHeader()->sectionSize(nCol);
}

QHeaderView* CListCtrl::GetHeaderCtrl() const
{
    return horizontalHeader();
}

int CListCtrl::GetItemCount() const
{
    return d->m_model.GetCount();
}

int CListCtrl::InsertItem(int nItem)
{
    if (nItem < 0 || d->m_model.GetCount() == std::numeric_limits<int>::max())
        return -1;
    nItem = std::min(nItem, d->m_model.GetCount());
    ++d->m_nGeneration;
    d->m_model.InsertRow(nItem);
    if (d->m_nFocus >= nItem)
        ++d->m_nFocus;
    if (d->m_nAnchor >= nItem)
        ++d->m_nAnchor;
    d->RowsChanged();
    return nItem;
}

bool CListCtrl::DeleteItem(int nItem)
{
    if (!d->IsValid(nItem))
        return false;
    if (d->IsSelected(nItem))
        --d->m_nSelected;
    ++d->m_nGeneration;
    d->m_model.RemoveRow(nItem);
    for (int* pIndex : {&d->m_nFocus, &d->m_nAnchor}) {
        if (*pIndex == nItem)
            *pIndex = -1;
        else if (*pIndex > nItem)
            --*pIndex;
    }
    d->RowsChanged();
    return true;
}

void CListCtrl::DeleteItems(std::vector<int> items)
{
    const int nCount = d->m_model.GetCount();
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    items.erase(items.begin(), std::lower_bound(items.begin(), items.end(), 0));
    items.erase(std::lower_bound(items.begin(), items.end(), nCount), items.end());
    if (items.empty())
        return;

    std::vector<std::size_t> rows(items.begin(), items.end());
    for (const int nItem : items) {
        if (d->IsSelected(nItem))
            --d->m_nSelected;
    }
    for (int* pIndex : {&d->m_nFocus, &d->m_nAnchor}) {
        if (*pIndex < 0)
            continue;
        const auto it = std::lower_bound(items.begin(), items.end(), *pIndex);
        *pIndex = it != items.end() && *it == *pIndex ? -1 : *pIndex - int(it - items.begin());
    }
    ++d->m_nGeneration;
    d->m_model.RemoveRows(rows);
    d->RowsChanged();
}

bool CListCtrl::DeleteAllItems()
{
    ++d->m_nGeneration;
    d->m_model.RemoveAll();
    d->m_nFocus = d->m_nAnchor = -1;
    d->m_nSelected = 0;
    d->RowsChanged();
    return true;
}

void CListCtrl::SetItemCount(int nItems)
{
    if (nItems > d->m_model.GetCount())
        d->m_model.Reserve(nItems);
}

LPARAM CListCtrl::GetItemData(int nItem) const
{
    if (d->m_bAnswerFromCompared) {
        for (const CSortItem* pItem : d->m_compared) {
            if (pItem && pItem->nIndex == std::uint32_t(nItem))
                return pItem->lParam;
        }
    }
    return d->IsValid(nItem) ? d->m_model.GetData(nItem) : 0;
}

bool CListCtrl::SetItemData(int nItem, LPARAM lParam)
{
    if (!d->IsValid(nItem))
        return false;
    d->m_model.SetData(nItem, lParam);
    // The sort's copies of the data are out of date from now on.
    d->m_bAnswerFromCompared = false;
    return true;
}

unsigned CListCtrl::GetItemState(int nItem, unsigned nMask) const
{
    return d->IsValid(nItem) ? d->ComposeState(nItem) & nMask : 0;
}

bool CListCtrl::SetItemState(int nItem, unsigned nState, unsigned nMask)
{
    if (nItem == -1) {
        // Every row, as the list-view does for item -1.
        if (nMask == LVIS_SELECTED && !(nState & LVIS_SELECTED)) {
            d->DeselectOutside(0, -1);
            return true;
        }
        for (int i = 0; i < d->m_model.GetCount(); ++i)
            d->SetState(i, nState, nMask);
        return true;
    }
    if (!d->IsValid(nItem))
        return false;
    d->SetState(nItem, nState, nMask);
    return true;
}

bool CListCtrl::GetCheck(int nItem) const
{
    return GetItemState(nItem, LVIS_STATEIMAGEMASK) == LVIS_CHECKED;
}

bool CListCtrl::SetCheck(int nItem, bool bCheck)
{
    return SetItemState(nItem, bCheck ? LVIS_CHECKED : LVIS_UNCHECKED, LVIS_STATEIMAGEMASK);
}

int CListCtrl::GetFocusedItem() const
{
    return d->m_nFocus;
}

int CListCtrl::GetSelectedCount() const
{
    return d->m_nSelected;
}

QString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    if (!d->IsValid(nItem) || nSubItem < 0 || nSubItem >= d->m_model.columnCount())
        return {};
    return d->m_model.GetText(nItem, nSubItem);
}

void CListCtrl::RedrawItems(int nFirst, int nLast)
{
    nFirst = std::max(nFirst, 0);
    nLast = std::min(nLast, d->m_model.GetCount() - 1);
    d->m_model.TextsChanged(nFirst, nLast);
}

bool CListCtrl::EnsureVisible(int nItem, bool bPartialOK)
{
    if (!d->IsValid(nItem))
        return false;
    QScrollBar* const pBar = verticalScrollBar();
    const qint64 nTop = qint64(nItem) * d->m_nRowHeight;
    const qint64 nBottom = nTop + d->m_nRowHeight;
    const qint64 nValue = pBar->value();
    const qint64 nHeight = viewport()->height();
    if (bPartialOK && nTop < nValue + nHeight && nBottom > nValue)
        return true;
    qint64 nTarget = nValue;
    if (nTop < nValue || nBottom - nTop > nHeight)
        nTarget = nTop;
    else if (nBottom > nValue + nHeight)
        nTarget = nBottom - nHeight;
    if (nTarget == nValue)
        return true;
    // Rows just inserted may not have reached the scroll range yet.
    if (nTarget > pBar->maximum())
        updateGeometries();
    pBar->setValue(int(std::min<qint64>(nTarget, std::numeric_limits<int>::max())));
    return true;
}

int CListCtrl::HitTest(const QPoint& pt, unsigned* pFlags) const
{
    unsigned nFlags = LVHT_NOWHERE;
    int nItem = -1;
    const qint64 nRow = pt.y() >= 0 ? (qint64(pt.y()) + d->Offset()) / d->m_nRowHeight : -1;
    if (nRow >= 0 && nRow < d->m_model.GetCount() && pt.x() >= -horizontalHeader()->offset() &&
        pt.x() < d->ColumnsRight()) {
        nItem = int(nRow);
        nFlags = d->IsOnCheckBox(pt.x()) ? LVHT_ONITEMSTATEICON : LVHT_ONITEMLABEL;
    }
    if (pFlags)
        *pFlags = nFlags;
    return nItem;
}

bool CListCtrl::SortItemsEx(PFNLVCOMPARE pfnCompare, LPARAM lParamSort)
{
    if (!pfnCompare || d->m_bSorting)
        return false;
    const int nCount = d->m_model.GetCount();
    if (nCount < 2)
        return true;

    // Each item carries its row's data, so the comparison's GetItemData calls are answered from
    // the two items being compared instead of from rows all over the list.
    std::vector<CSortItem> items(static_cast<std::size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
        items[std::size_t(i)] = {d->m_model.GetData(i), std::uint32_t(i)};
    const std::uint64_t nGeneration = d->m_nGeneration;
    d->m_bSorting = true;
    d->m_bAnswerFromCompared = true;
    SafeStableSort(
        items,
        [this, pfnCompare, lParamSort](const CSortItem& a, const CSortItem& b) {
            d->m_compared[0] = &a;
            d->m_compared[1] = &b;
            return pfnCompare(LPARAM(a.nIndex), LPARAM(b.nIndex), lParamSort) < 0;
        },
        // Item data is mostly a pointer to the owner's record: fetching it early costs nothing
        // when it is not one, as a prefetch never faults.
        [](const CSortItem& item) { __builtin_prefetch(reinterpret_cast<const void*>(item.lParam)); });
    d->m_bSorting = false;
    d->m_bAnswerFromCompared = false;
    d->m_compared[0] = d->m_compared[1] = nullptr;
    // A comparison that inserted or deleted rows leaves nothing that the order could apply to.
    if (nGeneration != d->m_nGeneration)
        return false;

    std::vector<std::uint32_t> order(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        order[i] = items[i].nIndex;
    items = {};
    for (int* pIndex : {&d->m_nFocus, &d->m_nAnchor}) {
        if (*pIndex >= 0)
            *pIndex = int(std::find(order.begin(), order.end(), std::uint32_t(*pIndex)) - order.begin());
    }
    d->m_model.Permute(order);
    viewport()->update();
    return true;
}

void CListCtrl::SetRedraw(bool bRedraw)
{
    d->m_bRedraw = bRedraw;
    d->m_model.SetBatching(!bRedraw);
    viewport()->setUpdatesEnabled(bRedraw);
    if (bRedraw)
        d->RowsChanged();
}

bool CListCtrl::OnHeaderBeginTrack(int /*iItem*/)
{
    return false;
}

void CListCtrl::OnHeaderEndTrack(int /*iItem*/) {}

void CListCtrl::OnHeaderItemClick(int /*iItem*/) {}

void CListCtrl::paintEvent(QPaintEvent* pEvent)
{
    const int nCount = d->m_model.GetCount();
    const int nHeight = d->m_nRowHeight;
    const int nOffset = d->Offset();
    const QRect area = pEvent->rect();
    const int nFirst = std::max(0, (area.top() + nOffset) / nHeight);
    const int nLast = std::min(nCount - 1, (area.bottom() + nOffset) / nHeight);
    if (nFirst > nLast)
        return;

    struct CColumn
    {
        int nLogical;
        int nLeft;
        int nWidth;
    };
    const QHeaderView* const pHeader = horizontalHeader();
    std::vector<CColumn> columns;
    for (int nVisual = 0; nVisual < pHeader->count(); ++nVisual) {
        const int nLogical = pHeader->logicalIndex(nVisual);
        const int nWidth = pHeader->isSectionHidden(nLogical) ? 0 : pHeader->sectionSize(nLogical);
        const int nLeft = pHeader->sectionViewportPosition(nLogical);
        if (nWidth > 0 && nLeft + nWidth > area.left() && nLeft <= area.right())
            columns.push_back({nLogical, nLeft, nWidth});
    }

    QPainter painter(viewport());
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    QAbstractItemDelegate* const pDelegate = itemDelegate();
    const int nLeftEdge = -pHeader->offset();
    const int nRightEdge = d->ColumnsRight();
    for (int nRow = nFirst; nRow <= nLast; ++nRow) {
        const int nTop = nRow * nHeight - nOffset;
        const bool bSelected = d->IsSelected(nRow);
        for (const CColumn& column : columns) {
            QStyleOptionViewItem option = base;
            option.rect = QRect(column.nLeft, nTop, column.nWidth - 1, nHeight - 1);
            if (bSelected)
                option.state |= QStyle::State_Selected;
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
            pDelegate->paint(&painter, option, d->m_model.index(nRow, column.nLogical));
        }
    }

    const QColor gridColor =
        QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &base, this)));
    painter.setPen(QPen(gridColor, 0, gridStyle()));
    const int nRowsBottom = (nLast + 1) * nHeight - nOffset - 1;
    for (int nRow = nFirst; nRow <= nLast; ++nRow) {
        const int y = (nRow + 1) * nHeight - nOffset - 1;
        painter.drawLine(nLeftEdge, y, nRightEdge - 1, y);
    }
    for (const CColumn& column : columns) {
        const int x = column.nLeft + column.nWidth - 1;
        painter.drawLine(x, nFirst * nHeight - nOffset, x, nRowsBottom);
    }

    if (hasFocus() && d->m_nFocus >= nFirst && d->m_nFocus <= nLast) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect =
            QRect(nLeftEdge, d->m_nFocus * nHeight - nOffset, nRightEdge - nLeftEdge - 1, nHeight - 1);
        focus.backgroundColor =
            palette().color(d->IsSelected(d->m_nFocus) ? QPalette::Highlight : QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void CListCtrl::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton && pEvent->button() != Qt::RightButton) {
        pEvent->ignore();
        return;
    }
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    const QPoint pt = pEvent->position().toPoint();
    d->Press(pt, pEvent->button(), pEvent->modifiers());
    if (pEvent->button() == Qt::LeftButton) {
        d->m_bClickPending = true;
        d->m_ptPress = pt;
    }
}

void CListCtrl::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton || !std::exchange(d->m_bClickPending, false))
        return;
    if (d->m_pNotify)
        d->m_pNotify->OnListClick(d->m_ptPress);
}

void CListCtrl::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton) {
        mousePressEvent(pEvent);
        return;
    }
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    const QPoint pt = pEvent->position().toPoint();
    d->Press(pt, Qt::LeftButton, pEvent->modifiers());
    d->m_bClickPending = false;
    if (d->m_pNotify)
        d->m_pNotify->OnListDblClick(HitTest(pt));
}

void CListCtrl::mouseMoveEvent(QMouseEvent* pEvent)
{
    pEvent->ignore();
}

void CListCtrl::keyPressEvent(QKeyEvent* pEvent)
{
    const int nCount = d->m_model.GetCount();
    const bool bControl = pEvent->modifiers() & Qt::ControlModifier;
    const bool bShift = pEvent->modifiers() & Qt::ShiftModifier;
    const int nFocus = d->m_nFocus;
    int nTarget = -1;
    switch (pEvent->key()) {
    case Qt::Key_Up:
        nTarget = nFocus < 0 ? 0 : nFocus - 1;
        break;
    case Qt::Key_Down:
        nTarget = nFocus < 0 ? 0 : nFocus + 1;
        break;
    case Qt::Key_Home:
        nTarget = 0;
        break;
    case Qt::Key_End:
        nTarget = nCount - 1;
        break;
    case Qt::Key_PageUp: {
        const int nTop = d->FirstWhollyVisible();
        nTarget = nFocus > nTop ? nTop : nFocus - d->PageRows();
        break;
    }
    case Qt::Key_PageDown: {
        const int nBottom = d->LastWhollyVisible();
        nTarget = nFocus >= 0 && nFocus < nBottom ? nBottom : nFocus + d->PageRows();
        break;
    }
    case Qt::Key_Space:
        if (d->IsValid(nFocus)) {
            if (bControl)
                d->SetState(nFocus, d->IsSelected(nFocus) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
            else if (bShift)
                d->SelectRange(d->IsValid(d->m_nAnchor) ? d->m_nAnchor : nFocus, nFocus, true);
            else
                SetCheck(nFocus, !GetCheck(nFocus));
        }
        pEvent->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        horizontalScrollBar()->triggerAction(pEvent->key() == Qt::Key_Left
                                                 ? QAbstractSlider::SliderSingleStepSub
                                                 : QAbstractSlider::SliderSingleStepAdd);
        pEvent->accept();
        return;
    default:
        // Not QAbstractItemView's handling: it would copy cells or search them by their text.
        QWidget::keyPressEvent(pEvent);
        return;
    }
    pEvent->accept();
    if (nCount == 0)
        return;
    d->MoveFocus(std::clamp(nTarget, 0, nCount - 1), bControl, bShift);
}

void CListCtrl::focusInEvent(QFocusEvent* pEvent)
{
    // Not QAbstractItemView's: it would make a current index of the first row.
    QAbstractScrollArea::focusInEvent(pEvent);
    viewport()->update();
}

void CListCtrl::focusOutEvent(QFocusEvent* pEvent)
{
    QAbstractScrollArea::focusOutEvent(pEvent);
    viewport()->update();
}

void CListCtrl::changeEvent(QEvent* pEvent)
{
    QTableView::changeEvent(pEvent);
    if (pEvent->type() == QEvent::FontChange || pEvent->type() == QEvent::StyleChange)
        d->UpdateRowHeight();
}

bool CListCtrl::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched != horizontalHeader()->viewport() || d->m_bForwardingHeaderEvent)
        return QTableView::eventFilter(pWatched, pEvent);
    switch (pEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        if (pMouse->button() != Qt::LeftButton)
            break;
        const int iItem = d->HeaderHandleAt(pMouse->position().toPoint().x());
        if (iItem < 0 || horizontalHeader()->sectionResizeMode(iItem) != QHeaderView::Interactive)
            break;
        if (OnHeaderBeginTrack(iItem)) {
            // Refused: the header never sees the press, so it neither resizes nor fits the column.
            d->m_bSwallowHeaderMouse = true;
            return true;
        }
        d->m_nTrackItem = iItem;
        break;
    }
    case QEvent::MouseMove:
        if (d->m_bSwallowHeaderMouse)
            return true;
        break;
    case QEvent::MouseButtonRelease: {
        if (static_cast<QMouseEvent*>(pEvent)->button() != Qt::LeftButton)
            break;
        if (std::exchange(d->m_bSwallowHeaderMouse, false))
            return true;
        if (d->m_nTrackItem < 0)
            break;
        // The header ends its resize on this release; the new width is there once it has run.
        const int iItem = std::exchange(d->m_nTrackItem, -1);
        d->m_bForwardingHeaderEvent = true;
        QApplication::sendEvent(pWatched, pEvent);
        d->m_bForwardingHeaderEvent = false;
        OnHeaderEndTrack(iItem);
        return true;
    }
    default:
        break;
    }
    return QTableView::eventFilter(pWatched, pEvent);
}

void CListCtrl::updateGeometries()
{
    QScrollBar* const pRowsBar = verticalScrollBar();
    {
        // QTableView places the headers and sets the column scroll range, and it would set a row
        // range of nothing, as its row header knows no rows: the row bar keeps its state meanwhile.
        const int nMinimum = pRowsBar->minimum();
        const int nMaximum = pRowsBar->maximum();
        const int nPage = pRowsBar->pageStep();
        const int nValue = pRowsBar->value();
        const QSignalBlocker blocker(pRowsBar);
        QTableView::updateGeometries();
        pRowsBar->setRange(nMinimum, nMaximum);
        pRowsBar->setPageStep(nPage);
        pRowsBar->setValue(nValue);
    }
    const qint64 nRowsLength = qint64(d->m_model.GetCount()) * d->m_nRowHeight;
    const int nColumnsLength = horizontalHeader()->length();
    QSize size = viewport()->size();
    const QSize maximum = maximumViewportSize();
    if (maximum.width() >= nColumnsLength && maximum.height() >= nRowsLength)
        size = maximum;
    QScrollBar* const pColumnsBar = horizontalScrollBar();
    pColumnsBar->setPageStep(size.width());
    pColumnsBar->setRange(0, std::max(0, nColumnsLength - size.width()));
    pRowsBar->setPageStep(size.height());
    pRowsBar->setRange(
        0, int(std::clamp<qint64>(nRowsLength - size.height(), 0, std::numeric_limits<int>::max())));
    pRowsBar->setSingleStep(d->m_nRowHeight);
}

int CListCtrl::verticalOffset() const
{
    return d->Offset();
}

int CListCtrl::sizeHintForColumn(int nColumn) const
{
    if (nColumn < 0 || nColumn >= d->m_model.columnCount() || d->m_model.GetCount() == 0)
        return -1;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The rows on view, as QTableView measures them; never the whole list.
    const int nFirst = std::min(d->Offset() / d->m_nRowHeight, d->m_model.GetCount() - 1);
    const int nLast =
        std::min((d->Offset() + viewport()->height()) / d->m_nRowHeight, d->m_model.GetCount() - 1);
    int nHint = 0;
    for (int nRow = nFirst; nRow <= nLast; ++nRow) {
        const QModelIndex index = d->m_model.index(nRow, nColumn);
        nHint = std::max(nHint, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    return nHint + 1;
}

QRect CListCtrl::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != &d->m_model)
        return {};
    const QHeaderView* const pHeader = horizontalHeader();
    const qint64 nTop = qint64(index.row()) * d->m_nRowHeight - d->Offset();
    if (nTop < std::numeric_limits<int>::min() / 2 || nTop > std::numeric_limits<int>::max() / 2)
        return {};
    return QRect(pHeader->sectionViewportPosition(index.column()), int(nTop),
                 pHeader->sectionSize(index.column()), d->m_nRowHeight);
}

QModelIndex CListCtrl::indexAt(const QPoint& point) const
{
    const int nItem = HitTest(point);
    const int nColumn = horizontalHeader()->logicalIndexAt(point.x());
    if (nItem < 0 || nColumn < 0)
        return {};
    return d->m_model.index(nItem, nColumn);
}

void CListCtrl::scrollTo(const QModelIndex& index, ScrollHint /*hint*/)
{
    if (index.isValid() && index.model() == &d->m_model)
        EnsureVisible(index.row(), false);
}

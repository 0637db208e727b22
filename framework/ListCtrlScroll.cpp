// SPDX-License-Identifier: GPL-3.0-or-later
// Row geometry, scrolling and hit testing from one row height. QTableView's row header would keep a
// section per row and walk them all on every removal, so it is cut off from the rows and these
// answer in its place.

#include "ListCtrlPrivate.h"

#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <limits>

bool CListCtrl::CPrivate::IsOnCheckBox(int x) const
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
    // The margin right of the box counts too: a click just beside the box still toggles it.
    const int nRight = std::min(nLeft + nWidth, box.right() + 1 + (box.left() - nLeft));
    return x >= nLeft && x < nRight;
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

int CListCtrl::HitTest(const QPoint& pt, HitArea* pArea) const
{
    HitArea area = HitArea::Nowhere;
    int nItem = -1;
    const qint64 nRow = pt.y() >= 0 ? (qint64(pt.y()) + d->Offset()) / d->m_nRowHeight : -1;
    if (nRow >= 0 && nRow < d->m_model.GetCount() && pt.x() >= -horizontalHeader()->offset() &&
        pt.x() < d->ColumnsRight()) {
        nItem = int(nRow);
        area = d->IsOnCheckBox(pt.x()) ? HitArea::CheckBox : HitArea::Text;
    }
    if (pArea)
        *pArea = area;
    return nItem;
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
    d->PlaceEditor();
}

void CListCtrl::CPrivate::ShiftRows(int nItem, int nDelta)
{
    QWidget* const pViewport = q->viewport();
    const qint64 nTop = qint64(nItem) * m_nRowHeight - Offset();
    if (!m_bRedraw || m_model.IsBatching() || !pViewport->isVisible() || nTop >= pViewport->height()) {
        RowsChanged(m_bRedraw && !m_model.IsBatching());
        return;
    }
    // Rows changed again before the last change was laid out: one paint of them all costs less
    // than moving the pixels again and again.
    if (m_bLayoutAsked) {
        RowsChanged(false);
        return;
    }
    // The row gone goes out of the area moved, the row new comes into the room it leaves.
    const int y = int(std::max<qint64>(nTop, 0));
    pViewport->scroll(0, nDelta * m_nRowHeight, QRect(0, y, pViewport->width(), pViewport->height() - y));
    RowsChanged(true);
}

void CListCtrl::doItemsLayout()
{
    const bool bRepaint = !d->m_bLayoutAsked || d->m_bLayoutRepaints;
    d->m_bLayoutAsked = false;
    d->m_bLayoutRepaints = false;
    if (bRepaint) {
        QTableView::doItemsLayout();
        return;
    }
    updateGeometries();
}

void CListCtrl::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    d->PlaceEditor();
}

int CListCtrl::verticalOffset() const
{
    return d->Offset();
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

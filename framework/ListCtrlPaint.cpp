// SPDX-License-Identifier: GPL-3.0-or-later
// Painting: only the rows on view, placed from one row height, so that a paint costs the same for ten
// rows or a million; QTableView would ask its row header where each row lies.

#include "ListCtrlPrivate.h"

#include <QAbstractItemDelegate>
#include <QPainter>
#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <vector>

void CListCtrl::CPrivate::UpdateRows(int nFirst, int nLast) const
{
    if (!m_bRedraw || nFirst > nLast)
        return;
    QWidget* const pViewport = q->viewport();
    const qint64 nTop = std::max<qint64>(qint64(nFirst) * m_nRowHeight - Offset(), 0);
    const qint64 nBottom =
        std::min<qint64>((qint64(nLast) + 1) * m_nRowHeight - Offset(), pViewport->height());
    if (nTop < nBottom)
        pViewport->update(0, int(nTop), pViewport->width(), int(nBottom - nTop));
}

void CListCtrl::CPrivate::UpdateRowHeight()
{
    const int nIndicator = q->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, q);
    m_nRowHeight = std::max(q->fontMetrics().height(), nIndicator) + 4;
    RowsChanged();
    q->viewport()->update();
}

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

void CListCtrl::changeEvent(QEvent* pEvent)
{
    QTableView::changeEvent(pEvent);
    if (pEvent->type() == QEvent::FontChange || pEvent->type() == QEvent::StyleChange)
        d->UpdateRowHeight();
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

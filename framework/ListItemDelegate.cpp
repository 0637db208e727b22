// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListItemDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

namespace {

// The styles whose item view cell is the common one: a panel, then the text in the palette's color.
bool DrawsCommonCells(const QStyle* pStyle)
{
    if (!pStyle || pStyle->inherits("QStyleSheetStyle"))
        return false;
    const QString strName = pStyle->name();
    return strName.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 ||
           strName.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
}

// Lays text out as one line as wide as the cell's text; false when it makes more lines than one.
bool LayOutLine(QTextLayout& layout, const QString& strText, int nWidth)
{
    layout.setText(strText);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(nWidth);
        line.setPosition(QPointF(0, 0));
    }
    const bool bOneLine = line.isValid() && !layout.createLine().isValid();
    layout.endLayout();
    return bOneLine;
}

} // namespace

void CListItemDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* const pWidget = opt.widget;
    const QStyle* const pStyle = pWidget ? pWidget->style() : QApplication::style();
    constexpr auto otherFeatures = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration |
                                   QStyleOptionViewItem::WrapText;
    if (!DrawsCommonCells(pStyle) || (opt.features & otherFeatures) ||
        (opt.state & (QStyle::State_HasFocus | QStyle::State_Editing)) ||
        (opt.displayAlignment & Qt::AlignVertical_Mask) != Qt::AlignVCenter) {
        // As QStyledItemDelegate paints it, from the texts already asked for.
        pStyle->drawControl(QStyle::CE_ItemViewItem, &opt, pPainter, pWidget);
        return;
    }

    // The text's room and place as the style gives them: the cell less a margin on each side, the
    // line centred in its height, elided to the room if it is wider.
    const int nMargin = pStyle->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, pWidget) + 1;
    const QRect textRect = opt.rect.adjusted(nMargin, 0, -nMargin, 0);
    QTextLayout layout(QString(), opt.font);
    // Else ending the layout lets the shaped glyphs go, and drawing shapes the text again.
    layout.setCacheEnabled(true);
    if (!opt.text.isEmpty()) {
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(opt.direction);
        textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
        layout.setTextOption(textOption);
        if (!LayOutLine(layout, opt.text, textRect.width())) {
            pStyle->drawControl(QStyle::CE_ItemViewItem, &opt, pPainter, pWidget);
            return;
        }
    }

    pPainter->save();
    pPainter->setClipRect(opt.rect);
    pStyle->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, pPainter, pWidget);
    if (!opt.text.isEmpty()) {
        QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        pPainter->setPen(
            opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));

        const int y = (textRect.top() + textRect.bottom() - int(layout.lineAt(0).height())) / 2;
        if (layout.lineAt(0).naturalTextWidth() > textRect.width())
            LayOutLine(layout, opt.fontMetrics.elidedText(opt.text, opt.textElideMode, textRect.width()),
                       textRect.width());
        layout.draw(pPainter, QPointF(textRect.x(), y));
    }
    pPainter->restore();
}

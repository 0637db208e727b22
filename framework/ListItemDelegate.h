// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

// Paints a cell that is one line of plain text as the styles that draw item views alike (Fusion,
// Windows) paint it, but lays its text out once instead of up to four times: measuring, eliding and
// drawing each shape the text anew, and shaping is most of what showing rows costs. A cell with a
// check box, an icon, wrapped, edited or not vertically centred text, the focus, or any other style
// goes to the style.
class CListItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

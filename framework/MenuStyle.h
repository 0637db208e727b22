// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

// A style for menus whose disabled items can be highlighted, so that pointing at one shows its
// prompt in the status bar as with any other item. Everything else is the base style's.
class CMenuStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Draws like the style named strBaseKey (a QStyleFactory key).
    explicit CMenuStyle(const QString& strBaseKey);

    int styleHint(StyleHint hint, const QStyleOption* pOption = nullptr, const QWidget* pWidget = nullptr,
                  QStyleHintReturn* pReturnData = nullptr) const override;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuStyle.h"

CMenuStyle::CMenuStyle(const QString& strBaseKey) : QProxyStyle(strBaseKey) {}

int CMenuStyle::styleHint(StyleHint hint, const QStyleOption* pOption, const QWidget* pWidget,
                          QStyleHintReturn* pReturnData) const
{
    if (hint == SH_Menu_AllowActiveAndDisabled)
        return 1;
    return QProxyStyle::styleHint(hint, pOption, pWidget, pReturnData);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandBars.h"

#include "CommandRouter.h"
#include "Resource.h"

#include <QAction>
#include <QFile>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

void FillMenu(QMenu& menu, CCommandRouter& router, const std::vector<CMenuEntry>& items, QStyle* pMenuStyle)
{
    if (pMenuStyle)
        menu.setStyle(pMenuStyle);
    router.WatchMenu(&menu);
    for (const CMenuEntry& entry : items) {
        switch (entry.kind) {
        case CMenuEntry::EKind::Separator:
            menu.addSeparator();
            break;
        case CMenuEntry::EKind::Popup:
            FillMenu(*menu.addMenu(entry.strText), router, entry.items, pMenuStyle);
            break;
        case CMenuEntry::EKind::Command: {
            QAction* pAction = router.GetAction(entry.nID);
            pAction->setText(entry.strText);
            if (entry.bChecked) {
                pAction->setCheckable(true);
                pAction->setChecked(true);
            }
            menu.addAction(pAction);
            break;
        }
        }
    }
}

} // namespace

QList<QMenu*> BuildMenuBar(QMenuBar& menuBar, CCommandRouter& router, const std::vector<CMenuEntry>& popups,
                           QStyle* pMenuStyle)
{
    QList<QMenu*> menus;
    for (const CMenuEntry& popup : popups) {
        QMenu* pMenu = menuBar.addMenu(popup.strText);
        FillMenu(*pMenu, router, popup.items, pMenuStyle);
        menus.append(pMenu);
    }
    return menus;
}

void BuildToolBar(QToolBar& toolBar, CCommandRouter& router, const std::vector<CToolBarButton>& buttons)
{
    for (const CToolBarButton& button : buttons) {
        if (button.nID == ID_SEPARATOR) {
            toolBar.addSeparator();
            continue;
        }
        QAction* pAction = router.GetAction(button.nID);
        pAction->setIcon(LoadToolBarImage(button.strImage));
        toolBar.addAction(pAction);
    }
}

QString PlainMenuText(const QString& strText)
{
    QString strPlain = strText.left(strText.indexOf(QLatin1Char('\t')));
    // "&" marks the access key and "&&" stands for itself.
    for (qsizetype i = 0; i < strPlain.size(); ++i) {
        if (strPlain[i] == QLatin1Char('&'))
            strPlain.remove(i, 1);
    }
    return strPlain;
}

void NameToolBarButtons(const QToolBar& toolBar)
{
    for (QAction* pAction : toolBar.actions()) {
        if (auto* pButton = qobject_cast<QToolButton*>(toolBar.widgetForAction(pAction)))
            NameButton(*pButton, *pAction);
    }
}

void NameButton(QToolButton& button, const QAction& action)
{
    button.setAccessibleName(PlainMenuText(action.toolTip()));
    const QString strText = action.text();
    const qsizetype nTab = strText.indexOf(QLatin1Char('\t'));
    button.setAccessibleDescription(nTab < 0 ? QString() : strText.mid(nTab + 1));
}

QIcon LoadToolBarImage(const QString& strImage)
{
    QIcon icon;
    for (const int nSize : {16, 24, 32, 48}) {
        const QString strFile = QStringLiteral("%1-%2.png").arg(strImage).arg(nSize);
        if (QFile::exists(strFile))
            icon.addFile(strFile, QSize(nSize, nSize));
    }
    return icon;
}

std::vector<CAccelerators::CEntry> MakeAcceleratorTable(const std::vector<CAccelEntry>& table)
{
    std::vector<CAccelerators::CEntry> entries;
    for (const CAccelEntry& accel : table) {
        const QKeySequence key = QKeySequence::fromString(accel.strKey, QKeySequence::PortableText);
        if (key.isEmpty())
            continue;
        entries.push_back({key[0], accel.nID});
    }
    return entries;
}

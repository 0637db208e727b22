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

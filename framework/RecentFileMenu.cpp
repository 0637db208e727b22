// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecentFileMenu.h"

#include "CommandRouter.h"
#include "RecentFileList.h"

#include <QAction>
#include <QMenu>

void UpdateRecentFileMenu(QMenu& menu, CCommandRouter& router, const CRecentFileList& recentFiles)
{
    const int nFirstID = recentFiles.GetStartID();
    const auto IsEntry = [nFirstID, &recentFiles](const QAction* pAction) {
        const int nID = CCommandRouter::GetCommandId(pAction);
        return nID >= nFirstID && nID < nFirstID + recentFiles.GetSize();
    };

    const QList<QAction*> actions = menu.actions();
    qsizetype nPlace = -1;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (IsEntry(actions.at(i))) {
            nPlace = i;
            break;
        }
    }
    if (nPlace < 0)
        return;
    qsizetype nEnd = nPlace;
    while (nEnd < actions.size() && IsEntry(actions.at(nEnd)))
        ++nEnd;
    QAction* const pBefore = nEnd < actions.size() ? actions.at(nEnd) : nullptr;
    for (qsizetype i = nPlace; i < nEnd; ++i)
        menu.removeAction(actions.at(i));

    // Every entry shows the prompt of the first, as they all do the same.
    const QString strStatusTip = router.GetAction(nFirstID)->statusTip();
    for (const CRecentFileList::CMenuItem& item : recentFiles.GetMenuItems()) {
        QAction* const pAction = router.GetAction(item.nID);
        pAction->setText(item.strText);
        pAction->setStatusTip(strStatusTip);
        menu.insertAction(pBefore, pAction);
        router.UpdateCommandUI(item.nID);
    }
}

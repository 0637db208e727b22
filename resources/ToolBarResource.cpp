// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolBarResource.h"

#include "Resource.h"

// Maps a toolbar id to its ordered button list. The first call builds the function-local static
// lists and later calls share them, so callers get a reference without a copy. An id with no case
// gets an empty list, not an error.
const std::vector<CToolBarButton>& LoadToolBarResource(int nID)
{
    static const std::vector<CToolBarButton> mainFrame{
        {ID_FILE_NEW, QStringLiteral(":/icons/new")},
        {ID_FILE_OPEN, QStringLiteral(":/icons/open")},
        {ID_FILE_SAVE, QStringLiteral(":/icons/save")},
        {ID_SEPARATOR, {}},
        {ID_EDIT_CUT, QStringLiteral(":/icons/cut")},
        {ID_EDIT_COPY, QStringLiteral(":/icons/copy")},
        {ID_EDIT_PASTE, QStringLiteral(":/icons/paste")},
        {ID_SEPARATOR, {}},
        {ID_PHRASE_ADD, QStringLiteral(":/icons/add")},
        {ID_PHRASE_DELETE, QStringLiteral(":/icons/delete")},
    };
    static const std::vector<CToolBarButton> inputBar{
        {ID_INPUTBAR_BUTTON, QStringLiteral(":/icons/inputbar")},
    };
    // Static too, because the default case returns a reference to it.
    static const std::vector<CToolBarButton> none;
    switch (nID) {
    case IDR_MAINFRAME:
        return mainFrame;
    case IDR_INPUTBAR:
        return inputBar;
    default:
        return none;
    }
}

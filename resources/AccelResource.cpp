// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccelResource.h"

#include "Resource.h"

const std::vector<CAccelEntry>& LoadAcceleratorResource(int nID)
{
    static const std::vector<CAccelEntry> mainFrame{
        {QStringLiteral("Ctrl+C"), ID_EDIT_COPY},        {QStringLiteral("Ctrl+Ins"), ID_EDIT_COPY},
        {QStringLiteral("Shift+Del"), ID_EDIT_CUT},      {QStringLiteral("Ctrl+X"), ID_EDIT_CUT},
        {QStringLiteral("Ctrl+V"), ID_EDIT_PASTE},       {QStringLiteral("Shift+Ins"), ID_EDIT_PASTE},
        {QStringLiteral("Alt+Backspace"), ID_EDIT_UNDO}, {QStringLiteral("Ctrl+Z"), ID_EDIT_UNDO},
        {QStringLiteral("Ctrl+N"), ID_FILE_NEW},         {QStringLiteral("Ctrl+O"), ID_FILE_OPEN},
        {QStringLiteral("Ctrl+S"), ID_FILE_SAVE},        {QStringLiteral("F6"), ID_NEXT_PANE},
        {QStringLiteral("Shift+F6"), ID_PREV_PANE},      {QStringLiteral("Ctrl+A"), ID_SELECT_ALL},
        {QStringLiteral("Ctrl+F"), ID_EDIT_FIND},
    };
    static const std::vector<CAccelEntry> none;
    return nID == IDR_MAINFRAME ? mainFrame : none;
}

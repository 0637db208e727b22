// SPDX-License-Identifier: GPL-3.0-or-later
#include "DocumentCommands.h"

#include "DocManager.h"

CDocumentCommands::CDocumentCommands(CDocManager& docManager, int nSaveID, int nSaveAsID)
{
    OnCommand(nSaveID, [&docManager] { docManager.OnFileSave(); });
    OnCommand(nSaveAsID, [&docManager] { docManager.OnFileSaveAs(); });
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CmdTarget.h"

class CDocManager;

// The document's own commands, Save and Save As, as a command target between the view and the frame.
class CDocumentCommands final : public CCmdTarget
{
public:
    // Save is nSaveID, Save As nSaveAsID; both act on docManager, which must outlive this target.
    CDocumentCommands(CDocManager& docManager, int nSaveID, int nSaveAsID);
};

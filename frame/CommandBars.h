// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AccelResource.h"
#include "Accelerators.h"
#include "MenuResource.h"
#include "ToolBarResource.h"

#include <QList>

#include <vector>

class CCommandRouter;
class QIcon;
class QMenu;
class QMenuBar;
class QStyle;
class QToolBar;
class QToolButton;
class QAction;

// Menus, toolbars and accelerators made from their resource tables. Every item and button is its
// command's action from the router, so a menu item and a button of one command share their state.

// Adds the table's popups to menuBar and returns them in order. Every menu and submenu is updated by
// the router when it opens and drawn with pMenuStyle (not owned; null for the widget's own style).
QList<QMenu*> BuildMenuBar(QMenuBar& menuBar, CCommandRouter& router, const std::vector<CMenuEntry>& popups,
                           QStyle* pMenuStyle);

// Adds the table's buttons and separators to toolBar, each button with its image.
void BuildToolBar(QToolBar& toolBar, CCommandRouter& router, const std::vector<CToolBarButton>& buttons);

// The image set of a toolbar button, every size drawn for it.
// A menu item's text as a person says it: without the access-key marks and the shortcut.
QString PlainMenuText(const QString& strText);
// Names the bar's buttons for assistive technology: each its tooltip, its shortcut the description.
void NameToolBarButtons(const QToolBar& toolBar);
void NameButton(QToolButton& button, const QAction& action);

QIcon LoadToolBarImage(const QString& strImage);

// The accelerator table's keys as key combinations; a key text Qt cannot read is left out.
std::vector<CAccelerators::CEntry> MakeAcceleratorTable(const std::vector<CAccelEntry>& table);

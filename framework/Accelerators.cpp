// SPDX-License-Identifier: GPL-3.0-or-later
#include "Accelerators.h"

#include "CommandRouter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

constexpr Qt::KeyboardModifiers kMatchedModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

CAccelerators::CAccelerators(CCommandRouter& router, QWidget& frame, QObject* pParent)
    : QObject(pParent), m_router(router), m_frame(frame)
{
    QCoreApplication::instance()->installEventFilter(this);
}

CAccelerators::~CAccelerators() = default;

void CAccelerators::SetTable(std::vector<CEntry> table)
{
    m_table = std::move(table);
}

int CAccelerators::Find(const QKeyEvent& e) const
{
    // The keypad's Insert and Delete are the same keys to the table.
    const QKeyCombination key(e.modifiers() & kMatchedModifiers, Qt::Key(e.key()));
    for (const CEntry& entry : m_table) {
        if (entry.key == key)
            return entry.nID;
    }
    return 0;
}

bool CAccelerators::IsFrameWidget(const QWidget* pWidget) const
{
    if (pWidget == nullptr)
        return false;
    const QWidget* pWindow = pWidget->window();
    return pWindow == &m_frame || (pWindow->windowType() == Qt::Tool && pWindow->parentWidget() == &m_frame);
}

bool CAccelerators::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    const QEvent::Type type = pEvent->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    if (!pWatched->isWidgetType() || !IsFrameWidget(static_cast<QWidget*>(pWatched)))
        return false;
    const int nID = Find(*static_cast<QKeyEvent*>(pEvent));
    if (nID == 0)
        return false;
    // Accepting the override keeps every shortcut of the window from taking the key; the key press
    // that follows then runs the command.
    pEvent->accept();
    if (type == QEvent::KeyPress)
        m_router.Execute(nID);
    return true;
}

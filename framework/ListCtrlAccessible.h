#pragma once

#include <functional>

class CListCtrl;
class QAccessibleEvent;

// What assistive technology is told about a CListCtrl: the list answers as a table of cells from
// its own row states (selection, focus, check boxes) and acts through its own selection code.
namespace ListCtrlAccessible {

// Installs the accessible interface factory for CListCtrl, once per process.
void Install();

// The lists' events go to the platform's bridge while an assistive technology listens
// (QAccessible::isActive), or to this observer while one is set: it stands in for such a client
// where the platform has no bridge (tests, benchmarks). An empty observer removes it.
using EventObserver = std::function<void(QAccessibleEvent* pEvent)>;
void SetEventObserver(EventObserver observer);
// Whether anything listens to the lists' events.
bool IsListening();

} // namespace ListCtrlAccessible

// Gathers a list's row-state changes while an accessibility client listens and tells it once the
// operation is over, so selecting a million rows sends one event rather than a million.
class CListCtrlAccessibleEvents
{
public:
    explicit CListCtrlAccessibleEvents(CListCtrl* pList) : m_pList(pList) {}

    // A row's LVIS_ state went from uOldState to uNewState.
    void StateChanged(int nItem, unsigned uOldState, unsigned uNewState);

private:
    void Flush();

    CListCtrl* m_pList;
    bool m_bPending = false;
    int m_nSelectionChanges = 0;
    int m_nSelectionItem = -1;
    bool m_bSelectionAdded = false;
    int m_nCheckChanges = 0;
    int m_nCheckItem = -1;
    bool m_bFocusChanged = false;
};

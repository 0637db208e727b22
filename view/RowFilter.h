#pragma once

#include "PhraseMatcher.h"

#include <QObject>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <vector>

struct CPhrase;

// Picks the rows whose phrase a matcher finds, a slice at a time on the event loop, so that typing
// stays responsive at a million rows; a newer Start abandons the run it replaces.
class CRowFilter : public QObject
{
public:
    using Rows = std::vector<CPhrase*>;
    // Gets the matching rows, in the order they were given.
    using ResultHandler = std::function<void(Rows&& shown)>;

    explicit CRowFilter(ResultHandler onResult);

    // Matches *pRows, which is not copied: it and its phrases must stay as they are until the
    // result is handed over or the run is cancelled.
    void Start(const Rows* pRows, const CPhraseMatcher& matcher);
    // Matches rows, kept here for the run.
    void Start(Rows rows, const CPhraseMatcher& matcher);
    void Cancel();
    // Completes the pending run now, handing its result over before returning.
    void Finish();
    bool IsRunning() const { return m_timer.isActive(); }

    static Rows MatchAll(const Rows& rows, const CPhraseMatcher& matcher);

private:
    void RunSlice(bool bToTheEnd);

    ResultHandler m_onResult;
    const Rows* m_pRows = nullptr;
    Rows m_ownRows;
    Rows m_shown;
    std::size_t m_nNext = 0;
    CPhraseMatcher m_matcher;
    QTimer m_timer;
};

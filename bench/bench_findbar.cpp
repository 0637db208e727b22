// SPDX-License-Identifier: GPL-3.0-or-later
// The find bar in the real window at a million phrases, as a user types into it: how long the
// window stays unresponsive on each keystroke beside the frame budget, whether a burst of keystrokes
// loses one or shows a stale result, closing the bar beside showing the rows of an opened file, and
// the memory finding keeps. Usage: bench_findbar [phrases] (default 1000000).

#include "BenchMeasure.h"
#include "FindBar.h"
#include "MainFrame.h"
#include "PhraseFileGenerator.h"
#include "TellamoDoc.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int nRuns = 5;
constexpr double dFrameMs = 16.0;

// The heap in use, after what was freed went back.
double HeapBytes()
{
    malloc_trim(0);
    return double(mallinfo2().uordblks);
}

// The longest time the event loop went without turning, while it is watched: what a keystroke
// arriving at the worst moment waits before the field takes it and paints it.
class CStallWatch : public QObject
{
public:
    CStallWatch()
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_dWorstMs = std::max(m_dWorstMs, double(m_clock.nsecsElapsed()) / 1e6);
            m_clock.start();
        });
    }
    void Start()
    {
        m_dWorstMs = 0;
        m_clock.start();
        m_timer.start();
    }
    double Stop()
    {
        m_timer.stop();
        return m_dWorstMs;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_dWorstMs = 0;
};

// A character typed as the keyboard sends it, accented or not.
void TypeCharacter(QWidget& widget, const QString& strCharacter)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, strCharacter);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, strCharacter);
    QApplication::sendEvent(&widget, &release);
}

struct CKeystroke
{
    const char* pszLabel;
    Qt::Key key;
    QString strText;
};

} // namespace

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::size_t nPhrases = argc > 1 ? std::stoul(argv[1]) : 1000000;

    CTellamoDoc doc;
    CMainFrame frame;
    if (!frame.LoadFrame(&doc))
        qFatal("the window did not load");
    frame.resize(1000, 700);
    frame.show();
    CTellamoView& view = *frame.GetActiveView();
    CFindBar& bar = frame.GetFindBar();
    QLineEdit& field = bar.GetField();
    {
        CPhraseList phrases;
        GeneratePhrases(phrases, nPhrases);
        doc.Append(std::move(phrases));
    }
    view.FillList(false);
    doc.SetModifiedFlag(false);
    QApplication::processEvents();
    const auto settle = [&] {
        while (view.IsFinding() && !view.IsFindSettled())
            QApplication::processEvents();
        QApplication::processEvents();
    };
    const auto openBar = [&] {
        view.GetListCtrl().setFocus();
        QTest::keyClick(&view.GetListCtrl(), Qt::Key_F, Qt::ControlModifier);
        settle();
    };
    const auto closeBar = [&] { QTest::keyClick(&field, Qt::Key_Escape); };
    std::printf("Find bar: %zu phrases in the window; a keystroke is typed into the find field as a user "
                "types it.\n\n",
                nPhrases);
    bool bAllMet = true;

    // Each keystroke alone, the loop watched from the key until the rows are shown.
    openBar();
    const std::vector<CKeystroke> keystrokes{
        {"\"c\" (most rows)", Qt::Key_unknown, QStringLiteral("c")},
        {"\"r\" (narrows)", Qt::Key_unknown, QStringLiteral("r")},
        {"\"\u00E8\" (accented)", Qt::Key_unknown, QStringLiteral("\u00E8")},
        {"Backspace (widens)", Qt::Key_Backspace, QString()},
        {"Backspace (widens)", Qt::Key_Backspace, QString()},
        {"Backspace (all rows)", Qt::Key_Backspace, QString()},
    };
    CStallWatch watch;
    double dWorstMs = 0;
    std::printf(
        "The longest pause is that of the best of %d runs (the machine's own hiccups aside); the worst run's "
        "is beside it.\n",
        nRuns);
    std::printf("%-24s %12s %14s %12s %10s\n", "keystroke", "handled ms", "longest pause", "worst run",
                "rows");
    for (const CKeystroke& keystroke : keystrokes) {
        double dHandledMs = 0;
        double dPauseMs = 0;
        double dWorstRunMs = 0;
        for (int nRun = 0; nRun < nRuns; ++nRun) {
            const QString strBefore = field.text();
            watch.Start();
            QElapsedTimer clock;
            clock.start();
            if (keystroke.key == Qt::Key_unknown)
                TypeCharacter(field, keystroke.strText);
            else
                QTest::keyClick(&field, keystroke.key);
            const double dHandled = double(clock.nsecsElapsed()) / 1e6;
            settle();
            const double dPause = std::max(dHandled, watch.Stop());
            dWorstRunMs = std::max(dWorstRunMs, dPause);
            if (nRun == 0 || dPause < dPauseMs) {
                dPauseMs = dPause;
                dHandledMs = dHandled;
            }
            if (nRun + 1 < nRuns) {
                field.setText(strBefore);
                settle();
            }
        }
        dWorstMs = std::max(dWorstMs, dPauseMs);
        std::printf("%-24s %12.2f %11.2f ms %9.2f ms %10d\n", keystroke.pszLabel, dHandledMs, dPauseMs,
                    dWorstRunMs, view.GetListCtrl().GetItemCount());
    }
    const bool bResponsive = dWorstMs <= dFrameMs;
    bAllMet &= bResponsive;
    std::printf("%-24s %12s %11.2f ms   budget %.0f ms (one frame)   %s\n\n", "worst", "", dWorstMs, dFrameMs,
                bResponsive ? "met" : "MISSED");

    // A burst: four keystrokes 4 ms apart, faster than one filter runs. None is lost, and the rows
    // are rebuilt once, for the last text: the stale runs are abandoned.
    field.clear();
    settle();
    int nRebuilds = 0;
    const auto counting =
        QObject::connect(&view, &CTellamoView::RowsCountChanged, [&nRebuilds] { ++nRebuilds; });
    const QString strBurst = QStringLiteral("cr\u00E8m");
    watch.Start();
    for (int i = 0; i < strBurst.size(); ++i)
        QTimer::singleShot(4 * i, &field,
                           [&field, &strBurst, i] { TypeCharacter(field, strBurst.mid(i, 1)); });
    QElapsedTimer burst;
    burst.start();
    while (burst.elapsed() < 4 * strBurst.size() + 5 || (view.IsFinding() && !view.IsFindSettled()))
        QApplication::processEvents();
    const double dBurstPauseMs = watch.Stop();
    QObject::disconnect(counting);
    const bool bBurstMet = field.text() == strBurst && nRebuilds == 1 && dBurstPauseMs <= dFrameMs;
    bAllMet &= bBurstMet;
    std::printf(
        "burst of %lld keystrokes 4 ms apart: field \"%s\", rows rebuilt %d time(s), longest pause %.2f ms, "
        "%d rows   %s\n\n",
        static_cast<long long>(strBurst.size()), qPrintable(field.text()), nRebuilds, dBurstPauseMs,
        view.GetListCtrl().GetItemCount(), bBurstMet ? "met" : "MISSED");

    // Closing the bar after a text that shows few rows, beside showing every row as opening does.
    const auto [closing, showing] = BestOfPair(
        nRuns, closeBar, [&] { view.FillList(false); },
        [&] {
            openBar();
            field.setText(QStringLiteral("xyz"));
            settle();
        });
    const double dCloseRatio = closing.dMs / showing.dMs;
    bAllMet &= dCloseRatio <= 1.0;
    std::printf(
        "%-12s %9.1f ms   baseline %9.1f ms   ratio %.2f   target <= 1.00   %s\n             baseline: "
        "showing the rows of the opened document (what Open does after reading)\n\n",
        "closing", closing.dMs, showing.dMs, dCloseRatio, dCloseRatio <= 1.0 ? "met" : "MISSED");

    // What finding keeps: the heap with the bar open on an empty text (every row shown) beside it closed.
    const double dClosed = HeapBytes();
    openBar();
    field.clear();
    settle();
    const double dHeld = HeapBytes() - dClosed;
    closeBar();
    // The bar's own few kilobytes (its field, its label) are not the filter's.
    const double dPerPhrase = (dHeld - 64.0 * 1024) / double(nPhrases);
    bAllMet &= dPerPhrase <= 8.0;
    std::printf("%-12s %9.3f B/phrase   target <= 8   %s\n             measured: the heap with the bar open "
                "and every row shown, beside it closed (%.0f bytes, less 64 KiB for the bar itself)\n",
                "memory", dPerPhrase, dPerPhrase <= 8.0 ? "met" : "MISSED", dHeld);
    return bAllMet ? 0 : 1;
}

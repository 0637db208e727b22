// SPDX-License-Identifier: GPL-3.0-or-later
// What a user feels of each single-phrase action in the real program with a large notebook and crash
// recovery on: the application object with its document lifecycle, its recovery and its main frame,
// a phrase file opened as Open opens it, and each action driven as a user drives it (keys and mouse
// clicks sent to the widgets, menu commands through their actions). Each action's worst run is held
// against one frame (16 ms), the first change after an Open and after a Save included; the same
// actions on a small notebook, in the same run, are the baseline.
// Usage: bench_latency [phrases] (default 1000000). Runs on the offscreen platform unless told
// otherwise, in a home folder of its own that goes at the end.

#include "FakeUserDialogs.h"
#include "MainFrame.h"
#include "PhraseFileGenerator.h"
#include "Resource.h"
#include "TellamoApp.h"
#include "TellamoDoc.h"
#include "TellamoView.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int nRuns = 100;
// Each of these runs costs an Open or a Save of the whole file and a snapshot of it on the disk.
constexpr int nFirstChangeRuns = 10;
constexpr double dFrameMs = 16.0;
// How long the loop is still watched once it went idle, for work an input set off for later.
constexpr int nLaterMs = 50;
// How long the loop is watched after a Save: the program looks at its folder 200 ms after a change.
constexpr int nAfterSaveMs = 500;
constexpr std::size_t nBaselinePhrases = 1000;

double MsSince(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).trimmed();
}

// A home of the run's own, set before Qt reads it: the settings, the recent files, the recovery
// folder and the phrase files go with it.
class CPrivateHome
{
public:
    CPrivateHome()
    {
        if (!m_dir.isValid())
            qFatal("cannot make a temporary folder");
        qputenv("HOME", QFile::encodeName(m_dir.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(Path(QStringLiteral("data"))));
        QDir().mkpath(Path(QStringLiteral("config")));
        QDir().mkpath(Path(QStringLiteral("data")));
    }
    QString Path(const QString& strName) const { return m_dir.filePath(strName); }
    // Where the program would keep it, named after the program rather than after this benchmark.
    QString RecoveryFolder() const { return Path(QStringLiteral("data/tellamo/recovery")); }

private:
    QTemporaryDir m_dir;
};

// Counts the changes the document announces: proof that an input reached it.
class CChangeCount final : public CPhraseChangeListener
{
public:
    explicit CChangeCount(CTellamoDoc& doc) : m_doc(doc) { m_doc.AddListener(this); }
    ~CChangeCount() { m_doc.RemoveListener(this); }
    CChangeCount(const CChangeCount&) = delete;
    CChangeCount& operator=(const CChangeCount&) = delete;

    void OnPhrasesAppended(std::size_t) override { ++m_nChanges; }
    void OnPhrasesRemoved(const std::vector<std::size_t>&) override { ++m_nChanges; }
    void OnPhrasesChanged(const std::vector<std::size_t>&) override { ++m_nChanges; }
    void OnDocumentChanged() override { ++m_nChanges; }

    int m_nChanges = 0;

private:
    CTellamoDoc& m_doc;
};

// Whether the rows were painted while armed: a run ends only after the repaint its input asked for.
class CPaintSpy : public QObject
{
public:
    bool m_bArmed = false;
    bool m_bPainted = false;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (m_bArmed && pEvent->type() == QEvent::Paint)
            m_bPainted = true;
        return QObject::eventFilter(pWatched, pEvent);
    }
};

// One timed run, in milliseconds.
struct CRun
{
    // From just before the input until the loop was idle again, or the longest pause after that.
    double dMs = 0;
    // Delivering the input: the handlers that ran before the input's sending returned.
    double dHandledMs = 0;
    bool bPainted = false;
};

struct CLine
{
    const char* pszName;
    std::vector<CRun> runs;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct CSummary
{
    double dMedianMs = 0;
    double dWorstMs = 0;
    double dWorstHandledMs = 0; // the worst run's
    int nPainted = 0;
};

CSummary Summarize(const CLine& line)
{
    CSummary summary;
    std::vector<double> times;
    for (const CRun& run : line.runs) {
        times.push_back(run.dMs);
        if (run.dMs >= summary.dWorstMs) {
            summary.dWorstMs = run.dMs;
            summary.dWorstHandledMs = run.dHandledMs;
        }
        summary.nPainted += run.bPainted ? 1 : 0;
    }
    summary.dMedianMs = Median(std::move(times));
    return summary;
}

// The program as a user runs it, its dialogs answered here: a question about unsaved changes gets
// No (Open then drops them), anything else its default.
class CProgram
{
public:
    explicit CProgram(const QString& strRecoveryFolder) : m_strRecoveryFolder(strRecoveryFolder)
    {
        m_app.SetRecoveryFolder(strRecoveryFolder);
        if (!m_app.InitInstance({}))
            qFatal("the program did not start");
        // The size the program gives itself on a 1920 x 1080 screen: two thirds of it.
        Frame().resize(1280, 720);
        Frame().activateWindow();
        List().viewport()->installEventFilter(&m_paints);
        RunUntilIdle();
    }
    ~CProgram() { m_app.ExitInstance(); }
    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;

    CMainFrame& Frame() const { return *m_app.GetMainWnd(); }
    CTellamoView& View() const { return *Frame().GetActiveView(); }
    CTellamoListCtrl& List() const { return View().GetListCtrl(); }
    CTellamoEdit& Edit() const { return Frame().GetEntryBar().GetEdit(); }
    CTellamoDoc& Doc() { return m_app.GetDocument(); }
    int Count() { return int(Doc().GetCount()); }

    // Handles whatever is pending, as the program's event loop does before it waits: posted events
    // (the repaints among them), the window system's events and due timers, then the idle-time
    // update of the commands, again until a pass finds nothing more to do.
    void RunUntilIdle()
    {
        QAbstractEventDispatcher* const pDispatcher = QAbstractEventDispatcher::instance();
        QElapsedTimer clock;
        clock.start();
        do {
            while (pDispatcher->processEvents(QEventLoop::AllEvents) && clock.elapsed() < 60000) {
            }
            // The program's loop runs it whenever it is about to wait, which this loop never is.
            Frame().GetCommandRouter().OnIdle();
        } while (pDispatcher->processEvents(QEventLoop::AllEvents) && clock.elapsed() < 60000);
    }

    // The longest time the event loop went without turning over nMs milliseconds, watched by a
    // timer of 0 ms that runs at every turn.
    static double LongestPause(int nMs)
    {
        QEventLoop loop;
        QTimer tick;
        tick.setInterval(0);
        QElapsedTimer since;
        double dLongest = 0;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            dLongest = std::max(dLongest, MsSince(since));
            since.start();
        });
        QTimer::singleShot(nMs, &loop, &QEventLoop::quit);
        since.start();
        tick.start();
        loop.exec();
        return std::max(dLongest, MsSince(since));
    }

    // What the user waits for: from just before deliver() hands the input to the program until the
    // event loop has handled everything it caused, the repaint and the idle-time command update
    // included; or the longest pause of the loop in the nLaterMs after that, when longer. Fatal
    // when the input did not reach the document: its time would mean nothing.
    CRun Time(const std::function<void()>& deliver)
    {
        RunUntilIdle();
        const int nChangesBefore = m_changes.m_nChanges;
        m_paints.m_bPainted = false;
        m_paints.m_bArmed = true;
        CRun run;
        QElapsedTimer clock;
        clock.start();
        deliver();
        run.dHandledMs = MsSince(clock);
        RunUntilIdle();
        run.dMs = MsSince(clock);
        m_paints.m_bArmed = false;
        run.bPainted = m_paints.m_bPainted;
        run.dMs = std::max(run.dMs, LongestPause(nLaterMs));
        if (m_changes.m_nChanges == nChangesBefore)
            qFatal("an input changed nothing in the document");
        return run;
    }

    // Opens the file as every way of opening does; an unsaved document is dropped. The time it took.
    double Open(const QString& strPath)
    {
        if (Doc().IsModified())
            m_dialogs.m_answers.append(CUserDialogs::Answer::No);
        QElapsedTimer clock;
        clock.start();
        if (m_app.OpenDocumentFile(strPath) == nullptr || Doc().IsModified())
            qFatal("%s did not open", qPrintable(strPath));
        RunUntilIdle();
        const double dMs = MsSince(clock);
        m_dialogs.m_answers.clear();
        return dMs;
    }

    struct CSaved
    {
        double dMs = 0;
        // The longest pause of the loop in the moment after the save, with no input.
        double dPauseAfterMs = 0;
    };
    // File > Save.
    CSaved Save()
    {
        CSaved saved;
        QElapsedTimer clock;
        clock.start();
        Action(ID_FILE_SAVE).trigger();
        RunUntilIdle();
        saved.dMs = MsSince(clock);
        if (Doc().IsModified())
            qFatal("the document was not saved");
        saved.dPauseAfterMs = LongestPause(nAfterSaveMs);
        return saved;
    }

    QAction& Action(int nID) const { return *Frame().GetCommandRouter().GetAction(nID); }

    // A new phrase typed into the phrase field, key by key, replacing what is left there.
    void TypePhrase()
    {
        const QString strText = QStringLiteral("typed phrase %1").arg(++m_nTyped);
        Edit().setFocus();
        Edit().selectAll();
        QTest::keyClicks(&Edit(), strText);
        RunUntilIdle();
        if (Edit().text() != strText)
            qFatal("the phrase field did not take the typing");
    }

    // Return pressed and released in the phrase field, which adds its phrase.
    void PressReturn() { QTest::keyClick(&Edit(), Qt::Key_Return); }

    // A point on row nItem, made visible first, in the list's viewport: on its check box or on its text.
    QPoint PointOnRow(int nItem, CListCtrl::HitArea area)
    {
        CListCtrl& list = List();
        list.EnsureVisible(nItem, false);
        RunUntilIdle();
        const int y = list.visualRect(list.model()->index(nItem, ColumnQuestion)).center().y();
        int nFirst = -1;
        int nLast = -1;
        for (int x = 0; x < list.viewport()->width(); ++x) {
            CListCtrl::HitArea hit = CListCtrl::HitArea::Nowhere;
            if (list.HitTest(QPoint(x, y), &hit) == nItem && hit == area) {
                nFirst = nFirst < 0 ? x : nFirst;
                nLast = x;
            } else if (nFirst >= 0) {
                break;
            }
        }
        if (nFirst < 0)
            qFatal("row %d is not on the screen", nItem);
        return {(nFirst + nLast) / 2, y};
    }

    void Click(const QPoint& pt) { QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, pt); }

    // Row nItem alone selected, by a click on its text.
    void SelectRow(int nItem)
    {
        Click(PointOnRow(nItem, CListCtrl::HitArea::Text));
        RunUntilIdle();
        if (!List().IsSelected(nItem) || List().GetSelectedCount() != 1)
            qFatal("row %d was not selected", nItem);
    }

    // The phrase added last, on top, deleted again, so that the document keeps its size.
    void DeleteTopRow()
    {
        const int nBefore = Count();
        SelectRow(0);
        Action(ID_PHRASE_DELETE).trigger();
        RunUntilIdle();
        if (Count() != nBefore - 1)
            qFatal("the added phrase was not deleted");
    }

    // Waits until the recovery files have stayed as they are for a while, so that the writer's
    // snapshot of the whole document does not share the disk and the processors with the runs that
    // follow. The writer gathers changes for 250 ms before it writes.
    void WaitForRecovery()
    {
        // A QDir keeps its listing: each look takes a new one.
        const auto state = [this] {
            QString strState;
            for (const QFileInfo& info : QDir(m_strRecoveryFolder).entryInfoList(QDir::Files))
                strState += info.fileName() + QString::number(info.size()) +
                            QString::number(info.lastModified().toMSecsSinceEpoch());
            return strState;
        };
        QElapsedTimer clock;
        clock.start();
        QString strLast = state();
        QElapsedTimer stable;
        stable.start();
        while (stable.elapsed() < 400 && clock.elapsed() < 60000) {
            QTest::qWait(50);
            const QString strNow = state();
            if (strNow != strLast) {
                strLast = strNow;
                stable.start();
            }
        }
        RunUntilIdle();
    }

private:
    const QString m_strRecoveryFolder;
    CFakeUserDialogs m_dialogs;
    CPaintSpy m_paints;
    CTellamoApp m_app{&m_dialogs};
    CChangeCount m_changes{m_app.GetDocument()};
    int m_nTyped = 0;
};

// The row of run nRun of nCount, spread from the top row (the newest phrase) to the bottom one (the
// oldest), so that the worst of the runs is that of the costliest place.
int SpreadRow(int nRun, int nCount, int nRows)
{
    return nCount <= 1 ? 0 : int(qint64(nRun) * (nRows - 1) / (nCount - 1));
}

enum LineIndex
{
    LineAdd,
    LineCheck,
    LineDelete,
    LineRandomize,
    LineReverse,
    LineFirstAddAfterOpen,
    LineFirstCheckAfterOpen,
    LineFirstAddAfterSave
};

std::vector<CLine> NewLines()
{
    return {
        {"Add (Return in the phrase field)", {}}, {"check box (mouse click on it)", {}},
        {"Delete one row (Edit > Delete)", {}},   {"Randomize one row (Effects)", {}},
        {"Reverse one row (Effects)", {}},        {"first Add after Open", {}},
        {"first check box after Open", {}},       {"first Add after Save", {}},
    };
}

struct CResult
{
    std::vector<CLine> lines;
    std::vector<double> pausesAfterSave;
};

// Every line's runs on the file of nPhrases phrases, opened in the program.
CResult MeasureActions(CProgram& program, const QString& strFile, std::size_t nPhrases)
{
    CResult result{NewLines(), {}};
    std::vector<CLine>& lines = result.lines;
    const double dOpenMs = program.Open(strFile);
    if (std::size_t(program.Count()) != nPhrases)
        qFatal("the file holds %d phrases", program.Count());

    const auto timeAdd = [&program] {
        program.TypePhrase();
        const int nBefore = program.Count();
        const CRun run = program.Time([&program] { program.PressReturn(); });
        if (program.Count() != nBefore + 1 ||
            program.List().GetItemText(0, ColumnPhrase) != program.Edit().text())
            qFatal("Return added no phrase");
        return run;
    };
    const auto timeCheck = [&program](int nItem) {
        const QPoint pt = program.PointOnRow(nItem, CListCtrl::HitArea::CheckBox);
        const bool bBefore = program.List().GetCheck(nItem);
        const CRun run = program.Time([&program, pt] { program.Click(pt); });
        if (program.List().GetCheck(nItem) == bBefore)
            qFatal("the click did not change the check box");
        return run;
    };
    const auto timeCommand = [&program](int nID) {
        return program.Time([&program, nID] { program.Action(nID).trigger(); });
    };

    // Right after the open: its first change makes the recovery snapshot.
    program.WaitForRecovery();
    lines[LineFirstAddAfterOpen].runs.push_back(timeAdd());
    program.DeleteTopRow();
    program.WaitForRecovery();

    for (int nRun = 0; nRun < nRuns; ++nRun) {
        lines[LineAdd].runs.push_back(timeAdd());
        program.DeleteTopRow();
    }
    for (int nRun = 0; nRun < nRuns; ++nRun)
        lines[LineCheck].runs.push_back(timeCheck(SpreadRow(nRun, nRuns, program.Count())));
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        // A phrase added first, so that the document keeps its size.
        program.TypePhrase();
        program.PressReturn();
        program.SelectRow(SpreadRow(nRun, nRuns, program.Count()));
        const int nBefore = program.Count();
        lines[LineDelete].runs.push_back(timeCommand(ID_PHRASE_DELETE));
        if (program.Count() != nBefore - 1)
            qFatal("Delete deleted no phrase");
    }
    const std::pair<LineIndex, int> effects[] = {{LineRandomize, ID_EFFECTS_RANDOMIZE},
                                                 {LineReverse, ID_EFFECTS_REVERSE}};
    for (const auto& [nLine, nID] : effects) {
        for (int nRun = 0; nRun < nRuns; ++nRun) {
            program.SelectRow(SpreadRow(nRun, nRuns, program.Count()));
            lines[nLine].runs.push_back(timeCommand(nID));
        }
    }

    // The first changes again and again, each after a Save or an Open of its own, once the
    // recovery files of the change before are written.
    std::vector<double> saveTimes;
    for (int nRun = 0; nRun < nFirstChangeRuns; ++nRun) {
        const CProgram::CSaved saved = program.Save();
        saveTimes.push_back(saved.dMs);
        result.pausesAfterSave.push_back(saved.dPauseAfterMs);
        program.WaitForRecovery();
        lines[LineFirstAddAfterSave].runs.push_back(timeAdd());
        program.DeleteTopRow();

        program.Open(strFile);
        program.WaitForRecovery();
        lines[LineFirstCheckAfterOpen].runs.push_back(
            timeCheck(SpreadRow(nRun, nFirstChangeRuns, program.Count())));

        if (nRun + 1 < nFirstChangeRuns) {
            program.Open(strFile);
            program.WaitForRecovery();
            lines[LineFirstAddAfterOpen].runs.push_back(timeAdd());
            program.DeleteTopRow();
        }
    }
    if (std::size_t(program.Count()) != nPhrases)
        qFatal("the document has %d phrases at the end instead of %zu", program.Count(), nPhrases);
    std::printf(
        "%9zu phrases, a file of %.1f MB: opened in %.0f ms, saved in %.0f ms (median; for information)\n",
        nPhrases, double(QFileInfo(strFile).size()) / 1e6, dOpenMs, Median(saveTimes));
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::size_t nPhrases = argc > 1 ? std::stoul(argv[1]) : 1000000;
    const QString strLoadBefore = LoadAverage();
    const CPrivateHome home;
    QApplication application(argc, argv);
    // Closing the frame ends nothing here: the program is ended by ExitInstance.
    QApplication::setQuitOnLastWindowClosed(false);

    const QString strFile = home.Path(QStringLiteral("notebook.tlq"));
    const QString strBaselineFile = home.Path(QStringLiteral("baseline.tlq"));
    if (!GeneratePhraseFile(strFile, nPhrases).IsOk() ||
        !GeneratePhraseFile(strBaselineFile, nBaselinePhrases).IsOk())
        qFatal("cannot write the phrase files");

    std::printf("Latency of single-phrase actions in the program (%s platform), crash recovery on.\n",
                qPrintable(QGuiApplication::platformName()));
    std::printf("Load average at the start (1, 5, 15 minutes; running/all tasks; last pid): %s;\n"
                "%d processors seen.\n",
                qPrintable(strLoadBefore), QThread::idealThreadCount());
    std::printf("Each run is timed from just before the input is delivered (keys sent to the phrase field,\n"
                "a mouse click on the list, a menu command's action triggered) until the event loop has\n"
                "handled everything the input caused: every event it posted, the list's repaint and the\n"
                "idle-time update of the commands; or, when longer, the longest pause of the loop in the\n"
                "%d ms after that. %d runs per action; each first change after an Open or a Save costs an\n"
                "Open or a Save of its own, so those have %d runs.\n\n",
                nLaterMs, nRuns, nFirstChangeRuns);

    CProgram program(home.RecoveryFolder());
    // The baseline first: the same actions, timed the same way, on a notebook of a few phrases.
    const CResult baseline = MeasureActions(program, strBaselineFile, nBaselinePhrases);
    const CResult result = MeasureActions(program, strFile, nPhrases);
    const std::vector<CLine>& lines = result.lines;

    std::printf("\n%-34s %5s %10s %10s %12s %8s %8s %9s   %s\n", "action", "runs", "median ms", "worst ms",
                "handled ms", "budget", "verdict", "repainted", "baseline median / worst");
    bool bAllMet = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const CSummary summary = Summarize(lines[i]);
        const CSummary base = Summarize(baseline.lines[i]);
        const bool bMet = summary.dWorstMs <= dFrameMs;
        bAllMet &= bMet;
        std::printf("%-34s %5zu %10.2f %10.2f %12.2f %5.0f ms %8s %5d/%-3zu   %7.2f / %.2f ms\n",
                    lines[i].pszName, lines[i].runs.size(), summary.dMedianMs, summary.dWorstMs,
                    summary.dWorstHandledMs, dFrameMs, bMet ? "met" : "MISSED", summary.nPainted,
                    lines[i].runs.size(), base.dMedianMs, base.dWorstMs);
    }
    std::printf("\nat %zu phrases; \"met\" when the worst run is within the budget, one frame at 60 Hz.\n"
                "handled ms: of the worst run, the time until the input's sending returned (the handlers\n"
                "that ran at once); the rest is the events they posted, the repaint and the idle-time\n"
                "update.\n"
                "repainted: the runs in which the list was painted before the loop went idle.\n"
                "baseline: the same actions timed the same way in the same program on a notebook of %zu\n"
                "phrases.\n",
                nPhrases, nBaselinePhrases);
    // Not an action's own time, but what an action arriving at that moment would wait for.
    const auto worst = [](const std::vector<double>& values) {
        return *std::max_element(values.begin(), values.end());
    };
    std::printf("\nfor information, after each Save with no input: the longest pause of the loop in the\n"
                "%d ms after it, median %.2f, worst %.2f ms of %zu Saves (baseline %.2f / %.2f ms);\n"
                "an input arriving then waits as long.\n",
                nAfterSaveMs, Median(result.pausesAfterSave), worst(result.pausesAfterSave),
                result.pausesAfterSave.size(), Median(baseline.pausesAfterSave),
                worst(baseline.pausesAfterSave));
    std::printf("Load average at the end: %s\n", qPrintable(LoadAverage()));
    return bAllMet ? 0 : 1;
}

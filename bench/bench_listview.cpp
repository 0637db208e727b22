// SPDX-License-Identifier: GPL-3.0-or-later
// The phrase list with a million phrases: filling it, opening a file with its rows shown, the memory
// its rows take, adding at the top, sorting, Select All and Select None with and without an
// accessibility client, the commands' idle update and deleting half the rows, each beside a baseline
// measured in the same run. Usage: bench_listview [phrases].

#include "Archive.h"
#include "PhraseFile.h"
#include "BenchHost.h"
#include "BenchMeasure.h"
#include "CommandRouter.h"
#include "AccessibilityListener.h"
#include "MenuResource.h"
#include "Resource.h"
#include "PhraseFileGenerator.h"
#include "StreamingDecoder.h"
#include "TellamoDoc.h"
#include "TellamoView.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace {

constexpr int nRuns = 5;

// What Select All and Select None may take on the user-interface thread, in milliseconds.
constexpr double dSelectLimitMs = 50.0;

long ResidentBytes()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLong() * sysconf(_SC_PAGESIZE);
}

// What the event loop does once rows changed: the layout, then the rows on view painted, once.
void ShowRows(CListCtrl& list)
{
    struct CPaintSpy : QObject
    {
        bool m_bPainted = false;
        bool eventFilter(QObject*, QEvent* pEvent) override
        {
            m_bPainted = m_bPainted || pEvent->type() == QEvent::Paint;
            return false;
        }
    } spy;
    list.viewport()->installEventFilter(&spy);
    for (int i = 0; i < 10 && !spy.m_bPainted; ++i)
        QApplication::processEvents();
    list.viewport()->removeEventFilter(&spy);
    if (!spy.m_bPainted)
        list.viewport()->repaint();
}

void Print(const char* pszWhat, const CMeasure& value, const char* pszBaseline, const CMeasure& baseline,
           double dScale, const char* pszUnit, const char* pszTarget)
{
    std::printf("%-36s %10.3f %s   baseline %-34s %10.3f %s   ratio %.3f  (target %s)\n", pszWhat,
                value.dMs * dScale, pszUnit, pszBaseline, baseline.dMs * dScale, pszUnit,
                value.dMs / baseline.dMs, pszTarget);
    std::printf("%-36s page faults %ld, baseline %ld\n", "", value.nPageFaults, baseline.nPageFaults);
}

// As Print, the target a limit in milliseconds that the figure met or MISSED.
void PrintWithin(const char* pszWhat, const CMeasure& value, const char* pszBaseline,
                 const CMeasure& baseline, double dLimitMs)
{
    const std::string strTarget =
        "<= " + std::to_string(int(dLimitMs)) + " ms: " + (value.dMs <= dLimitMs ? "met" : "MISSED");
    Print(pszWhat, value, pszBaseline, baseline, 1.0, "ms", strTarget.c_str());
}

// wcsncmp over at most 255 units, the end of a text reading as its terminating zero.
int ComparePhrases(const CPhrase& p1, const CPhrase& p2)
{
    const QStringView text1(p1.m_strPhrase);
    const QStringView text2(p2.m_strPhrase);
    const QChar* const s1 = text1.data();
    const QChar* const s2 = text2.data();
    const qsizetype n1 = text1.size();
    const qsizetype n2 = text2.size();
    for (qsizetype i = 0; i < 255; ++i) {
        const unsigned c1 = i < n1 ? s1[i].unicode() : 0u;
        const unsigned c2 = i < n2 ? s2[i].unicode() : 0u;
        if (c1 != c2)
            return int(c1) - int(c2);
        if (c1 == 0)
            return 0;
    }
    return 0;
}

// nAdds adds at the top, best of nRuns; each run starts from the same row count. With bPaint the
// list lays itself out and paints after each add, as it would between two typed phrases.
CMeasure TimeAdds(CBenchHost& host, int nAdds, bool bPaint)
{
    CListCtrl& list = host.m_view.GetListCtrl();
    CMeasure best;
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        // The document's own growth is not the list's: room for the new phrases is made first.
        host.m_doc.Reserve(host.m_doc.GetCount() + std::size_t(nAdds));
        KeepBest(best, Measure([&] {
                     for (int i = 0; i < nAdds; ++i) {
                         host.m_view.AddPhrase();
                         if (bPaint)
                             ShowRows(list);
                     }
                 }),
                 nRun);
        std::vector<int> added(static_cast<std::size_t>(nAdds));
        for (int i = 0; i < nAdds; ++i)
            added[std::size_t(i)] = i;
        list.DeleteItems(added);
        std::vector<std::size_t> newest;
        for (std::size_t i = host.m_doc.GetCount() - std::size_t(nAdds); i < host.m_doc.GetCount(); ++i)
            newest.push_back(i);
        host.m_doc.Remove(newest);
    }
    best.dMs /= nAdds;
    return best;
}

// A client behind Qt's bridge call: it resolves each event to its interface and reads what
// the event is about, as a bridge does before passing it on.
void AccessibilityClient(QAccessibleEvent* pEvent)
{
    static volatile int nSink = 0;
    if (QAccessibleInterface* pInterface = pEvent->accessibleInterface()) {
        nSink = nSink + int(pInterface->role());
        if (QAccessibleTableInterface* pTable = pInterface->tableInterface())
            nSink = nSink + pTable->selectedRowCount();
    }
}

struct CSelectTimes
{
    CMeasure all;
    CMeasure none;
};

// Select All over every row from no selection and Select None from every row selected, best of
// nRuns each, in turns.
CSelectTimes TimeSelectCommands(CBenchHost& host)
{
    CSelectTimes best;
    host.m_view.OnSelectNone();
    QApplication::processEvents();
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        for (const bool bAll : {true, false}) {
            KeepBest(bAll ? best.all : best.none, Measure([&] {
                         if (bAll)
                             host.m_view.OnSelectAll();
                         else
                             host.m_view.OnSelectNone();
                         // The window repaints, and a client hears of it, when the event loop next runs.
                         QApplication::processEvents();
                     }),
                     nRun);
        }
    }
    return best;
}

// The same work done the plainest way: a byte per row whose selection bit is set, or cleared, in a
// loop, one update of the list's viewport, one selection event while accessibility is on, and the
// event loop run after it as after the commands.
CSelectTimes TimePlainSelect(CListCtrl& list)
{
    std::vector<std::uint8_t> states(std::size_t(list.GetItemCount()));
    for (std::size_t i = 0; i < states.size(); ++i)
        states[i] = list.GetCheck(int(i)) ? 0x02 : 0x00;
    CSelectTimes best;
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        for (const bool bAll : {true, false}) {
            KeepBest(bAll ? best.all : best.none, Measure([&] {
                         for (std::uint8_t& state : states)
                             state = bAll ? std::uint8_t(state | 0x01) : std::uint8_t(state & ~0x01);
                         list.viewport()->update();
                         if (QAccessible::isActive()) {
                             QAccessibleEvent event(&list, QAccessible::SelectionWithin);
                             QAccessible::updateAccessibility(&event);
                         }
                         QApplication::processEvents();
                     }),
                     nRun);
        }
    }
    // Read back, so that no store of the loop can be left out.
    if (std::any_of(states.cbegin(), states.cend(), [](std::uint8_t state) { return state & 0x01; }))
        std::printf("the plain loop left a row selected\n");
    return best;
}

// Select All and Select None against their plain baselines, and their figures for the next comparison.
CSelectTimes PrintSelectCommands(CBenchHost& host, const char* pszClient)
{
    CListCtrl& list = host.m_view.GetListCtrl();
    const CSelectTimes commands = TimeSelectCommands(host);
    const CSelectTimes plain = TimePlainSelect(list);
    const char* const pszBaseline =
        QAccessible::isActive() ? "byte loop + 1 update + 1 event" : "byte loop + 1 update";
    const std::string strAll = std::string("Select All, ") + pszClient;
    const std::string strNone = std::string("Select None, ") + pszClient;
    PrintWithin(strAll.c_str(), commands.all, pszBaseline, plain.all, dSelectLimitMs);
    PrintWithin(strNone.c_str(), commands.none, pszBaseline, plain.none, dSelectLimitMs);
    return commands;
}

void CollectCommands(const std::vector<CMenuEntry>& entries, std::vector<int>& ids)
{
    for (const CMenuEntry& entry : entries) {
        if (entry.kind == CMenuEntry::EKind::Command)
            ids.push_back(entry.nID);
        CollectCommands(entry.items, ids);
    }
}

// One idle update of every menu command routed to the view, in microseconds: the router's, and the
// plain way of setting the same states straight onto the actions.
std::pair<CMeasure, CMeasure> TimeIdleUpdate(CBenchHost& host)
{
    CCommandRouter router;
    router.SetTargets({&host.m_view});
    std::vector<int> ids;
    CollectCommands(LoadMenuResource(IDR_MAINFRAME), ids);
    std::vector<std::pair<QAction*, bool>> states;
    for (const int nID : ids) {
        QAction* const pAction = router.GetAction(nID);
        states.emplace_back(pAction, pAction->isEnabled());
    }
    constexpr int nUpdates = 10000;
    CMeasure idle;
    CMeasure plain;
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        KeepBest(idle, Measure([&] {
                     for (int i = 0; i < nUpdates; ++i)
                         router.OnIdle();
                 }),
                 nRun);
        KeepBest(plain, Measure([&] {
                     for (int i = 0; i < nUpdates; ++i) {
                         for (const auto& [pAction, bEnabled] : states)
                             pAction->setEnabled(bEnabled);
                     }
                 }),
                 nRun);
    }
    idle.dMs /= nUpdates;
    plain.dMs /= nUpdates;
    return {idle, plain};
}

// The document's phrases as read from the file, each open of the file in the program's way: a New,
// reading, filling the list, laying it out and painting it; against the streaming reader of the same
// file. Taken in turns, each run with the memory given back to the system first.
std::optional<CMeasure> TimeOpening(CBenchHost& host, const QString& strPath, int nPhrases)
{
    CListCtrl& list = host.m_view.GetListCtrl();
    const QByteArray path = QFile::encodeName(strPath);
    CStreamedPhrases records;
    CMeasure opening;
    CMeasure streaming;
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        host.m_doc.OnNewDocument();
        records = {};
        KeepBest(opening, Measure([&] {
                     ReadPhraseFile(strPath, [&](CArchive& ar) { host.m_doc.Serialize(ar); });
                     host.m_view.FillList(false);
                     ShowRows(list);
                 }),
                 nRun);
        KeepBest(streaming, Measure([&] { StreamPhraseFile(path.constData(), records); }), nRun);
        if (list.GetItemCount() != nPhrases || int(records.size()) != nPhrases) {
            std::fprintf(stderr, "opening showed %d rows, the streaming reader read %zu records\n",
                         list.GetItemCount(), records.size());
            return std::nullopt;
        }
    }
    Print("opening: read + FillList + paint", opening, "plain reader, texts in one array", streaming, 1.0,
          "ms", "<= 1.25");

    // What the opened document costs, its rows shown, beside the file.
    host.m_doc.OnNewDocument();
    records = {};
    const long nBefore = ResidentBytes();
    ReadPhraseFile(strPath, [&](CArchive& ar) { host.m_doc.Serialize(ar); });
    host.m_view.FillList(false);
    ShowRows(list);
    const double dRatio = double(ResidentBytes() - nBefore) / double(QFileInfo(strPath).size());
    std::printf(
        "%-36s %10.3f of the file's size (resident memory after malloc_trim, rows shown)   (target <= 1.2: "
        "%s)\n\n",
        "opening: memory", dRatio, dRatio <= 1.2 ? "met" : "MISSED");
    return streaming;
}

// Delete of every other row, selected as a user would, from all rows read from the file; against
// the plain way of the same removal: compacting a vector of row positions and the document's list
// of phrases, freeing the removed phrases. Each run is prepared untimed, with its memory given back
// to the system before the timed part.
bool TimeDeleteHalf(CBenchHost& host, const QString& strPath, int nPhrases)
{
    CListCtrl& list = host.m_view.GetListCtrl();
    const int nKept = nPhrases / 2;
    CMeasure deletion;
    CMeasure plain;
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        host.m_doc.OnNewDocument();
        ReadPhraseFile(strPath, [&](CArchive& ar) { host.m_doc.Serialize(ar); });
        host.m_view.FillList(false);
        for (int i = 0; i < list.GetItemCount(); i += 2)
            list.SetSelected(i);
        QApplication::processEvents();
        KeepBest(deletion, Measure([&] { host.m_view.OnPhraseDelete(); }), nRun);
        if (list.GetItemCount() != nKept || int(host.m_doc.GetCount()) != nKept) {
            std::fprintf(stderr, "the delete left %d rows and %zu phrases\n", list.GetItemCount(),
                         host.m_doc.GetCount());
            return false;
        }
        host.m_doc.OnNewDocument();

        // The same rows over the same phrases, read the same way: row i shows phrase n - 1 - i by its
        // position. The plain way compacts both and points the rows kept at their phrases' new places.
        CPhraseList phrases;
        ReadPhraseFile(strPath, [&](CArchive& ar) { ReadPhrases(ar, phrases); });
        const std::size_t nCount = phrases.size();
        std::vector<std::uint32_t> rows(nCount);
        for (std::size_t i = 0; i < nCount; ++i)
            rows[i] = std::uint32_t(nCount - 1 - i);
        std::vector<std::uint32_t> moved(nCount);
        KeepBest(plain, Measure([&] {
                     std::size_t nPhrasesKept = 0;
                     for (std::size_t j = 0; j < nCount; ++j) {
                         if ((nCount - 1 - j) % 2 == 0)
                             continue;
                         moved[j] = std::uint32_t(nPhrasesKept);
                         if (nPhrasesKept != j)
                             phrases[nPhrasesKept] = std::move(phrases[j]);
                         ++nPhrasesKept;
                     }
                     phrases.resize(nPhrasesKept);
                     std::size_t nRowsKept = 0;
                     for (std::size_t i = 0; i < nCount; ++i) {
                         if (i % 2 != 0)
                             rows[nRowsKept++] = moved[rows[i]];
                     }
                     rows.resize(nRowsKept);
                 }),
                 nRun);
        if (int(rows.size()) != nKept || int(phrases.size()) != nKept) {
            std::fprintf(stderr, "the plain delete kept %zu rows and %zu phrases\n", rows.size(),
                         phrases.size());
            return false;
        }
    }
    Print("Delete of every other row", deletion, "compacting rows and phrases", plain, 1.0, "ms", "<= 1.5");
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int nPhrases = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 1'000'000;

    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("phrases.tlq"));
    if (!GeneratePhraseFile(strPath, std::size_t(nPhrases)).IsOk()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(strPath));
        return 1;
    }
    std::printf("%d phrases, %.1f MB of phrase file; times are the best of %d runs.\n\n", nPhrases,
                double(QFile(strPath).size()) / 1e6, nRuns);

    CBenchHost host;
    CTellamoListCtrl& list = host.m_view.GetListCtrl();

    // Opening a file with its rows shown.
    const std::optional<CMeasure> streaming = TimeOpening(host, strPath, nPhrases);
    if (!streaming)
        return 1;

    // Filling the list against reading the file, each run after a New as opening does. The baseline
    // is the plain streaming reader as the opening figure measured it; the program's own reading of
    // the file is shown against the same reader, for information (bench_phrasefile holds it to its
    // target).
    for (const bool bTrim : {true, false}) {
        CMeasure read;
        CMeasure fill;
        CMeasure fillPaint;
        for (int nRun = 0; nRun < nRuns; ++nRun) {
            host.m_doc.OnNewDocument();
            KeepBest(
                read,
                Measure([&] { ReadPhraseFile(strPath, [&](CArchive& ar) { host.m_doc.Serialize(ar); }); },
                        bTrim),
                nRun);
            if (int(host.m_doc.GetCount()) != nPhrases) {
                std::fprintf(stderr, "cannot read %s back\n", qPrintable(strPath));
                return 1;
            }
            list.DeleteAllItems();
            KeepBest(fill, Measure([&] { host.m_view.FillList(false); }, bTrim), nRun);
            list.DeleteAllItems();
            KeepBest(fillPaint,
                     Measure(
                         [&] {
                             host.m_view.FillList(false);
                             ShowRows(list);
                         },
                         bTrim),
                     nRun);
        }
        if (list.GetItemCount() != nPhrases) {
            std::fprintf(stderr, "the list holds %d rows\n", list.GetItemCount());
            return 1;
        }
        std::printf("%s\n", bTrim ? "Memory given back to the system before each run (a first open):"
                                  : "Memory kept by the allocator between runs (opening again):");
        Print("FillList(FALSE)", fill, "plain reader, texts in one array", *streaming, 1.0, "ms", "<= 0.25");
        Print("FillList(FALSE), layout and paint", fillPaint, "plain reader, texts in one array", *streaming,
              1.0, "ms", "<= 0.25");
        Print("  for information: reading the file", read, "plain reader, texts in one array", *streaming,
              1.0, "ms", "none");
    }

    // The memory the rows add.
    list.DeleteAllItems();
    const long nBefore = ResidentBytes();
    host.m_view.FillList(false);
    ShowRows(list);
    const long nAfter = ResidentBytes();
    std::printf(
        "%-36s %10.2f bytes per row (resident memory %+.1f MB, after malloc_trim)   (target <= 24)\n\n",
        "memory added by the rows", double(nAfter - nBefore) / nPhrases, double(nAfter - nBefore) / 1e6);

    // Adding at the top of a thousand rows and of all of them.
    constexpr int nAdds = 1000;
    {
        CBenchHost small;
        CPhraseList generated;
        GeneratePhrases(generated, 1000, 2);
        small.m_doc.Append(std::move(generated));
        small.m_view.FillList(false);
        QApplication::processEvents();
        // The first add after a fill moves the rows once to make room at the top; it is timed alone.
        host.m_doc.Reserve(host.m_doc.GetCount() + 1);
        const CMeasure first = Measure([&] { host.m_view.AddPhrase(); });
        std::printf("%-36s %10.3f ms (page faults %ld), once after a fill\n", "first AddPhrase at the top",
                    first.dMs, first.nPageFaults);
        const CMeasure smallAdd = TimeAdds(small, nAdds, false);
        const CMeasure largeAdd = TimeAdds(host, nAdds, false);
        Print("AddPhrase, all rows", largeAdd, "AddPhrase, 1,000 rows", smallAdd, 1000.0, "us", "<= 2");
        const CMeasure smallPaint = TimeAdds(small, nAdds / 10, true);
        const CMeasure largePaint = TimeAdds(host, nAdds / 10, true);
        Print("AddPhrase + paint, all rows", largePaint, "the same, 1,000 rows", smallPaint, 1000.0, "us",
              "<= 2");
    }
    std::printf("\n");

    // Sorting the rows against std::stable_sort of the same phrase pointers in the same order.
    CMeasure sort;
    CMeasure stableSort;
    bool bSame = true;
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        host.m_view.FillList(false);
        std::vector<const CPhrase*> phrases(std::size_t(list.GetItemCount()));
        for (int i = 0; i < list.GetItemCount(); ++i)
            phrases[std::size_t(i)] = list.PhraseAt(i);
        KeepBest(stableSort, Measure([&] {
                     std::stable_sort(
                         phrases.begin(), phrases.end(),
                         [](const CPhrase* p1, const CPhrase* p2) { return ComparePhrases(*p1, *p2) < 0; });
                 }),
                 nRun);
        // Rows are reached through the phrases they are linked to.
        KeepBest(sort, Measure([&] { host.List().SortByPhrase(ComparePhrases); }), nRun);
        for (int i = 0; i < list.GetItemCount(); ++i)
            bSame = bSame && list.PhraseAt(i) == phrases[std::size_t(i)];
    }
    Print("SortByPhrase, text comparison", sort, "std::stable_sort of the pointers", stableSort, 1.0, "ms",
          "<= 1.2");
    if (!bSame) {
        std::printf("the two sorts put the rows in different orders\n");
        return 1;
    }
    std::printf("\n");

    // Select All and Select None, with a client listening to the list's accessibility events and
    // without one. The baselines do the same work the plainest way: a byte per row set or cleared in
    // a loop, one viewport update and, while accessibility is on, one selection event.
    host.m_view.FillList(false);
    QApplication::processEvents();
    const CSelectTimes selectAlone = PrintSelectCommands(host, "no client");
    ListenToAccessibility(AccessibilityClient);
    QAccessible::queryAccessibleInterface(&list); // the client has looked at the list
    const CSelectTimes selectWatched = PrintSelectCommands(host, "accessibility client");
    ListenToAccessibility(nullptr);
    Print("Select All, accessibility client", selectWatched.all, "Select All, no client", selectAlone.all,
          1.0, "ms", "<= 2");
    Print("Select None, accessibility client", selectWatched.none, "Select None, no client", selectAlone.none,
          1.0, "ms", "<= 2");

    // The commands' idle update with all rows and with a thousand.
    const auto [idleLarge, plainLarge] = TimeIdleUpdate(host);
    Print("idle update of the commands, all rows", idleLarge, "setting the same states", plainLarge, 1000.0,
          "us", "cheap");
    {
        CBenchHost small;
        CPhraseList generated;
        GeneratePhrases(generated, 1000, 2);
        small.m_doc.Append(std::move(generated));
        small.m_view.FillList(false);
        const auto [idleSmall, plainSmall] = TimeIdleUpdate(small);
        Print("idle update of the commands, all rows", idleLarge, "the same, 1,000 rows", idleSmall, 1000.0,
              "us", "<= 1.2");
        Q_UNUSED(plainSmall);
    }
    std::printf("\n");

    // Deleting half the rows.
    if (!TimeDeleteHalf(host, strPath, nPhrases))
        return 1;
    return 0;
}

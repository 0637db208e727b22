// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of keeping unsaved phrases safe, with a million phrases: an Add with its recovery record
// beside the same Add without recovery, the first change after an open (which starts the snapshot),
// and how soon a change is on the disk. Usage: bench_recovery [phrases]. Runs on the offscreen
// platform unless told otherwise.

#include "BenchHost.h"
#include "BenchMeasure.h"
#include "Archive.h"
#include "PhraseFile.h"
#include "PhraseFileImage.h"
#include "PhraseFileGenerator.h"
#include "RecoveryJournal.h"
#include "TellamoDoc.h"
#include "TellamoView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int nRuns = 5;
constexpr int nAdds = 1000;

// nAdds adds at the top, as typed one after the other, with the journal listening or not; the time
// of one. Each run starts from the same phrases: its own are deleted again through the view.
CMeasure TimeAdds(CBenchHost& host, CRecoveryJournal& journal, bool bKept)
{
    CListCtrl& list = host.m_view.GetListCtrl();
    if (!bKept)
        host.m_doc.RemoveListener(&journal);
    host.m_doc.Reserve(host.m_doc.GetCount() + std::size_t(nAdds));
    CMeasure run = Measure([&] {
        for (int i = 0; i < nAdds; ++i)
            host.m_view.AddPhrase();
    });
    for (int i = 0; i < nAdds; ++i)
        list.SetSelected(i);
    host.m_view.OnPhraseDelete();
    if (bKept)
        journal.Flush();
    host.m_doc.AddListener(&journal);
    run.dMs /= nAdds;
    return run;
}

void Print(const char* pszWhat, double dValue, const char* pszBaseline, double dBaseline, const char* pszUnit,
           const char* pszTarget)
{
    std::printf("%-40s %10.3f %s   baseline %-32s %10.3f %s   ratio %.3f  (target %s)\n", pszWhat, dValue,
                pszUnit, pszBaseline, dBaseline, pszUnit, dValue / dBaseline, pszTarget);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication application(argc, argv);
    const int nPhrases = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    const QString strRecovery = dir.filePath(QStringLiteral("bench.tlr"));

    // The document as an open leaves it: read from a file, which it keeps open, its rows shown, clean.
    const QString strFile = dir.filePath(QStringLiteral("bench.tlq"));
    if (!GeneratePhraseFile(strFile, std::size_t(nPhrases)).IsOk())
        qFatal("cannot write %s", qPrintable(strFile));
    CBenchHost host;
    std::shared_ptr<const CPhraseFileImage> pImage;
    const auto open = [&] {
        std::unique_ptr<CPhraseFileImage> pRead;
        const CFileResult result = ReadPhraseFile(
            strFile,
            [&](CArchive& ar) {
                host.m_doc.Serialize(ar);
                return host.m_doc.GetCount();
            },
            &pRead);
        if (!result.IsOk())
            qFatal("cannot read %s", qPrintable(strFile));
        pImage = std::move(pRead);
        host.m_doc.SetModifiedFlag(false);
        host.m_view.FillList(false);
    };
    std::printf("%d phrases; Add times are the best of %d runs of %d adds, the runs with and without\n"
                "recovery taking turns on the same document.\n\n",
                nPhrases, 2 * nRuns, nAdds);

    // The first change after an open: the writer copies the file the document was read from as the
    // snapshot, as the window's recovery does. Without the file (another program wrote into it since),
    // the document is encoded for the writer on this thread.
    open();
    const CMeasure firstPlain = Measure([&] { host.m_view.AddPhrase(); });
    CRecoveryJournal journal(host.m_doc, strRecovery, [] { return QStringLiteral("/bench/notes.tlq"); });
    journal.SetCleanImageOf([&] { return std::exchange(pImage, nullptr); });
    open();
    const CMeasure firstKept = Measure([&] { host.m_view.AddPhrase(); });
    const double dSnapshotMs = Measure([&] { journal.Flush(); }, false).dMs;
    open();
    pImage.reset();
    const CMeasure firstEncoded = Measure([&] { host.m_view.AddPhrase(); });
    journal.Flush();
    Print("first Add after an open, recovery on", firstKept.dMs, "the same, recovery off", firstPlain.dMs,
          "ms", "<= 16 ms");
    std::printf("%-40s %10.3f ms on the writer's thread (%.1f MB)\n", "  its snapshot copied and synced",
                dSnapshotMs, double(QFileInfo(strRecovery).size()) / 1e6);
    std::printf("%-40s %10.3f ms (for information: the file was written into since)\n",
                "  the same, the document encoded", firstEncoded.dMs);

    CMeasure addPlain;
    CMeasure addKept;
    for (int nRun = 0; nRun < 2 * nRuns; ++nRun) {
        // Each goes first in every other pair, so that neither gains from the order.
        const bool bPlainFirst = nRun % 2 == 0;
        const CMeasure first = TimeAdds(host, journal, !bPlainFirst);
        const CMeasure second = TimeAdds(host, journal, bPlainFirst);
        KeepBest(addPlain, bPlainFirst ? first : second, nRun);
        KeepBest(addKept, bPlainFirst ? second : first, nRun);
    }

    // For information, the recovery part of an Add alone: the record of the newest phrase made and
    // handed to the writer. The sum of it and the fastest plain Add is no run's time, so the target
    // holds for the whole Adds above.
    CMeasure record;
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        const std::size_t nLast = host.m_doc.GetCount() - 1;
        CMeasure run = Measure([&] {
            for (int i = 0; i < nAdds; ++i)
                journal.OnPhrasesAppended(nLast);
        });
        journal.Flush();
        run.dMs /= nAdds;
        KeepBest(record, run, nRun);
    }
    Print("Add with its recovery record", addKept.dMs * 1000.0, "Add, recovery off", addPlain.dMs * 1000.0,
          "us", "<= 1.2");
    std::printf("%-40s %10.3f us (measured alone, for information)\n", "  the recovery record",
                record.dMs * 1000.0);

    // How soon a typed phrase is on the disk: the writer gathers changes for a moment, then syncs.
    double dWorstMs = 0.0;
    for (int i = 0; i < 10; ++i) {
        journal.Flush();
        const qint64 nBefore = QFileInfo(strRecovery).size();
        QElapsedTimer timer;
        timer.start();
        host.m_view.AddPhrase();
        while (QFileInfo(strRecovery).size() == nBefore && timer.elapsed() < 10000)
            QThread::usleep(500);
        dWorstMs = std::max(dWorstMs, double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("%-40s %10.3f ms, worst of 10 (written; the sync follows at once; target <= 1000)\n",
                "Add to its record in the file", dWorstMs);
    return 0;
}

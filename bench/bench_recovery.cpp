// The cost of keeping unsaved phrases safe, with a million phrases: an Add with its recovery record
// beside the same Add without recovery, the first change after an open (which takes the snapshot),
// and how soon a change is on the disk. Usage: bench_recovery [phrases].

#include "BenchMeasure.h"
#include "EntryBarControls.h"
#include "Archive.h"
#include "PhraseFile.h"
#include "PhraseFileGenerator.h"
#include "RecoveryJournal.h"
#include "StatusBar.h"
#include "TellamoDoc.h"
#include "TellamoView.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int nRuns = 5;
constexpr int nAdds = 1000;

class CBenchEntryBar : public QWidget, public CEntryBarControls
{
public:
    CBenchEntryBar()
    {
        auto* pLayout = new QVBoxLayout(this);
        pLayout->addWidget(&m_wndDate);
        pLayout->addWidget(&m_wndTime);
        pLayout->addWidget(&m_wndEdit);
        m_wndEdit.setText(QStringLiteral("a freshly typed phrase"));
    }
    QDateTimeEdit* GetDateCtrl() const override { return &m_wndDate; }
    QDateTimeEdit* GetTimeCtrl() const override { return &m_wndTime; }
    QLineEdit* GetEditCtrl() const override { return &m_wndEdit; }

private:
    mutable QDateTimeEdit m_wndDate{QDate(2026, 12, 15)};
    mutable QDateTimeEdit m_wndTime{QTime(9, 41, 0)};
    mutable QLineEdit m_wndEdit;
};

// A host like the frame: the input controls, the view and a status bar.
struct CHost
{
    CHost()
    {
        auto* pLayout = new QVBoxLayout(&m_window);
        pLayout->addWidget(&m_bar);
        pLayout->addWidget(&m_view, 1);
        pLayout->addWidget(&m_status);
        m_status.SetIndicators({QStringLiteral("Ready")});
        m_view.OnCreate(&m_doc, &m_bar, &m_status);
        m_view.OnTimeUpdate(); // the clock would only add noise
        m_window.resize(1000, 700);
        m_window.show();
        QApplication::processEvents();
    }
    ~CHost() { m_doc.OnNewDocument(); }

    CTellamoDoc m_doc; // outlives the view, which points to it
    QWidget m_window;
    CBenchEntryBar m_bar;
    CTellamoView m_view;
    CStatusBar m_status;
};

// nAdds adds at the top, as typed one after the other, with the journal listening or not; the time
// of one. Each run starts from the same phrases: its own are deleted again through the view.
CMeasure TimeAdds(CHost& host, CRecoveryJournal* pJournal)
{
    CListCtrl& list = host.m_view.GetListCtrl();
    host.m_doc.m_pListener = pJournal;
    host.m_doc.m_phrases.reserve(host.m_doc.m_phrases.size() + std::size_t(nAdds));
    CMeasure run = Measure([&] {
        for (int i = 0; i < nAdds; ++i)
            host.m_view.AddPhrase();
    });
    for (int i = 0; i < nAdds; ++i)
        list.SetSelected(i);
    host.m_view.OnPhraseDelete();
    host.m_doc.m_pListener = pJournal;
    if (pJournal)
        pJournal->Flush();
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
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication application(argc, argv);
    const int nPhrases = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    const QString strRecovery = dir.filePath(QStringLiteral("bench.tlr"));

    // The document as an open leaves it: read from a file.
    const QString strFile = dir.filePath(QStringLiteral("bench.tlq"));
    if (!GeneratePhraseFile(strFile, std::size_t(nPhrases)).IsOk())
        qFatal("cannot write %s", qPrintable(strFile));
    CHost host;
    if (!ReadPhraseFile(strFile, [&](CArchive& ar) { host.m_doc.Serialize(ar); }).IsOk())
        qFatal("cannot read %s", qPrintable(strFile));
    host.m_view.FillList(false);
    std::printf("%d phrases; Add times are the best of %d runs of %d adds, the runs with and without\n"
                "recovery taking turns on the same document.\n\n",
                nPhrases, 2 * nRuns, nAdds);

    // The first change after an open encodes the document for the snapshot the writer then writes.
    const CMeasure firstPlain = Measure([&] { host.m_view.AddPhrase(); });
    CRecoveryJournal journal(host.m_doc, strRecovery, [] { return QStringLiteral("/bench/notes.tlq"); });
    const CMeasure firstKept = Measure([&] { host.m_view.AddPhrase(); });
    QElapsedTimer snapshot;
    snapshot.start();
    journal.Flush();
    const double dSnapshotMs = double(snapshot.nsecsElapsed()) / 1e6;
    Print("first Add after an open, recovery on", firstKept.dMs, "the same, recovery off", firstPlain.dMs,
          "ms", "one-off");
    std::printf("%-40s %10.3f ms on the writer's thread (%.1f MB)\n", "  its snapshot written and synced",
                dSnapshotMs, double(QFileInfo(strRecovery).size()) / 1e6);

    CMeasure addPlain;
    CMeasure addKept;
    for (int nRun = 0; nRun < 2 * nRuns; ++nRun) {
        // Each goes first in every other pair, so that neither gains from the order.
        const bool bPlainFirst = nRun % 2 == 0;
        const CMeasure first = TimeAdds(host, bPlainFirst ? nullptr : &journal);
        const CMeasure second = TimeAdds(host, bPlainFirst ? &journal : nullptr);
        const CMeasure& plain = bPlainFirst ? first : second;
        const CMeasure& kept = bPlainFirst ? second : first;
        if (nRun == 0 || plain.dMs < addPlain.dMs)
            addPlain = plain;
        if (nRun == 0 || kept.dMs < addKept.dMs)
            addKept = kept;
    }
    host.m_doc.m_pListener = &journal;

    // For information, the recovery part of an Add alone: the record of the newest phrase made and
    // handed to the writer. The sum of it and the fastest plain Add is no run's time, so the target
    // holds for the whole Adds above.
    CMeasure record;
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        const std::size_t nLast = host.m_doc.m_phrases.size() - 1;
        CMeasure run = Measure([&] {
            for (int i = 0; i < nAdds; ++i)
                journal.OnPhrasesAppended(nLast);
        });
        journal.Flush();
        run.dMs /= nAdds;
        if (nRun == 0 || run.dMs < record.dMs)
            record = run;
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

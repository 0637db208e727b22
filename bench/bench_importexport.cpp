// SPDX-License-Identifier: GPL-3.0-or-later
// Export of every row and Import of the exported file, each beside Save and Open of the same
// document measured in the same run; Select All and Delete for information. Usage:
// bench_importexport [phrases] (default 1000000). Runs on the offscreen platform unless told otherwise.

#include "Archive.h"
#include "PhraseFile.h"
#include "BenchMeasure.h"
#include "PhraseFileGenerator.h"
#include "TellamoDoc.h"
#include "TellamoView.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <string>

#include <malloc.h>
#include <sys/resource.h>

namespace {

constexpr int nRuns = 5;

bool Report(const char* pszWhat, const CMeasure& value, const CMeasure& baseline, double dTarget,
            const char* pszValue, const char* pszBaseline)
{
    const double dRatio = value.dMs / baseline.dMs;
    const bool bMet = dTarget <= 0.0 || dRatio <= dTarget;
    std::printf("%-10s %9.1f ms   baseline %9.1f ms   ratio %.2f", pszWhat, value.dMs, baseline.dMs, dRatio);
    if (dTarget > 0.0)
        std::printf("   target <= %.2f   %s", dTarget, bMet ? "met" : "MISSED");
    std::printf(
        "\n           measured: %s\n           baseline: %s\n           page faults: %ld, baseline %ld\n",
        pszValue, pszBaseline, value.nPageFaults, baseline.nPageFaults);
    return bMet;
}

// Answers the file dialogs with fixed paths, as a user who chose them at once.
class CBenchDialogs final : public CUserDialogs
{
public:
    Answer MessageBox(const QString& /*strCaption*/, const QString& strText, Icon /*icon*/,
                      Buttons /*buttons*/) override
    {
        qFatal("unexpected message: %s", qPrintable(strText));
        return Answer::Ok;
    }
    int AskQuestion(const QString& /*strCaption*/, const QString& strText, const QString& /*strDetails*/,
                    Icon /*icon*/, const QStringList& /*buttons*/) override
    {
        qFatal("unexpected question: %s", qPrintable(strText));
        return 0;
    }
    QString GetOpenFileName(const CFileDialogOptions& /*options*/) override { return m_strOpen; }
    QStringList GetOpenFileNames(const CFileDialogOptions& /*options*/) override { return {m_strOpen}; }
    QString GetSaveFileName(const CFileDialogOptions& /*options*/) override { return m_strSave; }

    QString m_strOpen;
    QString m_strSave;
};

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::size_t nPhrases = argc > 1 ? std::stoul(argv[1]) : 1000000;
    const QTemporaryDir dir;
    const QString strExported = dir.filePath(QStringLiteral("exported.tlq"));
    const QString strSaved = dir.filePath(QStringLiteral("saved.tlq"));
    CBenchDialogs dialogs;
    bool bAllMet = true;

    // Export against Save: the same document, every row selected, in normal order.
    CTellamoDoc doc;
    CPhraseList generated;
    GeneratePhrases(generated, nPhrases);
    doc.Append(std::move(generated));
    CTellamoView view;
    if (view.OnCreate(&doc, nullptr, nullptr) != 0)
        qFatal("no view");
    view.SetUserDialogs(&dialogs);
    view.FillList(false);
    const auto selectNone = [&] { view.OnSelectNone(); };
    const auto [selectAll, fill] = BestOfPair(
        nRuns, [&] { view.OnSelectAll(); }, [&] { view.FillList(false); }, selectNone, selectNone);
    view.OnSelectAll();
    if (view.GetListCtrl().GetSelectedCount() != int(nPhrases))
        qFatal("not every row is selected");

    dialogs.m_strSave = strExported;
    const auto [exporting, saving] = BestOfPair(
        nRuns, [&] { view.OnFileExport(); },
        [&] {
            if (!WritePhraseFile(strSaved, [&](CArchive& ar) { doc.Serialize(ar); }).IsOk())
                qFatal("saving failed");
        });
    QFile exported(strExported);
    QFile saved(strSaved);
    if (!exported.open(QIODevice::ReadOnly) || !saved.open(QIODevice::ReadOnly) ||
        exported.readAll() != saved.readAll())
        qFatal("Export wrote other bytes than Save");
    const double dFileMB = double(saved.size()) / 1e6;
    exported.close();
    saved.close();

    // Import against Open: the exported file into an empty document, rows rebuilt by both.
    CTellamoDoc target;
    CTellamoView targetView;
    if (targetView.OnCreate(&target, nullptr, nullptr) != 0)
        qFatal("no view");
    targetView.SetUserDialogs(&dialogs);
    dialogs.m_strOpen = strExported;
    const auto newTarget = [&] { target.OnNewDocument(); };
    const auto [importing, opening] = BestOfPair(
        nRuns, [&] { targetView.OnFileImport(); },
        [&] {
            if (!ReadPhraseFile(strExported, [&](CArchive& ar) { target.Serialize(ar); }).IsOk())
                qFatal("opening failed");
            targetView.FillList(false);
        },
        newTarget, newTarget);
    if (target.GetCount() != nPhrases || targetView.GetListCtrl().GetItemCount() != int(nPhrases))
        qFatal("the file was not read whole");

    // Delete of every other row: the document is rebuilt, untimed, before each run.
    const auto everyOtherRow = [&] {
        target.OnNewDocument();
        if (!ReadPhraseFile(strExported, [&](CArchive& ar) { target.Serialize(ar); }).IsOk())
            qFatal("opening failed");
        targetView.FillList(false);
        CTellamoListCtrl& list = targetView.GetListCtrl();
        for (int i = 0; i < list.GetItemCount(); i += 2)
            list.SetSelected(i);
    };
    // The rows rebuilt first, so that Delete is the last to run and its result can be checked.
    const auto [rebuilding, deleting] = BestOfPair(
        nRuns, [&] { targetView.FillList(false); }, [&] { targetView.OnPhraseDelete(); }, everyOtherRow,
        everyOtherRow);
    if (target.GetCount() != nPhrases - (nPhrases + 1) / 2)
        qFatal("Delete removed another number of phrases");

    std::printf("Import and Export: %zu phrases, a file of %.1f MB; times are the best of %d runs.\n\n",
                nPhrases, dFileMB, nRuns);
    bAllMet &= Report("export", exporting, saving, 1.2,
                      "Export of every selected row through the view's command (the walk over the "
                      "rows, then the phrase file through QSaveFile with its sync to disk)",
                      "Save: the document's Serialize through the same phrase file writer");
    bAllMet &= Report("import", importing, opening, 1.2,
                      "Import through the view's command into an empty document: the phrase file "
                      "read and appended, then FillList(FALSE)",
                      "Open: the document's Serialize through the same phrase file reader, then "
                      "FillList(FALSE)");
    std::printf("\nFor information, no target:\n");
    Report("select all", selectAll, fill, 0.0, "Select All over every row, from no selection",
           "FillList(FALSE) of the same rows");
    Report("delete", deleting, rebuilding, 0.0, "Delete of every other row (half of them)",
           "FillList(FALSE) of all the rows");
    return bAllMet ? 0 : 1;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The Ascending step of the header sort on many rows, for each column, beside std::stable_sort with
// the same comparison over a vector of the same phrase pointers in the same order, in the same run;
// then each column's step beside the Phrase column's on the same rows. Usage: bench_sort [rows]
// (default 1000000).

#include "Archive.h"
#include "BenchMeasure.h"
#include "PhraseCompare.h"
#include "PhraseFile.h"
#include "PhraseFileGenerator.h"
#include "TellamoDoc.h"
#include "TellamoView.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int nRuns = 5;
constexpr double dTarget = 1.2;
constexpr double dPhraseColumnTarget = 1.2;

struct CColumn
{
    const char* pszName;
    int (*pfnAscending)(const CPhrase&, const CPhrase&);
};

} // namespace

// The table of one document's rows: each column's step beside std::stable_sort, then beside the
// Phrase column's step. strFile empty: phrases made one by one, as typed or imported; otherwise the
// document as opening strFile leaves it. False when a target is missed.
bool SortTable(const char* pszRows, std::size_t nRows, const QString& strFile)
{
    CTellamoDoc doc;
    if (strFile.isEmpty()) {
        CPhraseList generated;
        GeneratePhrases(generated, nRows);
        doc.Append(std::move(generated));
    } else if (!ReadPhraseFile(strFile, [&](CArchive& ar) { doc.Serialize(ar); }).IsOk())
        qFatal("cannot read %s", qPrintable(strFile));
    CTellamoView view;
    if (view.OnCreate(&doc, nullptr, nullptr) != 0)
        qFatal("the view was not created");
    CTellamoListCtrl& list = view.GetListCtrl();

    // The rows of the Reverse state stand in document order.
    std::vector<const CPhrase*> documentOrder;
    documentOrder.reserve(nRows);
    for (const CPhrase& phrase : doc.GetPhrases())
        documentOrder.push_back(&phrase);

    const CColumn columns[] = {{"?", &CompareQuestionAsc},
                               {"Time", &CompareTimeAsc},
                               {"Date", &CompareDateAsc},
                               {"Phrase", &ComparePhraseAsc},
                               {"Backwards", &CompareBackwardsAsc}};

    std::printf("%s\n\n", pszRows);
    bool bAllMet = true;
    double stepMs[std::size(columns)] = {};
    for (int nColumn = 0; nColumn < int(std::size(columns)); ++nColumn) {
        const CColumn& column = columns[nColumn];

        // Header clicks until the cycle stands at Reverse on the column: a click on another column
        // first, so that the way there rebuilds the rows and sorts none.
        const auto reverseState = [&] {
            view.SortByColumn((nColumn + 1) % ColumnCount);
            const CSortCycle& cycle = view.GetSortCycle();
            while (cycle.GetState() != CSortCycle::Reverse || cycle.GetColumn() != nColumn)
                view.SortByColumn(nColumn);
        };
        std::vector<const CPhrase*> sorted;
        const auto pfnCompare = column.pfnAscending;
        const auto [step, stableSort] = BestOfPair(
            nRuns, [&] { view.SortByColumn(nColumn); },
            [&] {
                std::stable_sort(
                    sorted.begin(), sorted.end(),
                    [pfnCompare](const CPhrase* p1, const CPhrase* p2) { return pfnCompare(*p1, *p2) < 0; });
            },
            reverseState, [&] { sorted = documentOrder; });
        if (view.GetSortCycle().GetState() != CSortCycle::Ascending)
            qFatal("the step did not sort");

        // Both sorts are stable and started from the same order: the rows must match.
        for (std::size_t i = 0; i < nRows; ++i) {
            if (list.PhraseAt(int(i)) != sorted[i])
                qFatal("the rows' order differs from the baseline's at row %zu", i);
        }

        stepMs[nColumn] = step.dMs;
        const double dRatio = step.dMs / stableSort.dMs;
        const bool bMet = dRatio <= dTarget;
        bAllMet &= bMet;
        std::printf("%-10s %8.1f ms   baseline %8.1f ms   ratio %.2f   target <= %.2f   %s\n", column.pszName,
                    step.dMs, stableSort.dMs, dRatio, dTarget, bMet ? "met" : "MISSED");
    }

    const auto phraseColumn = std::find_if(std::begin(columns), std::end(columns), [](const CColumn& column) {
        return std::string_view(column.pszName) == "Phrase";
    });
    const double dPhraseMs = stepMs[phraseColumn - std::begin(columns)];
    std::printf(
        "\nEach column's step beside the Phrase column's step on the same rows, in the same run.\n\n");
    for (int nColumn = 0; nColumn < int(std::size(columns)); ++nColumn) {
        const double dRatio = stepMs[nColumn] / dPhraseMs;
        const bool bMet = dRatio <= dPhraseColumnTarget;
        bAllMet &= bMet;
        std::printf("%-10s %8.1f ms   Phrase %8.1f ms   ratio %.2f   target <= %.2f   %s\n",
                    columns[nColumn].pszName, stepMs[nColumn], dPhraseMs, dRatio, dPhraseColumnTarget,
                    bMet ? "met" : "MISSED");
    }
    std::printf("\n");
    return bAllMet;
}

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::size_t nRows = argc > 1 ? std::stoul(argv[1]) : 1000000;

    std::printf(
        "Ascending step on %zu rows from the Reverse state (SortByColumn: the sort, its status\n"
        "message and the rows' new order in the list); times are the best of %d runs, taken in turns.\n"
        "Baseline: std::stable_sort with the same comparison over a vector of the same phrase\n"
        "pointers in document order.\n\n",
        nRows, nRuns);
    const QTemporaryDir dir;
    const QString strFile = dir.filePath(QStringLiteral("phrases.tlq"));
    if (!GeneratePhraseFile(strFile, nRows).IsOk())
        qFatal("cannot write %s", qPrintable(strFile));
    bool bAllMet = SortTable("The rows of a document opened from a file:", nRows, strFile);
    bAllMet &= SortTable("The rows of phrases made one by one, as typed or imported:", nRows, QString());
    return bAllMet ? 0 : 1;
}

// tellamo-cli on a large file beside the window's own work on it, measured in the same run: list
// to /dev/null beside opening the file, add of one phrase beside a Save of the file. The command
// runs as its own process, as a user runs it, start-up included. Usage: bench_cli [phrases]
// (default 1000000).

#include "Archive.h"
#include "BenchMeasure.h"
#include "PhraseFile.h"
#include "PhraseFileGenerator.h"
#include "TellamoDoc.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr int nRuns = 5;

// The fastest of nRuns runs of each, the two taking turns so that a slow spell of the machine falls
// on both.
std::pair<CMeasure, CMeasure> BestOfPair(const std::function<void()>& first,
                                         const std::function<void()>& second)
{
    std::pair<CMeasure, CMeasure> best;
    for (int i = 0; i < nRuns; ++i) {
        const CMeasure a = Measure(first);
        const CMeasure b = Measure(second);
        if (i == 0 || a.dMs < best.first.dMs)
            best.first = a;
        if (i == 0 || b.dMs < best.second.dMs)
            best.second = b;
    }
    return best;
}

void RunCli(const QStringList& arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral(TELLAMO_CLI_EXECUTABLE), arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        qFatal("tellamo-cli %s failed: %s", qPrintable(arguments.join(QLatin1Char(' '))),
               process.readAllStandardError().constData());
}

bool Report(const char* pszWhat, const CMeasure& value, const CMeasure& baseline, const char* pszBaseline)
{
    constexpr double dTarget = 1.5;
    const double dRatio = value.dMs / baseline.dMs;
    std::printf("%-6s %9.1f ms   baseline %9.1f ms   ratio %.2f   target <= %.2f   %s\n"
                "       baseline: %s\n",
                pszWhat, value.dMs, baseline.dMs, dRatio, dTarget, dRatio <= dTarget ? "met" : "MISSED",
                pszBaseline);
    return dRatio <= dTarget;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const std::size_t nPhrases = argc > 1 ? std::stoul(argv[1]) : 1000000;
    const QTemporaryDir dir;
    const QString strFile = dir.filePath(QStringLiteral("phrases.tlq"));
    const QString strSaved = dir.filePath(QStringLiteral("saved.tlq"));
    if (!GeneratePhraseFile(strFile, nPhrases).IsOk())
        qFatal("cannot write %s", qPrintable(strFile));
    std::printf("tellamo-cli: %zu phrases; times are the best of %d runs.\n\n", nPhrases, nRuns);
    bool bAllMet = true;

    const auto open = [&] {
        CTellamoDoc doc;
        if (!ReadPhraseFile(strFile, [&](CArchive& ar) { doc.Serialize(ar); }).IsOk())
            qFatal("opening failed");
    };
    const auto list = [&] { RunCli({QStringLiteral("list"), strFile}); };
    const auto [listing, opening] = BestOfPair(list, open);
    bAllMet &= Report("list", listing, opening, "open the file into a document, as the window does");

    CTellamoDoc doc;
    if (!ReadPhraseFile(strFile, [&](CArchive& ar) { doc.Serialize(ar); }).IsOk())
        qFatal("opening failed");
    const auto save = [&] {
        if (!WritePhraseFile(strSaved, [&](CArchive& ar) { doc.Serialize(ar); }).IsOk())
            qFatal("saving failed");
    };
    // Each run adds one phrase more to the file; a few phrases do not change its size to speak of.
    const auto add = [&] { RunCli({QStringLiteral("add"), strFile, QStringLiteral("one more phrase")}); };
    const auto [adding, saving] = BestOfPair(add, save);
    bAllMet &= Report("add", adding, saving,
                      "Save of the document already in memory (both write through QSaveFile and commit)");
    return bAllMet ? 0 : 1;
}

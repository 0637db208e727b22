// SPDX-License-Identifier: GPL-3.0-or-later
// tellamo-cli on a large file beside the window's own work on it, measured in the same run: list
// to /dev/null beside opening the file, add of one phrase beside a Save of the file. The targets
// hold for the command as a user runs it, in its own process with its start-up; for information
// the same commands run inside this process, as the baselines do. Usage: bench_cli [phrases]
// (default 1000000).

#include "Archive.h"
#include "BenchMeasure.h"
#include "CliInProcess.h"
#include "PhraseFile.h"
#include "PhraseFileGenerator.h"
#include "StreamingDecoder.h"
#include "TellamoDoc.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int nRuns = 5;

void RunProcess(const QStringList& arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral(TELLAMO_CLI_EXECUTABLE), arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        qFatal("tellamo-cli %s failed: %s", qPrintable(arguments.join(QLatin1Char(' '))),
               process.readAllStandardError().constData());
}

void Inform(const char* pszWhat, const CMeasure& value, const CMeasure& baseline)
{
    std::printf("%-6s %9.1f ms   baseline %9.1f ms   ratio %.2f   (inside this process, for information)\n",
                pszWhat, value.dMs, baseline.dMs, value.dMs / baseline.dMs);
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
    // list is held against the plain reader of the file, inside this process (no start-up); the
    // window's own opening against the same reader is bench_phrasefile's "reading". The plain
    // reader's records are let go of before each of its runs, untimed: a plain reader that ends
    // leaves them be.
    const QByteArray path = QFile::encodeName(strFile);
    CStreamedPhrases records;
    const auto stream = [&] {
        if (!StreamPhraseFile(path.constData(), records))
            qFatal("streaming failed");
    };
    const auto list = [&] { RunProcess({QStringLiteral("list"), strFile}); };
    const auto [listing, streaming] = BestOfPair(nRuns, list, stream, {}, [&] { records = {}; });
    records = {};
    bAllMet &= ReportAgainstBaseline(
        "list", listing, streaming,
        "read the file through one 64 KiB buffer, decode each record by a plain loop into one "
        "array of records and one of texts (inside this process: no start-up, no output)");

    CTellamoDoc doc;
    if (!ReadPhraseFile(strFile, [&](CArchive& ar) { doc.Serialize(ar); }).IsOk())
        qFatal("opening failed");
    const auto save = [&] {
        if (!WritePhraseFile(strSaved, [&](CArchive& ar) { doc.Serialize(ar); }).IsOk())
            qFatal("saving failed");
    };
    // Each run adds one phrase more to the file; a few phrases do not change its size to speak of.
    const auto add = [&] { RunProcess({QStringLiteral("add"), strFile, QStringLiteral("one more phrase")}); };
    const auto [adding, saving] = BestOfPair(nRuns, add, save);
    bAllMet &= ReportAgainstBaseline(
        "add", adding, saving,
        "Save of the document already in memory (both write through QSaveFile and commit)");

    const auto [listingInside, openingAgain] = BestOfPair(
        nRuns,
        [&] {
            RunCliInProcess({QStringLiteral("list"), strFile});
        },
        open);
    Inform("list", listingInside, openingAgain);
    const auto [addingInside, savingAgain] = BestOfPair(
        nRuns,
        [&] {
            RunCliInProcess({QStringLiteral("add"), strFile, QStringLiteral("one more phrase")});
        },
        save);
    Inform("add", addingInside, savingAgain);
    return bAllMet ? 0 : 1;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// tellamo-cli merge on two large files beside the work it cannot avoid, measured in the same run:
// reading both files as the window opens a file and writing one of them as Save writes it. The two
// files share most of their phrases, as two machines' copies of one notebook do: each lost a
// thousandth of them, gained a thousandth of its own and changed a hundredth of the check marks.
// The two-way merge (conflict copies) is held to the target; the three-way merge (git's driver) also
// reads the ancestor, and is held against reading all three. Usage: bench_merge [phrases] (default
// 1000000).

#include "Archive.h"
#include "BenchMeasure.h"
#include "CliInProcess.h"
#include "PhraseFile.h"
#include "PhraseFileGenerator.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

constexpr int nRuns = 5;

void WriteList(const QString& strPath, const CPhraseList& phrases)
{
    const CFileResult result = WritePhraseFile(strPath, [&](CArchive& ar) {
        WritePhraseCount(ar, phrases.size());
        for (const CPhrase& phrase : phrases)
            WritePhrase(ar, phrase);
    });
    if (!result.IsOk())
        qFatal("cannot write %s", qPrintable(strPath));
}

void ReadList(const QString& strPath, CPhraseList& phrases)
{
    if (!ReadPhraseFile(strPath, [&](CArchive& ar) { ReadPhrases(ar, phrases); }).IsOk())
        qFatal("cannot read %s", qPrintable(strPath));
}

// One side: the ancestor less every nStep-th phrase from nFirst on, a few marks turned, and phrases
// of its own after them.
void WriteSide(const QString& strPath, const CPhraseList& base, std::size_t nFirst, std::uint32_t nSeed)
{
    CPhraseList side;
    for (std::size_t i = 0; i < base.size(); ++i) {
        if (i % 1000 == nFirst)
            continue;
        CPhrase phrase = base[i];
        if (i % 100 == nFirst + 1)
            phrase.m_bQuestion = !phrase.m_bQuestion;
        side.push_back(std::move(phrase));
    }
    GeneratePhrases(side, base.size() / 1000, nSeed);
    WriteList(strPath, side);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const std::size_t nPhrases = argc > 1 ? std::stoul(argv[1]) : 1000000;
    const QTemporaryDir dir;
    const QString strBase = dir.filePath(QStringLiteral("base.tlq"));
    const QString strOurs = dir.filePath(QStringLiteral("ours.tlq"));
    const QString strTheirs = dir.filePath(QStringLiteral("theirs.tlq"));
    const QString strOut = dir.filePath(QStringLiteral("out.tlq"));
    {
        CPhraseList base;
        GeneratePhrases(base, nPhrases);
        WriteList(strBase, base);
        WriteSide(strOurs, base, 0, 2);
        WriteSide(strTheirs, base, 500, 3);
    }
    std::printf("tellamo-cli merge: two files of about %zu phrases; times are the best of %d runs, inside "
                "this process.\n\n",
                nPhrases, nRuns);

    const auto readAndWrite = [&](const QStringList& read) {
        return [&, read] {
            CPhraseList ours;
            ReadList(strOurs, ours);
            for (const QString& strPath : read) {
                CPhraseList other;
                ReadList(strPath, other);
            }
            WriteList(strOut, ours);
        };
    };
    bool bAllMet = true;
    const auto [twoWay, readingTwo] = BestOfPair(
        nRuns,
        [&] {
            RunCliInProcess({QStringLiteral("merge"), strOurs, strTheirs, QStringLiteral("-o"), strOut});
        },
        readAndWrite({strTheirs}));
    bAllMet &=
        ReportAgainstBaseline("two-way", twoWay, readingTwo,
                              "read both files as the window opens one, write the first as Save writes it");
    const auto [threeWay, readingThree] = BestOfPair(
        nRuns,
        [&] {
            RunCliInProcess({QStringLiteral("merge"), strOurs, strTheirs, QStringLiteral("--base"), strBase,
                             QStringLiteral("-o"), strOut});
        },
        readAndWrite({strTheirs, strBase}));
    bAllMet &= ReportAgainstBaseline(
        "3-way", threeWay, readingThree,
        "read the three files as the window opens one, write the first as Save writes it");
    return bAllMet ? 0 : 1;
}

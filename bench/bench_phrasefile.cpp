// SPDX-License-Identifier: GPL-3.0-or-later
// Reading, writing and holding a large phrase file, each beside a plain baseline measured in the
// same run. Usage: bench_phrasefile [phrases] (default 1000000).

#include "Archive.h"
#include "PhraseFile.h"
#include "BenchMeasure.h"
#include "PhraseFileGenerator.h"
#include "StreamingDecoder.h"
#include "TellamoDoc.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace {

// Passed to each BestOf call and printed in the report. The memory figures are not repeated; they
// come from a single load.
constexpr int nRuns = 5;

// The second field of statm is the resident page count, so it is multiplied by the page size to
// give bytes. This needs Linux and glibc.
qint64 ResidentBytes()
{
    // Hands freed heap pages back to the system first. Otherwise memory released by an earlier
    // step would still count as resident, and a later load could reuse it and look smaller than it
    // is.
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    statm.open(QIODevice::ReadOnly);
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// The old reading baseline, kept for one release: the whole file in memory, then decoded as the
// streaming baseline decodes it. Its fresh whole-file buffer is work the program's reader never does.
bool BaselineDecode(const QByteArray& bytes, CStreamedPhrases& phrases)
{
    return DecodePhraseBytes(bytes.constData(), std::size_t(bytes.size()), phrases);
}

// Copies the value in the machine's own byte order and moves the caller's pointer past it.
// sizeof(T) sets the width in the file, so callers spell out the type. memcpy is needed because p
// is often unaligned.
template <typename T> void Put(char*& p, T value)
{
    std::memcpy(p, &value, sizeof(T));
    p += sizeof(T);
}

// One record's bytes at p, which has room for them.
char* EncodeRecord(const CPhrase& phrase, char* p)
{
    // The two status and double pairs must take 24 bytes together, since BaselineEncode and
    // StreamToQSaveFile both reserve that much. A change of width here has to be made there too.
    Put(p, phrase.m_date.m_status);
    Put(p, double{phrase.m_date.m_dt});
    Put(p, phrase.m_time.m_status);
    Put(p, double{phrase.m_time.m_dt});
    Put(p, std::uint8_t{0xFF});
    Put(p, std::uint16_t{0xFFFE});
    const QStringView text(phrase.m_strPhrase);
    // Counts UTF-16 units, not bytes, which is why the copy below doubles it. A length of 254
    // takes one byte; 255 already takes the long form, a 0xFF byte and then two bytes, because
    // 0xFF itself marks that form.
    const auto nLength = std::uint16_t(text.size());
    if (nLength < 0xFF) {
        Put(p, std::uint8_t(nLength));
    } else {
        Put(p, std::uint8_t{0xFF});
        Put(p, nLength);
    }
    std::memcpy(p, text.utf16(), 2 * size_t(nLength));
    p += 2 * nLength;
    Put(p, std::uint8_t(phrase.m_bQuestion ? 1 : 0));
    return p;
}

// The baseline writer's encoding: one plain loop into a buffer of the exact size; bytes keeps its
// room from an earlier call.
void BaselineEncode(const CPhraseList& phrases, QByteArray& bytes)
{
    // A count below 65535 takes two bytes. From 65535 on, the marker 0xFFFF and a four-byte count
    // take six. The header code below must choose by the same test.
    qsizetype nSize = phrases.size() < 0xFFFF ? 2 : 6;
    for (const CPhrase& phrase : phrases) {
        const qsizetype nLength = QStringView(phrase.m_strPhrase).size();
        // Must equal what EncodeRecord writes, or the loop below runs past the buffer or leaves
        // stray bytes at its end. A text of 10 units gives 24 + 3 + 1 + 20 + 1 = 49 bytes, one of
        // 300 gives 24 + 3 + 3 + 600 + 1 = 631.
        nSize += 24 + 3 + (nLength < 0xFF ? 1 : 3) + 2 * nLength + 1;
    }
    bytes.resize(nSize);
    char* p = bytes.data();
    if (phrases.size() < 0xFFFF) {
        Put(p, std::uint16_t(phrases.size()));
    } else {
        Put(p, std::uint16_t{0xFFFF});
        Put(p, std::uint32_t(phrases.size()));
    }
    for (const CPhrase& phrase : phrases)
        p = EncodeRecord(phrase, p);
}

// The streaming writer: each record encoded by a plain loop into one 64 KiB buffer, written out
// through QSaveFile whenever the next record would not fit, then committed. Texts below 0xFFFF
// units, as the generator makes them.
bool StreamToQSaveFile(const QString& strPath, const CPhraseList& phrases)
{
    constexpr std::size_t nBufferSize = 64 * 1024;
    QSaveFile file(strPath);
    // Unbuffered, because the records are already gathered in the buffer below and a second copy
    // inside QSaveFile would add to the time.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    std::vector<char> buffer(nBufferSize);
    char* const pBegin = buffer.data();
    char* p = pBegin;
    if (phrases.size() < 0xFFFF) {
        Put(p, std::uint16_t(phrases.size()));
    } else {
        Put(p, std::uint16_t{0xFFFF});
        Put(p, std::uint32_t(phrases.size()));
    }
    for (const CPhrase& phrase : phrases) {
        // An upper bound: the length is counted as three bytes even where one is enough. The
        // buffer may thus go out up to two bytes early, which changes the size of the writes but
        // not the bytes in the file.
        const std::size_t nRecord = 24 + 3 + 3 + 2 * std::size_t(phrase.m_strPhrase.size()) + 1;
        if (std::size_t(p - pBegin) + nRecord > nBufferSize) {
            // Returning here destroys the QSaveFile without a commit, so the unfinished output is
            // dropped and a file already at the path stays as it was.
            if (file.write(pBegin, p - pBegin) != p - pBegin)
                return false;
            p = pBegin;
        }
        p = EncodeRecord(phrase, p);
    }
    // The loop leaves at least the last record in the buffer, or just the count when the list is
    // empty. The commit runs only if this last write was complete.
    return file.write(pBegin, p - pBegin) == p - pBegin && file.commit();
}

bool SaveThroughQSaveFile(const QString& strPath, const QByteArray& bytes)
{
    QSaveFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QByteArray ReadAll(const QString& strPath)
{
    QFile file(strPath);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Lower is better, and a ratio equal to the target still meets it. With a target of 1.15, 110
// against 100 gives 1.10 and is met, while 120 gives 1.20 and is missed.
bool Report(const char* pszWhat, double dValue, double dBaseline, const char* pszUnit, double dTarget,
            const char* pszBaseline)
{
    const double dRatio = dValue / dBaseline;
    const bool bMet = dRatio <= dTarget;
    std::printf(
        "%-10s %10.1f %s   baseline %10.1f %s   ratio %.2f   target <= %.2f   %s\n           baseline: %s\n",
        pszWhat, dValue, pszUnit, dBaseline, pszUnit, dRatio, dTarget, bMet ? "met" : "MISSED", pszBaseline);
    return bMet;
}

// Judges by time alone, through the overload above. The page faults are printed to help explain a
// ratio and do not affect the result.
bool Report(const char* pszWhat, const CMeasure& value, const CMeasure& baseline, double dTarget,
            const char* pszBaseline)
{
    const bool bMet = Report(pszWhat, value.dMs, baseline.dMs, "ms", dTarget, pszBaseline);
    std::printf("           page faults: %ld, baseline %ld\n", value.nPageFaults, baseline.nPageFaults);
    return bMet;
}

// Returns nothing, so these figures cannot change the exit status.
void Inform(const char* pszWhat, const CMeasure& value, const CMeasure& baseline)
{
    std::printf("%-10s %10.1f ms   baseline %10.1f ms   ratio %.2f   page faults %ld, baseline %ld\n",
                pszWhat, value.dMs, baseline.dMs, value.dMs / baseline.dMs, value.nPageFaults,
                baseline.nPageFaults);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const std::size_t nPhrases = argc > 1 ? std::stoul(argv[1]) : 1000000;
    const QTemporaryDir dir;
    const QString strOurs = dir.filePath(QStringLiteral("ours.tlq"));
    const QString strBaseline = dir.filePath(QStringLiteral("baseline.tlq"));
    // Collects the verdicts with &=, which evaluates its right side even after a miss, so a failed
    // target does not stop the later reports.
    bool bAllMet = true;

    // Writing.
    auto pSource = std::make_unique<CTellamoDoc>();
    CPhraseList generated;
    GeneratePhrases(generated, nPhrases);
    pSource->Append(std::move(generated));
    const auto writeOurs = [&] {
        if (!WritePhraseFile(strOurs, [&](CArchive& ar) { pSource->Serialize(ar); }).IsOk())
            qFatal("writing failed");
    };
    const auto writeBaseline = [&] {
        // Created inside the lambda, so each run pays for fresh pages. The encoding measurement
        // further down reuses one array instead.
        QByteArray bytes;
        BaselineEncode(pSource->GetPhrases(), bytes);
        if (!SaveThroughQSaveFile(strBaseline, bytes))
            qFatal("baseline writing failed");
    };
    const auto streamBaseline = [&] {
        if (!StreamToQSaveFile(strBaseline, pSource->GetPhrases()))
            qFatal("baseline writing failed");
    };
    const CMeasure writing = BestOf(nRuns, {}, writeOurs);
    const CMeasure writingOldBaseline = BestOf(nRuns, {}, writeBaseline);
    // Kept to the end of main: the decoding measurements read these bytes again. Both baselines
    // are compared with them in full, so a ratio is not reported for a baseline that wrote
    // something else.
    const QByteArray fileBytes = ReadAll(strOurs);
    if (fileBytes != ReadAll(strBaseline))
        qFatal("the old baseline wrote other bytes");
    // Must come after the comparison above, because both baselines write to the same path and this
    // one replaces the old one's file.
    const CMeasure writingBaseline = BestOf(nRuns, {}, streamBaseline);
    if (fileBytes != ReadAll(strBaseline))
        qFatal("the baseline wrote other bytes");
    const qint64 nFileSize = fileBytes.size();

    // Without the file: both encode into one buffer whose pages were touched before.
    QByteArray encoded;
    BaselineEncode(pSource->GetPhrases(), encoded);
    const auto encodeOurs = [&] {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        // Declared after the buffer, so it is destroyed first, while the buffer is still open.
        CArchive ar(&buffer, CArchive::store);
        pSource->Serialize(ar);
    };
    // The array is emptied before each run so that the archive starts from no content.
    // BaselineEncode sets the size itself and needs no such step.
    const CMeasure encoding = BestOf(
        nRuns, [&] { encoded.resize(0); }, encodeOurs);
    const CMeasure encodingBaseline =
        BestOf(nRuns, {}, [&] { BaselineEncode(pSource->GetPhrases(), encoded); });
    // Frees the encoded bytes and then the source document, so that neither takes part in the
    // memory measurement below.
    encoded = QByteArray();
    pSource.reset();

    std::printf("Phrase file: %zu phrases, %.1f MB; times are the best of %d runs.\n\n", nPhrases,
                double(nFileSize) / 1e6, nRuns);

    // Named rather than built in each call, because constData() points into it and the reading
    // lambda uses that pointer later.
    const QByteArray baselinePath = QFile::encodeName(strBaseline);

    // Memory: the document holding the file's phrases, above the state before loading; and for
    // information the streaming baseline's records, measured the same way.
    {
        qint64 nStreamed = 0;
        {
            // The inner block frees these records before the document's own starting value is
            // taken.
            CStreamedPhrases streamed;
            const qint64 nBefore = ResidentBytes();
            if (!StreamPhraseFile(baselinePath.constData(), streamed))
                qFatal("streaming baseline reading failed");
            nStreamed = ResidentBytes() - nBefore;
        }
        CTellamoDoc doc;
        // Taken after the empty document exists, so only what loading adds is counted. fileBytes
        // is resident both before and after and cancels out in the difference.
        const qint64 nBefore = ResidentBytes();
        if (!ReadPhraseFile(strOurs, [&](CArchive& ar) { doc.Serialize(ar); }).IsOk())
            qFatal("reading failed");
        const qint64 nAfter = ResidentBytes();
        bAllMet &= Report("memory", double(nAfter - nBefore) / 1e6, double(nFileSize) / 1e6, "MB", 1.2,
                          "the file's size (document's resident memory above the state before loading)");
        std::printf("           for information: the streaming baseline's records take %.1f MB (%.2f of the "
                    "file's size)\n",
                    double(nStreamed) / 1e6, double(nStreamed) / double(nFileSize));
    }

    // Reading.
    auto pDoc = std::make_unique<CTellamoDoc>();
    CStreamedPhrases records;
    CStreamedPhrases streamed;
    // Gives each run an empty document to load into. It must also run before readOurs or
    // decodeOurs once pDoc has been reset, since both use the pointer unchecked.
    const auto newDocument = [&] { pDoc = std::make_unique<CTellamoDoc>(); };
    const auto noRecords = [&] { records = {}; };
    const auto noStreamed = [&] { streamed = {}; };
    const auto readOurs = [&] {
        if (!ReadPhraseFile(strOurs, [&](CArchive& ar) { pDoc->Serialize(ar); }).IsOk())
            qFatal("reading failed");
    };
    const auto readStreaming = [&] {
        if (!StreamPhraseFile(baselinePath.constData(), streamed))
            qFatal("streaming baseline reading failed");
    };
    const auto readOldBaseline = [&] {
        if (!BaselineDecode(ReadAll(strBaseline), records))
            qFatal("old baseline reading failed");
    };
    const CMeasure reading = BestOf(nRuns, newDocument, readOurs);
    // Each reader's result is dropped before the next one is measured, so that they do not run
    // with another's phrases still in memory.
    pDoc.reset();
    const CMeasure readingBaseline = BestOf(nRuns, noStreamed, readStreaming);
    // Checks the last run's records, so it has to come before they are cleared. A reader that
    // stopped early would make the baseline look faster than it is.
    if (streamed.size() != nPhrases)
        qFatal("the streaming baseline read %zu records", streamed.size());
    streamed = {};
    const CMeasure readingOldBaseline = BestOf(nRuns, noRecords, readOldBaseline);
    records = {};

    // Without the file: both decode the bytes already in memory.
    const auto decodeOurs = [&] {
        QBuffer buffer;
        // QByteArray shares its data, so this does not copy the file's bytes inside the measured
        // work.
        buffer.setData(fileBytes);
        buffer.open(QIODevice::ReadOnly);
        CArchive ar(&buffer, CArchive::load);
        pDoc->Serialize(ar);
    };
    const CMeasure decoding = BestOf(nRuns, newDocument, decodeOurs);
    pDoc.reset();
    const CMeasure decodingBaseline = BestOf(nRuns, noRecords, [&] { BaselineDecode(fileBytes, records); });
    records = {};

    bAllMet &= Report("reading", reading, readingBaseline, 1.15,
                      "read the file through one 64 KiB buffer, decode each record by a plain loop into "
                      "one array of records and one of texts, mapped as the program maps its blocks");
    // Printed directly instead of through Report, so the old baseline's ratio stays out of
    // bAllMet. The same holds for the old writing baseline below.
    std::printf(
        "           old baseline %10.1f ms   ratio %.2f   page faults %ld   (kept for one release, no "
        "target)\n",
        readingOldBaseline.dMs, reading.dMs / readingOldBaseline.dMs, readingOldBaseline.nPageFaults);
    std::printf("           old baseline: read the whole file into memory, then decode it as the baseline "
                "does\n");
    bAllMet &= Report("writing", writing, writingBaseline, 1.5,
                      "encode each record by a plain loop into one 64 KiB buffer, write it out through "
                      "QSaveFile when full, commit (both writers go through QSaveFile::commit, so both "
                      "include the same sync to disk)");
    std::printf(
        "           old baseline %10.1f ms   ratio %.2f   page faults %ld   (kept for one release, no "
        "target)\n",
        writingOldBaseline.dMs, writing.dMs / writingOldBaseline.dMs, writingOldBaseline.nPageFaults);
    std::printf("           old baseline: encode into one fresh buffer of the file's size, write it through "
                "QSaveFile and commit\n");
    std::printf(
        "\nFor information, no target: the same work from or into bytes in memory, without the file\n");
    Inform("decoding", decoding, decodingBaseline);
    Inform("encoding", encoding, encodingBaseline);
    // Zero only if memory, reading and writing all met their targets, so a script can rely on the
    // exit status.
    return bAllMet ? 0 : 1;
}

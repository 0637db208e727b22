// SPDX-License-Identifier: GPL-3.0-or-later
#include "Archive.h"
#include "ArchiveTestSupport.h"
#include "FileResultText.h"
#include "MakePhrase.h"
#include "PhraseFile.h"
#include "TellamoDoc.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A value as the file holds it: the status, then the day count's bits.
QByteArray Value(std::int32_t nStatus, std::uint64_t nBits)
{
    // The bits overload lets a test spell out a NaN payload exactly. The second argument must be a
    // std::uint64_t or a double: a plain int such as 0 converts equally well to both and does not
    // compile.
    return Store([&](CArchive& ar) { ar << nStatus << nBits; });
}

QByteArray Value(std::int32_t nStatus, double dt)
{
    return Value(nStatus, std::bit_cast<std::uint64_t>(dt));
}

// A record with valid values on day 46370 around the given text bytes and check byte.
QByteArray Record(const QByteArray& text, const char* pszCheck = "00")
{
    // With abcWide a record is 35 bytes: two values of 12, 10 bytes of text and the check byte.
    // Tests that cut a record short rely on this layout.
    return Value(0, 46370.0) + Value(0, 46370.4375) + text + Hex(pszCheck);
}

// The marker FF FE FF announces 16-bit units, 03 counts units rather than bytes, and the units
// follow with the low byte first.
const QByteArray abcWide = Hex("fffeff 03 610062006300");

QByteArray SaveToBytes(CTellamoDoc& doc)
{
    return Store([&](CArchive& ar) { doc.Serialize(ar); });
}

CArchive::Status LoadFromBytes(CTellamoDoc& doc, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(&buffer, CArchive::load);
    doc.Serialize(ar);
    return ar.GetStatus();
}

QString WriteFile(const QString& strPath, const QByteArray& bytes)
{
    QFile file(strPath);
    // qFatal stops the program, because a QVERIFY in a helper would leave just the helper and let
    // the test go on without its file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(strPath));
    return strPath;
}

QByteArray ReadFile(const QString& strPath)
{
    QFile file(strPath);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QStringList Entries(const QString& strFolder)
{
    // Hidden entries are included so that a leftover temporary file would show up. The names come
    // sorted, so expected lists are written in alphabetical order.
    return QDir(strFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

CFileResult SaveDocument(CTellamoDoc& doc, const QString& strPath)
{
    return WritePhraseFile(strPath, [&](CArchive& ar) { doc.Serialize(ar); });
}

CFileResult OpenDocument(CTellamoDoc& doc, const QString& strPath)
{
    return ReadPhraseFile(strPath, [&](CArchive& ar) { doc.Serialize(ar); });
}

// Stands in for a view: it notes how many phrases the document still holds when the notice
// arrives, which tells whether the notice comes before or after the clearing.
class CRecordingView : public CPhraseChangeListener
{
public:
    explicit CRecordingView(const CTellamoDoc& doc) : m_doc(doc) {}
    void OnPhrasesClearing() override
    {
        ++m_nCalls;
        m_nPhrasesAtCall = m_doc.GetCount();
    }

    const CTellamoDoc& m_doc;
    int m_nCalls = 0;
    std::size_t m_nPhrasesAtCall = 0;
};

} // namespace

class TestPhraseFile : public QObject
{
    Q_OBJECT

private slots:
    void workedExampleBothWays();
    void roundTripGivesTheSameBytes();
    void readerAcceptances_data();
    void readerAcceptances();
    void malformedFileFailsAndKeepsWhatWasRead_data();
    void malformedFileFailsAndKeepsWhatWasRead();
    void emptyFileIsToldToTheReader();
    void fileThatCannotBeOpened_data();
    void fileThatCannotBeOpened();
    void fileThatCannotBeCreated_data();
    void fileThatCannotBeCreated();
    void failedSaveLeavesTheOldFile_data();
    void failedSaveLeavesTheOldFile();
    void diskFullNamesTheFile();
    void namedPipeNeitherHangsNorIsReplaced();
    void newDocumentEmptiesPhrasesAndRows();
    void loadingReplacesWhileReadingAppends();

private:
    // Shared by the test functions, so files stay from one to the next and each test uses its own
    // names. Tests that compare a folder's full contents make a QTemporaryDir of their own.
    QTemporaryDir m_dir;
};

void TestPhraseFile::workedExampleBothWays()
{
    // The count 1 in two bytes, then one record. The double 46370.0 is 0x40E6A44000000000, stored
    // low byte first. In the upper half the lowest bit is worth 1/32 day, so 4E in place of 40
    // adds 14/32 = 0.4375, which is 10:30.
    const QByteArray example = Hex("0100"
                                   "00000000 0000000040a4e640"
                                   "00000000 000000004ea4e640"
                                   "fffeff 03 610062006300"
                                   "00");
    CTellamoDoc doc;
    doc.Append(MakePhrase(QStringLiteral("abc"), COleDateTime(46370.0, COleDateTime::valid),
                          COleDateTime(46370.4375, COleDateTime::valid), false));
    QCOMPARE(SaveToBytes(doc), example);

    const QString strPath = m_dir.filePath(QStringLiteral("example.tlq"));
    QVERIFY2(SaveDocument(doc, strPath).IsOk(), qPrintable(SaveMessage(SaveDocument(doc, strPath))));
    QCOMPARE(ReadFile(strPath), example);

    CTellamoDoc read;
    const CFileResult result = OpenDocument(read, strPath);
    QVERIFY2(result.IsOk(), qPrintable(OpenMessage(result)));
    QCOMPARE(read.GetCount(), std::size_t{1});
    const CPhrase& phrase = read.GetPhrases().front();
    QCOMPARE(phrase.m_strPhrase, QStringLiteral("abc"));
    QCOMPARE(phrase.m_date.m_dt, 46370.0);
    QCOMPARE(phrase.m_date.m_status, COleDateTime::valid);
    QCOMPARE(phrase.m_time.m_dt, 46370.4375);
    QCOMPARE(phrase.m_time.m_status, COleDateTime::valid);
    QCOMPARE(phrase.m_bQuestion, false);

    CTellamoDoc empty;
    QCOMPARE(SaveToBytes(empty), Hex("0000"));
    QCOMPARE(LoadFromBytes(empty, Hex("0000")), CArchive::Status::Ok);
    QVERIFY(empty.GetPhrases().empty());
}

void TestPhraseFile::roundTripGivesTheSameBytes()
{
    constexpr double dInfinity = std::numeric_limits<double>::infinity();
    const auto dNaN = std::bit_cast<double>(std::uint64_t{0x7ff8000000000123});
    CTellamoDoc doc;
    doc.Append(MakePhrase(QString(), COleDateTime(), COleDateTime(), false));
    // The length 4 has to be given, since fromUtf16 would otherwise stop at the embedded zero
    // unit. The last unit is an unpaired surrogate, and -0.0 differs from 0.0 in nothing but its
    // sign bit.
    doc.Append(MakePhrase(QString::fromUtf16(u"a\0b\xD800", 4), COleDateTime(-1.25, 0), COleDateTime(-0.0, 1),
                          true));
    doc.Append(
        MakePhrase(QString(70000, QChar(0x20AC)), COleDateTime(12345.0, 2), COleDateTime(dNaN, 7), true));
    doc.Append(
        MakePhrase(QStringLiteral("last"), COleDateTime(dInfinity, 0), COleDateTime(-dInfinity, -5), false));

    const QString strFirst = m_dir.filePath(QStringLiteral("first.tlq"));
    const QString strSecond = m_dir.filePath(QStringLiteral("second.tlq"));
    QVERIFY(SaveDocument(doc, strFirst).IsOk());
    CTellamoDoc read;
    const CFileResult result = OpenDocument(read, strFirst);
    QVERIFY2(result.IsOk(), qPrintable(OpenMessage(result)));
    QCOMPARE(read.GetCount(), doc.GetCount());
    QCOMPARE(read.GetPhrases()[1].m_strPhrase.size(), 4);
    QVERIFY(SaveDocument(read, strSecond).IsOk());
    // The files are compared instead of the phrases because a NaN is unequal to itself and the ==
    // of COleDateTime ignores differences below half a second.
    QCOMPARE(ReadFile(strSecond), ReadFile(strFirst));
}

void TestPhraseFile::readerAcceptances_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expectedOutput");

    const QByteArray plain = Record(abcWide);
    // Without the marker, 03 counts single bytes. Text is saved in the 16-bit form even when it
    // was read in this one, so a file may change when it is opened and saved.
    QTest::newRow("8-bit text gets the marker")
        << Hex("0100") + Record(Hex("03 616263")) << Hex("0100") + plain;
    QTest::newRow("check byte 0x02 is set, written as 0x01")
        << Hex("0100") + Record(abcWide, "02") << Hex("0100") + Record(abcWide, "01");
    const QByteArray odd = Value(2, 12345.0) + Value(7, 46370.0) + abcWide + Hex("00");
    QTest::newRow("statuses 2 and 7 kept") << Hex("0100") + odd << Hex("0100") + odd;
    const QByteArray nonNumbers = Value(0, std::uint64_t{0x7ff8000000000123}) +
                                  Value(0, std::uint64_t{0xfff0000000000000}) + abcWide + Hex("00");
    QTest::newRow("NaN and infinity kept bit for bit")
        << Hex("0100") + nonNumbers << Hex("0100") + nonNumbers;
    QTest::newRow("bytes after the last record ignored")
        << Hex("0100") + plain + Hex("0100 ffff") << Hex("0100") + plain;
    QTest::newRow("count 0 followed by bytes") << Hex("0000") + plain << Hex("0000");
    QTest::newRow("count 1 in the 32-bit form") << Hex("ffff 01000000") + plain << Hex("0100") + plain;
    // As a signed 32-bit number 0x80000000 is negative, which counts as no records and is not an
    // error.
    QTest::newRow("count 0x80000000 reads nothing") << Hex("ffff 00000080") + plain << Hex("0000");
    // FF FF announces 32 bits, and FF FF FF FF in those announces 64. Of the 64 the low 32 are
    // kept, so 2^32 becomes 0 and 2^32 + 1 below becomes 1.
    QTest::newRow("count 2^32 reads nothing") << Hex("ffff ffffffff 0000000001000000") + plain << Hex("0000");
    QTest::newRow("count 2^32+1 reads one")
        << Hex("ffff ffffffff 0100000001000000") + plain << Hex("0100") + plain;
}

void TestPhraseFile::readerAcceptances()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expectedOutput);

    CTellamoDoc doc;
    QCOMPARE(LoadFromBytes(doc, input), CArchive::Status::Ok);
    QCOMPARE(SaveToBytes(doc), expectedOutput);

    // The record-by-record reader and the scan take what the document's reader takes, whether a
    // record lies whole in the buffer or crosses its edge.
    const auto recordBytes = [](const CPhrase& phrase) {
        return Store([&](CArchive& ar) { WritePhrase(ar, phrase); });
    };
    for (const qsizetype nBufferSize : {qsizetype(64), CArchive::nDefaultBufferSize}) {
        QBuffer buffer;
        buffer.setData(input);
        buffer.open(QIODevice::ReadOnly);
        CArchive ar(&buffer, CArchive::load, nBufferSize);
        const std::int32_t nRecords = std::max(0, ReadPhraseCount(ar));
        QCOMPARE(std::size_t(nRecords), doc.GetCount());
        for (std::int32_t i = 0; i < nRecords; ++i) {
            CPhrase phrase;
            ReadPhrase(ar, phrase);
            QCOMPARE(recordBytes(phrase), recordBytes(doc.GetAt(std::size_t(i))));
        }
        QBuffer scanned;
        scanned.setData(input);
        scanned.open(QIODevice::ReadOnly);
        CArchive scan(&scanned, CArchive::load, nBufferSize);
        // The returned count is already in nRecords; the call is needed to move the archive past
        // the count to the first record.
        ReadPhraseCount(scan);
        for (std::int32_t i = 0; i < nRecords; ++i)
            SkipPhrase(scan);
        QVERIFY(ar.IsOk() && scan.IsOk());
        // Equal remainders mean that SkipPhrase consumed exactly as many bytes as ReadPhrase, so a
        // scan and a read agree on where the next record starts.
        QCOMPARE(scan.GetRemaining(), ar.GetRemaining());
    }
}

void TestPhraseFile::malformedFileFailsAndKeepsWhatWasRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expectedPhrases");

    // The length is given in its 32-bit form: 00 28 6B EE is 0xEE6B2800, or 4,000,000,000 units
    // and 8 GB of text, while 4 bytes follow.
    const QByteArray hugeText =
        Hex("0100") + Value(0, 1.0) + Value(0, 1.0) + Hex("fffeff ff ffff 00286bee 61006200");
    QTest::newRow("40 bytes, a text claiming 4 billion units") << hugeText << 0;
    QTest::newRow("count claiming 0x7FFFFFFF records") << Hex("ffff ffffff7f") + QByteArray(10, 'a') << 0;
    // The first 30 bytes of a record are two values, the 4 bytes of marker and length, and one of
    // the three units. The whole record before it is kept, the cut one is not.
    QTest::newRow("ends inside the second record")
        << Hex("0200") + Record(abcWide) + Record(abcWide).left(30) << 1;
    // Everything but the last byte is there, yet the phrase is not kept: a record counts only once
    // its check byte has been read.
    QTest::newRow("ends before the first check byte") << Hex("0100") + Record(abcWide).chopped(1) << 0;
    QTest::newRow("text of 100 units with 10 bytes left")
        << Hex("0100") + Value(0, 1.0) + Value(0, 1.0) + Hex("fffeff 64") + QByteArray(10, 'a') << 0;
    // 3C 68 reads as a count of 26684. Byte 26, the n of "no", lands where the text length is
    // expected and claims 110 bytes when 29 are left.
    QTest::newRow("foreign file") << QByteArray("<html><body>Hello, world: no phrases here</body></html>\n")
                                  << 0;
    QTest::newRow("empty file") << QByteArray() << 0;
}

void TestPhraseFile::malformedFileFailsAndKeepsWhatWasRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, expectedPhrases);

    const QString strPath = WriteFile(m_dir.filePath(QStringLiteral("malformed.tlq")), bytes);
    CTellamoDoc doc;
    // This phrase must be gone afterwards, so an expected count of 0 proves that a failed load
    // still replaces what was in the document.
    doc.Append(CPhrase());
    CFileResult result = CFileResult::Ok();
    {
        // Under this limit a reader that reserved room for the claimed 8 GB would fail to get it.
        // The braces end the limit's life before the comparisons run.
        const CAddressSpaceLimit limit(256 * 1024 * 1024);
        result = OpenDocument(doc, strPath);
    }
    QCOMPARE(result.GetKind(), CFileResult::Kind::EndOfArchive);
    QCOMPARE(OpenMessage(result), QStringLiteral("Unexpected file format."));
    QCOMPARE(CommandMessage(result), QStringLiteral("Attempted to access an unnamed file past its end."));
    QCOMPARE(int(doc.GetCount()), expectedPhrases);
    // The room reserved may not follow the claimed count: for 0x7FFFFFFF records in a file of 16
    // bytes it is at most 16. For the empty file the bound is 0, so the storage of the phrase
    // appended above must be released, not merely emptied.
    QVERIFY(doc.GetPhrases().capacity() <= std::size_t(bytes.size()));
}

void TestPhraseFile::emptyFileIsToldToTheReader()
{
    const QString strPath = WriteFile(m_dir.filePath(QStringLiteral("empty.tlq")), {});
    // Starting at -1 shows whether the callback ran. An empty file is not an error at this level;
    // it becomes one when the document's reader looks for a count.
    qint64 nRemaining = -1;
    const CFileResult result = ReadPhraseFile(strPath, [&](CArchive& ar) { nRemaining = ar.GetRemaining(); });
    QVERIFY2(result.IsOk(), qPrintable(OpenMessage(result)));
    QCOMPARE(nRemaining, 0);
}

void TestPhraseFile::fileThatCannotBeOpened_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("expectedPattern");

    QTest::newRow("missing file") << QStringLiteral("missing.tlq") << QStringLiteral("%1 was not found.");
    QTest::newRow("missing folder") << QStringLiteral("nowhere/missing.tlq")
                                    << QStringLiteral("%1 contains an incorrect path.");
    QTest::newRow("under a regular file")
        << QStringLiteral("regular/inside.tlq") << QStringLiteral("%1 contains an incorrect path.");
    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("Access to %1 was denied.");
    // An endless device could be opened, but reading it to the end would never finish, so it is
    // refused like a folder.
    QTest::newRow("a device") << QStringLiteral("/dev/zero") << QStringLiteral("Access to %1 was denied.");
}

void TestPhraseFile::fileThatCannotBeOpened()
{
    QFETCH(QString, relativePath);
    QFETCH(QString, expectedPattern);

    WriteFile(m_dir.filePath(QStringLiteral("regular")), "x");
    QDir(m_dir.path()).mkpath(QStringLiteral("folder"));
    // QDir::filePath returns an absolute path such as /dev/zero as it is, whereas
    // QTemporaryDir::filePath accepts relative ones.
    const QString strPath = QDir(m_dir.path()).filePath(relativePath);
    bool bReadCalled = false;
    const CFileResult result = ReadPhraseFile(strPath, [&](CArchive&) { bReadCalled = true; });
    QCOMPARE(result.GetKind(), CFileResult::Kind::FileError);
    QCOMPARE(OpenMessage(result), expectedPattern.arg(strPath));
    QCOMPARE(CommandMessage(result), expectedPattern.arg(strPath));
    QVERIFY(!bReadCalled);
}

void TestPhraseFile::fileThatCannotBeCreated_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("expectedPattern");

    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("Access to %1 was denied.");
    QTest::newRow("missing folder") << QStringLiteral("nowhere/new.tlq")
                                    << QStringLiteral("%1 contains an incorrect path.");
    QTest::newRow("under a regular file")
        << QStringLiteral("regular/new.tlq") << QStringLiteral("%1 contains an incorrect path.");
}

void TestPhraseFile::fileThatCannotBeCreated()
{
    QFETCH(QString, relativePath);
    QFETCH(QString, expectedPattern);

    const QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("regular")), "x");
    QDir(dir.path()).mkpath(QStringLiteral("folder"));
    const QString strPath = dir.filePath(relativePath);
    CTellamoDoc doc;
    doc.Append(CPhrase());
    const CFileResult result = SaveDocument(doc, strPath);
    QCOMPARE(result.GetKind(), CFileResult::Kind::FileError);
    QCOMPARE(SaveMessage(result), expectedPattern.arg(strPath));
    QCOMPARE(Entries(dir.path()), (QStringList{QStringLiteral("folder"), QStringLiteral("regular")}));
    QVERIFY(Entries(dir.filePath(QStringLiteral("folder"))).isEmpty());
    QCOMPARE(ReadFile(dir.filePath(QStringLiteral("regular"))), QByteArray("x"));
}

void TestPhraseFile::failedSaveLeavesTheOldFile_data()
{
    QTest::addColumn<bool>("fileSizeLimit"); // else the writer gives up half-way
    QTest::addColumn<QString>("expectedPattern");

    QTest::newRow("writer gives up") << false << QStringLiteral("Failed to save document.");
    QTest::newRow("file size limit reached, as a full disk")
        << true << QStringLiteral("Disk full while accessing %1.");
}

void TestPhraseFile::failedSaveLeavesTheOldFile()
{
    QFETCH(bool, fileSizeLimit);
    QFETCH(QString, expectedPattern);

    const QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("notebook.tlq"));
    const QByteArray old = Hex("0100") + Record(abcWide);
    WriteFile(strPath, old);

    CTellamoDoc doc;
    // Each record takes at least 45 bytes, so the document comes to over 90,000 bytes and runs
    // well past the 8192-byte limit.
    for (int i = 0; i < 2000; ++i)
        doc.Append(MakePhrase(QStringLiteral("phrase %1").arg(i), {}, {}, i % 2));

    CFileResult result = CFileResult::Ok();
    if (fileSizeLimit) {
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        // Just the soft limit is lowered; an ordinary process could not raise a lowered hard limit
        // again.
        const rlimit small{8192, previous.rlim_max};
        // SIGXFSZ ends the process by default. With it ignored, the write past the limit fails
        // with an error that can be reported.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        result = SaveDocument(doc, strPath);
        // Both settings apply to the whole process and are put back before any QCOMPARE, which
        // could return early and leave the limit in force for later tests.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    } else {
        result = WritePhraseFile(strPath, [&](CArchive& ar) {
            doc.Serialize(ar);
            // Everything has been serialized by now, so WritePhraseFile has to look at the
            // archive's status before it lets the new contents take the old file's place.
            ar.Fail(CArchive::Status::Failed);
        });
    }
    QCOMPARE(SaveMessage(result), expectedPattern.arg(strPath));
    QCOMPARE(ReadFile(strPath), old);
    QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("notebook.tlq")});
}

void TestPhraseFile::diskFullNamesTheFile()
{
    QFile full(QStringLiteral("/dev/full"));
    if (!full.exists())
        QSKIP("no /dev/full here");
    // Unbuffered makes QFile hand each write straight to the device, so the disk-full error comes
    // back at once instead of waiting behind QFile's buffer.
    QVERIFY2(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered), qPrintable(full.errorString()));
    CTellamoDoc doc;
    doc.Append(CPhrase());
    CArchive ar(&full, CArchive::store);
    doc.Serialize(ar);
    ar.Close();
    const QString strPath = QStringLiteral("/media/stick/notebook.tlq");
    const CFileResult result = ArchiveResult(ar, strPath);
    QCOMPARE(SaveMessage(result), QStringLiteral("Disk full while accessing %1.").arg(strPath));
    QCOMPARE(CommandMessage(result), QStringLiteral("Disk full while accessing %1.").arg(strPath));
}

void TestPhraseFile::namedPipeNeitherHangsNorIsReplaced()
{
    const QString strPath = m_dir.filePath(QStringLiteral("pipe"));
    const QByteArray path = QFile::encodeName(strPath);
    QVERIFY2(::mkfifo(path.constData(), 0600) == 0, std::strerror(errno));
    // A writer that keeps the pipe open and never writes: a read would wait for it forever.
    const int fdWriter = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    QVERIFY2(fdWriter >= 0, std::strerror(errno));
    CTellamoDoc doc;
    const CFileResult opened = OpenDocument(doc, strPath);
    ::close(fdWriter);
    // The writer is closed before the checks, since a failing QCOMPARE returns and would leave the
    // descriptor open.
    QCOMPARE(OpenMessage(opened), QStringLiteral("Access to %1 was denied.").arg(strPath));
    QCOMPARE(CommandMessage(opened), QStringLiteral("Access to %1 was denied.").arg(strPath));
    QCOMPARE(SaveMessage(SaveDocument(doc, strPath)),
             QStringLiteral("Access to %1 was denied.").arg(strPath));
    QVERIFY(!QFileInfo(strPath).isFile());
}

void TestPhraseFile::newDocumentEmptiesPhrasesAndRows()
{
    CTellamoDoc doc;
    QVERIFY(doc.OnNewDocument());
    QVERIFY(doc.GetPhrases().empty());

    CRecordingView view(doc);
    // Added after the first OnNewDocument, so the one call expected below belongs to the second.
    doc.AddListener(&view);
    for (int i = 0; i < 3; ++i)
        doc.Append(CPhrase());
    doc.SetModifiedFlag();
    QVERIFY(doc.OnNewDocument());
    QCOMPARE(view.m_nCalls, 1);
    QCOMPARE(view.m_nPhrasesAtCall, std::size_t{3}); // no row ever points at a destroyed phrase
    QVERIFY(doc.GetPhrases().empty());
    QVERIFY(!doc.IsModified());
}

void TestPhraseFile::loadingReplacesWhileReadingAppends()
{
    const QByteArray file = Hex("0200") + Record(Hex("01 41")) + Record(Hex("01 42"));
    CTellamoDoc doc;
    doc.Append(MakePhrase(QStringLiteral("X"), {}, {}, false));
    QCOMPARE(LoadFromBytes(doc, file), CArchive::Status::Ok);
    QCOMPARE(doc.GetCount(), std::size_t{2});
    QCOMPARE(doc.GetPhrases()[0].m_strPhrase, QStringLiteral("A"));
    QCOMPARE(doc.GetPhrases()[1].m_strPhrase, QStringLiteral("B"));

    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(&buffer, CArchive::load);
    CPhraseList phrases;
    phrases.push_back(MakePhrase(QStringLiteral("A"), {}, {}, false));
    phrases.push_back(MakePhrase(QStringLiteral("B"), {}, {}, false));
    // ReadPhrases adds behind what the list already holds. Replacing is the document's part: X was
    // gone after its Serialize.
    ReadPhrases(ar, phrases);
    QVERIFY(ar.IsOk());
    QStringList texts;
    for (const CPhrase& phrase : phrases)
        texts << phrase.m_strPhrase.ToString();
    QCOMPARE(texts, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A"),
                                 QStringLiteral("B")}));
}

QTEST_GUILESS_MAIN(TestPhraseFile)
#include "tst_phrasefile.moc"

#include "RecoveryFormat.h"

#include "Archive.h"
#include "Checksum.h"
#include "PhraseFile.h"

#include <QBuffer>
#include <QtEndian>

#include <algorithm>

#include <sys/mman.h>

namespace {

constexpr char magic[8] = {'T', 'L', 'Q', 'R', 'E', 'C', 'O', 'V'};
constexpr std::uint32_t nVersion = 1;
constexpr qint64 nHeaderSize = sizeof(magic) + 4;
// Each record: its size (64 bits), the checksum of its bytes (32 bits), then the bytes.
constexpr qint64 nFrameSize = 8 + 4;

constexpr std::uintptr_t nHugePage = std::uintptr_t{2} << 20;

enum RecordType : std::uint8_t
{
    recordBase = 1,
    recordAppend = 2,
    recordRemove = 3,
    recordPut = 4
};

// Marks the file's state after the base record's phrases; base records without it came first.
constexpr std::uint8_t nFileStateTag = 1;

QByteArray Frame(std::uint64_t nSize, std::uint32_t nCrc)
{
    QByteArray frame(nFrameSize, Qt::Uninitialized);
    qToLittleEndian(nSize, frame.data());
    qToLittleEndian(nCrc, frame.data() + 8);
    return frame;
}

bool WriteAll(QIODevice& device, const QByteArray& bytes)
{
    return device.write(bytes) == bytes.size();
}

// Applies one record's bytes to the document being recovered; false, changing nothing, when they
// do not make a valid record for it.
bool Apply(const QByteArray& payload, CRecoveredDocument& doc)
{
    QBuffer buffer;
    buffer.setData(payload);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(&buffer, CArchive::load);
    std::uint8_t nType = 0;
    ar >> nType;
    if (!ar.IsOk() || (nType == recordBase) == doc.bFound)
        return false;

    const auto ended = [&ar] { return ar.IsOk() && ar.GetRemaining() == 0; };
    switch (nType) {
    case recordBase: {
        QString strPath;
        CPhraseList phrases;
        ar >> strPath;
        ReadPhrases(ar, phrases);
        CRecordedFileState fileState;
        if (ar.IsOk() && ar.GetRemaining() != 0) {
            std::uint8_t nTag = 0;
            std::uint8_t nExists = 0;
            std::uint64_t nSize = 0;
            std::uint64_t nModifiedNs = 0;
            std::uint64_t nChangedNs = 0;
            ar >> nTag >> nExists >> nSize >> nModifiedNs >> nChangedNs >> fileState.nDevice >>
                fileState.nInode;
            if (nTag != nFileStateTag || nExists > 1)
                return false;
            fileState.bKnown = true;
            fileState.bExists = nExists != 0;
            fileState.nSize = std::int64_t(nSize);
            fileState.nModifiedNs = std::int64_t(nModifiedNs);
            fileState.nChangedNs = std::int64_t(nChangedNs);
        }
        if (!ended())
            return false;
        doc.strPath = std::move(strPath);
        doc.fileState = fileState;
        doc.phrases = std::move(phrases);
        doc.bFound = true;
        return true;
    }
    case recordAppend: {
        CPhraseList phrases;
        ReadPhrases(ar, phrases);
        if (!ended())
            return false;
        std::move(phrases.begin(), phrases.end(), std::back_inserter(doc.phrases));
        return true;
    }
    case recordRemove: {
        const std::uint64_t nCount = ar.ReadCount();
        // Each position takes at least two bytes, so the count cannot claim more room than is there.
        if (!ar.IsOk() || nCount > std::uint64_t(ar.GetRemaining()) / 2)
            return false;
        std::vector<std::size_t> positions;
        positions.reserve(nCount);
        for (std::uint64_t i = 0; i < nCount; ++i) {
            const std::uint64_t nAt = ar.ReadCount();
            if (nAt >= doc.phrases.size() || (!positions.empty() && nAt <= positions.back()))
                return false;
            positions.push_back(std::size_t(nAt));
        }
        if (!ended())
            return false;
        auto next = positions.begin();
        std::size_t nKept = 0;
        for (std::size_t i = 0; i < doc.phrases.size(); ++i) {
            if (next != positions.end() && *next == i) {
                ++next;
                continue;
            }
            if (nKept != i)
                doc.phrases[nKept] = std::move(doc.phrases[i]);
            ++nKept;
        }
        doc.phrases.resize(nKept);
        return true;
    }
    case recordPut: {
        const std::uint64_t nCount = ar.ReadCount();
        if (!ar.IsOk() || nCount > std::uint64_t(ar.GetRemaining()) / 2)
            return false;
        std::vector<std::pair<std::size_t, CPhrase>> puts;
        puts.reserve(nCount);
        for (std::uint64_t i = 0; i < nCount; ++i) {
            const std::uint64_t nAt = ar.ReadCount();
            CPhrase phrase;
            ReadPhrase(ar, phrase);
            if (!ar.IsOk() || nAt >= doc.phrases.size())
                return false;
            puts.emplace_back(std::size_t(nAt), std::move(phrase));
        }
        if (!ended())
            return false;
        for (auto& [nAt, phrase] : puts)
            *doc.phrases[nAt] = std::move(phrase);
        return true;
    }
    default:
        return false;
    }
}

void WritePhrases(CArchive& ar, const CPhraseList& phrases, std::size_t nFirst)
{
    WritePhraseCount(ar, phrases.size() - nFirst);
    for (std::size_t i = nFirst; i < phrases.size(); ++i)
        WritePhrase(ar, *phrases[i]);
}

} // namespace

QByteArray RecoveryFileHeader()
{
    QByteArray header(magic, sizeof(magic));
    header.resize(nHeaderSize);
    qToLittleEndian(nVersion, header.data() + sizeof(magic));
    return header;
}

CRecordEncoder::CRecordEncoder() : m_buffer(&m_bytes)
{
    m_buffer.open(QIODevice::WriteOnly);
    m_pArchive = std::make_unique<CArchive>(&m_buffer, CArchive::store, 512);
}

CRecordEncoder::~CRecordEncoder() = default;

QByteArrayView CRecordEncoder::Encode(const std::function<void(CArchive&)>& write)
{
    // Written over the last record: the frame first, filled in once the bytes are known.
    m_buffer.seek(0);
    constexpr char frame[nFrameSize] = {};
    m_pArchive->Write(frame, nFrameSize);
    write(*m_pArchive);
    m_pArchive->Flush();
    const qint64 nSize = m_buffer.pos();
    char* const pData = m_bytes.data();
    const std::uint32_t nCrc = Crc32(0, pData + nFrameSize, nSize - nFrameSize);
    qToLittleEndian(std::uint64_t(nSize - nFrameSize), pData);
    qToLittleEndian(nCrc, pData + 8);
    return QByteArrayView(pData, nSize);
}

QByteArrayView CRecordEncoder::Append(const CPhraseList& phrases, std::size_t nFirst)
{
    return Encode([&](CArchive& ar) {
        ar << std::uint8_t(recordAppend);
        WritePhrases(ar, phrases, nFirst);
    });
}

QByteArrayView CRecordEncoder::Remove(const std::vector<std::size_t>& positions)
{
    return Encode([&](CArchive& ar) {
        ar << std::uint8_t(recordRemove);
        ar.WriteCount(positions.size());
        for (const std::size_t nAt : positions)
            ar.WriteCount(nAt);
    });
}

QByteArrayView CRecordEncoder::Put(const CPhraseList& phrases, const std::vector<std::size_t>& positions)
{
    return Encode([&](CArchive& ar) {
        ar << std::uint8_t(recordPut);
        ar.WriteCount(positions.size());
        for (const std::size_t nAt : positions) {
            ar.WriteCount(nAt);
            WritePhrase(ar, *phrases[nAt]);
        }
    });
}

QByteArray EncodeBaseRecord(const QString& strPath, const CPhraseList& phrases, qsizetype nSizeHint,
                            const CRecordedFileState& fileState)
{
    QByteArray bytes;
    bytes.reserve(nSizeHint);
#ifdef MADV_HUGEPAGE
    // First touches of fresh memory are most of the cost of a large copy; huge pages make them few.
    const auto nStart = (reinterpret_cast<std::uintptr_t>(bytes.data()) + nHugePage - 1) & ~(nHugePage - 1);
    const auto nEnd =
        (reinterpret_cast<std::uintptr_t>(bytes.data()) + std::size_t(nSizeHint)) & ~(nHugePage - 1);
    if (nEnd > nStart)
        ::madvise(reinterpret_cast<void*>(nStart), nEnd - nStart, MADV_HUGEPAGE);
#endif
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        CArchive ar(&buffer, CArchive::store);
        ar << std::uint8_t(recordBase) << strPath;
        WritePhrases(ar, phrases, 0);
        if (fileState.bKnown) {
            ar << nFileStateTag << std::uint8_t(fileState.bExists) << std::uint64_t(fileState.nSize)
               << std::uint64_t(fileState.nModifiedNs) << std::uint64_t(fileState.nChangedNs)
               << fileState.nDevice << fileState.nInode;
        }
    }
    return bytes;
}

bool WriteBaseRecord(QIODevice& device, const QByteArray& record, const std::function<void()>& betweenPieces)
{
    constexpr qsizetype nPieceSize = qsizetype{1} << 20;
    const qint64 nFramePos = device.pos();
    if (!WriteAll(device, Frame(0, 0)))
        return false;
    std::uint32_t nCrc = 0;
    for (qsizetype nFirst = 0; nFirst < record.size(); nFirst += nPieceSize) {
        const QByteArray piece = QByteArray::fromRawData(record.constData() + nFirst,
                                                         std::min(nPieceSize, record.size() - nFirst));
        nCrc = Crc32(nCrc, piece.constData(), piece.size());
        if (!WriteAll(device, piece))
            return false;
        if (betweenPieces)
            betweenPieces();
    }
    const qint64 nEndPos = device.pos();
    return device.seek(nFramePos) && WriteAll(device, Frame(std::uint64_t(record.size()), nCrc)) &&
           device.seek(nEndPos);
}

CRecoveredDocument ReadRecoveryFile(const QString& strFile)
{
    CRecoveredDocument doc;
    ReadPhraseFile(strFile, [&doc](CArchive& ar) {
        char header[nHeaderSize];
        if (!ar.Read(header, nHeaderSize) || QByteArray(header, nHeaderSize) != RecoveryFileHeader())
            return;
        for (;;) {
            const qint64 nRemaining = ar.GetRemaining();
            if (nRemaining == 0)
                return;
            std::uint64_t nSize = 0;
            std::uint32_t nCrc = 0;
            ar >> nSize >> nCrc;
            // A size the file cannot back is a torn or damaged record: nothing is allocated for it.
            if (!ar.IsOk() || nSize == 0 || nSize > std::uint64_t(ar.GetRemaining())) {
                doc.bDamaged = true;
                return;
            }
            QByteArray payload(qsizetype(nSize), Qt::Uninitialized);
            const bool bChange = doc.bFound;
            if (!ar.Read(payload.data(), payload.size()) ||
                Crc32(0, payload.constData(), payload.size()) != nCrc || !Apply(payload, doc)) {
                doc.bDamaged = true;
                return;
            }
            doc.nChanges += bChange;
        }
    });
    return doc;
}

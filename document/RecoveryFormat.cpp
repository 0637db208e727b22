// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecoveryFormat.h"

#include "Archive.h"
#include "Checksum.h"
#include "PhraseFile.h"
#include "TextBlocks.h"

#include <QBuffer>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <new>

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

// The phrases being recovered. A removal leaves a gap where the phrase was instead of moving all
// after it, and a tree of counts (each node the phrases left in its range of places) finds the
// place of a position past the gaps: a journal of many removals replays in time near its length.
class CReplayList
{
public:
    std::size_t Size() const { return m_nAlive; }

    void Append(CPhrase&& phrase)
    {
        m_places.push_back(std::move(phrase));
        m_removed.push_back(false);
        const std::size_t i = m_places.size();
        const std::size_t nLow = i & (~i + 1);
        // The node covers places (i - nLow, i]; without gaps all of them are taken.
        m_tree.push_back(m_nAlive + 1 == i ? nLow : 1 + Prefix(i - 1) - Prefix(i - nLow));
        ++m_nAlive;
    }

    // The place of the phrase at position nAt (below Size()).
    std::size_t PlaceOf(std::size_t nAt) const
    {
        std::size_t nNode = 0;
        std::size_t nLeft = nAt + 1;
        for (std::size_t nStep = std::bit_floor(m_places.size()); nStep != 0; nStep >>= 1) {
            if (nNode + nStep <= m_places.size() && m_tree[nNode + nStep - 1] < nLeft) {
                nNode += nStep;
                nLeft -= m_tree[nNode - 1];
            }
        }
        return nNode;
    }

    CPhrase& At(std::size_t nPlace) { return m_places[nPlace]; }

    void Erase(std::size_t nPlace)
    {
        m_places[nPlace] = CPhrase();
        m_removed[nPlace] = true;
        for (std::size_t i = nPlace + 1; i <= m_places.size(); i += i & (~i + 1))
            --m_tree[i - 1];
        --m_nAlive;
    }

    // The phrases left, in their order. Blocks keep their memory until their last text ends: when
    // most of what was laid is gone, the rest is laid again, so that the document costs what reading
    // it from a file would.
    CPhraseList Take()
    {
        CPhraseList phrases;
        phrases.reserve(m_nAlive);
        const bool bRelay = m_nAlive < m_places.size() / 2;
        qint64 nBytes = 0;
        if (bRelay) {
            for (const CPhrase& phrase : m_places)
                nBytes += 2 * phrase.m_strPhrase.size();
        }
        CTextBlockWriter blocks(nBytes);
        for (std::size_t i = 0; i < m_places.size(); ++i) {
            if (m_removed[i])
                continue;
            CPhrase& phrase = phrases.emplace_back();
            phrase = std::move(m_places[i]);
            if (bRelay)
                Relay(phrase.m_strPhrase, blocks);
        }
        m_places = CPhraseList();
        m_removed = std::vector<bool>();
        m_tree = std::vector<std::size_t>();
        m_nAlive = 0;
        return phrases;
    }

private:
    std::size_t Prefix(std::size_t i) const
    {
        std::size_t nSum = 0;
        for (; i != 0; i &= i - 1)
            nSum += m_tree[i - 1];
        return nSum;
    }

    static void Relay(CPhraseText& text, CTextBlockWriter& blocks)
    {
        const auto nUnits = std::uint32_t(text.size());
        char16_t* const pUnits = blocks.Room(nUnits);
        if (!pUnits)
            return;
        std::copy_n(text.data(), nUnits, pUnits);
        text = blocks.Commit(nUnits);
    }

    CPhraseList m_places;
    std::vector<bool> m_removed;
    std::vector<std::size_t> m_tree; // node i (from 1) at i - 1
    std::size_t m_nAlive = 0;
};

// A journal being read: what it has recovered so far.
struct CReplay
{
    bool bFound = false;
    QString strPath;
    CRecordedFileState fileState;
    CReplayList phrases;
    // One writer for every record, so that a journal of many small records fills blocks as a file
    // of as many phrases does, instead of starting a block for each record.
    CTextBlockWriter blocks;

    explicit CReplay(qint64 nFileSize) : blocks(nFileSize) {}
};

// Applies one record's bytes to the document being recovered; false, changing nothing, when they
// do not make a valid record for it.
bool Apply(const QByteArray& payload, CReplay& doc)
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
    case recordBase:
    case recordAppend: {
        QString strPath;
        if (nType == recordBase)
            ar >> strPath;
        CPhraseList phrases;
        ReadPhrases(ar, phrases, doc.blocks);
        CRecordedFileState fileState;
        if (nType == recordBase && ar.IsOk() && ar.GetRemaining() != 0) {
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
        if (nType == recordBase) {
            doc.strPath = std::move(strPath);
            doc.fileState = fileState;
            doc.bFound = true;
        }
        for (CPhrase& phrase : phrases)
            doc.phrases.Append(std::move(phrase));
        return true;
    }
    case recordRemove: {
        const std::uint64_t nCount = ar.ReadCount();
        // Each position takes at least two bytes, so the count cannot claim more room than is there.
        if (!ar.IsOk() || nCount > std::uint64_t(ar.GetRemaining()) / 2)
            return false;
        std::vector<std::size_t> places;
        places.reserve(nCount);
        std::uint64_t nLast = 0;
        for (std::uint64_t i = 0; i < nCount; ++i) {
            const std::uint64_t nAt = ar.ReadCount();
            if (!ar.IsOk() || nAt >= doc.phrases.Size() || (i != 0 && nAt <= nLast))
                return false;
            nLast = nAt;
            places.push_back(doc.phrases.PlaceOf(std::size_t(nAt)));
        }
        if (!ended())
            return false;
        for (const std::size_t nPlace : places)
            doc.phrases.Erase(nPlace);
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
            if (!ar.IsOk() || nAt >= doc.phrases.Size())
                return false;
            puts.emplace_back(doc.phrases.PlaceOf(std::size_t(nAt)), std::move(phrase));
        }
        if (!ended())
            return false;
        for (auto& [nPlace, phrase] : puts)
            doc.phrases.At(nPlace) = std::move(phrase);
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
        WritePhrase(ar, phrases[i]);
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
            WritePhrase(ar, phrases[nAt]);
        }
    });
}

namespace {

void WriteBaseHead(CArchive& ar, const QString& strPath)
{
    ar << std::uint8_t(recordBase) << strPath;
}

void WriteFileState(CArchive& ar, const CRecordedFileState& fileState)
{
    if (!fileState.bKnown)
        return;
    ar << nFileStateTag << std::uint8_t(fileState.bExists) << std::uint64_t(fileState.nSize)
       << std::uint64_t(fileState.nModifiedNs) << std::uint64_t(fileState.nChangedNs) << fileState.nDevice
       << fileState.nInode;
}

// A base record: its head, the phrases as a phrase file holds them, then the file's state.
void WriteBase(CArchive& ar, const QString& strPath, const CPhraseList& phrases,
               const CRecordedFileState& fileState)
{
    WriteBaseHead(ar, strPath);
    WritePhrases(ar, phrases, 0);
    WriteFileState(ar, fileState);
}

QByteArray Encode(const std::function<void(CArchive&)>& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        CArchive ar(&buffer, CArchive::store);
        write(ar);
    }
    return bytes;
}

// The bytes an archive writes, handed on piece by piece as its buffer fills.
class CPieceDevice final : public QIODevice
{
public:
    explicit CPieceDevice(const CRecordPut& put) : m_put(put)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* pData, qint64 nSize) override
    {
        return m_put(QByteArrayView(pData, nSize)) ? nSize : -1;
    }

private:
    const CRecordPut& m_put;
};

} // namespace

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
        WriteBase(ar, strPath, phrases, fileState);
    }
    return bytes;
}

QByteArray EncodeBaseRecordHead(const QString& strPath)
{
    return Encode([&](CArchive& ar) { WriteBaseHead(ar, strPath); });
}

QByteArray EncodeBaseRecordTail(const CRecordedFileState& fileState)
{
    return Encode([&](CArchive& ar) { WriteFileState(ar, fileState); });
}

bool WriteRecord(QIODevice& device, const std::function<bool(const CRecordPut& put)>& produce,
                 const std::function<void()>& betweenPieces)
{
    const qint64 nFramePos = device.pos();
    if (!WriteAll(device, Frame(0, 0)))
        return false;
    std::uint32_t nCrc = 0;
    std::uint64_t nSize = 0;
    const CRecordPut put = [&](QByteArrayView piece) {
        nCrc = Crc32(nCrc, piece.data(), piece.size());
        nSize += std::uint64_t(piece.size());
        if (device.write(piece.data(), piece.size()) != piece.size())
            return false;
        if (betweenPieces)
            betweenPieces();
        return true;
    };
    if (!produce(put))
        return false;
    const qint64 nEndPos = device.pos();
    return device.seek(nFramePos) && WriteAll(device, Frame(nSize, nCrc)) && device.seek(nEndPos);
}

bool WriteBaseRecord(QIODevice& device, const QByteArray& record, const std::function<void()>& betweenPieces)
{
    constexpr qsizetype nPieceSize = qsizetype{1} << 20;
    return WriteRecord(
        device,
        [&](const CRecordPut& put) {
            for (qsizetype nFirst = 0; nFirst < record.size(); nFirst += nPieceSize) {
                if (!put(QByteArrayView(record).sliced(nFirst, std::min(nPieceSize, record.size() - nFirst))))
                    return false;
            }
            return true;
        },
        betweenPieces);
}

bool WriteBaseRecord(QIODevice& device, const QString& strPath, const CPhraseList& phrases,
                     const CRecordedFileState& fileState, const std::function<void()>& betweenPieces)
{
    return WriteRecord(
        device,
        [&](const CRecordPut& put) {
            CPieceDevice pieces(put);
            CArchive ar(&pieces, CArchive::store);
            WriteBase(ar, strPath, phrases, fileState);
            ar.Close();
            return ar.IsOk();
        },
        betweenPieces);
}

CRecoveredDocument ReadRecoveryFile(const QString& strFile)
{
    CRecoveredDocument doc;
    try {
        std::unique_ptr<CReplay> pReplay;
        ReadPhraseFile(strFile, [&](CArchive& ar) {
            pReplay = std::make_unique<CReplay>(ar.GetRemaining());
            CReplay& replay = *pReplay;
            char header[nHeaderSize];
            if (!ar.Read(header, nHeaderSize) || QByteArray(header, nHeaderSize) != RecoveryFileHeader())
                return;
            for (;;) {
                const qint64 nRemaining = ar.GetRemaining();
                // A record running past the end is one whose writing was cut short: all that was
                // written before it was read.
                if (nRemaining < nFrameSize) {
                    doc.bDamaged = nRemaining != 0;
                    doc.bReadWhole = replay.bFound;
                    return;
                }
                std::uint64_t nSize = 0;
                std::uint32_t nCrc = 0;
                ar >> nSize >> nCrc;
                // A size the file cannot back is a torn or damaged record: nothing is allocated for it.
                if (!ar.IsOk() || nSize == 0 || nSize > std::uint64_t(ar.GetRemaining())) {
                    doc.bDamaged = true;
                    doc.bReadWhole = replay.bFound && ar.IsOk() && nSize != 0;
                    return;
                }
                QByteArray payload(qsizetype(nSize), Qt::Uninitialized);
                const bool bChange = replay.bFound;
                if (!ar.Read(payload.data(), payload.size()) ||
                    Crc32(0, payload.constData(), payload.size()) != nCrc || !Apply(payload, replay)) {
                    doc.bDamaged = true;
                    return;
                }
                doc.nChanges += bChange;
            }
        });
        if (pReplay) {
            doc.bFound = pReplay->bFound;
            doc.strPath = std::move(pReplay->strPath);
            doc.fileState = pReplay->fileState;
            doc.phrases = pReplay->phrases.Take();
        }
    } catch (const std::bad_alloc&) {
        // Nothing of a journal too large for the memory left is offered; the file stays.
        doc = CRecoveredDocument();
        doc.bDamaged = true;
    }
    return doc;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TellamoDoc.h"

#include <QBuffer>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CArchive;
class QIODevice;

// The recovery file: a header, then records, each its size, its checksum and its bytes. The first
// record is the base (the document's path and all its phrases); every later one is a change made
// since. A record that cannot be read ends the file: a torn or damaged tail loses only its own changes.

// The document's file as the session last read or wrote it, for Save after a recovery to tell
// whether another program changed it since.
struct CRecordedFileState
{
    bool bKnown = false; // older recovery files do not hold it
    bool bExists = false;
    std::int64_t nSize = 0;
    std::int64_t nModifiedNs = 0;
    std::int64_t nChangedNs = 0;
    std::uint64_t nDevice = 0;
    std::uint64_t nInode = 0;

    bool operator==(const CRecordedFileState&) const = default;
};

// The first bytes of every recovery file.
QByteArray RecoveryFileHeader();

// Makes change records, one whole record each, ready to append. A record is made for every typed
// phrase, so the encoder keeps its buffer and device from one to the next; each record stays valid
// until the next is made.
class CRecordEncoder
{
public:
    CRecordEncoder();
    ~CRecordEncoder();

    // The phrases from nFirst to the newest were added.
    QByteArrayView Append(const CPhraseList& phrases, std::size_t nFirst);
    // The phrases at these positions were removed.
    QByteArrayView Remove(const std::vector<std::size_t>& positions);
    // The phrases at these positions are now as in phrases.
    QByteArrayView Put(const CPhraseList& phrases, const std::vector<std::size_t>& positions);

private:
    QByteArrayView Encode(const std::function<void(CArchive&)>& write);

    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<CArchive> m_pArchive;
};

// The bytes of the base record for the document at strPath holding phrases, its file as fileState
// tells (nothing is written for a state not known): one pass over the phrases in the order of memory,
// the quickest copy there is of a whole document. nSizeHint is room made beforehand.
QByteArray EncodeBaseRecord(const QString& strPath, const CPhraseList& phrases, qsizetype nSizeHint = 0,
                            const CRecordedFileState& fileState = {});

// The bytes of a base record before and after its phrases, whose bytes are those of a phrase file
// (its count and records): a base can be made of a phrase file's own bytes, as they lie on disk.
QByteArray EncodeBaseRecordHead(const QString& strPath);
QByteArray EncodeBaseRecordTail(const CRecordedFileState& fileState);

// Writes one record to device: its frame, then the bytes that produce hands to put, piece by piece,
// the frame's size and checksum filled in at the end. betweenPieces (if any) runs after each piece.
// False when the device failed, or produce or put did.
using CRecordPut = std::function<bool(QByteArrayView piece)>;
bool WriteRecord(QIODevice& device, const std::function<bool(const CRecordPut& put)>& produce,
                 const std::function<void()>& betweenPieces = {});
// Writes a base record's bytes to device with its frame, in pieces, as WriteRecord does.
bool WriteBaseRecord(QIODevice& device, const QByteArray& record,
                     const std::function<void()>& betweenPieces = {});
// Writes the base record of phrases, encoded piece by piece as it goes: no copy of them is made.
bool WriteBaseRecord(QIODevice& device, const QString& strPath, const CPhraseList& phrases,
                     const CRecordedFileState& fileState, const std::function<void()>& betweenPieces = {});

// What a recovery file holds, its changes replayed over its base.
struct CRecoveredDocument
{
    bool bFound = false;   // a base was read: there is a document to offer
    bool bDamaged = false; // a record could not be read: it and all after it were left out
    QString strPath;       // the document's file, empty while it was untitled
    CRecordedFileState fileState;
    CPhraseList phrases;
    int nChanges = 0; // the change records replayed over the base
    // The file is one this program wrote, read to its end (a last record cut short by the end of
    // the file aside): deleting it loses nothing that could be read.
    bool bReadWhole = false;
};

// Reads strFile as warily as a phrase file: nothing is allocated beyond what its bytes can hold.
CRecoveredDocument ReadRecoveryFile(const QString& strFile);

// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecoveryJournal.h"

#include "PhraseFileImage.h"
#include "RecoveryFormat.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <utility>

CRecoveryJournal::CRecoveryJournal(CTellamoDoc& doc, const QString& strFile, std::function<QString()> pathOf,
                                   COptions options)
    : m_doc(doc), m_pathOf(std::move(pathOf)), m_bClean(!doc.IsModified()), m_options(options),
      m_writer(strFile, options.batch, options.onWriteResult)
{
    m_doc.AddListener(this);
}

CRecoveryJournal::~CRecoveryJournal()
{
    m_doc.RemoveListener(this);
}

void CRecoveryJournal::OnPhrasesAppended(std::size_t nFirst)
{
    if (m_bHasBase || TakeCleanSnapshot(nFirst))
        Record(m_encoder.Append(m_doc.GetPhrases(), nFirst));
    else
        TakeSnapshot();
}

void CRecoveryJournal::OnPhrasesRemoved(const std::vector<std::size_t>& positions)
{
    if (m_bHasBase || TakeCleanSnapshot(m_doc.GetCount() + positions.size()))
        Record(m_encoder.Remove(positions));
    else
        TakeSnapshot();
}

void CRecoveryJournal::OnPhrasesChanged(const std::vector<std::size_t>& positions)
{
    if (m_bHasBase || TakeCleanSnapshot(m_doc.GetCount()))
        Record(m_encoder.Put(m_doc.GetPhrases(), positions));
    else
        TakeSnapshot();
}

void CRecoveryJournal::OnDocumentChanged()
{
    TakeSnapshot();
}

void CRecoveryJournal::Retry()
{
    if (!m_bHasBase || !m_writer.NeedsSnapshot())
        return;
    // On a disk still too full for the last snapshot, a new one would only fail again, after the
    // window waited for the whole document to be encoded.
    const QStorageInfo storage(QFileInfo(GetFile()).absolutePath());
    if (storage.isValid() && storage.bytesAvailable() < m_nBaseBytes + m_nRecordBytes)
        return;
    TakeSnapshot();
}

void CRecoveryJournal::OnDocumentClean()
{
    m_writer.Remove();
    m_bHasBase = false;
    m_bClean = true;
    m_nRecordBytes = 0;
    m_nRecords = 0;
}

void CRecoveryJournal::Record(QByteArrayView record)
{
    // The writer could not write the file: the next Retry() writes the whole document, this change
    // with it. Encoding it at every change would hold the window up all the while the disk is full.
    if (m_writer.NeedsSnapshot())
        return;
    m_writer.Append(record);
    m_nRecordBytes += record.size();
    ++m_nRecords;
    if (m_nRecordBytes > std::max(m_options.nMinRecordBytes, m_nBaseBytes) ||
        m_nRecords > std::max(m_options.nMinRecords, m_nBasePhrases)) {
        // Folded on the writer's thread, from what it has written: the document itself is not read.
        m_writer.Compact(m_pathOf ? m_pathOf() : QString(),
                         m_fileStateOf ? m_fileStateOf() : CRecordedFileState());
        m_nBasePhrases = qint64(m_doc.GetCount());
        m_nRecordBytes = 0;
        m_nRecords = 0;
    }
}

bool CRecoveryJournal::TakeCleanSnapshot(std::size_t nCountBefore)
{
    if (!std::exchange(m_bClean, false) || !m_imageOf)
        return false;
    std::shared_ptr<const CPhraseFileImage> pImage = m_imageOf();
    // The writer makes sure again that the file stays as it was while it copies it.
    if (!pImage || pImage->GetCount() != nCountBefore || !pImage->IsWhole())
        return false;
    auto pSnapshot = std::make_unique<CRecoveryWriter::CSnapshot>();
    pSnapshot->head = EncodeBaseRecordHead(m_pathOf ? m_pathOf() : QString());
    pSnapshot->tail = EncodeBaseRecordTail(m_fileStateOf ? m_fileStateOf() : CRecordedFileState());
    const qint64 nBytes = pSnapshot->head.size() + pImage->GetSize() + pSnapshot->tail.size();
    pSnapshot->pImage = std::move(pImage);
    m_writer.WriteSnapshot(std::move(pSnapshot));
    m_bHasBase = true;
    m_nBaseBytes = nBytes;
    m_nBasePhrases = qint64(nCountBefore);
    m_nRecordBytes = 0;
    m_nRecords = 0;
    return true;
}

void CRecoveryJournal::TakeSnapshot()
{
    m_bClean = false;
    // Encoded here, in one pass over the phrases: the writer's thread works on while they change or go.
    auto pSnapshot = std::make_unique<CRecoveryWriter::CSnapshot>();
    const QString strPath = m_pathOf ? m_pathOf() : QString();
    // Room for all of it at once: a large copy that grows moves itself again and again.
    qsizetype nSize = 128 + 2 * strPath.size();
    for (const CPhrase& phrase : m_doc.GetPhrases())
        nSize += 32 + 2 * phrase.m_strPhrase.size();
    const CRecordedFileState fileState = m_fileStateOf ? m_fileStateOf() : CRecordedFileState();
    pSnapshot->baseRecord = EncodeBaseRecord(strPath, m_doc.GetPhrases(), nSize, fileState);
    const qint64 nBytes = pSnapshot->baseRecord.size();
    m_writer.WriteSnapshot(std::move(pSnapshot));
    m_bHasBase = true;
    m_nBaseBytes = nBytes;
    m_nBasePhrases = qint64(m_doc.GetPhrases().size());
    m_nRecordBytes = 0;
    m_nRecords = 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecoveryJournal.h"

#include "RecoveryFormat.h"

#include <algorithm>

CRecoveryJournal::CRecoveryJournal(CTellamoDoc& doc, const QString& strFile, std::function<QString()> pathOf,
                                   COptions options)
    : m_doc(doc), m_pathOf(std::move(pathOf)), m_options(options),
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
    if (m_bHasBase)
        Record(m_encoder.Append(m_doc.GetPhrases(), nFirst));
    else
        TakeSnapshot();
}

void CRecoveryJournal::OnPhrasesRemoved(const std::vector<std::size_t>& positions)
{
    if (m_bHasBase)
        Record(m_encoder.Remove(positions));
    else
        TakeSnapshot();
}

void CRecoveryJournal::OnPhrasesChanged(const std::vector<std::size_t>& positions)
{
    if (m_bHasBase)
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
    if (m_bHasBase && m_writer.NeedsSnapshot())
        TakeSnapshot();
}

void CRecoveryJournal::OnDocumentClean()
{
    m_writer.Remove();
    m_bHasBase = false;
    m_nRecordBytes = 0;
    m_nRecords = 0;
}

void CRecoveryJournal::Record(QByteArrayView record)
{
    m_nRecordBytes += record.size();
    ++m_nRecords;
    if (m_nRecordBytes > std::max(m_options.nMinRecordBytes, m_nBaseBytes) ||
        m_nRecords > std::max(m_options.nMinRecords, m_nBasePhrases) || m_writer.NeedsSnapshot())
        TakeSnapshot();
    else
        m_writer.Append(record);
}

void CRecoveryJournal::TakeSnapshot()
{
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

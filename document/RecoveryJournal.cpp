#include "RecoveryJournal.h"

#include "RecoveryFormat.h"

#include <algorithm>

CRecoveryJournal::CRecoveryJournal(CTellamoDoc& doc, const QString& strFile, std::function<QString()> pathOf,
                                   COptions options)
    : m_doc(doc), m_pathOf(std::move(pathOf)), m_options(options), m_writer(strFile, options.batch)
{
    m_doc.m_pListener = this;
}

CRecoveryJournal::~CRecoveryJournal()
{
    if (m_doc.m_pListener == this)
        m_doc.m_pListener = nullptr;
}

void CRecoveryJournal::OnPhrasesAppended(std::size_t nFirst)
{
    if (m_bHasBase)
        Record(AppendRecord(m_doc.m_phrases, nFirst));
    else
        TakeSnapshot();
}

void CRecoveryJournal::OnPhrasesRemoved(const std::vector<std::size_t>& positions)
{
    if (m_bHasBase)
        Record(RemoveRecord(positions));
    else
        TakeSnapshot();
}

void CRecoveryJournal::OnPhrasesChanged(const std::vector<std::size_t>& positions)
{
    if (m_bHasBase)
        Record(PutRecord(m_doc.m_phrases, positions));
    else
        TakeSnapshot();
}

void CRecoveryJournal::OnDocumentChanged()
{
    TakeSnapshot();
}

void CRecoveryJournal::OnDocumentClean()
{
    m_writer.Remove();
    m_bHasBase = false;
    m_nRecordBytes = 0;
}

void CRecoveryJournal::Record(const QByteArray& record)
{
    m_nRecordBytes += record.size();
    if (m_nRecordBytes > std::max(m_options.nMinRecordBytes, m_nBaseBytes))
        TakeSnapshot();
    else
        m_writer.Append(record);
}

void CRecoveryJournal::TakeSnapshot()
{
    // The texts are shared, not copied: a phrase changed later gets a text of its own.
    auto pSnapshot = std::make_unique<CRecoveryWriter::CSnapshot>();
    pSnapshot->strPath = m_pathOf ? m_pathOf() : QString();
    pSnapshot->phrases.reserve(m_doc.m_phrases.size());
    qint64 nBytes = 0;
    for (const std::unique_ptr<CPhrase>& pPhrase : m_doc.m_phrases) {
        pSnapshot->phrases.push_back(*pPhrase);
        nBytes += 30 + 2 * pPhrase->m_strPhrase.size();
    }
    m_writer.WriteSnapshot(std::move(pSnapshot));
    m_bHasBase = true;
    m_nBaseBytes = nBytes;
    m_nRecordBytes = 0;
}

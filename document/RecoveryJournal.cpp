#include "RecoveryJournal.h"

#include <algorithm>

namespace {

constexpr std::size_t nFetchAhead = 16;

} // namespace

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
        Record(m_encoder.Append(m_doc.m_phrases, nFirst));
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
        Record(m_encoder.Put(m_doc.m_phrases, positions));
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

void CRecoveryJournal::Record(QByteArrayView record)
{
    m_nRecordBytes += record.size();
    if (m_nRecordBytes > std::max(m_options.nMinRecordBytes, m_nBaseBytes) || m_writer.NeedsSnapshot())
        TakeSnapshot();
    else
        m_writer.Append(record);
}

void CRecoveryJournal::TakeSnapshot()
{
    // Copied whole here: the writer's thread works on while the phrases change or go.
    auto pSnapshot = std::make_unique<CRecoveryWriter::CSnapshot>();
    pSnapshot->strPath = m_pathOf ? m_pathOf() : QString();
    pSnapshot->phrases.reserve(m_doc.m_phrases.size());
    qint64 nBytes = 0;
    const CPhraseList& phrases = m_doc.m_phrases;
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        // Phrases and their texts lie all over the heap: both are fetched a few phrases ahead.
        if (i + 2 * nFetchAhead < phrases.size())
            __builtin_prefetch(phrases[i + 2 * nFetchAhead].get());
        if (i + nFetchAhead < phrases.size())
            __builtin_prefetch(phrases[i + nFetchAhead]->m_strPhrase.data(), 1);
        const CPhrase& phrase = *phrases[i];
        pSnapshot->phrases.push_back(phrase);
        nBytes += 30 + 2 * phrase.m_strPhrase.size();
    }
    m_writer.WriteSnapshot(std::move(pSnapshot));
    m_bHasBase = true;
    m_nBaseBytes = nBytes;
    m_nRecordBytes = 0;
}

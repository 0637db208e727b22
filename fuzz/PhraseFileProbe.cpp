// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhraseFileProbe.h"

#include "FileResultText.h"
#include "PhraseFile.h"
#include "TellamoDoc.h"

#include <QDir>
#include <QFile>

#include <bit>
#include <cstdint>

namespace {

CFileResult Open(CTellamoDoc& doc, const QString& strPath)
{
    return ReadPhraseFile(strPath, [&doc](CArchive& ar) { doc.Serialize(ar); });
}

// Day counts compare bit for bit: a NaN read must come back as the same NaN.
bool SameValue(const COleDateTime& first, const COleDateTime& second)
{
    return first.m_status == second.m_status &&
           std::bit_cast<std::uint64_t>(first.m_dt) == std::bit_cast<std::uint64_t>(second.m_dt);
}

bool SamePhrase(const CPhrase& first, const CPhrase& second)
{
    return first.m_strPhrase == second.m_strPhrase && SameValue(first.m_date, second.m_date) &&
           SameValue(first.m_time, second.m_time) && first.m_bQuestion == second.m_bQuestion;
}

QString FolderTemplate()
{
    const QString strShm = QStringLiteral("/dev/shm");
    const QString strBase = QDir(strShm).exists() ? strShm : QDir::tempPath();
    return strBase + QStringLiteral("/tellamo-probe-XXXXXX");
}

} // namespace

CPhraseFileProbe::CPhraseFileProbe()
    : m_dir(FolderTemplate()), m_strInput(m_dir.filePath(QStringLiteral("input.tlq"))),
      m_strSaved(m_dir.filePath(QStringLiteral("saved.tlq")))
{
}

CPhraseFileProbe::Verdict CPhraseFileProbe::Probe(QByteArrayView bytes)
{
    m_strFault.clear();
    if (!m_dir.isValid())
        return Fault(QStringLiteral("no folder: ") + m_dir.errorString());
    {
        QFile input(m_strInput);
        if (!input.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            input.write(bytes.data(), bytes.size()) != bytes.size())
            return Fault(QStringLiteral("cannot write the input: ") + input.errorString());
    }

    CTellamoDoc doc;
    // Open takes a file of zero bytes for an empty document without reading it.
    const CFileResult opened = bytes.isEmpty() ? CFileResult::Ok() : Open(doc, m_strInput);
    if (opened.GetKind() == CFileResult::Kind::EndOfArchive)
        return Verdict::FormatError;
    if (!opened.IsOk())
        return Fault(QStringLiteral("open failed otherwise: ") + OpenMessage(opened));

    const CFileResult saved = WritePhraseFile(m_strSaved, [&doc](CArchive& ar) { doc.Serialize(ar); });
    if (!saved.IsOk())
        return Fault(QStringLiteral("save failed: ") + SaveMessage(saved));
    CTellamoDoc reread;
    const CFileResult reopened = Open(reread, m_strSaved);
    if (!reopened.IsOk())
        return Fault(QStringLiteral("the saved file does not open: ") + OpenMessage(reopened));
    if (reread.GetCount() != doc.GetCount())
        return Fault(
            QStringLiteral("%1 phrases read, %2 read back").arg(doc.GetCount()).arg(reread.GetCount()));
    for (std::size_t i = 0; i < doc.GetCount(); ++i) {
        if (!SamePhrase(doc.GetPhrases()[i], reread.GetPhrases()[i]))
            return Fault(QStringLiteral("phrase %1 differs when read back").arg(i));
    }
    return Verdict::Opened;
}

CPhraseFileProbe::Verdict CPhraseFileProbe::Fault(const QString& strWhat)
{
    m_strFault = strWhat;
    return Verdict::Fault;
}

#include "TellamoDocData.h"

#include "PhraseFile.h"
#include "TellamoDoc.h"

void CTellamoDocData::OnNewDocument()
{
    m_doc.OnNewDocument();
}

std::optional<QString> CTellamoDocData::ReadFile(const QString& strPath)
{
    const CFileResult result = ReadPhraseFile(strPath, [this](CArchive& ar) { m_doc.Serialize(ar); });
    if (result.IsOk())
        return std::nullopt;
    return result.OpenMessage();
}

std::optional<QString> CTellamoDocData::WriteFile(const QString& strPath)
{
    const CFileResult result = WritePhraseFile(strPath, [this](CArchive& ar) { m_doc.Serialize(ar); });
    if (result.IsOk())
        return std::nullopt;
    return result.SaveMessage();
}

bool CTellamoDocData::IsModified() const
{
    return m_doc.IsModified();
}

void CTellamoDocData::SetModifiedFlag(bool bModified)
{
    m_doc.SetModifiedFlag(bModified);
}

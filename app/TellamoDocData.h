#pragma once

#include "DocManager.h"
#include "DocumentData.h"

class CTellamoDoc;

// The phrase document as the document lifecycle handles it: read and written as a phrase file,
// failures worded as opening or saving a document words them.
class CTellamoDocData final : public CDocumentData
{
public:
    explicit CTellamoDocData(CTellamoDoc& doc) : m_doc(doc) {}

    void OnNewDocument() override;
    std::optional<QString> ReadFile(const QString& strPath) override;
    std::optional<QString> WriteFile(const QString& strPath) override;
    bool IsModified() const override;
    void SetModifiedFlag(bool bModified) override;

private:
    CTellamoDoc& m_doc;
};

// The phrase file type and the lifecycle's texts, as the program gives them to CDocManager.
CDocManager::CDocType TellamoDocType();
CDocManager::CTexts TellamoDocTexts();

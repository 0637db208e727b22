// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DocManager.h"
#include "DocumentData.h"

#include <chrono>

class CTellamoDoc;

// The phrase document as the document lifecycle handles it: read and written as a phrase file,
// failures worded as opening or saving a document words them.
class CTellamoDocData final : public CDocumentData
{
public:
    explicit CTellamoDocData(CTellamoDoc& doc) : m_doc(doc) {}

    // How long Save waits for another program's lock on the file before it says who holds it.
    void SetLockWait(std::chrono::milliseconds wait) { m_lockWait = wait; }

    void OnNewDocument() override;
    std::optional<QString> ReadFile(const QString& strPath) override;
    std::optional<QString> WriteFile(const QString& strPath) override;
    // The phrase file's lock, the one tellamo-cli takes.
    std::unique_ptr<CDocumentFileLock> LockFile(const QString& strPath, QString& strFailure) override;
    bool IsModified() const override;
    void SetModifiedFlag(bool bModified) override;

private:
    CTellamoDoc& m_doc;
    // A few seconds: long enough for tellamo-cli to change a large file, short enough to wait for.
    std::chrono::milliseconds m_lockWait{5000};
};

// The phrase file type and the lifecycle's texts, as the program gives them to CDocManager.
CDocManager::CDocType TellamoDocType();
CDocManager::CTexts TellamoDocTexts();

#pragma once

#include <QString>

#include <optional>

// What the document lifecycle needs from a document: emptying it, reading and writing it whole, and
// its modified flag. A failure comes back as the message to show, which names the file.
class CDocumentData
{
public:
    // Empties the document (and whatever shows it).
    virtual void OnNewDocument() = 0;
    // Replaces the contents with the file's. On failure the contents may be partly read; the caller
    // empties the document again.
    virtual std::optional<QString> ReadFile(const QString& strPath) = 0;
    // Writes the whole document to the file, leaving the document as it is, whatever happens.
    virtual std::optional<QString> WriteFile(const QString& strPath) = 0;

    virtual bool IsModified() const = 0;
    virtual void SetModifiedFlag(bool bModified = true) = 0;

protected:
    ~CDocumentData() = default;
};

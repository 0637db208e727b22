// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecoveryFormat.h"
#include "RecoveryWriter.h"
#include "TellamoDoc.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class CPhraseFileImage;

// Keeps the unsaved changes of a document safe in a recovery file while the program runs: the first
// change after a clean state writes a snapshot of the whole document, later ones append small records,
// and the writer folds the records into a new snapshot when they outgrow it. All writing happens on
// the writer's thread; the user interface only copies what changed. The first snapshot is made of
// the file the document was read from or written to, where it still has it, so that no change copies
// the whole document on the user's thread. A clean document leaves no file.
class CRecoveryJournal final : public CPhraseChangeListener
{
public:
    struct COptions
    {
        // The records since the last snapshot may grow to the snapshot's size, and at least to this.
        qint64 nMinRecordBytes = 4 * 1024 * 1024;
        // How long changes are gathered before they are written and synced together.
        std::chrono::milliseconds batch{250};
        // So may their number grow to the snapshot's phrases, and at least to this: each record
        // costs the next start a step of its own, however small it is.
        qint64 nMinRecords = 16 * 1024;
        // Told on the writer's thread when writing the file starts failing (false) or works again.
        std::function<void(bool bWritten)> onWriteResult;
    };

    // Listens to doc, which must outlive the journal; pathOf tells the document's file (empty
    // while untitled) when a snapshot is taken.
    CRecoveryJournal(CTellamoDoc& doc, const QString& strFile, std::function<QString()> pathOf,
                     COptions options);
    CRecoveryJournal(CTellamoDoc& doc, const QString& strFile, std::function<QString()> pathOf)
        : CRecoveryJournal(doc, strFile, std::move(pathOf), COptions())
    {
    }
    // Stops listening and finishes writing; the file stays for a later start when it holds changes.
    ~CRecoveryJournal();
    CRecoveryJournal(const CRecoveryJournal&) = delete;
    CRecoveryJournal& operator=(const CRecoveryJournal&) = delete;

    // Tells the document's file as it was last read or written, kept with every snapshot; none is
    // kept without it.
    void SetFileStateOf(std::function<CRecordedFileState()> fileStateOf)
    {
        m_fileStateOf = std::move(fileStateOf);
    }
    // Tells the bytes of the file the document was last read from or written to, when it holds them
    // (null otherwise): asked at the first change after the document was clean, when they are what
    // the document was.
    void SetCleanImageOf(std::function<std::shared_ptr<const CPhraseFileImage>()> imageOf)
    {
        m_imageOf = std::move(imageOf);
    }

    // Returns once every change so far is on the disk.
    void Flush() { m_writer.Flush(); }
    // After a failed write, writes the whole document again, when the disk has room for it: changes
    // made since the failure reach the file only this way.
    void Retry();
    // After Flush(): the file holds every change so far.
    bool IsWritten() const { return !m_writer.NeedsSnapshot(); }
    // Deletes the recovery file: the document's changes are saved or let go.
    void Discard() { OnDocumentClean(); }

    const QString& GetFile() const { return m_writer.GetFile(); }

    void OnPhrasesAppended(std::size_t nFirst) override;
    void OnPhrasesRemoved(const std::vector<std::size_t>& positions) override;
    void OnPhrasesChanged(const std::vector<std::size_t>& positions) override;
    void OnDocumentChanged() override;
    void OnDocumentClean() override;

private:
    void Record(QByteArrayView record);
    void TakeSnapshot();
    // At the first change after a clean state, of a document that held nCountBefore phrases before
    // it: a snapshot of the file it was clean with, when that file is still as it was. False when
    // there is none to take.
    bool TakeCleanSnapshot(std::size_t nCountBefore);

    CTellamoDoc& m_doc;
    std::function<QString()> m_pathOf;
    std::function<CRecordedFileState()> m_fileStateOf;
    std::function<std::shared_ptr<const CPhraseFileImage>()> m_imageOf;
    // No change since the document was clean: its phrases are those of its file.
    bool m_bClean;
    const COptions m_options;
    CRecoveryWriter m_writer;
    CRecordEncoder m_encoder;
    bool m_bHasBase = false;
    qint64 m_nBaseBytes = 0;
    qint64 m_nRecordBytes = 0;
    qint64 m_nBasePhrases = 0;
    qint64 m_nRecords = 0;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecoveryFolder.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CDocManager;
class CMainFrame;
class CRecoveryJournal;
class CTellamoDoc;
class CTellamoDocData;
class CTerminationSignals;
class CUserDialogs;

// The recovery lifecycle of the program's one document: this run's recovery file with its journal
// listening to the document, the offer at start-up of what runs that did not end normally left,
// the retry while the file cannot be written, SIGTERM, SIGHUP and the session's end, and letting go
// of the file when the run ends clean.
class CDocumentRecovery : public QObject
{
    Q_OBJECT

public:
    // frameOf gives the frame whose status bar tells that the changes are not being kept safe, or
    // null while there is none.
    CDocumentRecovery(CTellamoDoc& doc, CTellamoDocData& docData, CDocManager& docManager,
                      CUserDialogs& dialogs, std::function<CMainFrame*()> frameOf);
    ~CDocumentRecovery() override;

    // Where the unsaved changes of this run are kept and those of ended runs are looked for; the
    // user's application data folder unless set before Start.
    void SetFolder(const QString& strFolder) { m_strFolder = strFolder; }

    // This run's recovery file, and the handling of SIGTERM, SIGHUP and the session's end.
    void Start();
    // Offers, one by one, the unsaved documents of runs that did not end normally. Files that were
    // not this program's, or that it could not read whole, are kept out of the way and the user is
    // told where, once.
    void Offer();
    // Keeps the recovery data (bKeep) or deletes it, and stops recording.
    void End(bool bKeep);

    // A signal or the session's end: the recovery data stays for the next start.
    bool EndedAbruptly() const { return m_bEndedAbruptly; }

private:
    const CRecoveryFolder& Folder();
    // This run's slot and journal; false (and the user told) when the folder cannot be written.
    bool StartJournal();
    void Retry();
    // The journal's writing failed (the status bar says so, once, and a retry follows) or works again.
    void OnWriteResult(bool bWritten);
    // Deletes an ended run's file that was read whole, else moves it to the kept folder.
    void FinishRecoveredSlot(std::unique_ptr<CRecoverySlot> pSlot, bool bReadWhole, QStringList& kept);
    void FinishRecoveredSlots();
    // SIGTERM or SIGHUP: the unsaved changes go to the disk and the program ends, keeping them.
    void OnTerminationSignal(int nSignal);

    CTellamoDoc& m_doc;
    CTellamoDocData& m_docData;
    CDocManager& m_docManager;
    CUserDialogs& m_dialogs;
    std::function<CMainFrame*()> m_frameOf;

    QString m_strFolder;
    // Chosen once, at the first use.
    std::optional<CRecoveryFolder> m_folder;
    // The slot's lock is held while its journal writes.
    std::unique_ptr<CRecoverySlot> m_pSlot;
    std::unique_ptr<CRecoveryJournal> m_pJournal;
    // Ended runs' files of documents recovered while this run's file could not be written.
    // Each with whether it was read whole.
    std::vector<std::pair<std::unique_ptr<CRecoverySlot>, bool>> m_recoveredSlots;
    QTimer m_retry;
    bool m_bNoticeShown = false;
    std::unique_ptr<CTerminationSignals> m_pSignals;
    bool m_bEndedAbruptly = false;
};

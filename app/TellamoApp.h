// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CmdTarget.h"
#include "DocManager.h"
#include "DocumentCommands.h"
#include "DocumentRecovery.h"
#include "RecentFileList.h"
#include "SyncedFile.h"
#include "TellamoDoc.h"
#include "TellamoDocData.h"

#include <QObject>
#include <QStringList>

#include <memory>

class CCommandLineInfo;
class CMainFrame;
class CQtUserDialogs;
class CUserDialogs;
class QDropEvent;

// The application: start-up, the one document with its one frame and view for the whole run, the
// commands of the application (New, Open, the recent files, About, Exit) at the end of the routing
// chain, dropped files, and shutdown.
class CTellamoApp : public QObject, public CCmdTarget
{
    Q_OBJECT

public:
    // Messages and file dialogs go to pDialogs (not owned), or to Qt's own over the frame when null.
    explicit CTellamoApp(CUserDialogs* pDialogs = nullptr);
    ~CTellamoApp() override;

    // Where the unsaved changes of this run are kept and those of ended runs are looked for; the
    // user's application data folder unless set before InitInstance.
    void SetRecoveryFolder(const QString& strFolder) { m_recovery.SetFolder(strFolder); }

    // Start-up with the parameters that follow the program's name. True when the event loop is to
    // run; false when the program is to end at once, with the status ExitInstance returns.
    bool InitInstance(const QStringList& parameters);
    // Shutdown: destroys the frame and writes the recent-file list (not after a registration
    // switch). The recovery data goes unless the frame was not closed normally (a signal, the end of
    // the desktop session), when it is kept for the next start. Returns the program's exit status.
    int ExitInstance();

    // New, then reads the file, then the view rebuilds its rows newest first, whether or not the
    // file could be read. Every way of opening a file comes here. The document, or null when the file
    // was not opened (the reason has been shown) or the user cancelled.
    CTellamoDoc* OpenDocumentFile(const QString& strPath);

    void OnAppAbout();
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();
    // Opens the recent file of command nID.
    void OnOpenRecentFile(int nID);
    void OnUpdateRecentFileMenu(CCmdUI& cmdUI) const;

    // Opens the files one after the other, as dropped on the frame.
    void OnDropFiles(const QStringList& paths);

    // Null before the first New and after shutdown.
    CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }
    CTellamoDoc& GetDocument() { return m_doc; }
    CDocManager& GetDocManager() { return m_docManager; }
    CRecentFileList& GetRecentFileList() { return m_recentFiles; }
    const CRecentFileList& GetRecentFileList() const { return m_recentFiles; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // Takes a drag of local files over the frame and opens them when dropped; false for other drags.
    bool OnDragEvent(QDropEvent& event);
    bool ProcessShellCommand(const CCommandLineInfo& cmdInfo);
    // The frame and its view, made on the first New; false when they could not be made (reported).
    bool CreateMainFrame();
    void DestroyMainFrame();
    void UpdateRecentFileMenu();
    void Unregister(const CCommandLineInfo& cmdInfo);

    std::unique_ptr<CQtUserDialogs> m_pQtDialogs;
    CUserDialogs& m_dialogs;
    CRecentFileList m_recentFiles;
    CTellamoDoc m_doc;
    CTellamoDocData m_docData;
    CDocManager m_docManager;
    CDocumentCommands m_docCommands;
    CDocumentRecovery m_recovery;
    CSyncedFile m_syncedFile;
    std::unique_ptr<CMainFrame> m_pMainWnd;
    bool m_bWriteRecentFiles = true;
    int m_nExitCode = 0;

    // The frame was closed by the user, so whatever is unsaved was let go.
    bool m_bClosedNormally = false;
};

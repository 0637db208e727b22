// SPDX-License-Identifier: GPL-3.0-or-later
// The view's Import and Export: phrase files merged into the document, the selected phrases written
// to a new phrase file.

#include "TellamoView.h"

#include "FileResultText.h"
#include "PhraseFile.h"
#include "Resource.h"
#include "SelectedRows.h"
#include "StringTable.h"
#include "UserDialogs.h"

#include <cstdint>

namespace {

CFileDialogOptions PhraseFileOptions(int nTitleID)
{
    CFileDialogOptions options;
    options.strTitle = LoadString(nTitleID);
    options.nameFilters = QStringList{LoadString(IDS_FILE_FILTER), LoadString(IDS_ALLFILTER)};
    options.strDefaultSuffix = LoadString(IDS_FILE_EXTENSION);
    return options;
}

void ShowCommandFailure(CUserDialogs& dialogs, const CFileResult& result)
{
    dialogs.MessageBox(LoadString(IDS_APP_TITLE), CommandMessage(result), CUserDialogs::Icon::Critical,
                       CUserDialogs::Buttons::Ok);
}

} // namespace

void CTellamoView::RegisterImportExportCommands()
{
    OnCommand(ID_FILE_IMPORT, [this] { OnFileImport(); });
    OnCommand(ID_FILE_EXPORT, [this] { OnFileExport(); });
    OnUpdateCommandUI(ID_FILE_EXPORT, [this](CCmdUI& cmdUI) { OnUpdateHasSelection(cmdUI); });
}

CUserDialogs& CTellamoView::UserDialogs()
{
    if (m_pDialogs)
        return *m_pDialogs;
    m_qtDialogs.SetParentWindow(window());
    return m_qtDialogs;
}

void CTellamoView::OnFileImport()
{
    const QStringList paths = UserDialogs().GetOpenFileNames(PhraseFileOptions(IDS_IMPORT_TITLE));
    if (!m_pDocument)
        return;

    CPhraseList phrases;
    CFileResult failure = CFileResult::Ok();
    for (const QString& strPath : paths) {
        failure = ReadPhraseFile(strPath, [&phrases](CArchive& ar) { ReadPhrases(ar, phrases); });
        if (!failure.IsOk())
            break;
    }
    if (!phrases.empty())
        m_pDocument->Append(std::move(phrases));

    // After a failure too: what was read before it is in the document, and Save would write it.
    FillList(false);
    if (!failure.IsOk())
        ShowCommandFailure(UserDialogs(), failure);
}

void CTellamoView::OnFileExport()
{
    FinishFind();
    const QString strPath = UserDialogs().GetSaveFileName(PhraseFileOptions(IDS_EXPORT_TITLE));
    if (strPath.isEmpty())
        return;

    // The count is that of the records that follow. The walk is run twice, counting then writing,
    // rather than gathering the phrases: a million pointers cost more in fresh memory than a walk.
    std::uint64_t nLinked = 0;
    WalkSelectedRows(m_wndList,
                     [&nLinked](int /*nItem*/, const CPhrase* pPhrase) { nLinked += pPhrase != nullptr; });

    // Through a save file: a failure leaves no partial file, and a file being replaced stays as it was.
    const CFileResult result = WritePhraseFile(strPath, [this, nLinked](CArchive& ar) {
        WritePhraseCount(ar, nLinked);
        WalkSelectedRows(m_wndList, [&ar](int /*nItem*/, const CPhrase* pPhrase) {
            if (pPhrase)
                WritePhrase(ar, *pPhrase);
        });
    });
    if (!result.IsOk())
        ShowCommandFailure(UserDialogs(), result);
}

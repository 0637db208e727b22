// The view's row commands: Add, Delete, Select All and None, the clipboard commands of the phrase
// edit field, and the list's clicks.

#include "TellamoView.h"

#include "EntryBarControls.h"
#include "Resource.h"
#include "PhraseSet.h"
#include "SelectedRows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>

#include <vector>

void CTellamoView::RegisterEditCommands()
{
    OnCommand(ID_PHRASE_ADD, [this] { OnPhraseAdd(); });
    OnUpdateCommandUI(ID_PHRASE_ADD, [this](CCmdUI& cmdUI) { OnUpdatePhraseAdd(cmdUI); });
    OnCommand(ID_PHRASE_DELETE, [this] { OnPhraseDelete(); });
    OnUpdateCommandUI(ID_PHRASE_DELETE, [this](CCmdUI& cmdUI) { OnUpdateHasSelection(cmdUI); });
    OnCommand(ID_SELECT_ALL, [this] { OnSelectAll(); });
    OnCommand(ID_SELECT_NONE, [this] { OnSelectNone(); });
    OnCommand(ID_EDIT_CUT, [this] { OnEditCut(); });
    OnUpdateCommandUI(ID_EDIT_CUT, [this](CCmdUI& cmdUI) { OnUpdateEditCopyCut(cmdUI); });
    OnCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    OnUpdateCommandUI(ID_EDIT_COPY, [this](CCmdUI& cmdUI) { OnUpdateEditCopyCut(cmdUI); });
    OnCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
    OnUpdateCommandUI(ID_EDIT_PASTE, [this](CCmdUI& cmdUI) { OnUpdateEditPaste(cmdUI); });

    // Asking the system clipboard is a round trip to the display server; the idle-time update asks
    // many times a second, so the answer is kept and renewed when the clipboard changes.
    QClipboard* const pClipboard = QGuiApplication::clipboard();
    const auto readClipboard = [this, pClipboard] {
        const QMimeData* const pData = pClipboard->mimeData();
        m_bClipboardHasText = pData && pData->hasText();
    };
    readClipboard();
    connect(pClipboard, &QClipboard::dataChanged, this, readClipboard);
}

QLineEdit* CTellamoView::GetEditCtrl() const
{
    return m_pEntryBar ? m_pEntryBar->GetEditCtrl() : nullptr;
}

void CTellamoView::OnPhraseAdd()
{
    AddPhrase();
}

void CTellamoView::OnUpdatePhraseAdd(CCmdUI& cmdUI) const
{
    const QLineEdit* const pEdit = GetEditCtrl();
    cmdUI.Enable(pEdit && !pEdit->text().isEmpty());
}

void CTellamoView::OnPhraseDelete()
{
    const std::size_t nSelected = std::size_t(m_wndList.GetSelectedCount());
    std::vector<int> rows;
    rows.reserve(nSelected);
    CPhraseSet doomed(nSelected);
    std::size_t nDoomed = 0;
    WalkSelectedRows(m_wndList, [&](int nItem, const CPhrase* pPhrase) {
        rows.push_back(nItem);
        if (pPhrase) {
            doomed.Insert(pPhrase);
            ++nDoomed;
        }
    });
    if (rows.empty())
        return;

    // The same as deleting row by row along the walk, in three passes: the rows, then the
    // phrases' entries in the document, then the phrases themselves.
    m_wndList.DeleteItems(std::move(rows));
    if (m_pDocument && nDoomed != 0) {
        CPhraseList removed;
        removed.reserve(nDoomed);
        std::vector<std::size_t> positions;
        positions.reserve(nDoomed);
        CPhraseList& list = m_pDocument->m_phrases;
        // The slots before kept that are not kept's own hold nothing, so a move into them frees none.
        auto kept = list.begin();
        for (CPhrasePtr& pPhrase : list) {
            if (doomed.Contains(pPhrase.get())) {
                positions.push_back(std::size_t(&pPhrase - list.data()));
                removed.push_back(std::move(pPhrase));
                continue;
            }
            if (&*kept != &pPhrase)
                *kept = std::move(pPhrase);
            ++kept;
        }
        list.erase(kept, list.end());
        removed.clear();
        m_pDocument->PhrasesRemoved(positions);
    } else if (m_pDocument) {
        m_pDocument->PhrasesRemoved({});
    }
}

void CTellamoView::OnUpdateHasSelection(CCmdUI& cmdUI) const
{
    cmdUI.Enable(m_wndList.GetSelectedCount() != 0);
}

void CTellamoView::OnSelectAll()
{
    for (int i = 0; i < m_wndList.GetItemCount(); ++i)
        m_wndList.SetSelected(i, true);
}

void CTellamoView::OnSelectNone()
{
    for (int i = 0; i < m_wndList.GetItemCount(); ++i)
        m_wndList.SetSelected(i, false);
}

void CTellamoView::OnEditCut()
{
    if (QLineEdit* const pEdit = GetEditCtrl())
        pEdit->cut();
}

void CTellamoView::OnEditCopy()
{
    if (QLineEdit* const pEdit = GetEditCtrl())
        pEdit->copy();
}

void CTellamoView::OnEditPaste()
{
    if (QLineEdit* const pEdit = GetEditCtrl()) {
        pEdit->paste();
        pEdit->setFocus();
    }
}

void CTellamoView::OnUpdateEditCopyCut(CCmdUI& cmdUI) const
{
    const QLineEdit* const pEdit = GetEditCtrl();
    cmdUI.Enable(pEdit && pEdit->hasSelectedText());
}

void CTellamoView::OnUpdateEditPaste(CCmdUI& cmdUI) const
{
    cmdUI.Enable(m_bClipboardHasText);
}

void CTellamoView::OnListDblClick(int iItem)
{
    // The row's text as shown, so after an effect it is the changed text; below the last row it is
    // empty and empties the field.
    if (QLineEdit* const pEdit = GetEditCtrl())
        pEdit->setText(m_wndList.GetItemText(iItem, ColumnPhrase));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CmdTarget.h"
#include "ColumnLayout.h"
#include "ListCtrl.h"
#include "QtUserDialogs.h"
#include "SortCycle.h"
#include "TellamoDoc.h"
#include "TellamoListCtrl.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class CPhraseEntry;
class CStatusBar;
class CUserDialogs;

// The program's only view: the phrase list, filled from the document, with the clock that feeds the
// input toolbar's time picker and the timer that gives the status bar back its idle text. Its
// commands live in further files of this class, one per group, each registered in the constructor:
// TellamoView_Columns.cpp, _Sort, _Edit, _Effects and _ImportExport.
class CTellamoView : public QWidget, public CCmdTarget, public CPhraseChangeListener
{
    Q_OBJECT

public:
    explicit CTellamoView(QWidget* pParent = nullptr);
    ~CTellamoView() override;

    // Builds the list with its five columns, records the view in pDocument, keeps the frame's input
    // toolbar and status bar (not owned; either may be null), starts the clock and seeds the random
    // numbers. Returns 0, or -1 when the view cannot be created.
    int OnCreate(CTellamoDoc* pDocument, CPhraseEntry* pEntryBar, CStatusBar* pStatusBar);

    CTellamoListCtrl& GetListCtrl() { return m_wndList; }
    const CTellamoListCtrl& GetListCtrl() const { return m_wndList; }
    const CColumnLayout& GetColumnLayout() const { return m_columns; }
    const CSortCycle& GetSortCycle() const { return m_sortCycle; }

    // Makes a phrase from the input toolbar, shows it as row 0 and appends it to the document.
    void AddPhrase();
    // Rebuilds every row from the document: newest first, or in document order when bReverse.
    void FillList(bool bReverse);
    // Shows row nItem's phrase text anew in the backwards column.
    void UpdateBackwards(int nItem);

    // Restores the idle text of the status bar 1200 ms from now; a second start begins the wait anew.
    void StartStatusTimer();

    // The random numbers, 0 to 32767, that the effects draw; tests may put their own in place.
    using RandomGenerator = std::function<int()>;
    void SetRandomGenerator(RandomGenerator generator) { m_random = std::move(generator); }
    int Rand() { return m_random(); }

    // Whether the clock is feeding the time picker (Time Update).
    bool IsTimeUpdating() const { return m_bTimeUpdate; }
    void OnTimeUpdate();
    void OnUpdateTimeUpdate(CCmdUI& cmdUI) const;

    // CPhraseChangeListener: the rows let go of the phrases before the document destroys them.
    void OnPhrasesClearing() override;

    // The list's CheckChanged and RowDoubleClicked.
    void OnListItemChanged(int nItem, bool bQuestion);
    void OnListDblClick(int iItem);

    // --- Header sort cycle (TellamoView_Sort.cpp) ---
    // One step of the cycle for a click on the header of column nColumn (its own index, wherever
    // it has been dragged): rebuilds or sorts the rows and shows the step in the status bar.
    void SortByColumn(int nColumn);

    // --- Column layout (TellamoView_Columns.cpp) ---
    // Shows or hides the column, which keeps its place in the list.
    void OnViewColumn(int nColumn);
    void OnUpdateViewColumn(int nColumn, CCmdUI& cmdUI) const;

    // --- Row commands, effects, import and export ---
    // TellamoView_Edit.cpp, TellamoView_Effects.cpp and TellamoView_ImportExport.cpp; every selected
    // row is reached through the walk of SelectedRows.h.
    void OnPhraseAdd();
    void OnUpdatePhraseAdd(CCmdUI& cmdUI) const;
    // Removes the selected rows and their phrases from the document, which frees them.
    void OnPhraseDelete();
    // Enabled while at least one row is selected: Delete, the effects and Export.
    void OnUpdateHasSelection(CCmdUI& cmdUI) const;
    void OnSelectAll();
    void OnSelectNone();
    // The clipboard commands act on the phrase edit field wherever the focus is.
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnUpdateEditCopyCut(CCmdUI& cmdUI) const;
    void OnUpdateEditPaste(CCmdUI& cmdUI) const;

    // Scrambles the units of each selected phrase with 4n draws of Rand() for n units.
    void OnEffectsRandomize();
    // Each selected phrase backwards, by 16-bit units.
    void OnEffectsReverse();

    // Where Import and Export ask for files and report failures; not owned. Null (the default) uses
    // Qt's dialogs over the view's window.
    void SetUserDialogs(CUserDialogs* pDialogs) { m_pDialogs = pDialogs; }
    // Appends the records of each chosen file, in order, to the document; stops at the first file
    // that fails, keeping what was read. The rows are rebuilt in normal order whatever happened.
    void OnFileImport();
    // Writes the selected phrases, bottom row first, to a new phrase file.
    void OnFileExport();

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    // The text of column nSubItem of a row, derived from its phrase whenever it is shown.
    static QString RowText(int nSubItem, const CPhrase* pPhrase);
    void OnClockTick();
    void OnStatusTimer();

    void ShowSortMessage(int nIDS);

    void RegisterColumnCommands();
    // Gives every column the width the layout says.
    void ApplyColumnWidths();

    void RegisterEditCommands();
    void RegisterEffectCommands();
    // Applies change to the text of each selected row's phrase, in the walk's order, then shows the
    // rows anew and marks the document modified when a phrase changed.
    void ChangeSelectedPhrases(const std::function<void(QString&)>& change);
    void RegisterImportExportCommands();
    CUserDialogs& UserDialogs();

    CTellamoListCtrl m_wndList;
    CColumnLayout m_columns;
    CSortCycle m_sortCycle;
    CTellamoDoc* m_pDocument = nullptr;
    CPhraseEntry* m_pEntryBar = nullptr;
    CStatusBar* m_pStatusBar = nullptr;
    bool m_bTimeUpdate = true;
    QTimer m_clockTimer;
    QTimer m_statusTimer;
    RandomGenerator m_random;
    bool m_bClipboardHasText = false; // kept from the clipboard's change signal
    CQtUserDialogs m_qtDialogs;
    CUserDialogs* m_pDialogs = nullptr;
};

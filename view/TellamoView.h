#pragma once

#include "CmdTarget.h"
#include "ListCtrl.h"
#include "QtUserDialogs.h"
#include "TellamoDoc.h"
#include "TellamoListCtrl.h"

#include <QFont>
#include <QTimer>
#include <QWidget>

#include <functional>

class CEntryBarControls;
class CStatusBar;
class CUserDialogs;
class QLineEdit;

// The program's only view: the phrase list, filled from the document, with the clock that feeds the
// input toolbar's time picker and the timer that gives the status bar back its idle text. Its
// commands live in further files of this class, each registered in the constructor.
class CTellamoView : public QWidget, public CCmdTarget, public CListCtrlNotify, public CDocumentView
{
    Q_OBJECT

public:
    // Where the header sort cycle stands.
    enum SortState
    {
        SortNone = -1,
        SortAscending = 0,
        SortDescending = 1,
        SortNormal = 2,
        SortReverse = 3
    };

    explicit CTellamoView(QWidget* pParent = nullptr);
    ~CTellamoView() override;

    // Builds the list with its five columns, records the view in pDocument, keeps the frame's input
    // toolbar and status bar (not owned; either may be null), starts the clock and seeds the random
    // numbers. Returns 0, or -1 when the view cannot be created.
    int OnCreate(CTellamoDoc* pDocument, CEntryBarControls* pEntryBar, CStatusBar* pStatusBar);

    CTellamoDoc* GetDocument() const { return m_pDocument; }
    CTellamoListCtrl& GetListCtrl() { return m_wndList; }
    const CTellamoListCtrl& GetListCtrl() const { return m_wndList; }

    // Makes a phrase from the input toolbar, shows it as row 0 and appends it to the document.
    void AddPhrase();
    // Rebuilds every row from the document: newest first, or in document order when bReverse.
    void FillList(bool bReverse);
    // Shows row nItem's phrase text anew in the backwards column.
    void UpdateBackwards(int nItem);

    // Restores the idle text of the status bar 1200 ms from now; a second start begins the wait anew.
    void StartStatusTimer();
    void OnTimer(int nIDEvent);

    // The random numbers, 0 to 32767, that the effects draw; tests may put their own in place.
    using RandomGenerator = std::function<int()>;
    void SetRandomGenerator(RandomGenerator generator) { m_random = std::move(generator); }
    int Rand() { return m_random(); }

    void OnTimeUpdate();
    void OnUpdateTimeUpdate(CCmdUI& cmdUI) const;

    // CDocumentView
    void DeleteAllRows() override;

    // CListCtrlNotify
    void OnListItemChanged(const NMLISTVIEW& nm) override;
    void OnListClick(const QPoint& ptAction) override;
    void OnListDblClick(int iItem) override;

    // --- Header sort cycle (TellamoView_Sort.cpp) ---
    // One step of the cycle for a click on the header of column nColumn (its own index, wherever
    // it has been dragged): rebuilds or sorts the rows and shows the step in the status bar.
    void SortByColumn(int nColumn);
    // The rows' comparisons for CListCtrl::SortItemsEx: row indexes as the sort began, and the list
    // itself as the extra value; each row's phrase is read through its item data.
    static int CompareQuestionAsc(LPARAM nItem1, LPARAM nItem2, LPARAM lParamSort);
    static int CompareQuestionDesc(LPARAM nItem1, LPARAM nItem2, LPARAM lParamSort);
    static int CompareTimeAsc(LPARAM nItem1, LPARAM nItem2, LPARAM lParamSort);
    static int CompareTimeDesc(LPARAM nItem1, LPARAM nItem2, LPARAM lParamSort);
    static int CompareDateAsc(LPARAM nItem1, LPARAM nItem2, LPARAM lParamSort);
    static int CompareDateDesc(LPARAM nItem1, LPARAM nItem2, LPARAM lParamSort);
    static int ComparePhraseAsc(LPARAM nItem1, LPARAM nItem2, LPARAM lParamSort);
    static int ComparePhraseDesc(LPARAM nItem1, LPARAM nItem2, LPARAM lParamSort);
    static int CompareBackwardsAsc(LPARAM nItem1, LPARAM nItem2, LPARAM lParamSort);
    static int CompareBackwardsDesc(LPARAM nItem1, LPARAM nItem2, LPARAM lParamSort);

private:
    void ShowSortMessage(int nIDS);
    // Sorts the rows with the Ascending or Descending comparison of m_nSortColumn.
    void SortRows(bool bAscending);

public:
    // --- Column layout (TellamoView_Columns.cpp) ---
    // Gives all five columns their widths: 21 or 0 for "?", the remembered width or 0 for the others.
    void ApplyColumnWidths();
    // The visible flag and the remembered width that belong to a column's index; null for indexes
    // beyond the five, and the width also for column 0, whose width is fixed.
    bool* ColumnShownFlag(int nColumn);
    int* RememberedColumnWidth(int nColumn);

    void OnViewQuestionColumn();
    void OnViewTimeColumn();
    void OnViewDateColumn();
    void OnViewPhraseColumn();
    void OnViewBackwardsColumn();
    void OnUpdateViewQuestionColumn(CCmdUI& cmdUI) const;
    void OnUpdateViewTimeColumn(CCmdUI& cmdUI) const;
    void OnUpdateViewDateColumn(CCmdUI& cmdUI) const;
    void OnUpdateViewPhraseColumn(CCmdUI& cmdUI) const;
    void OnUpdateViewBackwardsColumn(CCmdUI& cmdUI) const;

private:
    void RegisterColumnCommands();
    void ToggleColumn(bool& bShow);
    // --- end of column layout ---

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void OnSize();

public:
    CTellamoListCtrl m_wndList;
    QFont m_font;
    bool m_bTimeUpdate = true;
    bool m_bShowTime = true;
    bool m_bShowDate = true;
    bool m_bShowPhrase = true;
    bool m_bShowBackwards = false;
    bool m_bShowQuestion = true;
    int m_nTimeWidth = 100;
    int m_nDateWidth = 175;
    int m_nPhraseWidth = 400;
    int m_nBackwardsWidth = 400;
    int m_nSortState = SortNone;
    int m_nSortColumn = 0;
    CEntryBarControls* m_pEntryBar = nullptr;
    CStatusBar* m_pStatusBar = nullptr;

private:
    // The text of column nSubItem of a row, derived from its phrase whenever it is shown.
    QString RowText(int nSubItem, LPARAM lParam) const;

    CTellamoDoc* m_pDocument = nullptr;
    QTimer m_clockTimer;
    QTimer m_statusTimer;
    RandomGenerator m_random;

    // ---- Row commands, effects, import and export --------------------------------------------
    // Defined in TellamoView_Edit.cpp, TellamoView_Effects.cpp and TellamoView_ImportExport.cpp;
    // every selected row is reached through the walk of SelectedRows.h.
public:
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
    void OnEffectsShuffle();

    // Where Import and Export ask for files and report failures; not owned. Null (the default) uses
    // Qt's dialogs over the view's window.
    void SetUserDialogs(CUserDialogs* pDialogs) { m_pDialogs = pDialogs; }
    // Appends the records of each chosen file, in order, to the document; stops at the first file
    // that fails, keeping what was read. The rows are rebuilt in normal order whatever happened.
    void OnFileImport();
    void OnUpdateFileImport(CCmdUI& cmdUI) const;
    // Writes the selected phrases, bottom row first, to a new phrase file.
    void OnFileExport();

private:
    void RegisterEditCommands();
    void RegisterEffectCommands();
    // Applies change to the text of each selected row's phrase, in the walk's order, then shows the
    // rows anew and marks the document modified when a phrase changed.
    void ChangeSelectedPhrases(const std::function<void(QString&)>& change);
    void RegisterImportExportCommands();
    void UpdateDialogControls();
    QLineEdit* GetEditCtrl() const;
    CUserDialogs& UserDialogs();

    bool m_bClipboardHasText = false; // kept from the clipboard's change signal
    CQtUserDialogs m_qtDialogs;
    CUserDialogs* m_pDialogs = nullptr;
};

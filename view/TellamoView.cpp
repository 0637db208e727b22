#include "TellamoView.h"

#include "DialogFont.h"
#include "EntryBarControls.h"
#include "PhraseTexts.h"
#include "Resource.h"
#include "StatusBar.h"
#include "StringTable.h"

#include <QDateTimeEdit>
#include <QLineEdit>

#include <ctime>
#include <memory>
#include <random>

namespace {

constexpr std::size_t nFetchAhead = 32;

// A picker's value as a date-time value: its calendar fields, or invalid when it holds none.
void ReadPicker(const QDateTimeEdit* pPicker, COleDateTime& value)
{
    const QDateTime dateTime = pPicker ? pPicker->dateTime() : QDateTime();
    if (!dateTime.isValid()) {
        value.SetStatus(COleDateTime::invalid);
        return;
    }
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    value.SetDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

CTellamoView::RandomGenerator ClockSeededGenerator()
{
    auto pEngine = std::make_shared<std::mt19937>(static_cast<std::mt19937::result_type>(std::time(nullptr)));
    return [pEngine] { return static_cast<int>((*pEngine)() & 0x7FFF); };
}

} // namespace

CTellamoView::CTellamoView(QWidget* pParent) : QWidget(pParent), m_wndList(this)
{
    m_clockTimer.setInterval(250);
    connect(&m_clockTimer, &QTimer::timeout, this, [this] { OnTimer(ID_TIMER_CLOCK); });
    m_statusTimer.setInterval(1200);
    connect(&m_statusTimer, &QTimer::timeout, this, [this] { OnTimer(ID_TIMER_STATUS); });

    OnCommand(ID_EFFECTS_TIMEUPDATE, [this] { OnTimeUpdate(); });
    OnUpdateCommandUI(ID_EFFECTS_TIMEUPDATE, [this](CCmdUI& cmdUI) { OnUpdateTimeUpdate(cmdUI); });
    RegisterColumnCommands();
    RegisterEditCommands();
    RegisterEffectCommands();
    RegisterImportExportCommands();
}

CTellamoView::~CTellamoView()
{
    if (m_pDocument && m_pDocument->m_pView == this)
        m_pDocument->m_pView = nullptr;
}

int CTellamoView::OnCreate(CTellamoDoc* pDocument, CEntryBarControls* pEntryBar, CStatusBar* pStatusBar)
{
    if (!pDocument)
        return -1;

    m_wndList.SetNotify(this);
    m_wndList.SetTextCallback(
        [this](int /*nItem*/, int nSubItem, LPARAM lParam) { return RowText(nSubItem, lParam); });
    m_wndList.m_pOwnerView = this;

    m_font = DialogFont();
    m_wndList.setFont(m_font);

    m_nTimeWidth = 100;
    m_nDateWidth = 175;
    m_nPhraseWidth = 400;
    m_nBackwardsWidth = 400;

    m_wndList.InsertColumn(0, LoadString(IDS_COLUMN_QUESTION), 21);
    m_wndList.InsertColumn(1, LoadString(IDS_COLUMN_TIME), m_nTimeWidth);
    m_wndList.InsertColumn(2, LoadString(IDS_COLUMN_DATE), m_nDateWidth);
    m_wndList.InsertColumn(3, LoadString(IDS_COLUMN_PHRASE), m_nPhraseWidth);
    m_wndList.InsertColumn(4, LoadString(IDS_COLUMN_BACKWARDS), 0);

    m_bShowTime = true;
    m_bShowDate = true;
    m_bShowPhrase = true;
    m_bShowBackwards = false;
    m_bShowQuestion = true;
    m_nSortState = SortNone;
    m_nSortColumn = 0;

    m_pDocument = pDocument;
    m_pDocument->m_pView = this;

    m_pEntryBar = pEntryBar;
    m_pStatusBar = pStatusBar;

    m_clockTimer.start();
    m_bTimeUpdate = true;

    m_random = ClockSeededGenerator();

    OnSize();
    return 0;
}

QString CTellamoView::RowText(int nSubItem, LPARAM lParam) const
{
    if (!lParam)
        return {};
    const CPhrase& phrase = *reinterpret_cast<const CPhrase*>(lParam);
    switch (nSubItem) {
    case 1:
        return TimeText(phrase.m_time);
    case 2:
        return DateText(phrase.m_date);
    case 3:
        return ListText(phrase.m_strPhrase);
    case 4:
        return ReversedUnits(ListText(phrase.m_strPhrase));
    default:
        return {};
    }
}

void CTellamoView::AddPhrase()
{
    if (!m_pDocument)
        return;
    QLineEdit* const pEdit = m_pEntryBar ? m_pEntryBar->GetEditCtrl() : nullptr;
    const QString strText = pEdit ? pEdit->text() : QString();

    const int nItem = m_wndList.InsertItem(0);
    if (nItem < 0)
        return;

    auto pPhrase = std::make_unique<CPhrase>();
    pPhrase->m_strPhrase = strText;
    ReadPicker(m_pEntryBar ? m_pEntryBar->GetDateCtrl() : nullptr, pPhrase->m_date);
    ReadPicker(m_pEntryBar ? m_pEntryBar->GetTimeCtrl() : nullptr, pPhrase->m_time);

    m_wndList.SetItemData(nItem, reinterpret_cast<LPARAM>(pPhrase.get()));
    m_wndList.SetCheck(nItem, false);
    m_wndList.RedrawItems(nItem, nItem);
    UpdateBackwards(nItem);

    // The whole text selected, caret at its end, so the next keystroke replaces it.
    if (pEdit)
        pEdit->selectAll();

    m_wndList.EnsureVisible(0, false);

    m_pDocument->m_phrases.push_back(std::move(pPhrase));
    m_pDocument->PhrasesAppended(m_pDocument->m_phrases.size() - 1);
}

void CTellamoView::FillList(bool bReverse)
{
    // One model reset for the whole rebuild instead of a change per row.
    m_wndList.SetRedraw(false);
    m_wndList.DeleteAllItems();
    if (m_pDocument) {
        const CPhraseList& phrases = m_pDocument->m_phrases;
        m_wndList.SetItemCount(int(phrases.size()));
        for (std::size_t i = 0; i < phrases.size(); ++i) {
            const std::unique_ptr<CPhrase>& pPhrase = phrases[i];
            // Phrases lie all over the heap: their check flags are fetched a few rows ahead.
            if (i + nFetchAhead < phrases.size())
                __builtin_prefetch(&phrases[i + nFetchAhead]->m_bQuestion);
            const int nItem = m_wndList.InsertItem(bReverse ? m_wndList.GetItemCount() : 0);
            if (nItem < 0)
                continue;
            // Linked before the box is set, so the item-changed handler finds the phrase.
            m_wndList.SetItemData(nItem, reinterpret_cast<LPARAM>(pPhrase.get()));
            m_wndList.SetCheck(nItem, pPhrase->m_bQuestion);
            UpdateBackwards(nItem);
        }
    }
    m_wndList.SetRedraw(true);
    m_wndList.EnsureVisible(0, false);
}

void CTellamoView::UpdateBackwards(int nItem)
{
    // The backwards text is derived from the phrase text whenever the row is shown.
    m_wndList.RedrawItems(nItem, nItem);
}

void CTellamoView::DeleteAllRows()
{
    m_wndList.DeleteAllItems();
}

void CTellamoView::OnListItemChanged(const NMLISTVIEW& nm)
{
    const LPARAM lParam = m_wndList.GetItemData(nm.iItem);
    if (!lParam)
        return;
    CPhrase& phrase = *reinterpret_cast<CPhrase*>(lParam);
    bool bQuestion = false;
    if (nm.uNewState & LVIS_CHECKED)
        bQuestion = true;
    else if (nm.uNewState & LVIS_UNCHECKED)
        bQuestion = false;
    else
        return;
    if (phrase.m_bQuestion == bQuestion)
        return;
    phrase.m_bQuestion = bQuestion;
    // A check mark is saved with the phrase, so losing it unasked would lose data.
    if (m_pDocument) {
        const std::size_t nAt = m_pDocument->IndexOf(&phrase);
        m_pDocument->PhrasesChanged(nAt < m_pDocument->m_phrases.size() ? std::vector{nAt}
                                                                        : std::vector<std::size_t>{});
    }
}

void CTellamoView::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    OnSize();
}

void CTellamoView::OnSize()
{
    m_wndList.setGeometry(rect());
}

void CTellamoView::StartStatusTimer()
{
    m_statusTimer.start();
}

void CTellamoView::OnTimer(int nIDEvent)
{
    switch (nIDEvent) {
    case ID_TIMER_CLOCK:
        if (QDateTimeEdit* const pTime = m_pEntryBar ? m_pEntryBar->GetTimeCtrl() : nullptr) {
            const QDateTime now = QDateTime::currentDateTime();
            const QTime time = now.time();
            pTime->setDateTime(QDateTime(now.date(), QTime(time.hour(), time.minute(), time.second())));
        }
        break;
    case ID_TIMER_STATUS:
        if (m_pStatusBar)
            m_pStatusBar->SetPaneText(0, LoadString(AFX_IDS_IDLEMESSAGE));
        m_statusTimer.stop();
        break;
    default:
        break;
    }
}

void CTellamoView::OnTimeUpdate()
{
    const bool bWasOn = m_bTimeUpdate;
    m_bTimeUpdate = !bWasOn;
    if (bWasOn)
        m_clockTimer.stop();
    else
        m_clockTimer.start();
}

void CTellamoView::OnUpdateTimeUpdate(CCmdUI& cmdUI) const
{
    cmdUI.SetCheck(m_bTimeUpdate ? 1 : 0);
}

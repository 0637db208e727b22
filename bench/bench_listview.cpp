// The phrase list with a million phrases: filling, memory per row, adding at the top and sorting,
// each beside a baseline measured in the same run.

#include "Archive.h"
#include "EntryBarControls.h"
#include "PhraseFile.h"
#include "StatusBar.h"
#include "TellamoDoc.h"
#include "TellamoView.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int nPhrases = 1'000'000;

class CBenchEntryBar : public QWidget, public CEntryBarControls
{
public:
    CBenchEntryBar()
    {
        auto* pLayout = new QVBoxLayout(this);
        pLayout->addWidget(&m_wndDate);
        pLayout->addWidget(&m_wndTime);
        pLayout->addWidget(&m_wndEdit);
        m_wndEdit.setText(QStringLiteral("a freshly typed phrase"));
    }
    QDateTimeEdit* GetDateCtrl() const override { return &m_wndDate; }
    QDateTimeEdit* GetTimeCtrl() const override { return &m_wndTime; }
    QLineEdit* GetEditCtrl() const override { return &m_wndEdit; }

private:
    mutable QDateTimeEdit m_wndDate{QDate(2026, 12, 14)};
    mutable QDateTimeEdit m_wndTime{QTime(9, 41, 0)};
    mutable QLineEdit m_wndEdit;
};

// A host like the frame: the view over the bar and a status bar.
struct CHost
{
    CHost()
    {
        auto* pLayout = new QVBoxLayout(&m_window);
        pLayout->addWidget(&m_bar);
        pLayout->addWidget(&m_view, 1);
        pLayout->addWidget(&m_status);
        m_status.SetIndicators({QStringLiteral("Ready")});
        m_view.OnCreate(&m_doc, &m_bar, &m_status);
        m_view.OnTimeUpdate(); // the clock would only add noise
        m_window.resize(1000, 700);
        m_window.show();
        QApplication::processEvents();
    }
    QWidget m_window;
    CBenchEntryBar m_bar;
    CTellamoView m_view;
    CStatusBar m_status;
    CTellamoDoc m_doc;
};

double Seconds(QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

long ResidentBytes()
{
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4096 : 0;
}

void Print(const char* pszWhat, double value, const char* pszBaseline, double baseline, const char* pszUnit,
           const char* pszTarget)
{
    std::printf("%-44s %12.3f %s   baseline %-40s %12.3f %s   ratio %.3f   (target %s)\n", pszWhat, value,
                pszUnit, pszBaseline, baseline, pszUnit, baseline != 0 ? value / baseline : 0.0, pszTarget);
}

// A generator of our own: phrases of 1 to 60 letters and spaces, dates over thirty years, times
// of day in whole seconds, one in ten checked.
void MakePhrases(CPhraseList& phrases, int nCount)
{
    std::mt19937 engine(20261214);
    std::uniform_int_distribution<int> length(1, 60);
    std::uniform_int_distribution<int> letter(0, 52);
    std::uniform_int_distribution<int> day(36000, 47000);
    std::uniform_int_distribution<int> second(0, 86399);
    std::uniform_int_distribution<int> tenth(0, 9);
    for (int i = 0; i < nCount; ++i) {
        auto pPhrase = std::make_unique<CPhrase>();
        const int n = length(engine);
        QString strText(n, Qt::Uninitialized);
        for (int c = 0; c < n; ++c) {
            const int k = letter(engine);
            strText[c] = k == 52 ? QChar(u' ') : QChar(k < 26 ? u'a' + k : u'A' + k - 26);
        }
        pPhrase->m_strPhrase = strText;
        pPhrase->m_date = COleDateTime(day(engine), COleDateTime::valid);
        pPhrase->m_time = COleDateTime(day(engine) + second(engine) / 86400.0, COleDateTime::valid);
        pPhrase->m_bQuestion = tenth(engine) == 0;
        phrases.push_back(std::move(pPhrase));
    }
}

// wcsncmp over at most 255 units, the end of a text reading as its terminating zero.
int ComparePhrases(const CPhrase& p1, const CPhrase& p2)
{
    const QChar* const s1 = p1.m_strPhrase.constData();
    const QChar* const s2 = p2.m_strPhrase.constData();
    const qsizetype n1 = p1.m_strPhrase.size();
    const qsizetype n2 = p2.m_strPhrase.size();
    for (qsizetype i = 0; i < 255; ++i) {
        const unsigned c1 = i < n1 ? s1[i].unicode() : 0u;
        const unsigned c2 = i < n2 ? s2[i].unicode() : 0u;
        if (c1 != c2)
            return int(c1) - int(c2);
        if (c1 == 0)
            return 0;
    }
    return 0;
}

int CompareRows(LPARAM i1, LPARAM i2, LPARAM lParamSort)
{
    const auto* pList = reinterpret_cast<const CListCtrl*>(lParamSort);
    return ComparePhrases(*reinterpret_cast<const CPhrase*>(pList->GetItemData(int(i1))),
                          *reinterpret_cast<const CPhrase*>(pList->GetItemData(int(i2))));
}

// Time per AddPhrase over nAdds adds, optionally letting the list lay out and paint after each.
double TimePerAdd(CHost& host, int nAdds, bool bPaint)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < nAdds; ++i) {
        host.m_view.AddPhrase();
        if (bPaint) {
            QApplication::sendPostedEvents();
            host.m_view.GetListCtrl().viewport()->repaint();
        }
    }
    return Seconds(timer) / nAdds;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("million.tlq"));
    {
        CTellamoDoc doc;
        MakePhrases(doc.m_phrases, nPhrases);
        const CFileResult result = WritePhraseFile(strPath, [&](CArchive& ar) { doc.Serialize(ar); });
        if (!result.IsOk()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(strPath));
            return 1;
        }
    }
    std::printf("%d phrases, %lld bytes of phrase file (generated by this benchmark)\n", nPhrases,
                static_cast<long long>(QFile(strPath).size()));

    CHost host;
    CListCtrl& list = host.m_view.GetListCtrl();

    QElapsedTimer timer;
    timer.start();
    const CFileResult read = ReadPhraseFile(strPath, [&](CArchive& ar) { host.m_doc.Serialize(ar); });
    const double dRead = Seconds(timer);
    if (!read.IsOk() || int(host.m_doc.m_phrases.size()) != nPhrases) {
        std::fprintf(stderr, "cannot read %s back\n", qPrintable(strPath));
        return 1;
    }

    const long nBefore = ResidentBytes();
    timer.start();
    host.m_view.FillList(false);
    const double dFill = Seconds(timer);
    timer.start();
    QApplication::sendPostedEvents();
    list.viewport()->repaint();
    const double dFirstPaint = Seconds(timer);
    const long nAfter = ResidentBytes();
    if (list.GetItemCount() != nPhrases) {
        std::fprintf(stderr, "the list holds %d rows\n", list.GetItemCount());
        return 1;
    }

    std::printf("\n");
    Print("FillList(FALSE), 1,000,000 rows", dFill * 1e3, "reading the file", dRead * 1e3, "ms", "<= 0.25");
    Print("FillList(FALSE) + first layout and paint", (dFill + dFirstPaint) * 1e3, "reading the file",
          dRead * 1e3, "ms", "<= 0.25");
    const double dPerRow = double(nAfter - nBefore) / nPhrases;
    std::printf("%-44s %12.2f bytes per row (RSS %+.1f MB after malloc_trim)   target <= 24\n",
                "memory added by the rows", dPerRow, double(nAfter - nBefore) / 1e6);

    // Adding at the top: a second document of 1,000 phrases against the million.
    constexpr int nAdds = 2000;
    {
        CHost small;
        MakePhrases(small.m_doc.m_phrases, 1000);
        small.m_view.FillList(false);
        QApplication::processEvents();
        const double dSmall = TimePerAdd(small, nAdds, false);
        const double dLarge = TimePerAdd(host, nAdds, false);
        Print("AddPhrase at 1,000,000 rows", dLarge * 1e6, "AddPhrase at 1,000 rows", dSmall * 1e6, "us",
              "<= 2");
        const double dSmallPaint = TimePerAdd(small, nAdds, true);
        const double dLargePaint = TimePerAdd(host, nAdds, true);
        Print("AddPhrase + layout + paint at 1,000,000", dLargePaint * 1e6, "the same at 1,000 rows",
              dSmallPaint * 1e6, "us", "<= 2");
    }

    // Sorting: the rows against std::stable_sort over the same phrases in the same order.
    host.m_view.FillList(false);
    QApplication::processEvents();
    for (int nRound = 0; nRound < 2; ++nRound) {
        std::vector<const CPhrase*> phrases(std::size_t(list.GetItemCount()));
        for (int i = 0; i < list.GetItemCount(); ++i)
            phrases[std::size_t(i)] = reinterpret_cast<const CPhrase*>(list.GetItemData(i));
        timer.start();
        std::stable_sort(phrases.begin(), phrases.end(),
                         [](const CPhrase* p1, const CPhrase* p2) { return ComparePhrases(*p1, *p2) < 0; });
        const double dBaseline = Seconds(timer);

        timer.start();
        list.SortItemsEx(CompareRows, reinterpret_cast<LPARAM>(&list));
        const double dSort = Seconds(timer);
        bool bSame = true;
        for (int i = 0; i < list.GetItemCount(); ++i)
            bSame = bSame && reinterpret_cast<const CPhrase*>(list.GetItemData(i)) == phrases[std::size_t(i)];
        Print(nRound == 0 ? "SortItemsEx, text comparison" : "SortItemsEx, text comparison, again",
              dSort * 1e3, "std::stable_sort of the pointers", dBaseline * 1e3, "ms", "<= 1.2");
        if (!bSame)
            std::printf("  the two sorts disagree!\n");
        host.m_view.FillList(false);
    }
    host.m_doc.OnNewDocument();
    return 0;
}

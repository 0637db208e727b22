// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListCtrl.h"
#include "StableSort.h"

#include <QTest>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace {

struct CItem
{
    int nKey;
    int nPosition; // where it stood before the sort
    bool operator==(const CItem&) const = default;
};

std::vector<CItem> MakeItems(int nCount, int nKeys, const QString& strPattern)
{
    std::mt19937 engine(42);
    std::vector<CItem> items;
    for (int i = 0; i < nCount; ++i) {
        int nKey = int(engine() % unsigned(nKeys));
        if (strPattern == QLatin1String("ascending"))
            nKey = int(qint64(i) * nKeys / std::max(1, nCount));
        else if (strPattern == QLatin1String("descending"))
            nKey = int(qint64(nCount - i) * nKeys / std::max(1, nCount));
        items.push_back({nKey, i});
    }
    return items;
}

bool IsPermutationOfPositions(const std::vector<CItem>& items)
{
    std::vector<int> positions;
    for (const CItem& item : items)
        positions.push_back(item.nPosition);
    std::sort(positions.begin(), positions.end());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (positions[i] != int(i))
            return false;
    }
    return true;
}

// A comparison that deletes a row of the list being sorted, after a number of calls.
struct CSortProbe
{
    CListCtrl* pList = nullptr;
    int nDeleteAfter = -1;

    int CompareByKey(int nItem1, int nItem2)
    {
        if (nDeleteAfter >= 0 && nDeleteAfter-- == 0)
            pList->DeleteItem(0);
        const quintptr d1 = quintptr(pList->GetItemKey(nItem1));
        const quintptr d2 = quintptr(pList->GetItemKey(nItem2));
        return d1 % 7 < d2 % 7 ? -1 : d1 % 7 > d2 % 7 ? 1 : 0;
    }
};

} // namespace

class TestStableSort : public QObject
{
    Q_OBJECT

private slots:
    void sortsLikeStdStableSort_data();
    void sortsLikeStdStableSort();
    void inconsistentComparisonsKeepEveryItem_data();
    void inconsistentComparisonsKeepEveryItem();
    void listSortSurvivesRowsDeletedByTheComparison();
};

void TestStableSort::sortsLikeStdStableSort_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("keys");
    QTest::addColumn<QString>("pattern");

    for (const int nCount : {0, 1, 2, 3, 16, 17, 33, 100, 4099, 100003}) {
        for (const int nKeys : {2, 10, 1000000}) {
            for (const char* pszPattern : {"random", "ascending", "descending"}) {
                QTest::addRow("%d items, %d keys, %s", nCount, nKeys, pszPattern)
                    << nCount << nKeys << QString::fromLatin1(pszPattern);
            }
        }
    }
}

void TestStableSort::sortsLikeStdStableSort()
{
    QFETCH(int, count);
    QFETCH(int, keys);
    QFETCH(QString, pattern);

    std::vector<CItem> items = MakeItems(count, keys, pattern);
    std::vector<CItem> expected = items;
    const auto less = [](const CItem& a, const CItem& b) { return a.nKey < b.nKey; };
    std::stable_sort(expected.begin(), expected.end(), less);
    SafeStableSort(items, less);
    QVERIFY(items == expected);
}

void TestStableSort::inconsistentComparisonsKeepEveryItem_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("random answers") << 0;
    QTest::newRow("always less") << 1;
    QTest::newRow("never less") << 2;
    QTest::newRow("less both ways when unequal") << 3;
    QTest::newRow("answers that change") << 4;
}

void TestStableSort::inconsistentComparisonsKeepEveryItem()
{
    QFETCH(int, kind);

    for (const int nCount : {5, 17, 1000, 100003}) {
        std::vector<CItem> items = MakeItems(nCount, 3, QStringLiteral("random"));
        std::mt19937 engine(7);
        int nCalls = 0;
        SafeStableSort(items, [&](const CItem& a, const CItem& b) {
            ++nCalls;
            switch (kind) {
            case 0:
                return bool(engine() & 1);
            case 1:
                return true;
            case 2:
                return false;
            case 3:
                return a.nKey != b.nKey;
            default:
                return (nCalls / 100) % 2 == 0 ? a.nKey < b.nKey : a.nKey > b.nKey;
            }
        });
        QVERIFY2(IsPermutationOfPositions(items), qPrintable(QString::number(nCount)));
    }
}

void TestStableSort::listSortSurvivesRowsDeletedByTheComparison()
{
    CListCtrl list;
    CSortProbe probe;
    probe.pList = &list;
    probe.nDeleteAfter = 50;
    for (int i = 0; i < 200; ++i) {
        list.InsertItem(i);
        list.SetItemKey(i, CListCtrl::ItemKey(1000 + i));
    }
    // The order cannot apply to rows that changed under it: the rows stay as they are now.
    QVERIFY(!list.SortItems([&probe](int nItem1, int nItem2) { return probe.CompareByKey(nItem1, nItem2); }));
    QCOMPARE(list.GetItemCount(), 199);
    for (int i = 0; i < list.GetItemCount(); ++i)
        QCOMPARE(list.GetItemKey(i), CListCtrl::ItemKey(1001 + i));
}

QTEST_MAIN(TestStableSort)
#include "tst_stablesort.moc"

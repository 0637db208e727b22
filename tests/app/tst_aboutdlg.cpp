// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

class TestAboutDlg : public QObject
{
    Q_OBJECT

private slots:
    void showsIconNameAndOk();
};

void TestAboutDlg::showsIconNameAndOk()
{
    CAboutDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("About Tellamo"));

    const auto labels = dialog.findChildren<QLabel*>();
    QCOMPARE(labels.size(), 3);
    const QLabel* pIcon = nullptr;
    const QLabel* pText = nullptr;
    const QLabel* pLicence = nullptr;
    for (const QLabel* pLabel : labels) {
        if (!pLabel->pixmap().isNull())
            pIcon = pLabel;
        else if (pLabel->text().startsWith(QLatin1String("Tellamo")))
            pText = pLabel;
        else
            pLicence = pLabel;
    }
    QVERIFY(pIcon && pText && pLicence);
    QVERIFY(!pIcon->pixmap().isNull());
    QVERIFY(pIcon->pixmap().width() >= 24);
    QCOMPARE(pText->text(), QStringLiteral("Tellamo, Version 1.1"));
    QVERIFY2(pText->width() >= pText->sizeHint().width(), "the version text is cut");
    // Icon beside the text, left of it, both in the upper part as the template has them.
    QVERIFY(pIcon->geometry().right() < pText->geometry().left());
    QVERIFY(pText->geometry().bottom() < dialog.height() / 2);
    QCOMPARE(pLicence->text(), QStringLiteral("Free software under the GNU GPL, version 3 or later"));
    QVERIFY2(pLicence->width() >= pLicence->sizeHint().width(), "the licence text is cut");
    QVERIFY(pLicence->geometry().top() > pText->geometry().bottom());
    QVERIFY(dialog.rect().contains(pLicence->geometry()));

    auto* pOk = dialog.findChild<QPushButton*>();
    QVERIFY(pOk != nullptr);
    QCOMPARE(pOk->text(), QStringLiteral("OK"));
    QVERIFY(pOk->isDefault());
    QVERIFY(dialog.rect().contains(pOk->geometry()));
    QVERIFY(pOk->geometry().left() > dialog.width() / 2);
    QVERIFY(pOk->geometry().top() > dialog.height() / 2);

    QTest::mouseClick(pOk, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestAboutDlg)
#include "tst_aboutdlg.moc"

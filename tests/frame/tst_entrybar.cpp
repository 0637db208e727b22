// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainFrame.h"
#include "TellamoDoc.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

#include <memory>

namespace {

// Key events for the Return key as X11 delivers them: a held key repeats press and release pairs
// marked auto-repeat, then comes up for real.
enum EStroke
{
    Press,
    Release,
    RepeatPress,
    RepeatRelease
};

void Send(QWidget& widget, EStroke stroke, Qt::Key key)
{
    const bool bPress = stroke == Press || stroke == RepeatPress;
    const bool bRepeat = stroke == RepeatPress || stroke == RepeatRelease;
    QKeyEvent event(bPress ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, QStringLiteral("\r"),
                    bRepeat);
    QApplication::sendEvent(&widget, &event);
}

} // namespace

class TestEntryBar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void returnAddsOnePhrasePerPress_data();
    void returnAddsOnePhrasePerPress();
    void controlsSitAtTheirPlaces_data();
    void controlsSitAtTheirPlaces();
    void textIsTakenAsFarAsItFits();
    void editFieldLeavesAcceleratorsToTheFrame_data();
    void editFieldLeavesAcceleratorsToTheFrame();

private:
    void ShowFrame(int nWidth);

    std::unique_ptr<CTellamoDoc> m_pDoc;
    std::unique_ptr<CMainFrame> m_pFrame;
};

void TestEntryBar::init()
{
    m_pDoc = std::make_unique<CTellamoDoc>();
    m_pFrame = std::make_unique<CMainFrame>();
    QVERIFY(m_pFrame->LoadFrame(m_pDoc.get()));
}

void TestEntryBar::cleanup()
{
    m_pFrame.reset();
    m_pDoc.reset();
}

void TestEntryBar::ShowFrame(int nWidth)
{
    m_pFrame->resize(nWidth, 400);
    m_pFrame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pFrame.get()));
}

void TestEntryBar::returnAddsOnePhrasePerPress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("strokes");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("phrases");

    const QList<int> click{Press, Release};
    QTest::newRow("typed text") << "abc" << click << int(Qt::Key_Return) << 1;
    QTest::newRow("keypad Enter") << "abc" << click << int(Qt::Key_Enter) << 1;
    QTest::newRow("empty field") << "" << click << int(Qt::Key_Return) << 0;
    QTest::newRow("held key") << "abc" << QList<int>{Press,         RepeatRelease, RepeatPress,
                                                     RepeatRelease, RepeatPress,   Release}
                              << int(Qt::Key_Return) << 1;
    QTest::newRow("nothing until the key comes up")
        << "abc" << QList<int>{Press, RepeatRelease, RepeatPress} << int(Qt::Key_Return) << 0;
    QTest::newRow("two presses") << "abc" << (click + click) << int(Qt::Key_Return) << 2;
    QTest::newRow("release of a press made elsewhere")
        << "abc" << QList<int>{Release} << int(Qt::Key_Return) << 0;
    QTest::newRow("another key") << "abc" << click << int(Qt::Key_Space) << 0;
}

void TestEntryBar::returnAddsOnePhrasePerPress()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, strokes);
    QFETCH(int, key);
    QFETCH(int, phrases);

    ShowFrame(800);
    CTellamoEdit& edit = m_pFrame->GetEntryBar().GetEdit();
    edit.setFocus();
    QTest::keyClicks(&edit, text);
    for (const int nStroke : strokes)
        Send(edit, EStroke(nStroke), Qt::Key(key));

    QCOMPARE(int(m_pDoc->GetCount()), phrases);
    for (const CPhrase& phrase : m_pDoc->GetPhrases())
        QCOMPARE(phrase.m_strPhrase, text);
    QCOMPARE(m_pFrame->GetActiveView()->GetListCtrl().GetItemCount(), phrases);
}

void TestEntryBar::controlsSitAtTheirPlaces_data()
{
    QTest::addColumn<int>("frameWidth");

    QTest::newRow("wide frame") << 900;
    QTest::newRow("narrow frame") << 240;
}

void TestEntryBar::controlsSitAtTheirPlaces()
{
    QFETCH(int, frameWidth);

    ShowFrame(frameWidth);
    CEntryBar& bar = m_pFrame->GetEntryBar();
    QTRY_COMPARE(bar.width(), m_pFrame->width());
    const int nClientWidth = bar.GetClient().width();
    QVERIFY2(nClientWidth > bar.width() - 30, "the client area spans the bar but for its gripper");

    QCOMPARE(bar.GetDateCtrl()->geometry(), QRect(5, 0, 103, 22));
    QCOMPARE(bar.GetTimeCtrl()->geometry(), QRect(104, 0, 104, 22));
    QCOMPARE(bar.GetEdit().geometry(), QRect(215, 2, std::max(0, nClientWidth - 220), 17));
    QCOMPARE(bar.GetButton().x(), 0);
    QVERIFY(bar.GetButton().height() <= bar.GetClient().height());

    // The bar follows the frame's width, and the edit field with it.
    m_pFrame->resize(frameWidth + 100, 400);
    QTRY_COMPARE(bar.GetClient().width(), nClientWidth + 100);
    QCOMPARE(bar.GetEdit().width(), std::max(0, nClientWidth + 100 - 220));
}

void TestEntryBar::textIsTakenAsFarAsItFits()
{
    ShowFrame(500);
    CTellamoEdit& edit = m_pFrame->GetEntryBar().GetEdit();
    edit.setFocus();

    // Typing stops at the visible width.
    QTest::keyClicks(&edit, QString(200, QLatin1Char('m')));
    const QString strTyped = edit.text();
    QVERIFY(strTyped.size() > 5);
    QVERIFY(strTyped.size() < 200);
    QVERIFY(edit.FitsWidth(strTyped));
    QVERIFY(!edit.FitsWidth(strTyped + QLatin1Char('m')));

    // A paste into the middle keeps what fits and the text after the caret.
    edit.setText(QStringLiteral("[]"));
    edit.setCursorPosition(1);
    QGuiApplication::clipboard()->setText(QString(200, QLatin1Char('w')));
    edit.paste();
    const QString strPasted = edit.text();
    QVERIFY(strPasted.startsWith(QLatin1String("[w")));
    QVERIFY(strPasted.endsWith(QLatin1String("w]")));
    QVERIFY(edit.FitsWidth(strPasted));
    QVERIFY(!edit.FitsWidth(strPasted + QLatin1Char('w')));
    QCOMPARE(edit.cursorPosition(), strPasted.size() - 1);

    // Text the program sets is not cut; deleting from it is allowed, typing into it is not.
    const QString strLong(300, QLatin1Char('x'));
    edit.setText(strLong);
    QCOMPARE(edit.text(), strLong);
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), strLong.left(299));
    QTest::keyClick(&edit, Qt::Key_Y);
    QCOMPARE(edit.text(), strLong.left(299));

    // A wider frame lets more in.
    edit.clear();
    m_pFrame->resize(900, 400);
    QTRY_VERIFY(edit.width() > 600);
    QTest::keyClicks(&edit, QString(200, QLatin1Char('m')));
    QVERIFY(edit.text().size() > strTyped.size());
}

void TestEntryBar::editFieldLeavesAcceleratorsToTheFrame_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<bool>("taken");

    QTest::newRow("Ctrl+C") << QKeyCombination(Qt::CTRL, Qt::Key_C) << false;
    QTest::newRow("Ctrl+A") << QKeyCombination(Qt::CTRL, Qt::Key_A) << false;
    QTest::newRow("Shift+Insert") << QKeyCombination(Qt::SHIFT, Qt::Key_Insert) << false;
    QTest::newRow("Home, an editing key of its own") << QKeyCombination(Qt::Key_Home) << true;
}

void TestEntryBar::editFieldLeavesAcceleratorsToTheFrame()
{
    QFETCH(QKeyCombination, key);
    QFETCH(bool, taken);

    // A field outside the frame's windows, so the frame's own key handling stays out of the way.
    CTellamoEdit edit;
    edit.SetAccelerators(&m_pFrame->GetAccelerators());
    edit.setText(QStringLiteral("phrase"));
    QKeyEvent event(QEvent::ShortcutOverride, key.key(), key.keyboardModifiers());
    event.ignore();
    QApplication::sendEvent(&edit, &event);
    QCOMPARE(event.isAccepted(), taken);
}

QTEST_MAIN(TestEntryBar)
#include "tst_entrybar.moc"

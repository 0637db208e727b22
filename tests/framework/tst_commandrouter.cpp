// SPDX-License-Identifier: GPL-3.0-or-later
#include "Accelerators.h"
#include "CommandRouter.h"

#include <QAction>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kCommand = 100;

class CTarget : public CCmdTarget
{
public:
    int m_nRuns = 0;
    void Handle(int nID = kCommand)
    {
        OnCommand(nID, [this] { ++m_nRuns; });
    }
};

// What a target has for the command: nothing, a handler, an update handler and/or a handler.
enum ESetup
{
    None,
    Handler,
    UpdateOn,
    UpdateOff,
    UpdateSilent,
    HandlerAndUpdateOff,
    HandlerAndUpdateSilent
};

void SetUp(CTarget& target, ESetup setup)
{
    if (setup == Handler || setup == HandlerAndUpdateOff || setup == HandlerAndUpdateSilent)
        target.Handle();
    if (setup == UpdateOn)
        target.OnUpdateCommandUI(kCommand, [](CCmdUI& cmdUI) { cmdUI.Enable(true); });
    if (setup == UpdateOff || setup == HandlerAndUpdateOff)
        target.OnUpdateCommandUI(kCommand, [](CCmdUI& cmdUI) { cmdUI.Enable(false); });
    if (setup == UpdateSilent || setup == HandlerAndUpdateSilent)
        target.OnUpdateCommandUI(kCommand, [](CCmdUI& cmdUI) { cmdUI.SetCheck(1); });
}

// Lets the event loop block once, which is when idle-time updates run.
void RunIdle()
{
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

class TestCommandRouter : public QObject
{
    Q_OBJECT

private slots:
    void routingRule_data();
    void routingRule();
    void nullTargetsAreSkipped();
    void promptsSplitAtTheFirstLineFeed_data();
    void promptsSplitAtTheFirstLineFeed();
    void actionsFollowUpdatesAtIdleAndWhenMenusOpen();
    void triggeringKeepsTheCheckMarkOfTheUpdateRule();
    void acceleratorKeys_data();
    void acceleratorKeys();
    void acceleratorsLeaveOtherWindowsAlone();
};

void TestCommandRouter::routingRule_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("firstRuns");
    QTest::addColumn<int>("secondRuns");

    QTest::newRow("no handler anywhere") << int(None) << int(None) << false << 0 << 0;
    QTest::newRow("handler, no update handler") << int(None) << int(Handler) << true << 0 << 1;
    QTest::newRow("first handler carries it out") << int(Handler) << int(Handler) << true << 1 << 0;
    QTest::newRow("update handler disables") << int(HandlerAndUpdateOff) << int(None) << false << 0 << 0;
    QTest::newRow("update handler enables without a handler") << int(UpdateOn) << int(None) << true << 0 << 0;
    QTest::newRow("silent update, handler later") << int(UpdateSilent) << int(Handler) << true << 0 << 1;
    QTest::newRow("silent update, no handler") << int(UpdateSilent) << int(None) << false << 0 << 0;
    QTest::newRow("first update handler decides")
        << int(UpdateOff) << int(HandlerAndUpdateSilent) << false << 0 << 0;
    QTest::newRow("update handler of a later target decides")
        << int(Handler) << int(HandlerAndUpdateOff) << false << 0 << 0;
}

void TestCommandRouter::routingRule()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, enabled);
    QFETCH(int, firstRuns);
    QFETCH(int, secondRuns);

    CTarget target1, target2;
    SetUp(target1, ESetup(first));
    SetUp(target2, ESetup(second));
    CCommandRouter router;
    router.SetTargets({&target1, &target2});

    QCOMPARE(router.QueryState(kCommand).m_bEnabled, enabled);
    router.UpdateCommandUI(kCommand);
    QAction* pAction = router.GetAction(kCommand);
    router.UpdateCommandUI(kCommand);
    QCOMPARE(pAction->isEnabled(), enabled);

    QCOMPARE(router.Execute(kCommand), enabled && (firstRuns + secondRuns) > 0);
    QCOMPARE(target1.m_nRuns, firstRuns);
    QCOMPARE(target2.m_nRuns, secondRuns);
}

void TestCommandRouter::nullTargetsAreSkipped()
{
    CTarget target;
    target.Handle();
    CCommandRouter router;
    router.SetTargets({nullptr, &target, nullptr});
    QVERIFY(router.Execute(kCommand));
    QCOMPARE(target.m_nRuns, 1);
}

void TestCommandRouter::promptsSplitAtTheFirstLineFeed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("statusTip");
    QTest::addColumn<QString>("toolTip");

    QTest::newRow("prompt and tooltip") << "Create a new document\nNew"
                                        << "Create a new document"
                                        << "New";
    QTest::newRow("backslash is no break") << "Show the question column\\Show Question Column"
                                           << "Show the question column\\Show Question Column"
                                           << "";
    QTest::newRow("no line feed") << "Set the dates of selected items to the selected datenSet Date"
                                  << "Set the dates of selected items to the selected datenSet Date"
                                  << "";
    QTest::newRow("second line feed stays") << "a\nb\nc"
                                            << "a"
                                            << "b\nc";
    QTest::newRow("no text") << ""
                             << ""
                             << "";
}

void TestCommandRouter::promptsSplitAtTheFirstLineFeed()
{
    QFETCH(QString, text);
    QFETCH(QString, statusTip);
    QFETCH(QString, toolTip);

    CCommandRouter router;
    router.SetPromptSource([text](int) { return text; });
    const QAction* pAction = router.GetAction(kCommand);
    QCOMPARE(pAction->statusTip(), statusTip);
    // QAction answers its text for a tooltip it was not given; these actions have no text.
    QCOMPARE(pAction->toolTip(), toolTip);
}

void TestCommandRouter::actionsFollowUpdatesAtIdleAndWhenMenusOpen()
{
    bool bEnabled = true;
    bool bChecked = true;
    CTarget target;
    target.Handle(1);
    target.Handle(2);
    target.OnUpdateCommandUI(1, [&bEnabled](CCmdUI& cmdUI) { cmdUI.Enable(bEnabled); });
    target.OnUpdateCommandUI(2, [&bEnabled, &bChecked](CCmdUI& cmdUI) {
        cmdUI.Enable(bEnabled);
        cmdUI.SetCheck(bChecked ? 1 : 0);
    });
    CCommandRouter router;
    // Made before any target exists: nothing handles it yet.
    QVERIFY(!router.GetAction(3)->isEnabled());
    router.SetTargets({&target});

    // An action reads its rule's state from the moment it is made, in a menu never opened too.
    QMenu menu;
    menu.addAction(router.GetAction(2));
    router.WatchMenu(&menu);
    QVERIFY(router.GetAction(1)->isEnabled());
    QVERIFY(router.GetAction(2)->isEnabled());
    QVERIFY(router.GetAction(2)->isChecked());

    // Every command follows its rule at the next idle moment, shown anywhere or not.
    bEnabled = false;
    bChecked = false;
    RunIdle();
    QVERIFY(!router.GetAction(1)->isEnabled());
    QVERIFY(!router.GetAction(2)->isEnabled());
    QVERIFY(!router.GetAction(2)->isChecked());

    // A menu's commands are brought up to date as it opens, whatever the last idle moment left.
    bEnabled = true;
    menu.popup(QPoint(0, 0));
    QVERIFY(router.GetAction(2)->isEnabled());
    menu.hide();

    // New targets take effect at once.
    router.SetTargets({});
    QVERIFY(!router.GetAction(1)->isEnabled());
}

void TestCommandRouter::triggeringKeepsTheCheckMarkOfTheUpdateRule()
{
    bool bOn = false;
    CTarget target;
    target.OnCommand(kCommand, [&bOn] { bOn = !bOn; });
    target.OnUpdateCommandUI(kCommand, [&bOn](CCmdUI& cmdUI) { cmdUI.SetCheck(bOn ? 1 : 0); });
    CCommandRouter router;
    router.SetTargets({&target});
    QAction* pAction = router.GetAction(kCommand);
    router.UpdateCommandUI(kCommand);
    QVERIFY(pAction->isCheckable());
    QVERIFY(!pAction->isChecked());

    pAction->trigger();
    QVERIFY(bOn);
    QVERIFY(pAction->isChecked());
    pAction->trigger();
    QVERIFY(!bOn);
    QVERIFY(!pAction->isChecked());
}

void TestCommandRouter::acceleratorKeys_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("runs");
    QTest::addColumn<QString>("fieldText");

    // The field holds "abc" with "b" selected; a key that reaches it replaces the selection.
    QTest::newRow("enabled command runs") << QKeyCombination(Qt::CTRL, Qt::Key_B) << true << 1 << "abc";
    QTest::newRow("disabled command is still consumed")
        << QKeyCombination(Qt::CTRL, Qt::Key_B) << false << 0 << "abc";
    QTest::newRow("other modifiers are another key")
        << QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_B) << true << 0 << "abc";
    QTest::newRow("unbound key reaches the field")
        << QKeyCombination(Qt::NoModifier, Qt::Key_X) << true << 0 << "axc";
}

void TestCommandRouter::acceleratorKeys()
{
    QFETCH(QKeyCombination, key);
    QFETCH(bool, enabled);
    QFETCH(int, runs);
    QFETCH(QString, fieldText);

    CTarget target;
    target.Handle();
    target.OnUpdateCommandUI(kCommand, [enabled](CCmdUI& cmdUI) { cmdUI.Enable(enabled); });
    QWidget frame;
    auto* pField = new QLineEdit(QStringLiteral("abc"), &frame);
    CCommandRouter router;
    router.SetTargets({&target});
    CAccelerators accelerators(router, frame);
    accelerators.SetTable({{QKeyCombination(Qt::CTRL, Qt::Key_B), kCommand}});
    frame.show();
    pField->setFocus();
    pField->setSelection(1, 1);

    QTest::keyClick(pField, key.key(), key.keyboardModifiers());
    QCOMPARE(target.m_nRuns, runs);
    QCOMPARE(pField->text(), fieldText);
}

void TestCommandRouter::acceleratorsLeaveOtherWindowsAlone()
{
    CTarget target;
    target.Handle();
    QWidget frame;
    CCommandRouter router;
    router.SetTargets({&target});
    CAccelerators accelerators(router, frame);
    accelerators.SetTable({{QKeyCombination(Qt::CTRL, Qt::Key_B), kCommand}});

    // A dialog of the frame has keys of its own; a floating tool window of the frame does not.
    QDialog dialog(&frame);
    auto* pDialogField = new QLineEdit(&dialog);
    QVERIFY(!accelerators.IsFrameWidget(pDialogField));
    QTest::keyClick(pDialogField, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(target.m_nRuns, 0);

    QToolBar floating(&frame);
    floating.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    auto* pToolField = new QLineEdit(&floating);
    QVERIFY(accelerators.IsFrameWidget(pToolField));
    QTest::keyClick(pToolField, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(target.m_nRuns, 1);
}

QTEST_MAIN(TestCommandRouter)
#include "tst_commandrouter.moc"

#include "DialogGestures.h"
#include "ViewTests.h"

#include "diagram/BlockEditDialog.h"
#include "diagram/ConnectionDialog.h"
#include "panels/ConstantsCtrl.h"
#include "panels/DataStorageCtrl.h"
#include "panels/HeaderDataCtrl.h"
#include "model/ProgramChange.h"
#include "panels/DialogBuilder.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

QWidget* focused()
{
    return QApplication::focusWidget();
}

// A key on the widget with the focus (after a dialog closed, the window may give it back late:
// the key goes to the widget that had it).
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* widget = nullptr)
{
    QWidget* receiver = widget ? widget : focused();
    QVERIFY(receiver);
    QTest::keyClick(receiver, Qt::Key(key), modifiers);
}

QString spoken(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// The editor shown and active, the sample open, nothing holding the keyboard focus.
bool showSample(CAppFixture& fixture, CQuillonApp& app)
{
    if (!app.openFile(fixture.copySample()))
        return false;
    app.mainFrame()->show();
    app.mainFrame()->activateWindow();
    if (!QTest::qWaitForWindowActive(app.mainFrame()))
        return false;
    if (focused())
        focused()->clearFocus();
    return true;
}

} // namespace

void CKeyboardTest::tabReachesBlock1AndEnterOpensItsDialog()
{
    QVERIFY(start({}));
    QVERIFY(showSample(fixture(), app()));
    QTest::keyClick(app().mainFrame(), Qt::Key_Tab);
    CBlockCtrl* block1 = view()->blockControl(1);
    QCOMPARE(focused(), block1);
    QCOMPARE(block1->focusedPart(), 0);
    QDir().mkpath(QStringLiteral(QUILLON_SHOTS_DIR));
    view()->grab().save(QStringLiteral(QUILLON_SHOTS_DIR "/focus-block.png"));

    bool opened = false;
    QString title;
    onNextDialog([&title](QDialog* d) { title = d->windowTitle(); }, &opened);
    press(Qt::Key_Return);
    QVERIFY(opened);
    QCOMPARE(title, text(ResourceId::BlockDialogCaption));

    // Enter on an input pin is the Ctrl-click there: the connection dialog.
    press(Qt::Key_Tab, Qt::NoModifier, block1);
    QCOMPARE(block1->focusedPart(), 1);
    onNextDialog([](QDialog* d) { QVERIFY(qobject_cast<ConnectionDialog*>(d)); }, &opened);
    press(Qt::Key_Enter, Qt::NoModifier, block1);
    QVERIFY(opened);
}

void CKeyboardTest::tabWalksTheDiagramInReadingOrder()
{
    QVERIFY(start({}));
    QVERIFY(showSample(fixture(), app()));
    CQuillonView* diagram = view();
    QTest::keyClick(app().mainFrame(), Qt::Key_Tab);
    CBlockCtrl* block1 = diagram->blockControl(1);
    // Tab walks the whole diagram and comes back to block 1.
    QList<QPair<QWidget*, int>> walk;
    bool left = false;
    for (int step = 0; step < 300 && !(left && focused() == block1); ++step) {
        auto* block = qobject_cast<CBlockCtrl*>(focused());
        walk.append({focused(), block ? block->focusedPart() : -1});
        press(Qt::Key_Tab);
        left = left || focused() != block1;
    }
    QCOMPARE(focused(), block1);
    QList<QWidget*> widgets;
    for (const auto& step : walk)
        if (widgets.isEmpty() || widgets.last() != step.first)
            widgets.append(step.first);
    // The blocks row by row, their outputs, the panels, the time level caption and the list
    // (where shown).
    QList<QWidget*> expected;
    for (int n = 1; n <= 16; ++n)
        expected.append(diagram->blockControl(n));
    for (int n = 1; n <= 16; ++n)
        expected.append(diagram->outputControl(n));
    expected << static_cast<QWidget*>(diagram->constantsPanel())
             << static_cast<QWidget*>(diagram->dataStoragePanel())
             << static_cast<QWidget*>(diagram->headerPanel());
    for (QWidget* tail : {static_cast<QWidget*>(diagram->label(CQuillonView::CaptionBarId)),
                          static_cast<QWidget*>(diagram->parameterList())})
        if (tail->isVisibleTo(app().mainFrame()))
            expected.append(tail);
    QCOMPARE(widgets, expected);
    // Block 1 in use: body, three inputs, output in turn; the panels row by row.
    QCOMPARE(walk.mid(0, 5),
             (QList<QPair<QWidget*, int>>{{block1, 0}, {block1, 1}, {block1, 2}, {block1, 3},
                                          {block1, 4}}));
    QCOMPARE(walk.count({diagram->constantsPanel(), -1}), 10);
    QCOMPARE(walk.count({diagram->outputControl(1), -1}), 2);
    // Shift+Tab from output 1 comes back to block 16.
    diagram->outputControl(1)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Backtab);
    QCOMPARE(focused(), diagram->blockControl(16));
}

void CKeyboardTest::altEnterPicksAndEscapeCancels()
{
    QVERIFY(start({}));
    QVERIFY(showSample(fixture(), app()));
    CQuillonView* diagram = view();
    CBlockCtrl* source = diagram->blockControl(2);
    CBlockCtrl* target = diagram->blockControl(3);
    const int before = valueOf(8419);

    // Escape between source and target: nothing is connected.
    source->setFocus(Qt::OtherFocusReason);
    source->setFocusedPart(CBlockCtrl::OutputPin);
    press(Qt::Key_Return, Qt::AltModifier);
    QCOMPARE(diagram->pick().sourceBlock, 2);
    press(Qt::Key_Escape);
    QCOMPARE(diagram->pick().sourceBlock, 17);
    QVERIFY(!diagram->pickSource());
    QCOMPARE(valueOf(8419), before);

    // Source, then target: input 3 of block 3 points to block 2's output.
    source->setFocus(Qt::OtherFocusReason);
    source->setFocusedPart(CBlockCtrl::OutputPin);
    press(Qt::Key_Return, Qt::AltModifier);
    target->setFocus(Qt::OtherFocusReason);
    target->setFocusedPart(3);
    QDir().mkpath(QStringLiteral(QUILLON_SHOTS_DIR));
    view()->grab().save(QStringLiteral(QUILLON_SHOTS_DIR "/focus-pin.png"));
    press(Qt::Key_Return, Qt::AltModifier);
    QCOMPARE(valueOf(8419), 8415);

    // Space is the Shift-click: the pin's value shows and hides.
    const bool shown = target->isValueShown(CBlockCtrl::OutputPin);
    target->setFocusedPart(CBlockCtrl::OutputPin);
    press(Qt::Key_Space);
    QCOMPARE(target->isValueShown(CBlockCtrl::OutputPin), !shown);
    press(Qt::Key_Space);
    QCOMPARE(target->isValueShown(CBlockCtrl::OutputPin), shown);
}

void CKeyboardTest::partsHaveAccessibleNames()
{
    QVERIFY(start({}));
    QVERIFY(showSample(fixture(), app()));
    CQuillonView* diagram = view();
    CBlockCtrl* block = diagram->blockControl(3);
    block->setFocus(Qt::TabFocusReason);
    const QString type = block->shown().typeName;
    QVERIFY(!type.isEmpty());
    QCOMPARE(spoken(block), QStringLiteral("Block 3, %1, output 84.21").arg(type));
    block->setFocusedPart(2);
    QVERIFY2(spoken(block).startsWith(QStringLiteral("Block 3, input 2, ")), qPrintable(spoken(block)));

    CConstantsCtrl* constants = diagram->constantsPanel();
    constants->setFocusedRow(2);
    const QString value = parameterOf(8502)->GetStringValue();
    QCOMPARE(spoken(constants), QStringLiteral("Constants, 85.02, %1").arg(value));

    CBlockOutCtrl* output = diagram->outputControl(1);
    QVERIFY2(spoken(output).startsWith(QStringLiteral("Output 1, ")), qPrintable(spoken(output)));

    // An empty block says so.
    QVERIFY(parameterOf(8494)->SetValue(0, false));
    diagram->refreshAfterEdit(CProgramChange::block(16));
    QCOMPARE(spoken(diagram->blockControl(16)), QStringLiteral("Block 16, not in use"));
}

void CKeyboardTest::dialogFieldsAreNamedByTheirLabels_data()
{
    QTest::addColumn<int>("templateId");
    QTest::addColumn<QStringList>("labels"); // the label of each field, in template order
    QTest::newRow("constant") << 130 << QStringList{QStringLiteral("New value:")};
    QTest::newRow("parameter value") << 133 << QStringList{QStringLiteral("New value:")};
    QTest::newRow("time level") << 132 << QStringList{QStringLiteral("Time Levels (msec):")};
    QTest::newRow("connection bit")
        << 135 << QStringList{QString(), QString(), QStringLiteral("Bit")};
}

void CKeyboardTest::dialogFieldsAreNamedByTheirLabels()
{
    QFETCH(int, templateId);
    QFETCH(QStringList, labels);
    QVERIFY(start({}));
    CDialogBuilder builder(app().resources());
    QWidget dialog;
    QVERIFY(builder.build(templateId, &dialog));
    QStringList found;
    for (QWidget* child : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<QLineEdit*>(child) && !qobject_cast<QComboBox*>(child) &&
            !qobject_cast<QListWidget*>(child))
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(child);
        QVERIFY(face);
        // A field names its label (item views, which report no label relation, take its text).
        QString name = qobject_cast<QListWidget*>(child) ? face->text(QAccessible::Name) : QString();
        for (const auto& relation : face->relations(QAccessible::Label))
            name = relation.first->text(QAccessible::Name);
        found.append(name);
    }
    // Texts that are filled in at run time (the connection dialog's caption) count as empty.
    for (QString& name : found)
        if (!labels.contains(name))
            name.clear();
    QCOMPARE(found, labels);
}

/*
 * Edits an offline copy of the sample in the running editor and checks undo and redo. A step
 * reaches the history only some time after the edit call returns, so both tests wait for it before
 * they undo or save. The per-edit test takes a snapshot of the program on each side of the edit
 * and compares whole programs, not single parameters.
 */
#include "ViewHelpers.h"
#include "ViewTests.h"

#include "app/ProgramHistory.h"
#include "diagram/BlockCtrl.h"
#include "drivelink/ProgramEdit.h"
#include "drivelink/ProgramSnapshot.h"
#include "model/BlockEdit.h"
#include "model/HeaderBlock.h"
#include "resources/ResourceIds.h"

#include <QAction>
#include <QKeySequence>
#include <QTest>

#include <functional>

namespace {

CProgramSnapshot programNow()
{
    return CProgramSnapshot::of(CQuillonApp::instance()->document()->target());
}

// Asks for the changes in both directions, so a difference that only one of the snapshots reports
// still makes the two unequal.
bool sameProgram(const CProgramSnapshot& a, const CProgramSnapshot& b)
{
    return a.changesTo(b).empty() && b.changesTo(a).empty();
}

QAction* undoAction()
{
    return CQuillonApp::instance()->mainFrame()->action(CMainFrame::EditUndo);
}

// The menu entry a key is bound to, triggered as the key does.
void press(int key, Qt::KeyboardModifiers modifiers)
{
    const QKeySequence sequence(QKeyCombination(modifiers, Qt::Key(key)));
    for (int id : {CMainFrame::EditUndo, CMainFrame::EditRedo}) {
        QAction* entry = CQuillonApp::instance()->mainFrame()->action(id);
        // The whole sequence must match, so Ctrl+Z does not fire an entry bound to Ctrl+Shift+Z. A
        // missing or disabled entry is passed over silently, and the caller notices only because
        // the program stays as it was.
        if (entry && entry->shortcuts().contains(sequence) && entry->isEnabled())
            entry->trigger();
    }
}

} // namespace

// The kind selects the editing branch in the test; a kind without a branch would fail there
// because the document stays unmodified.
void CUndoTest::eachKindOfEditIsOneStep_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("stepName");
    QTest::newRow("insert") << "insert" << "Insert Block 2";
    QTest::newRow("remove") << "remove" << "Remove Block 2";
    QTest::newRow("type") << "type" << "Change Block 5";
    QTest::newRow("connect") << "connect" << "Connect Input 1 of Block 5";
    QTest::newRow("disconnect") << "disconnect" << "Disconnect Input 1 of Block 2";
    QTest::newRow("constant") << "constant" << "Change Constant 4";
    QTest::newRow("header") << "header" << "Change Header Block";
}

// brake-release: block 1 feeds input 1 of block 2, block 2 input 1 of block 3; 4 … 16 empty.
void CUndoTest::eachKindOfEditIsOneStep()
{
    QFETCH(QString, kind);
    QFETCH(QString, stepName);
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    CQuillonDoc& doc = *app().document();
    CProgramDocument& program = doc.program();
    QVERIFY(!doc.IsModified());
    QVERIFY(!undoAction()->isEnabled());
    const CProgramSnapshot before = programNow();

    if (kind == "insert" || kind == "remove")
        QVERIFY(programedit::runBlockOperation(
            program, kind == "insert" ? blockedit::InsertBefore : blockedit::Remove, 2,
            QStringLiteral("TON")));
    else if (kind == "type")
        QVERIFY(program.setBlockType(5, QStringLiteral("ADD")));
    else if (kind == "connect")
        QVERIFY(program.connectInput(5, 1, 8409, 0));
    else if (kind == "disconnect")
        QVERIFY(program.disconnectInput(2, 1));
    else if (kind == "constant")
        QVERIFY(program.access().setValueText(parameterOf(8504), QStringLiteral("42"), true));
    else if (kind == "header") {
        // The text goes straight into the parameter and no program is passed along, so the
        // document has to be told of the change separately.
        headerblock::setText(parameterOf(60002), QStringLiteral("Plant 7"));
        program.markModified();
    }
    QVERIFY(doc.IsModified());
    const CProgramSnapshot after = programNow();
    // Without a real difference here, the comparisons after undo and redo would pass without
    // proving anything.
    QVERIFY(!sameProgram(before, after));
    // The step is recorded once the user action is over.
    QTRY_VERIFY(undoAction()->isEnabled());
    QCOMPARE(doc.history().stack().count(), 1);
    QCOMPARE(doc.history().stack().undoText(), stepName);
    QVERIFY(undoAction()->text().contains(stepName));

    press(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(sameProgram(programNow(), before));
    QVERIFY(!doc.IsModified()); // back at the saved state
    press(Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(sameProgram(programNow(), after));
    QVERIFY(doc.IsModified());
    // Undone once more so that the second redo shortcut has a step to bring back.
    press(Qt::Key_Z, Qt::ControlModifier);
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(sameProgram(programNow(), after));
}

// The save falls between two steps: one edit, save, second edit. The first undo therefore lands on
// the saved state, and the second goes back past it to the program as opened.
void CUndoTest::savedStateAndClearing()
{
    QVERIFY(start({}));
    const QString path = fixture().copySample();
    QVERIFY(app().openFile(path));
    CQuillonDoc& doc = *app().document();
    CProgramHistory& history = doc.history();
    const QString emptyType = view()->blockControl(5)->shown().typeName;
    QVERIFY(doc.program().setBlockType(5, QStringLiteral("ADD")));
    // The first step must be on the stack before saving, so that the saved state lies after it.
    QTRY_COMPARE(history.stack().count(), 1);
    QVERIFY(doc.OnSaveDocument(path));
    QVERIFY(!doc.IsModified());
    QVERIFY(doc.program().setBlockType(6, QStringLiteral("ADD")));
    QTRY_COMPARE(history.stack().count(), 2);
    // Undo to the saved state clears the flag; one further undo sets it again.
    history.undo();
    QVERIFY(!doc.IsModified());
    history.undo();
    QVERIFY(doc.IsModified());
    // 8428 is block 5's type: block 1's is 8404 and each block takes 6 registers, so 8404 + 4·6.
    // Zero means an empty block.
    QCOMPARE(valueOf(8428), 0);
    // The view shows what undo gave back.
    QCOMPARE(view()->blockControl(5)->shown().typeName, emptyType);

    // Opening a program starts a new history (the changes are given up unsaved).
    prompts().answer(CUserPrompts::Answer::No);
    QVERIFY(app().openFile(fixture().copySample(QStringLiteral("fan-control.ap"))));
    QCOMPARE(history.stack().count(), 0);
    QVERIFY(!history.canUndo());
    // Both undone steps could still be redone before the file was opened, so this shows that they
    // went too.
    QVERIFY(!history.canRedo());
}

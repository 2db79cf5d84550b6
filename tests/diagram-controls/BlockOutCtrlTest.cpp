/*
 * Checks the output control of the block diagram on a real target tree: what its labels show, what
 * counts as a user of an output, and what Ctrl-clicks on its two rows write and report. init()
 * empties a sample program, a test sets the registers it needs, and bindAll() then brings the
 * controls up to date. Results are read from the target's registers, from the control's texts and
 * from the changes the diagram recorded. The document outlives the single tests, so its online
 * flag is put back in cleanup().
 */
#include "ControlsFixture.h"

#include "diagram/BlockOutCtrl.h"
#include "diagram/OutputUsersDialog.h"
#include "model/ApModel.h"
#include "model/DescriptionFile.h"
#include "model/ProgramChange.h"
#include "panels/DiagramLabel.h"
#include "panels/ScriptedPrompts.h"
#include "resources/ResourceIds.h"
#include "tests/panels/WidgetTestSupport.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/Target.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

int value(CTarget* target, int registerNumber)
{
    // Read as signed because an inverted connection is stored as a negative number: -8409 is held
    // as 57127 and comes back here as -8409.
    const CParameter* parameter = parameterOf(target, registerNumber);
    return parameter ? int(qint16(parameter->GetValue())) : -1;
}

// The row of the dialog whose text starts with the parameter's number ("84.11").
int rowOf(const COutputUsersDialog& dialog, int registerNumber)
{
    // Found by register, so the tests do not depend on the order of the list.
    for (int row = 0; row < dialog.rowCount(); ++row)
        if (dialog.user(row).parameter->GetRegister() == registerNumber)
            return row;
    return -1;
}

// Runs `edit` on the connection list as soon as it is open, then presses its button.
void whenListOpens(const std::function<void(COutputUsersDialog&)>& edit, int buttonId)
{
    // The click that opens the list does not return until the list is closed, so the edit has to
    // be queued before that click. The zero timer fires inside the dialog's own event loop. Both
    // arguments are captured by value because this function has returned by then.
    QTimer::singleShot(0, [edit, buttonId] {
        auto* dialog = qobject_cast<COutputUsersDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        edit(*dialog);
        QTest::mouseClick(dialog->control<QPushButton>(buttonId), Qt::LeftButton);
    });
}

} // namespace

// init() and cleanup() run around every test function, and around every data row of userCount().
class CBlockOutCtrlTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The error array is shared by the whole process; an entry left by an earlier test would
        // fail the isEmpty() check in connectionListWrites().
        CErrorStorage::ClearErrorArray();
        m_target = openSample();
        // A failure here makes QtTest skip the test function, so the tests use m_target without
        // checking it.
        QVERIFY(m_target);
        clearProgram(m_target.get());
        // Set after clearProgram() so that the clearing cannot overwrite it.
        setValue(m_target.get(), 8301, apmodel::ModeEdit);
        // The diagram works on m_link's document, so m_link.setOnline() decides what its controls
        // take the link state to be. Binding is left to each test, once its values are in place.
        m_diagram = std::make_unique<CTestDiagram>(&m_link.document);
    }
    void cleanup()
    {
        // The diagram goes first: after bindAll() it holds a plain pointer to the target.
        m_diagram.reset();
        m_target.reset();
        m_link.setOnline(false);
        CErrorStorage::ClearErrorArray();
    }

    void labels()
    {
        // 8601 holds the number of the parameter that block 1's output is written to, here 1202.
        setValue(m_target.get(), 8601, 1202);
        m_diagram->bindAll(m_target.get());
        CBlockOutCtrl* output = m_diagram->output(1);
        const QString name = parameterOf(m_target.get(), 8601)->GetName();
        QString caption = name;
        // The caption is the name without its spaces plus "Signal": "A B" would give "ABSignal".
        caption.remove(QLatin1Char(' '));
        // labelText() gives the full name even when the label's own text(), measured below, has
        // been shortened to fit.
        QCOMPARE(output->labelText(CBlockOutCtrl::NameId), name);
        QCOMPARE(output->label(CBlockOutCtrl::NumberId)->text(), QStringLiteral("86.01"));
        QCOMPARE(output->connectionValueText(), QStringLiteral("1202"));
        QCOMPARE(output->labelText(CBlockOutCtrl::CaptionId), caption + "Signal");
        // Too long for its label, the name ends in an ellipsis and the tooltip tells all.
        const CDiagramLabel* nameLabel = output->label(CBlockOutCtrl::NameId);
        QVERIFY(nameLabel->fontMetrics().horizontalAdvance(nameLabel->text()) <=
                nameLabel->width());
        QCOMPARE(output->tooltipText(centreOf(output, CBlockOutCtrl::NameId)), name);
        QCOMPARE(output->userCountText(), QStringLiteral("0"));
        QCOMPARE(output->tooltipText(centreOf(output, CBlockOutCtrl::NumberId)),
                 QStringLiteral("86.01"));
        const QRect captionRect = output->label(CBlockOutCtrl::CaptionId)->hitRect();
        // The hit rectangle is in the control's coordinates, so pos() moves it to the parent's. A
        // control at (100, 50) with its caption at (10, 20) connects at (110, 66), 4 pixels above
        // the caption.
        QCOMPARE(output->connectionPoint(), output->pos() + captionRect.topLeft() - QPoint(0, 4));

        // Unbound, every label is empty and each refresh says so.
        CBlockOutCtrl* unbound = m_diagram->output(2);
        // bindAll() has already bound this output, so the empty texts below also show that the old
        // ones are dropped. An empty count means unbound, while "0" means bound without users.
        unbound->bindOutput(nullptr);
        QVERIFY(!unbound->resolveOutput());
        QVERIFY(!unbound->refreshAll());
        QCOMPARE(unbound->connectionValueText(), QString());
        QCOMPARE(unbound->userCountText(), QString());
    }

    // Who counts as a user of block 1's output (84.09), and when the control is connected.
    void userCount_data()
    {
        // A QPoint serves as a pair here: x is the register, y the signed value to store in it.
        QTest::addColumn<QList<QPoint>>("values"); // register, value
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("connected");
        QTest::newRow("nothing") << QList<QPoint>{} << "0" << false;
        QTest::newRow("a block input") << QList<QPoint>{{8411, 8409}} << "1" << true;
        QTest::newRow("an inverted input") << QList<QPoint>{{8411, -8409}} << "1" << true;
        // 8414 holds the constant flags of block 2, and bit 0x1000 belongs to input 1 (8411). With
        // it set, 8409 is a plain number that happens to equal the output's register.
        QTest::newRow("a constant equal to the output")
            << QList<QPoint>{{8411, 8409}, {8414, 0x1000}} << "0" << false;
        QTest::newRow("a drive pointer") << QList<QPoint>{{1202, 8409}} << "1" << true;
        QTest::newRow("two users") << QList<QPoint>{{8411, 8409}, {8418, 8409}} << "2" << true;
        // Blocks lie 6 registers apart, so 8409 + 6 = 8415 is block 2's output.
        QTest::newRow("another block's output") << QList<QPoint>{{8411, 8415}} << "0" << false;
        // The count covers only what points to 8409, whereas the connected state also looks at the
        // destination in 8601. Hence no users, yet connected.
        QTest::newRow("a destination") << QList<QPoint>{{8601, 1202}} << "0" << true;
        // A negative destination does not connect the control, although a negative input does
        // count as a user.
        QTest::newRow("an inverted destination") << QList<QPoint>{{8601, -1202}} << "0" << false;
    }
    void userCount()
    {
        QFETCH(QList<QPoint>, values);
        QFETCH(QString, count);
        QFETCH(bool, connected);
        for (const QPoint& entry : values)
            setValue(m_target.get(), entry.x(), entry.y());
        // Must follow the writes: no other refresh comes before the count is read.
        m_diagram->bindAll(m_target.get());
        QCOMPARE(m_diagram->output(1)->userCountText(), count);
        QCOMPARE(m_diagram->output(1)->isConnected(), connected);
    }

    // The list ticks what points to the output; OK writes every row's new state.
    void connectionListWrites()
    {
        setValue(m_target.get(), 8411, 8409); // block 2 input 1: ticked
        setValue(m_target.get(), 8417, 8409); // block 3 input 1, a constant: not ticked
        // 8417 + 3 = 8420 holds block 3's constant flags. Without this bit the row for 8417 would
        // start ticked.
        setValue(m_target.get(), 8420, 0x1000);
        setValue(m_target.get(), 1202, -8409); // a drive pointer, inverted: ticked
        setValue(m_target.get(), 8423, 5);     // block 4 input 1 elsewhere: left alone
        m_diagram->bindAll(m_target.get());

        CDiagramContext context;
        context.prompts = &m_diagram->prompts();
        context.document = &m_link.document;
        context.library = &testLibrary();
        context.description = &testDescription();
        // Built directly and never run as a modal dialog, so the test can set ticks and call
        // applyTicks() itself.
        COutputUsersDialog dialog(context, m_target.get(), parameterOf(m_target.get(), 8409));
        QCOMPARE(dialog.caption(), QStringLiteral("Set Connection Parameter (84.09)"));
        QString name = parameterOf(m_target.get(), 8409)->GetName();
        name.remove(QLatin1Char(' '));
        QCOMPARE(dialog.control<QLabel>(COutputUsersDialog::CaptionLabelId)->text(),
                 "Value of " + name + ":");
        QCOMPARE(dialog.helpTopic(), QStringLiteral("EditBlocks_EditOutputParameters.htm"));
        QList<quint16> pointers;
        testDescription().GetOutputSignalPointers(&pointers);
        QCOMPARE(dialog.rowCount(), pointers.size());
        // The trailing space is compared too, so a longer number starting with 84.11 would not
        // match.
        QCOMPARE(dialog.list()->topLevelItem(rowOf(dialog, 8411))->text(0).left(6),
                 QStringLiteral("84.11 "));
        QVERIFY(dialog.isTicked(rowOf(dialog, 8411)));
        QVERIFY(!dialog.isTicked(rowOf(dialog, 8417)));
        QVERIFY(dialog.isTicked(rowOf(dialog, 1202)));
        QVERIFY(!dialog.isTicked(rowOf(dialog, 8423)));

        // Ticks change only the dialog; the registers keep their values until applyTicks().
        dialog.setTicked(rowOf(dialog, 8411), false);
        dialog.setTicked(rowOf(dialog, 1202), false);
        dialog.setTicked(rowOf(dialog, 8417), true);
        QVERIFY(dialog.applyTicks());
        // An unticked row does not get 0 but the number the description file gives for that
        // pointer.
        QCOMPARE(value(m_target.get(), 8411),
                 testDescription().GetOutputSignalPointerNumber(8411).toInt());
        QCOMPARE(value(m_target.get(), 1202),
                 testDescription().GetOutputSignalPointerNumber(1202).toInt());
        // 8417 held 8409 from the start; ticking it matters through 8420, whose flag goes from
        // 0x1000 to 0 and turns the constant into a connection.
        QCOMPARE(value(m_target.get(), 8417), 8409);
        QCOMPARE(value(m_target.get(), 8420), 0); // its constant flag cleared
        // This row was unticked before and after, so its 5 must survive instead of being replaced
        // by the description file's number.
        QCOMPARE(value(m_target.get(), 8423), 5);
        QVERIFY(CErrorStorage::GetErrorArray().isEmpty());
    }

    // Ctrl-click on row 2 opens the list; OK refreshes the whole diagram, Cancel the counts.
    void rowTwoOpensTheList()
    {
        m_diagram->bindAll(m_target.get());
        CBlockOutCtrl* output = m_diagram->output(1);
        const QPoint row2 = centreOf(output, CBlockOutCtrl::CaptionId);
        // Has to come before the click, which blocks until the list is closed.
        whenListOpens(
            [](COutputUsersDialog& dialog) { dialog.setTicked(rowOf(dialog, 8423), true); },
            CTitledDialog::CancelId);
        QTest::mouseClick(output, Qt::LeftButton, Qt::ControlModifier, row2);
        QCOMPARE(value(m_target.get(), 8423), 0);
        QCOMPARE(m_diagram->changes.size(), 1);
        // Compared for equality, so Cancel may name no part besides the outputs. takeFirst() also
        // empties the record for the OK case below.
        QCOMPARE(m_diagram->changes.takeFirst().parts, unsigned(CProgramChange::Outputs));

        whenListOpens(
            [](COutputUsersDialog& dialog) { dialog.setTicked(rowOf(dialog, 8423), true); },
            CTitledDialog::OkId);
        QTest::mouseClick(output, Qt::LeftButton, Qt::ControlModifier, row2);
        QCOMPARE(value(m_target.get(), 8423), 8409);
        QCOMPARE(m_diagram->changes.size(), 1);
        const CProgramChange list = m_diagram->changes.takeFirst();
        for (CProgramChange::Part part :
             {CProgramChange::Blocks, CProgramChange::TimeLevel, CProgramChange::DataStorage,
              CProgramChange::Constants, CProgramChange::Outputs})
            QVERIFY(list.touches(part));
        // 8423 is input 1 of block 4, the block whose pointer the list has just written.
        QVERIFY(list.touchesBlock(4));
        QCOMPARE(output->userCountText(), QStringLiteral("1"));
        QCOMPARE(m_diagram->block(4)->label(CBlockCtrl::PointerTextIds[0])->text(), QString());

        // A plain click opens nothing.
        QTest::mouseClick(output, Qt::LeftButton, Qt::NoModifier, row2);
        QVERIFY(m_diagram->changes.isEmpty());
    }

    // Row 1: offline always allowed; online only in the edit state.
    void rowOneValidates()
    {
        m_diagram->bindAll(m_target.get());
        CBlockOutCtrl* output = m_diagram->output(3);
        const QPoint row1 = centreOf(output, CBlockOutCtrl::NumberId);
        CScriptedPrompts& prompts = m_diagram->prompts();
        // The link is offline here. dialogResult is still NotOpened, so this click raises the
        // dialog count but records no change.
        QTest::mouseClick(output, Qt::LeftButton, Qt::ControlModifier, row1);
        QCOMPARE(m_diagram->outputDialogs, 1);

        m_link.setOnline(true);
        setValue(m_target.get(), 8301, apmodel::ModeStop);
        QTest::mouseClick(output, Qt::LeftButton, Qt::ControlModifier, row1);
        QCOMPARE(m_diagram->outputDialogs, 1);
        // The list holds exactly one refusal, so the offline click before it raised none.
        QCOMPARE(prompts.texts(CScriptedPrompts::Kind::Refusal),
                 QStringList{testLibrary().string(ResourceId::NotInEditState)});

        setValue(m_target.get(), 8301, apmodel::ModeEdit);
        m_diagram->dialogResult = CDiagramHost::DialogResult::Accepted;
        QTest::mouseClick(output, Qt::LeftButton, Qt::ControlModifier, row1);
        QCOMPARE(m_diagram->outputDialogs, 2);
        QCOMPARE(m_diagram->changes.size(), 1);
        const CProgramChange change = m_diagram->changes.takeFirst();
        QVERIFY(change.touches(CProgramChange::DataStorage));
        QVERIFY(change.touches(CProgramChange::Outputs));
        // The click was on output 3, yet the change reaches the first and the last block, not just
        // block 3.
        QVERIFY(change.touchesBlock(1) && change.touchesBlock(16));
    }

private:
    // Declared first so that it is destroyed last: the diagram refers to its document.
    CTestLinkHost m_link;
    std::unique_ptr<CTarget> m_target;
    std::unique_ptr<CTestDiagram> m_diagram;
};

namespace {
// Initialised during static initialisation, for the sake of the add() call.
const bool s_registered = WidgetTest::add<CBlockOutCtrlTest>();
}

#include "BlockOutCtrlTest.moc"

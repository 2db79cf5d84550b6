/*
 * Drives the block control of the diagram and the fixture diagram around it with simulated mouse
 * and key events, then checks texts, colours, pin pictures, written registers and reported
 * changes. The usual path is to put numbers into the registers of a sample drive database, bind
 * the diagram to it, act on a block and read back its labels or the registers. Registers set after
 * binding do not show by themselves: a refresh event, a refresh after an edit or a new binding has
 * to bring them in. Each test starts from a cleared program in the edit state, held in a fresh
 * fixture diagram that also records changes, prompts and dialog requests.
 */
#include "ControlsFixture.h"

#include "diagram/BlockCtrl.h"
#include "diagram/BlockOutCtrl.h"
#include "drivelink/OperationValidation.h"
#include "drivelink/ParameterAccess.h"
#include "model/ApModel.h"
#include "model/DecodedProgram.h"
#include "model/ProgramChange.h"
#include "panels/ConstantsCtrl.h"
#include "panels/DiagramLabel.h"
#include "panels/ScriptedPrompts.h"
#include "resources/ResourceIds.h"
#include "tests/panels/WidgetTestSupport.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/Target.h"

#include <QCoreApplication>
#include <QTest>

namespace {

constexpr int kAdd = 1; // whole-value inputs
// The type decides how an input is read: with this one the bit digit of the attribute picks a
// single bit, while an addition takes the whole value.
constexpr int kAnd = 8; // bit inputs

// Block n's registers: type + role.
int reg(int n, int role)
{
    // The role is an index into the block's register list. For block 2 the type is 8410, the
    // inputs are 8411 to 8413, the attribute is 8414 and the output is 8415; each further block
    // lies 6 higher.
    return apmodel::blockRegisters(n).value(role);
}

// Writes all five registers, so inputs left out of the call become 0, that is unconnected, instead
// of keeping an earlier value. In the attribute, 0x1000 makes input 1 a constant and 0x2000 input
// 2; the lowest hex digit is the bit number for input 1 and the next digit the one for input 2.
void setBlock(CTarget* target, int n, int type, int attribute, int in1, int in2 = 0, int in3 = 0)
{
    setValue(target, reg(n, apmodel::RoleType), type);
    setValue(target, reg(n, apmodel::RoleAttribute), attribute);
    setValue(target, reg(n, apmodel::RoleInput1), in1);
    setValue(target, reg(n, apmodel::RoleInput2), in2);
    setValue(target, reg(n, apmodel::RoleInput3), in3);
}

// A missing parameter reads as -1. The tests expect 0 or a positive number here, so a register
// that is not in the database fails the comparison instead of passing as an empty one.
int value(CTarget* target, int registerNumber)
{
    const CParameter* parameter = parameterOf(target, registerNumber);
    return parameter ? int(parameter->GetValue()) : -1;
}

int visibleLabels(const CBlockCtrl* block)
{
    // Asks isHidden() and not isVisible(), because a child of a window that was never shown is not
    // visible even when nobody hid it. Only direct children that are diagram labels count.
    int count = 0;
    for (const QObject* child : block->children())
        if (const auto* label = qobject_cast<const CDiagramLabel*>(child))
            count += label->isHidden() ? 0 : 1;
    return count;
}

// Press and release carry the same modifiers here. Tests that need them to differ send the two
// events separately.
void click(QWidget* widget, Qt::KeyboardModifiers modifiers, const QPoint& point)
{
    QTest::mouseClick(widget, Qt::LeftButton, modifiers, point);
}

} // namespace

// Qt Test finds the tests through the private slots. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row, with init() and cleanup() around every
// row.
class CBlockCtrlTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The error list is global to the process, so it is emptied before the test and again
        // after it; otherwise a check for an empty list could fail on another test's errors.
        CErrorStorage::ClearErrorArray();
        m_diagram = std::make_unique<CTestDiagram>();
        m_target = m_diagram->adopt(openSample());
        QVERIFY(m_target);
        // The sample brings its own program. Clearing it leaves every block that a test does not
        // set up empty, so that no unexpected consumer changes a pin picture.
        clearProgram(m_target);
        // Picks and Ctrl gestures online are accepted only in this state; a test for refusals has
        // to overwrite it.
        setValue(m_target, 8301, apmodel::ModeEdit);
    }
    void cleanup()
    {
        m_diagram.reset(); // the target goes with its document
        m_target = nullptr;
        CErrorStorage::ClearErrorArray();
    }

    // The pointer text of input 1 in each kind of connection, with the look and type texts.
    void texts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("attribute");
        QTest::addColumn<int>("input");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole constant") << kAdd << 0x1000 << 1500 << "C1500";
        // Attribute 0x1003 means a constant on input 1 and bit 3. The value 8 has bit 3 set, which
        // gives C1.3; the 4 in the next row has it clear, which gives C0.3.
        QTest::newRow("bit constant, bit set") << kAnd << 0x1003 << 8 << "C1.3";
        QTest::newRow("bit constant, bit clear") << kAnd << 0x1003 << 4 << "C0.3";
        QTest::newRow("pointer") << kAdd << 0 << 8409 << "84.09";
        // A negative pointer is the inverted connection to the same register: -8409 still names
        // 84.09 and only gains the minus sign.
        QTest::newRow("inverted pointer") << kAdd << 0 << -8409 << "-84.09";
        QTest::newRow("inverted pointer with bit") << kAnd << 0x0005 << -8409 << "-84.09.5";
        // The dotted form needs a parameter that exists; without one the bare number is shown, so
        // the user still sees where the input points.
        QTest::newRow("pointer to a missing parameter") << kAdd << 0 << 9999 << "9999";
        QTest::newRow("not connected") << kAdd << 0 << 0 << "";
        // The registers hold a valid constant, yet type 0 suppresses it: an empty block shows no
        // connection whatever its inputs contain.
        QTest::newRow("empty block") << 0 << 0x1000 << 1500 << "";
    }
    void texts()
    {
        QFETCH(int, type);
        QFETCH(int, attribute);
        QFETCH(int, input);
        QFETCH(QString, text);
        // The registers must be filled before the binding, since bindAll() is what brings them
        // into the labels.
        setBlock(m_target, 2, type, attribute, input);
        m_diagram->bindAll(m_target);
        CBlockCtrl* block = m_diagram->block(2);

        const CDiagramLabel* pointer = block->label(CBlockCtrl::PointerTextIds[0]);
        QCOMPARE(pointer->text(), text);
        QCOMPARE(!pointer->isHidden(), !text.isEmpty());
        QCOMPARE(block->label(CBlockCtrl::HeadingId)->text(), QStringLiteral("Block 2"));
        QCOMPARE(block->label(CBlockCtrl::TypeNumberId)->text(), QStringLiteral("84.10"));
        QCOMPARE(block->label(CBlockCtrl::TypeNameId)->text(),
                 parameterOf(m_target, 8410)->GetStringValue());
        if (type == 0) {
            QCOMPARE(block->look(), CBlockCtrl::Look::Empty);
            QCOMPARE(visibleLabels(block), 1); // the yellow-framed body alone
            QVERIFY(block->label(CBlockCtrl::OutputNumberId)->isHidden());
        } else {
            QCOMPARE(block->look(), CBlockCtrl::Look::Normal);
            QCOMPARE(block->label(CBlockCtrl::OutputNumberId)->text(), QStringLiteral("84.15"));
            // A constant counts as connected just as a pointer does, so C1500 gets the connected
            // pin. Only an input without any text has the open one.
            QCOMPARE(block->pinImage(1),
                     text.isEmpty() ? int(ResourceId::PinOpen) : int(ResourceId::PinConnected));
            QVERIFY(block->label(CBlockCtrl::PointerTextIds[1])->isHidden());
        }
    }

    // Online only: the block marked by 83.06 is red, the block the drive steps is inverted.
    void looks_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("stepping");
        QTest::addColumn<int>("breakpoint");
        QTest::addColumn<int>("stepBlock");
        QTest::addColumn<int>("look");
        const int normal = int(CBlockCtrl::Look::Normal);
        const int marked = int(CBlockCtrl::Look::Breakpoint);
        const int stepped = int(CBlockCtrl::Look::Stepping);
        // The breakpoint column goes to 83.06 and the stepBlock column to 84.03. Block 2 is the
        // one examined, so a 3 in either column means that another block is concerned.
        QTest::newRow("offline breakpoint") << false << false << 2 << 0 << normal;
        QTest::newRow("breakpoint") << true << false << 2 << 0 << marked;
        QTest::newRow("other breakpoint") << true << false << 3 << 0 << normal;
        QTest::newRow("stepped") << true << true << 0 << 2 << stepped;
        QTest::newRow("stepping elsewhere") << true << true << 2 << 3 << marked;
        // The drive may still report block 2 as its step position; without stepping requested by
        // the diagram that must not change the look.
        QTest::newRow("no step requested") << true << false << 0 << 2 << normal;
    }
    void looks()
    {
        QFETCH(bool, online);
        QFETCH(bool, stepping);
        QFETCH(int, breakpoint);
        QFETCH(int, stepBlock);
        QFETCH(int, look);
        setBlock(m_target, 2, kAdd, 0, 8409);
        setValue(m_target, 8306, breakpoint);
        setValue(m_target, 8403, stepBlock);
        // The online flag and the stepping state feed the look, so both are set before the binding
        // computes it.
        m_diagram->program().setOnlineFlag(online ? 1 : 0);
        m_diagram->stepping = stepping;
        m_diagram->bindAll(m_target);
        CBlockCtrl* block = m_diagram->block(2);
        QCOMPARE(int(block->look()), look);
        // Only the stepped block inverts its texts. A breakpoint changes the look but leaves the
        // labels in normal colours.
        const int mode = look == int(CBlockCtrl::Look::Stepping) ? CDiagramLabel::Inverted
                                                                 : CDiagramLabel::Normal;
        for (int id : {int(CBlockCtrl::HeadingId), int(CBlockCtrl::TypeNameId),
                       int(CBlockCtrl::TypeNumberId), int(CBlockCtrl::OutputCaptionId)})
            QCOMPARE(block->label(id)->colourMode(), mode);
        // The pointer text is not part of the body, so it stays normal even while the block is
        // stepped.
        QCOMPARE(block->label(CBlockCtrl::PointerTextIds[0])->colourMode(),
                 int(CDiagramLabel::Normal));

        // As drawn: the body's labels are in its colours, so the stepped block is black with
        // white texts, every other look white with black texts; the frame stays whole where the
        // output value label meets it.
        QVERIFY(block->perform(CBlockAction::ShowOutputValue));
        const QImage shown = block->grab().toImage();
        const bool dark = look == int(CBlockCtrl::Look::Stepping);
        for (int id : {int(CBlockCtrl::HeadingId), int(CBlockCtrl::TypeNameId),
                       int(CBlockCtrl::TypeNumberId), int(CBlockCtrl::InputCaptionIds[0]),
                       int(CBlockCtrl::OutputCaptionId)}) {
            // The label's rectangle is used directly as pixel positions in the grabbed image,
            // which holds at a device pixel ratio of 1.
            const QRect area = block->label(id)->geometry();
            int light = 0;
            // bottom() and right() of a QRect are the last row and column inside it, so both loops
            // include them and visit exactly width times height pixels.
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    light += shown.pixelColor(x, y).lightness() > 127 ? 1 : 0;
            const int all = area.width() * area.height();
            const int background = dark ? all - light : light;
            // The lower bound proves the right background colour, the upper one that some text was
            // drawn on it. For a label of 20 by 10 pixels, more than 120 and at most 199 of the
            // 200 must be background.
            QVERIFY2(background > all * 3 / 5 && background < all,
                     qPrintable(QStringLiteral("label %1: %2 of %3 pixels in the background")
                                    .arg(id)
                                    .arg(background)
                                    .arg(all)));
        }
        const QRect body = block->label(CBlockCtrl::BodyId)->geometry();
        const QRect value = block->label(CBlockCtrl::OutputValueId)->geometry();
        // Samples the last column of the body at half the height of the value label. Pure white or
        // black there would mean that a label's background or text had covered the frame line.
        const QColor frame = shown.pixelColor(body.right(), value.center().y());
        QVERIFY2(frame != QColor(Qt::white) && frame != QColor(Qt::black),
                 qPrintable(frame.name()));
    }

    // Shift-clicks show and hide the online values and keep the value display flag.
    void shiftShowsValues()
    {
        setBlock(m_target, 1, kAdd, 0, 0);
        setBlock(m_target, 2, kAdd, 0x2000, 8409, 77); // input 2 is a constant
        setBlock(m_target, 3, kAnd, 0x0002, 8409);     // bit 2 of block 1's output
        setValue(m_target, 8409, 1234 & 0xFFFF);
        setValue(m_target, 8415, 42);
        m_diagram->bindAll(m_target);
        CBlockCtrl* block = m_diagram->block(2);
        const QPoint in1 = centreOf(block, CBlockCtrl::InputPinIds[0]);
        const CDiagramLabel* value1 = block->label(CBlockCtrl::InputValueIds[0]);

        // The pin ids are indexed from 0, while isValueShown() and pinImage() number the inputs
        // from 1: InputPinIds[0] belongs to input 1.
        click(block, Qt::ShiftModifier, in1);
        QVERIFY(!value1->isHidden());
        QCOMPARE(value1->text(), QStringLiteral(" 1234"));
        // The flag belongs to the whole block: it is set as soon as one value shows and drops only
        // when the last one is hidden, as the pair of clicks further down checks.
        QVERIFY(m_diagram->valueDisplay().valueDisplay(2));

        click(block, Qt::ShiftModifier, centreOf(block, CBlockCtrl::OutputPinId));
        QCOMPARE(block->label(CBlockCtrl::OutputValueId)->text(), QStringLiteral(" 42"));
        QVERIFY(block->isValueShown(CBlockCtrl::OutputPin));

        click(block, Qt::ShiftModifier, centreOf(block, CBlockCtrl::InputPinIds[1]));
        QVERIFY(!block->isValueShown(2)); // a constant shows no value

        // The polling's refresh event re-reads the values.
        setValue(m_target, 8409, 99);
        // postEvent() takes ownership of the event, so it must come from new. Delivery waits for
        // the event loop, which is why the next check retries instead of comparing once.
        QCoreApplication::postEvent(block, new QEvent(CBlockCtrl::RefreshEvent));
        QTRY_COMPARE(value1->text(), QStringLiteral(" 99"));

        click(block, Qt::ShiftModifier, in1);
        click(block, Qt::ShiftModifier, centreOf(block, CBlockCtrl::OutputPinId));
        QVERIFY(value1->isHidden());
        QVERIFY(!m_diagram->valueDisplay().valueDisplay(2));

        // A bit input shows the bit; a Shift press released without Shift does nothing.
        setValue(m_target, 8409, 4);
        // The value 4 has just bit 2 set and block 3 selects bit 2, so its input shows 1 where a
        // whole-value input would show 4.
        CBlockCtrl* bits = m_diagram->block(3);
        QTest::mousePress(bits, Qt::LeftButton, Qt::ShiftModifier,
                          centreOf(bits, CBlockCtrl::InputPinIds[0]));
        QTest::mouseRelease(bits, Qt::LeftButton, Qt::NoModifier,
                            centreOf(bits, CBlockCtrl::InputPinIds[0]));
        QVERIFY(!bits->isValueShown(1));
        click(bits, Qt::ShiftModifier, centreOf(bits, CBlockCtrl::InputPinIds[0]));
        QCOMPARE(bits->label(CBlockCtrl::InputValueIds[0])->text(), QStringLiteral(" 1"));
        QCOMPARE(m_diagram->valueDisplay().parameters(3).size(), size_t(4));

        // The empty look hides every value and clears the flag.
        setValue(m_target, reg(3, apmodel::RoleType), 0);
        // The register was changed behind the control's back; naming block 3 in the change makes
        // the block read its type again and take the empty look.
        QVERIFY(m_diagram->refreshAfterEdit(CProgramChange::block(3)));
        QVERIFY(!bits->isValueShown(1));
        QVERIFY(!m_diagram->valueDisplay().valueDisplay(3));
    }

    // The output pin rules: used with consumers, used by empty blocks only, connected output
    // control, picked source, nothing.
    void pinImages()
    {
        setBlock(m_target, 1, kAdd, 0, 0);
        setBlock(m_target, 2, kAdd, 0, 8409);
        setBlock(m_target, 3, kAdd, 0, 0);
        setBlock(m_target, 4, 0, 0, 8421); // empty, but pointing to block 3
        setBlock(m_target, 5, kAdd, 0, 0);
        setValue(m_target, 8605, 1202); // output signal with a destination
        setBlock(m_target, 6, kAdd, 0, 0);
        // The register holds a negative destination as an unsigned 16-bit number: -1202 is stored
        // as 64334.
        setValue(m_target, 8606, quint16(-1202)); // inverted: not connected by itself
        setBlock(m_target, 7, kAdd, 0, 0);
        // The number 8427 is data here, not a pointer. Block 4's output pin must therefore stay
        // open, and the input must report no source block.
        setBlock(m_target, 8, kAdd, 0x1000, 8427); // a constant equal to block 4's output
        m_diagram->bindAll(m_target);
        // The pick is set directly, without a click, so the pins have to be refreshed by hand
        // before their pictures can be compared.
        m_diagram->pick().pickSourceBlock(7);
        m_diagram->refreshPins();

        // Block 3 feeds only an empty block, but that input still counts as a user of its
        // output control, which makes the pin the used one.
        const QVector<int> expected{ResourceId::OutputPinUsed, ResourceId::PinOpen,
                                    ResourceId::OutputPinUsed, ResourceId::PinOpen,
                                    ResourceId::OutputPinUsed, ResourceId::PinOpen,
                                    ResourceId::PinConnected,  ResourceId::PinOpen};
        // Blocks count from 1 and the list from 0. The message names the block, since a failure
        // inside the loop would not tell which one it was.
        for (int n = 1; n <= expected.size(); ++n)
            QVERIFY2(m_diagram->block(n)->pinImage(CBlockCtrl::OutputPin) == expected[n - 1],
                     qPrintable(QStringLiteral("block %1").arg(n)));
        QVERIFY(m_diagram->output(5)->isConnected());
        QCOMPARE(m_diagram->output(3)->userCountText(), QStringLiteral("1"));
        QVERIFY(!m_diagram->output(6)->isConnected());
        // The used pin grows by its stem; the open one keeps the pin's height.
        QCOMPARE(m_diagram->block(1)->label(CBlockCtrl::OutputPinId)->height(),
                 m_diagram->block(2)->label(CBlockCtrl::OutputPinId)->height() + 5);

        CBlockCtrl* block = m_diagram->block(2);
        QCOMPARE(block->pinImage(1), int(ResourceId::PinConnected));
        QCOMPARE(block->pinImage(2), int(ResourceId::PinOpen));
        // Input 2 holds no connection; being the picked target is enough to draw its pin as
        // connected.
        m_diagram->pick().pickTarget(2, 2);
        m_diagram->refreshPins();
        QCOMPARE(block->pinImage(2), int(ResourceId::PinConnected));
        QCOMPARE(block->shown().inputs[0].sourceBlock, 1);
        QCOMPARE(m_diagram->block(8)->shown().inputs[0].sourceBlock, apmodel::kNoSourceBlock);
    }

    // Alt-click a source and a target, connect, Esc, and Alt-click to disconnect.
    void altClickWiring()
    {
        setBlock(m_target, 1, kAdd, 0, 0);
        setBlock(m_target, 2, kAdd, 0x2070, 0, 0); // input 2 a constant, bit 7
        m_diagram->bindAll(m_target);
        CBlockCtrl* source = m_diagram->block(1);
        CBlockCtrl* target = m_diagram->block(2);
        ConnectionPick& pick = m_diagram->pick();

        click(source, Qt::AltModifier, centreOf(source, CBlockCtrl::OutputPinId));
        QCOMPARE(pick.sourceBlock, 1);
        // The pick leads to the output parameter of the block, 84.09 for block 1, and this number
        // is what the connection later writes into the target input.
        QCOMPARE(m_diagram->pickSource(), parameterOf(m_target, 8409));
        QCOMPARE(source->pinImage(CBlockCtrl::OutputPin), int(ResourceId::PinConnected));

        click(target, Qt::AltModifier, centreOf(target, CBlockCtrl::InputPinIds[1]));
        QCOMPARE(pick.targetBlock, 2);
        QCOMPARE(pick.targetInput, 2);
        QCOMPARE(value(m_target, 8412), 0); // picking writes nothing

        QVERIFY(m_diagram->changes.isEmpty());

        // The Alt release connects through the document: one refresh naming the two blocks
        // and the outputs.
        m_diagram->endPick();
        QCOMPARE(value(m_target, 8412), 8409);
        // Connecting turns the constant into a pointer: the flag 0x2000 goes from 0x2070, while
        // the bit number 7 of input 2 survives.
        QCOMPARE(value(m_target, 8414), 0x0070);
        QVERIFY(m_diagram->program().isModified());
        QCOMPARE(m_diagram->changes.size(), 1);
        // Taking the entry out empties the list again, so the later size checks count only the
        // changes made after this point.
        const CProgramChange connected = m_diagram->changes.takeFirst();
        QVERIFY(connected.touchesBlock(2) && connected.touchesBlock(1));
        QVERIFY(!connected.touchesBlock(3));
        QVERIFY(connected.touches(CProgramChange::Outputs));
        QCOMPARE(target->label(CBlockCtrl::PointerTextIds[1])->text(), QStringLiteral("84.09"));
        QCOMPARE(source->pinImage(CBlockCtrl::OutputPin), int(ResourceId::OutputPinUsed));
        QCOMPARE(pick.sourceBlock, ConnectionPick::kIdleBlock);

        // Esc on the control resets the pick.
        click(source, Qt::AltModifier, centreOf(source, CBlockCtrl::OutputPinId));
        // The key goes to the target block although the pick began at the source: the pick is
        // shared by the diagram, and a block that had no part in it can end it too.
        QTest::keyRelease(target, Qt::Key_Escape);
        QCOMPARE(pick.sourceBlock, ConnectionPick::kIdleBlock);
        QCOMPARE(pick.targetBlock, ConnectionPick::kIdleBlock);

        // Without a source an Alt-click disconnects a connected input and leaves others alone.
        click(target, Qt::AltModifier, centreOf(target, CBlockCtrl::InputPinIds[1]));
        QCOMPARE(value(m_target, 8412), 0);
        QCOMPARE(m_diagram->changes.size(), 1);
        const CProgramChange disconnected = m_diagram->changes.takeFirst();
        // Block 1 is named although none of its registers changed, because its output pin has just
        // lost its only consumer and must be redrawn.
        QVERIFY(disconnected.touchesBlock(2) && disconnected.touchesBlock(1));
        QVERIFY(!disconnected.touchesBlock(3));
        QVERIFY(disconnected.touches(CProgramChange::Outputs));
        QVERIFY(target->label(CBlockCtrl::PointerTextIds[1])->isHidden());
        QCOMPARE(target->pinImage(2), int(ResourceId::PinOpen));
        QCOMPARE(source->pinImage(CBlockCtrl::OutputPin), int(ResourceId::PinOpen));
        // Input 3 was never connected, so there is nothing to write: no change may be reported and
        // no error stored.
        click(target, Qt::AltModifier, centreOf(target, CBlockCtrl::InputPinIds[2]));
        QVERIFY(m_diagram->changes.isEmpty());
        QVERIFY(CErrorStorage::GetErrorArray().isEmpty());
    }

    // Ctrl-clicks validate and reach the dialog hooks; a Ctrl press released without Ctrl and
    // a plain click do nothing.
    void ctrlGestures()
    {
        setBlock(m_target, 2, kAdd, 0, 8409);
        m_diagram->bindAll(m_target);
        CBlockCtrl* block = m_diagram->block(2);
        const QPoint pin = centreOf(block, CBlockCtrl::InputPinIds[0]);
        // Ctrl is held at the press but not at the release. The zero checked below covers both
        // this gesture and the plain click after it.
        QTest::mousePress(block, Qt::LeftButton, Qt::ControlModifier, pin);
        QTest::mouseRelease(block, Qt::LeftButton, Qt::NoModifier, pin);
        click(block, Qt::NoModifier, pin);
        QCOMPARE(m_diagram->inputDialogs, 0);

        click(block, Qt::ControlModifier, pin);
        QCOMPARE(m_diagram->inputDialogs, 1);
        QVERIFY(m_diagram->changes.isEmpty()); // no dialog yet: nothing after validation
        // The fixture answers in place of a real dialog. Until now its answer led to no change;
        // from here on it reports acceptance.
        m_diagram->dialogResult = CDiagramHost::DialogResult::Accepted;
        click(block, Qt::ControlModifier, pin);
        QCOMPARE(m_diagram->changes.size(), 1);
        const CProgramChange change = m_diagram->changes.takeFirst();
        // After an accepted dialog the change must cover the whole program, tested here by the
        // first and the last block, the data storage and the outputs.
        QVERIFY(change.touchesBlock(1) && change.touchesBlock(16));
        QVERIFY(change.touches(CProgramChange::DataStorage));
        QVERIFY(change.touches(CProgramChange::Outputs));

        click(block, Qt::ControlModifier, centreOf(block, CBlockCtrl::TypeNameId));
        // The place of the click selects the dialog: the type name opens the one for the block,
        // and the count for inputs stays at 2.
        QCOMPARE(m_diagram->blockDialogs, 1);
        QCOMPARE(m_diagram->inputDialogs, 2);
    }

    // Online, every pick and Ctrl gesture is refused unless 83.01 reads 2 (edit).
    void refusalsOnline_data()
    {
        // Qt Test checks the type of each value against its column, so the modifiers and label ids
        // that are enumerators are cast to int.
        QTest::addColumn<int>("modifier");
        QTest::addColumn<int>("labelId");
        QTest::newRow("Alt on the output pin")
            << int(Qt::AltModifier) << int(CBlockCtrl::OutputPinId);
        QTest::newRow("Alt on input pin 1") << int(Qt::AltModifier) << CBlockCtrl::InputPinIds[0];
        QTest::newRow("Ctrl on input pin 3")
            << int(Qt::ControlModifier) << CBlockCtrl::InputPinIds[2];
        QTest::newRow("Ctrl on the body")
            << int(Qt::ControlModifier) << int(CBlockCtrl::TypeNameId);
    }
    void refusalsOnline()
    {
        QFETCH(int, modifier);
        QFETCH(int, labelId);
        setBlock(m_target, 2, kAdd, 0, 8409);
        setValue(m_target, 8301, apmodel::ModeStart);
        m_diagram->program().setOnlineFlag(1);
        m_diagram->bindAll(m_target);
        CBlockCtrl* block = m_diagram->block(2);
        // Pretends that a pick is under way, to prove that a refusal also ends it and does not
        // merely show the message.
        m_diagram->pick().pickActive = 1;
        CScriptedPrompts& prompts = m_diagram->prompts();
        click(block, Qt::KeyboardModifiers(modifier), centreOf(block, labelId));
        QCOMPARE(prompts.texts(CScriptedPrompts::Kind::Refusal),
                 QStringList{testLibrary().string(ResourceId::NotInEditState)});
        QCOMPARE(m_diagram->pick().pickActive, 0);
        QCOMPARE(m_diagram->pick().sourceBlock, ConnectionPick::kIdleBlock);
        QCOMPARE(value(m_target, 8411), 8409);
        QCOMPARE(m_diagram->inputDialogs + m_diagram->blockDialogs, 0);

        setValue(m_target, 8301, apmodel::ModeEdit);
        // Forgets the first refusal, so that the list is empty afterwards only if the same gesture
        // now passes in the edit state.
        prompts.clear();
        click(block, Qt::KeyboardModifiers(modifier), centreOf(block, labelId));
        QVERIFY(prompts.texts(CScriptedPrompts::Kind::Refusal).isEmpty());
    }

    // The validation's verdicts beside the edit state.
    void validationVerdicts()
    {
        // Without a target there is no mode to read, so the operation is refused with a message of
        // its own.
        QCOMPARE(opcheck::validateOperation(m_diagram->program().access(), nullptr, opcheck::PickOutput).messageId,
                 int(ResourceId::ModeNotFound));
        QVERIFY(!opcheck::validateOperation(m_diagram->program().access(), nullptr, opcheck::PickOutput).allowed);
        const opcheck::Verdict plain = opcheck::validateOperation(m_diagram->program().access(), m_target, opcheck::InsertBefore);
        QVERIFY(plain.allowed);
        QCOMPARE(plain.messageId, 0);
        // 84.94 is the type of block 16. Inserting moves blocks towards the end, so an occupied
        // last block would be lost: the operation stays allowed but now carries a question for the
        // user.
        setValue(m_target, 8494, kAdd);
        const opcheck::Verdict asked = opcheck::validateOperation(m_diagram->program().access(), m_target, opcheck::InsertAfter);
        QVERIFY(asked.allowed);
        QCOMPARE(asked.messageId, int(ResourceId::InsertErasesBlock16));
        // An operation number the validation does not accept is refused even though the edit state
        // would permit an edit.
        QVERIFY(!opcheck::validateOperation(m_diagram->program().access(), m_target, 21).allowed);
    }

    // Clearing the blocks offline changes local values only: nothing goes through a write.
    void clearBlocksLocally()
    {
        // Gives each input and the attribute a value other than 0, with a constant, an inverted
        // pointer and a plain one, so that a register left out by the clearing would be noticed.
        setBlock(m_target, 1, kAdd, 0x1000, 8415, -8415, 8499);
        setBlock(m_target, 2, kAnd, 0x0123, 8409);
        m_diagram->bindAll(m_target);
        m_diagram->binding().clearBlocks();
        for (int n : {1, 2})
            for (int r : apmodel::blockRegisters(n))
                QCOMPARE(value(m_target, r), 0);
        QVERIFY(!m_diagram->program().isModified());
        // Clearing changes the registers only; the blocks take the empty look through the new
        // binding.
        QVERIFY(m_diagram->binding().rebindBlocks(m_target));
        QCOMPARE(m_diagram->block(2)->look(), CBlockCtrl::Look::Empty);
    }

    // The refresh after an edit shows the new values in the blocks the change names; every
    // block's pins follow the program at once, named or not.
    void refreshShowsWhatTheChangeNames()
    {
        setBlock(m_target, 1, kAdd, 0, 0);
        setBlock(m_target, 2, kAdd, 0, 0);
        setBlock(m_target, 3, kAdd, 0, 0);
        m_diagram->bindAll(m_target);
        CBlockCtrl* second = m_diagram->block(2);
        CBlockCtrl* third = m_diagram->block(3);
        // Both inputs change after the binding but only block 2 is named below, which separates
        // what the named block shows from what all pins follow.
        setValue(m_target, reg(2, apmodel::RoleInput1), 8409);
        setValue(m_target, reg(3, apmodel::RoleInput1), 8409);

        QVERIFY(m_diagram->refreshAfterEdit(CProgramChange::block(2)));
        QCOMPARE(second->label(CBlockCtrl::PointerTextIds[0])->text(), QStringLiteral("84.09"));
        QVERIFY(third->label(CBlockCtrl::PointerTextIds[0])->isHidden()); // not named
        QCOMPARE(third->pinImage(1), int(ResourceId::PinConnected));
        QCOMPARE(m_diagram->block(1)->pinImage(CBlockCtrl::OutputPin),
                 int(ResourceId::OutputPinUsed));

        // All blocks when none is named; the constants panel only when it is named.
        setValue(m_target, 8501, 77);
        QVERIFY(m_diagram->refreshAfterEdit(CProgramChange::of(CProgramChange::Blocks)));
        QCOMPARE(third->label(CBlockCtrl::PointerTextIds[0])->text(), QStringLiteral("84.09"));
        // The constant is already 77 in the register, but the change named only blocks, so the
        // panel must still show its former text.
        QVERIFY(m_diagram->constantsPanel()->valueLabel(1)->text() != QStringLiteral("77"));
        QVERIFY(m_diagram->refreshAfterEdit(CProgramChange::of(CProgramChange::Constants)));
        QCOMPARE(m_diagram->constantsPanel()->valueLabel(1)->text(), QStringLiteral("77"));
    }

    // Tooltips name the label under the mouse; pin points are in the diagram's coordinates.
    void tooltipsAndPinPoints()
    {
        setBlock(m_target, 6, kAdd, 0, 8409);
        m_diagram->bindAll(m_target);
        CBlockCtrl* block = m_diagram->block(6);
        QCOMPARE(block->tooltipText(centreOf(block, CBlockCtrl::PointerTextIds[0])),
                 QStringLiteral("84.09"));
        QCOMPARE(block->tooltipText(centreOf(block, CBlockCtrl::HeadingId)),
                 QStringLiteral("Block 6"));
        QCOMPARE(block->tooltipText(QPoint(0, 0)), QString());
        const QRect pin = block->label(CBlockCtrl::InputPinIds[0])->hitRect();
        QCOMPARE(block->pinPoint(1), block->pos() + pin.topLeft());
        const QRect out = block->label(CBlockCtrl::OutputPinId)->hitRect();
        // Pin 4 is the output. Its point lies on the right edge, one pixel beyond QRect::right(),
        // whereas an input's point is the top left corner of its pin.
        QCOMPARE(block->pinPoint(4), block->pos() + QPoint(out.left() + out.width(), out.top()));
        // There is no fifth pin; a number out of range gives the null point instead of reading
        // past the ids.
        QCOMPARE(block->pinPoint(5), QPoint());
    }

    // Without a bundle (no labels), without a host and unbound, every operation answers
    // without crashing.
    // Before any program shows in it (a drive database that failed to load binds none), a
    // block wears the empty slot's look, not the frame of a block in use.
    void unboundBlockLooksEmpty()
    {
        CDiagramContext context;
        context.library = &testLibrary();
        CBlockCtrl unbound{context};
        unbound.setPosition(4, 4, 1);
        QCOMPARE(unbound.look(), CBlockCtrl::Look::Unbound);
        // Unbound is a look of its own, distinct from Empty, but both draw the same body picture.
        QCOMPARE(unbound.label(CBlockCtrl::BodyId)->pictureId(), int(ResourceId::BodyEmpty));
    }
    void withoutLabelsOrHost()
    {
        // The braces matter: with round brackets this line would declare a function. The empty
        // context provides neither a picture library nor a host.
        CBlockCtrl lone{CDiagramContext{}};
        lone.setPosition(1, 1, 1);
        QVERIFY(!lone.show(CDecodedBlock(), CBlockPins()));
        QCOMPARE(lone.look(), CBlockCtrl::Look::Empty);
        lone.bind(m_target);
        const CDecodedBlock decoded = decodeBlock(m_target->GetRootGroup(), 1, nullptr);
        QVERIFY(!lone.show(decoded, CBlockPins())); // no value labels to show the values in
        // The answer false concerns the labels only. The decoded block is stored all the same, so
        // its number can be read back.
        QCOMPARE(lone.shown().n, 1);
        QCOMPARE(lone.pinPoint(1), QPoint());
        using A = CBlockAction;
        // No result is checked, as with the clicks on these controls: the test is that each call
        // returns although there is no host to ask or notify.
        for (A action : {A::PickOutput, A::PickInput1, A::ShowOutputValue, A::ShowInput1Value,
                         A::HideOutputValue, A::HideInput1Value, A::ConnectInput1})
            lone.perform(action);
        click(&lone, Qt::AltModifier, QPoint(2, 40));
        QCOMPARE(lone.tooltipText(QPoint(2, 40)), QString());
        CBlockOutCtrl output{CDiagramContext{}};
        output.bindOutput(m_target);
        output.setOutputNumbers(QStringLiteral("8601"), QStringLiteral("8409"));
        // Finding the parameters needs only the target, so it succeeds without labels; the refresh
        // after it reports false because it has nothing to show them in.
        QVERIFY(output.resolveOutput());
        QVERIFY(!output.refreshAll());
        QVERIFY(!output.isConnected());
        QTest::mouseClick(&output, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    }

private:
    // Borrowed from the document inside the diagram, and valid only between init() and cleanup().
    CTarget* m_target = nullptr;
    std::unique_ptr<CTestDiagram> m_diagram;
};

namespace {
// The constant exists for the call in its initialiser, which adds the class to the test program
// during static initialisation.
const bool s_registered = WidgetTest::add<CBlockCtrlTest>();
}

#include "BlockCtrlTest.moc"

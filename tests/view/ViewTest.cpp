#include "ViewTests.h"
#include "ViewHelpers.h"

#include "support/SimProcess.h"
#include "app/MainFrame.h"
#include "app/QuillonDoc.h"

#include "diagram/BlockCtrl.h"
#include "diagram/BlockOutCtrl.h"
#include "diagram/DiagramRenderer.h"
#include "diagram/QuillonView.h"
#include "cli/export/PngWriter.h"
#include "model/ApModel.h"
#include "panels/ConstantsCtrl.h"
#include "panels/DataStorageCtrl.h"
#include "panels/DiagramLabel.h"
#include "panels/HeaderDataCtrl.h"
#include "resources/ResourceIds.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// Counts the paint events of the widgets it watches.
class CPaintCounter : public QObject
{
public:
    int count = 0;
    void watch(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }
};

// The polling's notification to the view, handled with everything it asks to be drawn.
void refreshView()
{
    QCoreApplication::postEvent(view(), new QEvent(QEvent::Type(CBlockCtrl::RefreshEvent)));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

using Kind = CScriptedPrompts::Kind;
using Answer = CUserPrompts::Answer;

void altDown()
{
    QTest::keyPress(view(), Qt::Key_Alt, Qt::AltModifier);
}

void altUp()
{
    QTest::keyRelease(view(), Qt::Key_Alt, Qt::NoModifier);
}

void altClickPin(int block, int pin)
{
    CBlockCtrl* control = view()->blockControl(block);
    const int id = pin == CBlockCtrl::OutputPin ? int(CBlockCtrl::OutputPinId)
                                                : CBlockCtrl::InputPinIds[pin - 1];
    QTest::mouseClick(control, Qt::LeftButton, Qt::AltModifier, centre(control->label(id)));
}

} // namespace

// brake-release: block 1 feeds input 1 of block 2, block 2 feeds input 1 of block 3, block 3's
// output goes to data storage 19.01 (its output control is connected); blocks 4 … 16 are empty.
void CViewTest::bindingShowsTheProgramAndItsWires()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    CQuillonView* diagram = view();
    for (int n = 1; n <= 16; ++n) {
        QVERIFY(diagram->blockControl(n));
        QCOMPARE(diagram->blockControl(n)->parentWidget(), diagram->form());
        QCOMPARE(diagram->blockControl(n)->number(), n);
        QCOMPARE(diagram->blockControl(n)->column(), (n - 1) % 4 + 1);
        QCOMPARE(diagram->outputControl(n)->number(), n);
        QVERIFY(diagram->outputControl(n)->signalParameter());
    }
    QVERIFY(!diagram->blockControl(0) && !diagram->blockControl(17));
    QCOMPARE(diagram->blockControl(1)->look(), CBlockCtrl::Look::Normal);
    QCOMPARE(diagram->blockControl(4)->look(), CBlockCtrl::Look::Empty);
    QCOMPARE(diagram->constantsPanel()->valueLabel(1)->text(), QStringLiteral("30"));
    QVERIFY(!diagram->headerPanel()->textLabel(1, 1)->text().isEmpty());
    QCOMPARE(diagram->label(CQuillonView::TimeLevelNumberId)->text(), QStringLiteral("83.04"));
    QVERIFY(diagram->label(CQuillonView::TimeLevelValueId)->text().startsWith("= "));
    QVERIFY(diagram->parameterList()->topLevelItemCount() > 0);
    // The caption row's tooltips.
    const auto middle = [diagram](int id) { return diagram->label(id)->geometry().center(); };
    QCOMPARE(diagram->captionToolTip(middle(CQuillonView::TimeLevelNumberId)), "83.04");
    QCOMPARE(diagram->captionToolTip(middle(CQuillonView::CaptionId)), text(ResourceId::TimeLevel));
    QCOMPARE(diagram->captionToolTip(middle(CQuillonView::TimeLevelValueId)), "10 ms");
    QVERIFY(diagram->captionToolTip(QPoint(2, 2)).isEmpty());
    // The form as the screen shows it (the wires with the client edge), for the review.
    QDir().mkpath(QStringLiteral(QUILLON_SHOTS_DIR));
    QVERIFY(diagram->form()->grab().save(
        QStringLiteral(QUILLON_SHOTS_DIR "/brake-release-screen.png")));

    const WireRoutes wires = diagram->wires(false);
    QCOMPARE(int(wires.blockWires.size()), 2);
    // Block 1 and 2 feed blocks: only block 3 has a wire to its output control.
    QCOMPARE(wires.outputWireBlocks, std::vector<int>{3});
    // The block wire starts left of block 2's input pin 1 and ends under block 1's output pin.
    const QPoint in = diagram->blockControl(2)->pinPoint(1);
    const QPoint out = diagram->blockControl(1)->pinPoint(CBlockCtrl::OutputPin);
    const int edge = CQuillonView::ClientEdge;
    QCOMPARE(wires.blockWires.front().first(), QPoint(in.x() - edge - 1, in.y() - edge + 3));
    QCOMPARE(wires.blockWires.front().last(), QPoint(out.x() - edge - 4, out.y() - edge + 10));
    const QPoint end = diagram->outputControl(3)->connectionPoint();
    QCOMPARE(wires.outputWires.front().first(), QPoint(end.x() - edge - 1, end.y() - edge + 3));
}

void CViewTest::captureDrawsTheWiresWithoutTheClientEdge()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    CQuillonView* diagram = view();
    const WireRoutes print = diagram->wires(true);
    const WireRoutes screen = diagram->wires(false);
    QCOMPARE(print.blockWires.size(), screen.blockWires.size());
    const QPoint in = diagram->blockControl(2)->pinPoint(1);
    QCOMPARE(print.blockWires.front().first(), QPoint(in.x() - 1, in.y() + 3));
    QVERIFY(print.blockWires.front() != screen.blockWires.front());

    diagram->verticalScrollBar()->setValue(diagram->verticalScrollBar()->maximum());
    const QImage image = CDiagramRenderer(*diagram).image();
    QCOMPARE(image.size(), CDiagramRenderer::size());
    // Every corner of the print route is black in the capture, whatever the scroll position;
    // the cover is hidden again afterwards.
    for (const QPoint& corner : print.blockWires.front())
        QCOMPARE(QColor(image.pixel(corner)), QColor(Qt::black));
    QVERIFY(diagram->label(CQuillonView::CoverId)->isHidden());
}

// The PNG writer of the export keeps the rendered diagram pixel for pixel, through a file.
void CViewTest::pngOfTheCaptureHoldsItsPixels()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    const QImage image = CDiagramRenderer(*view()).image();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("diagram.png"));
    QVERIFY(CPngWriter::write(image, path));
    const QImage read(path);
    QCOMPARE(read.size(), image.size());
    QCOMPARE(read.convertToFormat(image.format()), image);
    QVERIFY(!CPngWriter::write(image, dir.filePath(QStringLiteral("none/diagram.png"))));
}

void CViewTest::altClickWiresFromASource_data()
{
    QTest::addColumn<int>("kind"); // 0 block output, 1 constant row, 2 data storage row
    QTest::addColumn<int>("expected");
    QTest::newRow("block 2's output") << 0 << 8415;
    QTest::newRow("constant 85.05") << 1 << 8505;
    QTest::newRow("data storage 19.04") << 2 << 1904;
}

void CViewTest::altClickWiresFromASource()
{
    QFETCH(int, kind);
    QFETCH(int, expected);
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    CQuillonView* diagram = view();
    ConnectionPick& pick = diagram->pick();
    pick.reset();
    app().document()->SetModifiedFlag(false);
    // The panels take clicks on the rows they show.
    app().mainFrame()->show();
    QVERIFY(QTest::qWaitForWindowExposed(app().mainFrame()));

    altDown();
    QCOMPARE(pick.pickActive, 1);
    if (kind == 0) {
        altClickPin(2, CBlockCtrl::OutputPin);
        QCOMPARE(pick.sourceBlock, 2);
    } else if (kind == 1) {
        CConstantsCtrl* panel = diagram->constantsPanel();
        QTest::mouseClick(panel, Qt::LeftButton, Qt::AltModifier, centre(panel->rowBackground(5)));
        QCOMPARE(pick.sourceConstant, 5);
    } else {
        CDataStorageCtrl* panel = diagram->dataStoragePanel();
        QTest::mouseClick(panel, Qt::LeftButton, Qt::AltModifier, centre(panel->rowBackground(4)));
        QCOMPARE(pick.sourceStorage, 4);
    }
    // Target: input 3 of block 3 (8419 is its input 3, 8420 its attribute).
    altClickPin(3, 3);
    QCOMPARE(pick.targetBlock, 3);
    QCOMPARE(pick.targetInput, 3);
    QVERIFY(valueOf(8419) != expected); // nothing is written before Alt is released
    altUp();
    QCOMPARE(pick.pickActive, 0);
    QCOMPARE(valueOf(8419), expected);
    QVERIFY(!(valueOf(8420) & (1 << 14))); // input 3 is no constant
    QCOMPARE(pick.sourceBlock, 17);
    QCOMPARE(pick.sourceConstant, 11);
    QCOMPARE(pick.sourceStorage, 13);
    QCOMPARE(pick.targetBlock, 17);
    QVERIFY(!diagram->pickSource());
    QVERIFY(app().document()->IsModified());
    if (kind == 0) // a new wire from block 2 to block 3
        QCOMPARE(int(diagram->wires(false).blockWires.size()), 3);
}

void CViewTest::altClickWithoutSourceDisconnects()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    CQuillonView* diagram = view();
    diagram->pick().reset();
    QCOMPARE(valueOf(8411), 8409); // block 2 input 1 ← block 1
    altDown();
    altClickPin(2, 1);
    QCOMPARE(valueOf(8411), 0);
    // An input not in use is left alone (block 5 is empty).
    altClickPin(5, 1);
    QCOMPARE(valueOf(8429), 0);
    altUp();
    QCOMPARE(int(diagram->wires(false).blockWires.size()), 1);
}

void CViewTest::releasingAltWithOnlyASourceKeepsItForTheNextPick()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    CQuillonView* diagram = view();
    ConnectionPick& pick = diagram->pick();
    pick.reset();
    const int before = valueOf(8419);
    altDown();
    altClickPin(1, CBlockCtrl::OutputPin);
    altUp();
    QCOMPARE(valueOf(8419), before);
    QCOMPARE(pick.sourceBlock, 1);
    QVERIFY(diagram->pickSource());

    altDown();
    altClickPin(3, 3);
    altUp();
    QCOMPARE(valueOf(8419), 8409);
}

void CViewTest::escapeClearsThePick()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    CQuillonView* diagram = view();
    ConnectionPick& pick = diagram->pick();
    pick.reset();
    const int before = valueOf(8419);
    altDown();
    altClickPin(1, CBlockCtrl::OutputPin);
    altClickPin(3, 3);
    QTest::keyClick(diagram, Qt::Key_Escape, Qt::AltModifier);
    QCOMPARE(pick.sourceBlock, 17);
    QCOMPARE(pick.targetBlock, 17);
    QVERIFY(!diagram->pickSource());
    altUp();
    QCOMPARE(valueOf(8419), before);
}

void CViewTest::unbindingEmptiesTheDiagram()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    app().mainFrame()->unbindProgram();
    CQuillonView* diagram = view();
    QVERIFY(!diagram->blockControl(1)->target());
    QVERIFY(diagram->constantsPanel()->valueLabel(1)->text().isEmpty());
    QVERIFY(diagram->label(CQuillonView::TimeLevelValueId)->text().isEmpty());
    QCOMPARE(diagram->parameterList()->topLevelItemCount(), 0);
    QVERIFY(diagram->wires(false).blockWires.empty());
    QVERIFY(diagram->wires(false).outputWires.empty());
}

// An edit made through the document, not through a gesture of the diagram, shows all the same:
// its change notification is the view's refresh.
void CViewTest::documentEditsRefreshTheDiagram()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    CQuillonView* diagram = view();
    CBlockCtrl* block3 = diagram->blockControl(3);
    QCOMPARE(block3->label(CBlockCtrl::PointerTextIds[0])->text(), QStringLiteral("84.15.0"));
    QCOMPARE(int(diagram->wires(false).blockWires.size()), 2);

    QVERIFY(app().document()->program().disconnectInput(3, 1));
    QVERIFY(block3->label(CBlockCtrl::PointerTextIds[0])->isHidden());
    QCOMPARE(block3->pinImage(1), int(ResourceId::PinOpen));
    // Block 2 feeds nobody now: no wire ends at its output, which goes to its output control
    // only when that is connected.
    QCOMPARE(int(diagram->wires(false).blockWires.size()), 1);
    QCOMPARE(diagram->blockControl(2)->pinImage(CBlockCtrl::OutputPin),
             diagram->outputControl(2)->isConnected() ? int(ResourceId::OutputPinUsed)
                                                      : int(ResourceId::PinOpen));

    QVERIFY(app().document()->program().setBlockType(4, QStringLiteral("ADD")));
    QCOMPARE(diagram->blockControl(4)->look(), CBlockCtrl::Look::Normal);
    QCOMPARE(diagram->blockControl(4)->label(CBlockCtrl::TypeNameId)->text(),
             QStringLiteral("ADD"));
}

// Online the program must be in edit mode (83.01 = 2) for a pick: the drive's program is
// stopped, so the Alt-click on an output pin is refused and ends the pick.
void CViewTest::onlinePickIsRefusedOutsideEditMode()
{
    CSimProcess sim;
    QString error;
    QVERIFY2(startWithDrive(sim, 1, &error), qPrintable(error));
    QCOMPARE(app().document()->onlineFlag(), 1);
    QVERIFY(valueOf(8301) != 2);
    CQuillonView* diagram = view();
    ConnectionPick& pick = diagram->pick();
    pick.reset();
    const int before = valueOf(8411);
    altDown();
    altClickPin(1, CBlockCtrl::OutputPin);
    QCOMPARE(pick.pickActive, 0);
    QCOMPARE(pick.sourceBlock, 17);
    QVERIFY(!prompts().texts(CScriptedPrompts::Kind::Refusal).isEmpty());
    // Nor does an input disconnect.
    altDown();
    altClickPin(2, 1);
    altUp();
    QCOMPARE(valueOf(8411), before);
}

// A modified program and File Open: Cancel at the save question leaves the diagram bound to
// the program it shows; No opens the other file.
void CViewTest::fileOpenAsksBeforeReleasingTheDiagram()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    CParameter* type = parameterOf(8404);
    QVERIFY(type->SetValue(1, false));
    app().document()->SetModifiedFlag(true);
    view()->refreshAfterEdit(CProgramChange::everything());
    const QString shown = view()->blockControl(1)->shown().typeName;

    prompts().answer(Answer::Cancel);
    QVERIFY(!app().openFile(fixture().copySample(QStringLiteral("fan-control.ap"))));
    QCOMPARE(prompts().texts(Kind::QuestionWithCancel).size(), 1);
    QCOMPARE(view()->blockControl(1)->shown().typeName, shown);
    QVERIFY(view()->blockControl(1)->target());
    QVERIFY(app().document()->IsModified());

    prompts().answer(Answer::No);
    QVERIFY(app().openFile(fixture().copySample(QStringLiteral("fan-control.ap"))));
    QCOMPARE(prompts().texts(Kind::QuestionWithCancel).size(), 2); // asked once more, not twice
    QVERIFY(!app().document()->IsModified());
    QVERIFY(view()->blockControl(1)->target());
}

// A value shown offline is polled once online; going offline clears the live values.
void CViewTest::shownValuesArePolledOnlineAndClearedOffline()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    CBlockCtrl* block = view()->blockControl(1);
    QTest::mouseClick(block, Qt::LeftButton, Qt::ShiftModifier,
                      centre(block->label(CBlockCtrl::OutputPinId)));
    QVERIFY(block->isValueShown(CBlockCtrl::OutputPin));

    prompts().answer(Answer::Yes);
    app().mainFrame()->runCommand(CMainFrame::DriveOnline);
    QCOMPARE(app().document()->onlineFlag(), 1);
    QVERIFY(block->isValueShown(CBlockCtrl::OutputPin));
    QVERIFY(view()->valueDisplay().valueDisplay(1)); // polled again

    prompts().answer(Answer::No);
    app().mainFrame()->runCommand(CMainFrame::DriveOffline);
    QCOMPARE(app().document()->onlineFlag(), 0);
    QVERIFY(!block->isValueShown(CBlockCtrl::OutputPin));
    QVERIFY(block->label(CBlockCtrl::OutputValueId)->text().isEmpty());
    QVERIFY(!view()->valueDisplay().valueDisplay(1));
}

// The polling's refresh draws nothing when no value changed, and a changed value once.
void CViewTest::aRefreshRepaintsOnlyWhatChanged()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    app().mainFrame()->show();
    QVERIFY(QTest::qWaitForWindowExposed(app().mainFrame()));
    CBlockCtrl* block = view()->blockControl(1);
    QTest::mouseClick(block, Qt::LeftButton, Qt::ShiftModifier,
                      centre(block->label(CBlockCtrl::OutputPinId)));
    QVERIFY(block->isValueShown(CBlockCtrl::OutputPin));
    CDiagramLabel* value = block->label(CBlockCtrl::OutputValueId);
    CPaintCounter paints;
    paints.watch(view()->form());
    paints.watch(value);
    paints.watch(block->label(CBlockCtrl::BodyId));
    refreshView();

    paints.count = 0;
    refreshView();
    QCOMPARE(paints.count, 0);

    CParameter* output = parameterOf(apmodel::blockRegisters(1).value(apmodel::RoleOutput));
    QVERIFY(output);
    const int changed = output->GetSignedValue() == 1234 ? 4321 : 1234;
    QVERIFY(output->SetValue(changed, false));
    refreshView();
    QCOMPARE(value->text(), QStringLiteral(" %1").arg(changed));
    QVERIFY(paints.count > 0);
}

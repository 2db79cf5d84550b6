#include "DialogGestures.h"
#include "ViewTests.h"

#include "diagram/ConnectionDialog.h"
#include "diagram/DiagramPrinting.h"
#include "diagram/DiagramRenderer.h"
#include "diagram/QuillonView.h"

#include <QApplication>
#include <QGraphicsView>
#include <QScrollBar>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

namespace {

// Where a part of a control lies in the scroll area's widget at the current zoom.
QRect shownRect(QWidget* part)
{
    return view()->shownRect(QRect(part->mapTo(view()->form(), QPoint()), part->size()));
}

void wheel(QWidget* widget, int delta, Qt::KeyboardModifiers modifiers)
{
    const QPointF at(widget->rect().center());
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace

void CZoomTest::zoomedPinsStillTakeTheirClicks()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    view()->window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(view()->window()));
    CBlockCtrl* block = view()->blockControl(1);
    const QSize normal = shownRect(block).size();
    block->setFocus();
    QTest::keyClick(block, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(view()->zoom(), 110);
    const QSize zoomed = shownRect(block).size();
    QVERIFY(qAbs(zoomed.width() - normal.width() * 1.1) <= 1);
    QVERIFY(qAbs(zoomed.height() - normal.height() * 1.1) <= 1);

    // The zoomed form is shown through a graphics view: a Ctrl+click at the pin's zoomed place
    // there opens the pin's connection dialog.
    auto* zoomView = qobject_cast<QGraphicsView*>(view()->widget());
    QVERIFY(zoomView);
    const QRect pin = shownRect(block->label(CBlockCtrl::InputPinIds[0]));
    bool connectionDialog = false;
    bool opened = false;
    onNextDialog(
        [&connectionDialog](QDialog* dialog) {
            connectionDialog = qobject_cast<ConnectionDialog*>(dialog) != nullptr;
        },
        &opened);
    ctrlClick(zoomView->viewport(), pin.center());
    QVERIFY(opened);
    QVERIFY(connectionDialog);
    // A click where the pin lies at 100 % but not zoomed misses it.
    const QRect unzoomed(block->label(CBlockCtrl::InputPinIds[0])->mapTo(view()->form(), QPoint()),
                         block->label(CBlockCtrl::InputPinIds[0])->size());
    QVERIFY(!pin.contains(unzoomed.center()));

    // The caption row's tooltip shows where the mouse points in the zoomed form.
    view()->setZoom(200);
    const QRect number = view()->shownRect(view()->label(CQuillonView::TimeLevelNumberId)->geometry());
    QMouseEvent move(QEvent::MouseMove, QPointF(number.center()),
                     QPointF(zoomView->viewport()->mapToGlobal(number.center())), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(zoomView->viewport(), &move);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("83.04"));
    const QPoint tipAt = zoomView->viewport()->mapToGlobal(number.center());
    QWidget* tip = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible())
            tip = top;
    QVERIFY(tip);
    QVERIFY((tip->geometry().topLeft() - tipAt).manhattanLength() < 60);
    QToolTip::hideText();

    QTest::keyClick(block, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(view()->zoom(), 100);
    QCOMPARE(view()->widget(), view()->form());
    QCOMPARE(shownRect(block).size(), normal);
}

void CZoomTest::keysAndWheelStepWithinTheBounds()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    CBlockCtrl* block = view()->blockControl(1);
    view()->window()->show();
    view()->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view()->window()));
    block->setFocus();
    QCOMPARE(QApplication::focusWidget(), block);
    const struct
    {
        Qt::Key key;
        std::vector<int> steps;
    } cases[] = {
        {Qt::Key_Equal, {110, 125, 150, 175, 200, 250, 300, 300}},
        {Qt::Key_Minus, {250, 200, 175, 150, 125, 110, 100, 90, 75, 67, 50, 50}},
    };
    // The keys go where the keyboard sends them: zoomed, to the zoom view around the block.
    for (const auto& c : cases)
        for (int expected : c.steps) {
            QTest::keyClick(QApplication::focusWidget(), c.key, Qt::ControlModifier);
            QCOMPARE(view()->zoom(), expected);
        }
    // The keyboard focus stays on the control through the moves in and out of the zoom.
    QVERIFY(block->hasFocus());
    QWidget* shown = view()->widget();
    QCOMPARE(shown->size(), (view()->form()->size() / 2));
    wheel(qobject_cast<QGraphicsView*>(shown)->viewport(), 120, Qt::ControlModifier);
    QCOMPARE(view()->zoom(), 67);
    wheel(qobject_cast<QGraphicsView*>(view()->widget())->viewport(), -120, Qt::NoModifier);
    QCOMPARE(view()->zoom(), 67); // the wheel alone scrolls
    view()->setZoom(300);
    // Past the window the scroll bars reach the whole grown form.
    QCOMPARE(view()->horizontalScrollBar()->maximum(),
             view()->widget()->width() - view()->viewport()->width());
    QVERIFY(view()->verticalScrollBar()->maximum() > view()->form()->height());
    view()->setZoom(1000);
    QCOMPARE(view()->zoom(), 300);
    // Tab still walks the parts in reading order: from block 1's parts to block 2.
    CBlockCtrl* block2 = view()->blockControl(2);
    for (int step = 0; step < 20 && !block2->hasFocus(); ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(block2->hasFocus());
}

void CZoomTest::picturesStayAtNormalSize()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    const QImage before = CDiagramRenderer(*view()).image();
    for (int percent : {200, 67}) {
        view()->setZoom(percent);
        QCOMPARE(CDiagramRenderer(*view()).image(), before);
        view()->printing().capturePrintPicture();
        QCOMPARE(view()->printing().printPicture(), before);
    }
#ifdef QUILLON_SHOTS_DIR
    view()->window()->resize(1000, 700);
    view()->setZoom(200);
    view()->ensureVisible(view()->shownRect(view()->blockControl(1)->geometry()).left(), 0);
    view()->window()->grab().save(QStringLiteral(QUILLON_SHOTS_DIR "/zoom-200.png"));
#endif
}

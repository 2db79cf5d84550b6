/*
 * Checks the label that diagram panels are made of: its font and colours, its hit rectangle, the
 * stretched picture and the look it takes from its owner. Most checks render a widget into an
 * image and compare single pixels, chosen clear of any text, so the painted result counts and not
 * just the stored colour. The last test covers ConnectionPick, the record of a picked source and
 * target, whose fields use the number just past their range to say that nothing is picked.
 */
#include "WidgetTestSupport.h"

#include "model/ConnectionPick.h"
#include "panels/DiagramLabel.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QTest>

namespace {

// An owner that records the presses that reach it, as the panels and blocks receive them.
class CClickOwner : public QWidget
{
public:
    // Positions are in the owner's coordinates, not the label's.
    QVector<QPoint> presses;

protected:
    void mousePressEvent(QMouseEvent* event) override { presses << event->position().toPoint(); }
};

QColor pixelAt(QWidget* widget, const QPoint& point)
{
    // grab paints the widget and its children into a pixmap, so this works on widgets that were
    // never shown.
    return widget->grab().toImage().pixelColor(point);
}

} // namespace

class CDiagramLabelTest : public QObject
{
    Q_OBJECT

private slots:
    void newLabelIsArialTwelvePixelsBlackOnWhite()
    {
        CDiagramLabel label;
        QCOMPARE(label.role(), 7);
        QVERIFY(label.hasRole(CDiagramLabel::PlainText));
        QCOMPARE(label.hitRect(), QRect(0, 0, 0, 0));
        QCOMPARE(label.colourMode(), 0);
        QCOMPARE(label.fontHeight(), 12);
        QCOMPARE(label.font().family(), QStringLiteral("Arial"));
        // fontconfig stands Liberation Sans in for Arial; its line fits the 12-pixel cell.
        QCOMPARE(QFontInfo(label.font()).family(), QStringLiteral("Liberation Sans"));
        QVERIFY(QFontMetrics(label.font()).height() <= 12);
        // The lower bound catches a font that fits the cell only because it is far too small.
        QVERIFY(QFontMetrics(label.font()).height() >= 10);
        QCOMPARE(label.font().weight(), QFont::Normal);
        QCOMPARE(label.textColour(), QColor(Qt::black));
        QCOMPARE(label.backgroundBrush().color(), QColor(Qt::white));
        label.resize(20, 13);
        // The middle of an empty 20 by 13 label, so the pixel shows the background alone.
        QCOMPARE(pixelAt(&label, {10, 6}), QColor(Qt::white));
    }

    void invertedThenNormalIsBlackOnWhiteAgain()
    {
        CDiagramLabel label;
        label.resize(20, 13);
        label.setInverted();
        QCOMPARE(label.colourMode(), 1);
        QCOMPARE(label.textColour(), QColor(Qt::white));
        QCOMPARE(pixelAt(&label, {10, 6}), QColor(Qt::black));
        // Going back must restore text colour, brush and painted background together, giving the
        // state of a new label.
        label.setNormal();
        QCOMPARE(label.colourMode(), 0);
        QCOMPARE(label.textColour(), QColor(Qt::black));
        QCOMPARE(label.backgroundBrush().color(), QColor(Qt::white));
        QCOMPARE(pixelAt(&label, {10, 6}), QColor(Qt::white));
    }

    // On the diagram view, which paints on its Base role, an inverted label is still white
    // text on black: the label's colours are its own, not its parent's roles.
    void invertedOnAViewOfBaseRoleIsWhiteOnBlack()
    {
        QWidget view;
        view.setBackgroundRole(QPalette::Base);
        view.resize(60, 20);
        auto* label = new CDiagramLabel(&view);
        label->setGeometry(0, 0, 60, 20);
        label->setText(QStringLiteral("IN1"));
        label->setInverted();
        const QImage shown = view.grab().toImage();
        // Counts the light pixels, which can only come from the glyphs once the background is
        // black.
        int white = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                white += shown.pixelColor(x, y).lightness() > 200 ? 1 : 0;
        // A point near the bottom right corner, away from the short text at the left.
        QCOMPARE(shown.pixelColor(55, 17), QColor(Qt::black));
        // The view has 60 x 20 = 1200 pixels, so between 11 and 299 must be light: some text is
        // visible, but the background has not stayed white.
        QVERIFY2(white > 10 && white < shown.width() * shown.height() / 4,
                 qPrintable(QString::number(white)));
    }

    // Labels on an owner given the normal look take its colours and font, and still switch
    // to white on black and back, and to another height, on their own.
    void labelsTakeTheNormalLookOfTheirOwner()
    {
        QWidget owner;
        owner.setBackgroundRole(QPalette::Base);
        // Given before the labels are created, so they start out with the owner's look.
        CDiagramLabel::giveNormalLook(&owner);
        owner.resize(60, 40);
        auto* first = new CDiagramLabel(&owner);
        auto* second = new CDiagramLabel(&owner);
        first->setGeometry(0, 0, 60, 20);
        second->setGeometry(0, 20, 60, 20);
        // A label without an owner serves as the reference for the default font.
        CDiagramLabel alone;
        QCOMPARE(first->font(), alone.font());
        QCOMPARE(first->fontHeight(), CDiagramLabel::kDefaultFontHeight);
        QCOMPARE(pixelAt(&owner, {55, 17}), QColor(Qt::white));

        first->setInverted();
        // The first label covers y 0 to 19 and the second y 20 to 39, so 17 samples one and 37 the
        // other. Inverting the first must leave its neighbour white.
        QCOMPARE(pixelAt(&owner, {55, 17}), QColor(Qt::black));
        QCOMPARE(pixelAt(&owner, {55, 37}), QColor(Qt::white));
        first->setNormal();
        QCOMPARE(pixelAt(&owner, {55, 17}), QColor(Qt::white));

        second->setFontHeight(8);
        // Only the second label changes font; the first still matches the reference.
        QCOMPARE(second->font(), CDiagramLabel::fontOfHeight(8));
        QCOMPARE(first->font(), alone.font());
        second->setFontHeight(CDiagramLabel::kDefaultFontHeight);
        QCOMPARE(second->font().pixelSize(), alone.font().pixelSize());
    }

    // Qt Test pairs this with the function of the same name without _data and runs that once for
    // each row.
    void fontHeightFitsTheCell_data()
    {
        QTest::addColumn<int>("height");
        QTest::newRow("8") << 8;
        QTest::newRow("12") << 12;
        QTest::newRow("16") << 16;
        QTest::newRow("24") << 24;
    }
    void fontHeightFitsTheCell()
    {
        QFETCH(int, height);
        CDiagramLabel label;
        label.setFontHeight(height);
        QCOMPARE(label.fontHeight(), height);
        const int line = QFontMetrics(label.font()).height();
        // The line may be up to 3 pixels short of the cell but never taller: for 12 it must lie in
        // 9 to 12, for 24 in 21 to 24.
        QVERIFY2(line <= height && line >= height - 3, qPrintable(QString::number(line)));
    }

    void clickOnLabelGoesToTheOwner()
    {
        CClickOwner owner;
        owner.resize(100, 40);
        auto* label = new CDiagramLabel(&owner);
        label->setGeometry(10, 10, 50, 13);
        // Takes left, top, right and bottom, unlike setGeometry, which takes width and height.
        // Here 10 + 50 = 60 and 10 + 13 = 23, so both describe the same area.
        label->setHitRect(10, 10, 60, 23);
        label->setText(QStringLiteral("85.01"));
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // The point lies over the label, and the owner must receive it unchanged as (20, 15).
        QTest::mouseClick(&owner, Qt::LeftButton, Qt::ControlModifier, {20, 15});
        QCOMPARE(owner.presses, QVector<QPoint>{QPoint(20, 15)});
        // The hit rectangle: left and top inside, right and bottom outside.
        QVERIFY(label->hits({10, 10}));
        QVERIFY(label->hits({59, 22}));
        QVERIFY(!label->hits({60, 15}));
        QVERIFY(!label->hits({20, 23}));
    }

    void pictureIsStretchedToTheLabel()
    {
        CDiagramLabel label;
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::white);
        picture.setPixelColor(0, 0, Qt::black);
        // Set before the label gets its size, so the stretch has to follow the later resize. From
        // 4 to 40 pixels each picture pixel becomes a block of 10 by 10: (2, 2) falls in the black
        // one and (30, 30) in a white one.
        label.setPicture(picture);
        label.resize(40, 40);
        const QImage shown = label.grab().toImage();
        QCOMPARE(shown.pixelColor(2, 2), QColor(Qt::black)); // the stretched corner pixel
        QCOMPARE(shown.pixelColor(30, 30), QColor(Qt::white));
    }

    void pickingASourceForgetsTheOthers()
    {
        ConnectionPick pick;
        QVERIFY(!pick.hasSource());
        // The pick methods return whether the number was accepted. Picking constant 4 next sets
        // the block back to 17, since only one kind of source can be held at a time.
        QVERIFY(pick.pickSourceBlock(5));
        QVERIFY(pick.pickSourceConstant(4));
        QCOMPARE(pick.sourceBlock, 17);
        QCOMPARE(pick.sourceConstant, 4);
        QVERIFY(pick.pickSourceStorage(12));
        QCOMPARE(pick.sourceConstant, 11);
        QCOMPARE(pick.sourceStorage, 12);
        QVERIFY(pick.pickTarget(16, 3));
        QVERIFY(pick.hasTarget());
        // Numbers outside the ranges leave the record as it was.
        QVERIFY(!pick.pickSourceBlock(17));
        QVERIFY(!pick.pickSourceConstant(0));
        QVERIFY(!pick.pickSourceStorage(13));
        QVERIFY(!pick.pickTarget(3, 4));
        // Refused numbers change nothing, not even the other source fields: storage 12 and target
        // block 16 are still there.
        QCOMPARE(pick.sourceStorage, 12);
        QCOMPARE(pick.targetBlock, 16);
        pick.pickActive = 1;
        pick.reset();
        QCOMPARE(pick.sourceBlock, 17);
        QCOMPARE(pick.sourceConstant, 11);
        QCOMPARE(pick.sourceStorage, 13);
        QCOMPARE(pick.targetBlock, 17);
        // reset clears the picked source and target but leaves pickActive alone.
        QCOMPARE(pick.pickActive, 1);
    }
};

// Being static, the name can be used again in the other test files.
static const bool s_registered = WidgetTest::add<CDiagramLabelTest>();

#include "DiagramLabelTest.moc"

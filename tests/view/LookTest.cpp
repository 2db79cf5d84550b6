/*
 * Starts the application once for each of two programs, opens a sample that belongs to it and
 * inspects the labels by geometry and text instead of comparing pictures. The data rows pair
 * program and sample; the test then gathers both panels and output controls 1 to 16 and checks
 * them in two passes.
 */
#include "ViewHelpers.h"
#include "ViewTests.h"

#include "diagram/BlockOutCtrl.h"
#include "diagram/QuillonView.h"
#include "panels/ConstantsCtrl.h"
#include "panels/DataStorageCtrl.h"
#include "panels/DiagramLabel.h"

#include <QTest>

void CLookTest::framesAndNamesReadWhole_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("sample");
    QTest::newRow("Taldor") << "TaldorQuillon"
                            << "brake-release.ap";
    QTest::newRow("Mirelt") << "MireltQuillon"
                            << "fan-control.ap";
}

// Every label of the panels and output controls lies inside its control, so no frame loses an
// edge, and both rows of every output control show their whole text.
void CLookTest::framesAndNamesReadWhole()
{
    QFETCH(QString, program);
    QFETCH(QString, sample);
    QVERIFY(start({}, program));
    QVERIFY(app().openFile(fixture().copySample(sample)));
    CQuillonView* diagram = view();
    QVector<QWidget*> controls{diagram->constantsPanel(), diagram->dataStoragePanel()};
    for (int n = 1; n <= 16; ++n)
        controls.append(diagram->outputControl(n));
    // A label's geometry is relative to its parent, so it compares directly with the rect of the
    // control it sits on. Touching the edge is allowed: in a control 100 wide, a label at x 60 may
    // be 40 wide but not 41.
    for (QWidget* control : controls)
        for (const CDiagramLabel* label : control->findChildren<CDiagramLabel*>())
            QVERIFY2(control->rect().contains(label->geometry()),
                     qPrintable(QStringLiteral("%1 cuts a label of %2")
                                    .arg(control->objectName())
                                    .arg(label->text())));
    // U+2026 is the ellipsis that ends a shortened text, so a row ending with it has lost
    // characters. An empty row fails too.
    for (int n = 1; n <= 16; ++n)
        for (int id : {int(CBlockOutCtrl::NameId), int(CBlockOutCtrl::CaptionId)}) {
            const QString text = diagram->outputControl(n)->label(id)->text();
            QVERIFY2(!text.isEmpty() && !text.endsWith(QChar(0x2026)),
                     qPrintable(QStringLiteral("output %1: \"%2\"").arg(n).arg(text)));
        }
}

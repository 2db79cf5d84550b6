/*
 * Checks how the diagram looks by reading widget geometry, texts and palettes instead of comparing
 * pictures. One test opens a sample in each of two programs and looks for labels that stick out of
 * their control or texts that are cut short. The other switches the application to a dark palette
 * before the editor starts and then reads the colours of each widget of the form. The palette
 * belongs to the whole test process, so it has to be put back afterwards.
 */
#include "ViewHelpers.h"
#include "ViewTests.h"

#include "diagram/BlockOutCtrl.h"
#include "diagram/QuillonView.h"
#include "panels/ConstantsCtrl.h"
#include "panels/DataStorageCtrl.h"
#include "panels/DiagramLabel.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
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
    // The two panels and the 16 output controls, 18 widgets in all, go through the same geometry
    // check.
    QVector<QWidget*> controls{diagram->constantsPanel(), diagram->dataStoragePanel()};
    for (int n = 1; n <= 16; ++n)
        controls.append(diagram->outputControl(n));
    for (QWidget* control : controls)
        for (const CDiagramLabel* label : control->findChildren<CDiagramLabel*>())
            QVERIFY2(control->rect().contains(label->geometry()),
                     qPrintable(QStringLiteral("%1 cuts a label of %2")
                                    .arg(control->objectName())
                                    .arg(label->text())));
    for (int n = 1; n <= 16; ++n)
        for (int id : {int(CBlockOutCtrl::NameId), int(CBlockOutCtrl::CaptionId)}) {
            const QString text = diagram->outputControl(n)->label(id)->text();
            // U+2026 is the ellipsis character. A text that ends with it has been shortened to
            // fit, and an empty one would pass the ellipsis test, so both are ruled out.
            QVERIFY2(!text.isEmpty() && !text.endsWith(QChar(0x2026)),
                     qPrintable(QStringLiteral("output %1: \"%2\"").arg(n).arg(text)));
        }
}

// The diagram is drawn on its own light paper: started in a dark palette (the desktop's dark
// theme), every control, label, the list and the caption under the form keep dark texts on
// light backgrounds.
void CLookTest::darkPaletteKeepsTheDiagramsPaper()
{
    const QPalette before = QApplication::palette();
    QPalette dark(QColor(53, 53, 53));
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    // Set before start(), so the widgets are created under the dark palette, as on a dark desktop.
    QApplication::setPalette(dark);
    // A failed QVERIFY returns from the function at once. The guard restores the palette on that
    // path too, otherwise later tests would run dark.
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    app().mainFrame()->resize(1100, 820);
    app().mainFrame()->show();
    QVERIFY(QTest::qWaitForWindowExposed(app().mainFrame()));
    QDir().mkpath(QStringLiteral(QUILLON_SHOTS_DIR));
    app().mainFrame()->grab().save(QStringLiteral(QUILLON_SHOTS_DIR "/dark-palette.png"));
    QWidget* form = view()->form();
    // findChildren leaves out the form itself, and the viewport is not among its children, so both
    // are added by hand.
    QList<QWidget*> widgets = form->findChildren<QWidget*>();
    widgets.append(form);
    widgets.append(view()->viewport());
    for (const QWidget* widget : widgets) {
        const QPalette& colours = widget->palette();
        const QString name = widget->objectName() + QLatin1Char(' ') + widget->metaObject()->className();
        // Lightness runs from 0 to 255. The dark Window colour (40, 40, 40) has lightness 40 and
        // fails the limit of 200, while the dark palette's text at 230 would fail the limit of 100
        // below, so a colour taken over from the desktop shows up.
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
            QVERIFY2(colours.color(role).lightness() > 200, qPrintable(name));
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
            QVERIFY2(colours.color(role).lightness() < 100, qPrintable(name));
    }
}

/*
 * Puts the constants, data storage and header panels, and then one dialog for each, on the screen
 * with offline sample programs and saves a picture of each. A sample opened as a CTarget is the
 * data source: the tests write register values into it first, and the panels read them when
 * refreshed. Each panel needs the same order of calls: bind the target, set the register numbers,
 * resolve the parameters, refresh, and only then show. The clipping check runs on the panels
 * alone; the dialogs are only shown, saved and closed.
 */
#include "PanelFixture.h"
#include "WidgetTestSupport.h"

#include "model/ApModel.h"
#include "panels/ConstantDialog.h"
#include "panels/ConstantsCtrl.h"
#include "panels/DataStorageCtrl.h"
#include "panels/DataStorageDialog.h"
#include "panels/DiagramLabel.h"
#include "panels/HeaderBlockDialog.h"
#include "panels/HeaderDataCtrl.h"
#include "panels/ScriptedPrompts.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"

#include <QFontMetrics>
#include <QTest>

using namespace PanelFixture;

namespace {

// Every text label's text fits its rectangle in the label's font, or ends in "…" (free header
// text): no glyph is cut.
QStringList clippedTexts(const CLabelPanel& panel)
{
    // The texts are collected instead of stopping at the first, so the failure message lists each
    // cut label of a panel.
    QStringList clipped;
    for (const CDiagramLabel* label : panel.labels()) {
        if (label->text().isEmpty())
            continue;
        // Eliding excuses a label from the width test only. One whose rectangle is lower than its
        // font's line height is reported even when it elides.
        if ((!label->textFits() && !label->elidesRight()) ||
            QFontMetrics(label->font()).height() > label->height())
            clipped << label->text();
    }
    return clipped;
}

} // namespace

// Renders the three panels and their dialogs bound to each sample program (offline) for
// people to look at, and checks that no label's text is cut off.
class CPanelPicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void panelsOfTheSamples_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<int>("language");
        QTest::newRow("brake-release") << "brake-release" << 0;
        QTest::newRow("fan-control") << "fan-control" << 0;
        QTest::newRow("pi-speed-trim") << "pi-speed-trim" << 0;
        // Same sample as the first row, in the other language; the row name is not used to find
        // the sample.
        QTest::newRow("brake-release German") << "brake-release" << 1;
    }
    void panelsOfTheSamples()
    {
        QFETCH(QString, sample);
        QFETCH(int, language);
        // The error storage is static and outlives a row. Without this, an error left by an
        // earlier test would fail the IsError() check at the end.
        CErrorStorage::ClearErrorArray();
        CTestLinkHost link(language);
        std::unique_ptr<CTarget> target = openSample(sample + QStringLiteral(".ap"));
        QVERIFY(target);
        // The widest values the rows must hold, and a connection in the data storage panel.
        parameter(target.get(), 8510)->SetValue(-32768, false);
        parameter(target.get(), 1912)->SetValue(-32768, false);
        parameter(target.get(), 1202)->SetValue(-1911, false);
        // The context holds plain pointers into link, and the panels are bound to target. Both are
        // declared before the panels, so they are destroyed after them.
        CPanelContext context;
        context.document = &link.document;
        context.library = &WidgetTest::bundle(language);
        context.description = &link.description;
        CConstantsCtrl constants(context);
        CDataStorageCtrl storage(context);
        CHeaderDataCtrl header(context);
        constants.bind(target.get());
        constants.setParameterNumbers(apmodel::constantRegisters());
        QVERIFY(constants.resolveParameters());
        // The && stops at the first failure, so values are refreshed only after the numbers were.
        QVERIFY(constants.refreshNumbers() && constants.refreshValues());
        storage.bind(target.get());
        storage.setParameterNumbers(apmodel::dataStorageRegisters());
        QVERIFY(storage.resolveParameters());
        QVERIFY(storage.refreshNumbers() && storage.refreshValues());
        header.bind(target.get());
        header.setParameterNumbers(apmodel::headerRegisters());
        QVERIFY(header.resolveParameters());
        QVERIFY(header.refreshCaptions() && header.refreshTexts());
        // The casts give the braced list one element type; three different pointer types could not
        // be deduced.
        for (CLabelPanel* panel :
             {static_cast<CLabelPanel*>(&constants), static_cast<CLabelPanel*>(&storage),
              static_cast<CLabelPanel*>(&header)}) {
            panel->show();
            QVERIFY(QTest::qWaitForWindowExposed(panel));
            // Gives "brake-release-", the panel's object name and, for German, "-de". Without the
            // suffix both brake-release rows would use the same picture name.
            const QString name = sample + QLatin1Char('-') + panel->objectName() +
                                 (language == 1 ? QStringLiteral("-de") : QString());
            QVERIFY(!WidgetTest::savePicture(panel, name).isEmpty());
            const QStringList clipped = clippedTexts(*panel);
            QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(" | "))));
        }
        QVERIFY(!CErrorStorage::IsError());
    }

    void dialogs()
    {
        CTestLinkHost link;
        std::unique_ptr<CTarget> target = openSample(QStringLiteral("brake-release.ap"));
        QVERIFY(target);
        const CResourceLibrary& library = WidgetTest::bundle(0);
        CScriptedPrompts prompts;
        // The value is the number of the register that the data storage dialog is opened for
        // below.
        parameter(target.get(), 1202)->SetValue(1905, false);

        CConstantDialog constant(library, prompts, &link.document, parameter(target.get(), 8503));
        constant.setCaption(QStringLiteral("Set User Constant (85.03)"));
        CDataStorageDialog storage(library, prompts, &link.document, target.get(),
                                   &link.description, parameter(target.get(), 1905));
        std::vector<CParameter*> fields;
        // Registers 60001 to 60011, passed in ascending order.
        for (int n = 1; n <= 11; ++n)
            fields.push_back(parameter(target.get(), 60000 + n));
        CHeaderBlockDialog header(library, prompts, &link.document, fields);
        for (CTitledDialog* dialog :
             {static_cast<CTitledDialog*>(&constant), static_cast<CTitledDialog*>(&storage),
              static_cast<CTitledDialog*>(&header)}) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QVERIFY(!WidgetTest::savePicture(dialog, dialog->objectName()).isEmpty());
            // Closes this dialog before the next one is shown. The object itself lives on, so
            // storage can still be asked below.
            dialog->reject();
        }
        QVERIFY(storage.filled());
    }
};

static const bool s_registered = WidgetTest::add<CPanelPicturesTest>();

#include "PanelPicturesTest.moc"

/*
 * Runs the constants, data storage and header panels against a simulated drive and checks that
 * edits reach it. init starts the simulator, scans the bus, builds the target from what it finds
 * and reads the needed groups; only then does a test create its own panel from m_context. Edits go
 * through the real dialogs, opened by a Ctrl+click and operated from the dialogOpening signal. The
 * online state is static and shared with other tests, so cleanup switches it off again.
 */
#include "PanelFixture.h"
#include "support/SimProcess.h"
#include "WidgetTestSupport.h"

#include "drivelink/ParameterAccess.h"
#include "model/ApModel.h"
#include "model/HeaderBlock.h"
#include "panels/ConstantDialog.h"
#include "panels/ConstantsCtrl.h"
#include "panels/DataStorageCtrl.h"
#include "panels/DataStorageDialog.h"
#include "panels/DiagramLabel.h"
#include "panels/HeaderDataCtrl.h"
#include "panels/ScriptedPrompts.h"

#include "zdrbo32/DriveBuilder.h"
#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/TargetDirector.h"
#include "zdrcom32/BusSettings.h"
#include "zdrcom32/CommunicationFacade.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace PanelFixture;

// The panels against quillon-sim running the sample program over loopback TCP: the dialogs'
// writes reach the drive, a write the drive does not take leaves the dialog open.
class COnlinePanelsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<CTestLinkHost> m_link;
    CSimProcess m_sim;
    CBusSettings m_bus;
    std::unique_ptr<CTarget> m_target;
    CRecordingHost m_host;
    CScriptedPrompts m_prompts; // fresh for each test, handed to the panels
    // Filled by init and used by each test to build its panel as a local object, so the panel is
    // gone before cleanup releases the target.
    CPanelContext m_context;

    // The drive's value of a register, read afresh.
    int driveValue(int reg)
    {
        CParameter* p = parameter(m_target.get(), reg);
        // Read fetches the value from the drive, so a test sees what was really stored there and
        // not the value kept in the parameter. The fallback -99999 lies outside the 16-bit range
        // and can never pass for a real value.
        return p && p->Read() ? qint16(p->GetValue()) : -99999;
    }

private slots:
    void init()
    {
        // Without the simulator there is nothing to talk to, so the tests are skipped and not
        // counted as failures.
        if (!QFileInfo(CSimProcess::program()).isExecutable())
            QSKIP("quillon-sim is not built");
        CErrorStorage::ClearErrorArray();
        m_link = std::make_unique<CTestLinkHost>();
        QString error;
        QVERIFY2(m_sim.startTcp({QStringLiteral("--program"),
                                 QStringLiteral(QUILLON_BIN_DIR "/samples/brake-release.ap")},
                                &error),
                 qPrintable(error));
        m_bus.SetDevice(m_sim.device());
        // First and last node are both 1, which limits the scan to the one simulated drive.
        m_bus.SetFirstNode(1);
        m_bus.SetLastNode(1);
        m_bus.SetTimeOut(500);
        // With no retries, the write to the killed simulator gives up after its first failed
        // attempt.
        m_bus.SetRetries(0);
        CDriveBuilder builder(QStringLiteral(QUILLON_BIN_DIR));
        CTargetDirector director(&builder);
        director.SetSettings(&m_bus);
        // The scan has to come first, as Construct builds the target from its result. If the scan
        // fails, Construct is not run and the director's message explains why.
        QVERIFY2(director.ScanBus() && director.Construct(),
                 qPrintable(director.GetErrorMessage()));
        m_target = builder.GetTarget();
        QVERIFY(m_target);
        m_target->GetRootGroup()->SetTarget(m_target.get());
        // Parameters and link each have their own online switch, and both must be set before the
        // groups are read.
        CParameterSet::SetOnline(true);
        m_link->setOnline(true);
        // Read before any panel exists, so that the first refresh has the drive's values to show,
        // such as the 500 in constant 3.
        for (int group : {12, 13, 15, 19, 50, 85})
            QVERIFY(m_link->document.access().readGroup(m_target.get(), group));
        m_host = CRecordingHost();
        m_prompts = CScriptedPrompts();
        m_context = CPanelContext();
        m_context.document = &m_link->document;
        m_context.library = &WidgetTest::bundle(0);
        m_context.description = &m_link->description;
        m_context.host = &m_host;
        m_context.prompts = &m_prompts;
    }
    void cleanup()
    {
        // Taken down in reverse: the target first, then the communication it uses, then the
        // simulator at the other end, and the link last.
        m_target.reset();
        CCommunicationFacade::DeInit();
        CParameterSet::SetOnline(false);
        m_sim.stop();
        m_link.reset();
        CErrorStorage::ClearErrorArray();
    }

    void theConstantDialogWritesToTheDrive()
    {
        CConstantsCtrl panel(m_context);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.bind(m_target.get());
        panel.setParameterNumbers(apmodel::constantRegisters());
        QVERIFY(panel.resolveParameters());
        QVERIFY(panel.refreshNumbers() && panel.refreshValues());
        QCOMPARE(panel.valueLabel(3)->text(), QStringLiteral("500"));
        // The handler runs while the mouse click below is being processed, so the connection has
        // to be made first.
        connect(&panel, &CConstantsCtrl::dialogOpening, this, [&](QDialog* opened) {
            whenShown(opened, [](QDialog* d) {
                auto* dialog = static_cast<CConstantDialog*>(d);
                dialog->valueEdit()->setText(QStringLiteral("-1234"));
                // OK writes the text as the value of row 3, which is register 8503.
                QTest::mouseClick(dialog->control<QPushButton>(1), Qt::LeftButton);
            });
        });
        QTest::mouseClick(&panel, Qt::LeftButton, Qt::ControlModifier,
                          centreOf(panel.rowBackground(3)));
        // Read back from the drive, while the label below shows that the panel refreshed itself
        // after the edit.
        QCOMPARE(driveValue(8503), -1234);
        QCOMPARE(panel.valueLabel(3)->text(), QStringLiteral("-1234"));
        QCOMPARE(m_link->document.modifiedMarks, 0); // online: the drive holds the program
    }

    void aWriteTheDriveDoesNotTakeKeepsTheDialogOpen()
    {
        CScriptedPrompts& prompts = m_prompts;
        CConstantsCtrl panel(m_context);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.bind(m_target.get());
        panel.setParameterNumbers(apmodel::constantRegisters());
        QVERIFY(panel.resolveParameters());
        QVERIFY(panel.refreshValues());
        QStringList afterRefusal;
        connect(&panel, &CConstantsCtrl::dialogOpening, this, [&](QDialog* opened) {
            whenShown(opened, [&](QDialog* d) {
                auto* dialog = static_cast<CConstantDialog*>(d);
                // Killed only now, with the dialog already open, so that the write itself is what
                // fails and not the reading before it.
                m_sim.kill(); // the drive goes away before the write
                dialog->valueEdit()->setText(QStringLiteral("77"));
                QTest::mouseClick(dialog->control<QPushButton>(1), Qt::LeftButton);
                // Recorded while the dialog is still up. It must have stayed open, and its field
                // must show the old 30 again, not the 77 that was typed.
                afterRefusal << (dialog->isVisible() ? "open" : "closed")
                             << dialog->valueEdit()->text();
                // The refused OK leaves the dialog open, so the test has to close it for the click
                // below to return.
                dialog->reject();
            });
        });
        QTest::mouseClick(&panel, Qt::LeftButton, Qt::ControlModifier,
                          centreOf(panel.rowBackground(1)));
        QCOMPARE(afterRefusal, (QStringList{"open", "30"}));
        // The parameter's own copy must go back as well, or the panel would show a value the drive
        // never took.
        QCOMPARE(parameter(m_target.get(), 8501)->GetValue(), quint16(30)); // restored
        // The failure is shown to the user once, with at least one message in the list.
        QCOMPARE(prompts.shownErrorLists().size(), 1);
        QVERIFY(!prompts.shownErrorLists().first().isEmpty());
    }

    void theDataStorageDialogConnectsOnTheDrive()
    {
        CDataStorageCtrl panel(m_context);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.bind(m_target.get());
        panel.setParameterNumbers(apmodel::dataStorageRegisters());
        QVERIFY(panel.resolveParameters());
        QVERIFY(panel.refreshNumbers() && panel.refreshValues());
        connect(&panel, &CDataStorageCtrl::dialogOpening, this, [&](QDialog* opened) {
            whenShown(opened, [](QDialog* d) {
                auto* dialog = static_cast<CDataStorageDialog*>(d);
                // Looks the row up by register, since the position of 1204 in the list depends on
                // which pointers are offered.
                for (size_t i = 0; i < dialog->offered().size(); ++i)
                    if (dialog->offered()[i].reg == 1204)
                        dialog->list()->topLevelItem(int(i))->setCheckState(0, Qt::Checked);
                QTest::mouseClick(dialog->control<QPushButton>(1), Qt::LeftButton);
            });
        });
        QTest::mouseClick(&panel, Qt::LeftButton, Qt::ControlModifier,
                          centreOf(panel.rowBackground(6)));
        // Row 6 is storage parameter 19.06, so the pointer on the drive must now hold 1906.
        QCOMPARE(driveValue(1204), 1906);
        QCOMPARE(panel.connectionLabel(6)->text(), QStringLiteral("1204"));
        QVERIFY(!CErrorStorage::IsError());
    }

    void bindingOnlineCreatesTheHeaderGroup()
    {
        // The group must be missing at first, or finding it at the end would prove nothing.
        QVERIFY(!headerblock::findGroup(m_target->GetRootGroup()));
        CHeaderDataCtrl panel(m_context);
        // This panel is never shown: its labels can be filled and read without a window.
        panel.bind(m_target.get());
        panel.setParameterNumbers(apmodel::headerRegisters());
        QVERIFY(panel.resolveParameters());
        QVERIFY(panel.refreshCaptions() && panel.refreshTexts());
        QCOMPARE(panel.captionLabel(1)->text(), QStringLiteral("Based on"));
        // Found now in the same root group, so working with the panel added it to the target, and
        // without raising an error.
        QVERIFY(headerblock::findGroup(m_target->GetRootGroup()));
        QVERIFY(!CErrorStorage::IsError());
    }
};

static const bool s_registered = WidgetTest::add<COnlinePanelsTest>();

#include "OnlinePanelsTest.moc"

#include "ControlsFixture.h"

#include "diagram/BlockCtrl.h"
#include "diagram/BlockOutCtrl.h"
#include "diagram/OutputUsersDialog.h"
#include "drivelink/ParameterAccess.h"
#include "model/ApModel.h"
#include "panels/ScriptedPrompts.h"
#include "resources/ResourceIds.h"
#include "tests/panels/WidgetTestSupport.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/Target.h"

#include <QFileInfo>
#include <QTest>

// The controls on a drive: quillon-sim over TCP on a port of its own. 83.01 is read from the
// drive for every validation, and the connection list's OK writes go to the drive.
class COnlineControlsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!QFileInfo(CSimProcess::program()).isExecutable())
            QSKIP("quillon-sim is not built");
        CErrorStorage::ClearErrorArray();
        m_sim = std::make_unique<COnlineSim>();
        QString error;
        QVERIFY2(m_sim->start({}, &error), qPrintable(error));
        m_diagram = std::make_unique<CTestDiagram>();
        m_diagram->adopt(m_sim->takeTarget());
        m_diagram->program().setOnlineFlag(1);
        QVERIFY(write(8301, apmodel::ModeEdit));
        QVERIFY(write(8404, 1)); // block 1 becomes an ADD
        QVERIFY(write(8410, 1)); // and block 2 too
        QVERIFY(m_diagram->program().access().readGroup(target(), 84));
        m_diagram->bindAll(target());
        QCOMPARE(m_diagram->block(1)->look(), CBlockCtrl::Look::Normal);
    }
    void cleanup()
    {
        m_diagram.reset();
        m_sim.reset();
        CErrorStorage::ClearErrorArray();
    }

    void pickValidatesAgainstTheDrive()
    {
        CBlockCtrl* block = m_diagram->block(1);
        const QPoint pin = centreOf(block, CBlockCtrl::OutputPinId);
        CScriptedPrompts& prompts = m_diagram->prompts();
        QVERIFY(write(8301, apmodel::ModeStop));
        QTest::mouseClick(block, Qt::LeftButton, Qt::AltModifier, pin);
        QCOMPARE(prompts.texts(CScriptedPrompts::Kind::Refusal),
                 QStringList{testLibrary().string(ResourceId::NotInEditState)});
        QCOMPARE(m_diagram->pick().sourceBlock, ConnectionPick::kIdleBlock);

        // The drive is in the edit state while the local copy still says stop: the drive wins.
        QVERIFY(write(8301, apmodel::ModeEdit));
        parameterOf(target(), 8301)->setDriveValue(apmodel::ModeStop);
        prompts.clear();
        QTest::mouseClick(block, Qt::LeftButton, Qt::AltModifier, pin);
        QVERIFY(prompts.texts(CScriptedPrompts::Kind::Refusal).isEmpty());
        QCOMPARE(m_diagram->pick().sourceBlock, 1);

        // Connecting writes the pointer and the attribute to the drive.
        CBlockCtrl* target = m_diagram->block(2);
        QTest::mouseClick(target, Qt::LeftButton, Qt::AltModifier,
                          centreOf(target, CBlockCtrl::InputPinIds[0]));
        QCOMPARE(m_diagram->pick().targetBlock, 2);
        m_diagram->endPick();
        QCOMPARE(readBack(8411), 8409);
    }

    // A drive that no longer answers: 83.01 cannot be read, the pick is refused with that
    // message and the bus's reason follows in the error list.
    void silentDriveRefuses()
    {
        CBlockCtrl* block = m_diagram->block(1);
        CScriptedPrompts& prompts = m_diagram->prompts();
        m_sim->killDrive();
        QTest::mouseClick(block, Qt::LeftButton, Qt::AltModifier,
                          centreOf(block, CBlockCtrl::OutputPinId));
        QCOMPARE(prompts.texts(CScriptedPrompts::Kind::Refusal),
                 QStringList{testLibrary().string(ResourceId::ModeNotReadable)});
        QCOMPARE(prompts.shownErrorLists().size(), 1);
        QVERIFY(!prompts.shownErrorLists().front().join(QString()).isEmpty());
        QCOMPARE(m_diagram->pick().sourceBlock, ConnectionPick::kIdleBlock);
    }

    void connectionListWritesToTheDrive()
    {
        CDiagramContext context;
        context.prompts = &m_diagram->prompts();
        context.document = &m_diagram->program();
        context.library = &testLibrary();
        context.description = &testDescription();
        COutputUsersDialog dialog(context, target(), parameterOf(target(), 8409));
        int row = -1;
        for (int r = 0; r < dialog.rowCount(); ++r)
            if (dialog.user(r).parameter->GetRegister() == 8411)
                row = r;
        QVERIFY(row >= 0);
        QVERIFY(!dialog.isTicked(row));
        dialog.setTicked(row, true);
        QVERIFY(dialog.applyTicks());
        QCOMPARE(readBack(8411), 8409);
        QVERIFY(m_diagram->output(1)->refreshUserCount());
        QCOMPARE(m_diagram->output(1)->userCountText(), QStringLiteral("1"));
    }

private:
    CTarget* target() const { return m_diagram->program().target(); }
    bool write(int registerNumber, int value)
    {
        return m_diagram->program().access().setValueText(parameterOf(target(), registerNumber), QString::number(value), true);
    }
    // The drive's value: the local copy is spoiled first, then read again.
    int readBack(int registerNumber)
    {
        CParameter* parameter = parameterOf(target(), registerNumber);
        parameter->setDriveValue(0);
        if (!parameter->Read())
            return -1;
        return int(qint16(parameter->GetValue()));
    }

    std::unique_ptr<COnlineSim> m_sim;
    std::unique_ptr<CTestDiagram> m_diagram;
};

namespace {
const bool s_registered = WidgetTest::add<COnlineControlsTest>();
}

#include "OnlineControlsTest.moc"

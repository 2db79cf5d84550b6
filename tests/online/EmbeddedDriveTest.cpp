#include "OnlineFixture.h"

#include "sim/EmbeddedDrive.h"
#include "zdrbo32/OnlineTarget.h"

namespace {

// The device "sim": the simulated drive on a thread of this process, over Modbus TCP.
TEST_F(OnlineTest, EmbeddedSimulatedDriveIsReachedOverTheRealProtocol)
{
    installEmbeddedDrive();
    QString error;
    ASSERT_TRUE(connect(settings("sim", 1, 3, 300, 1), &error)) << error.toStdString();
    auto* target = dynamic_cast<COnlineTarget*>(m_target.get());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->node(), 1);
    EXPECT_EQ(m_target->GetDriveInfo()->GetModelCode(), 3101);
    EXPECT_EQ(target->connection().port()->parameters().transport, CPortParameters::Sim);
    EXPECT_TRUE(group(84)->Read()) << group(84)->GetLastError().toStdString();
    ASSERT_TRUE(write(8501, 4242));
    EXPECT_EQ(driveValue(8501), 4242);

    // Opened again after DeInit: the same drive, started once, keeps its values.
    m_target.reset();
    CCommunicationFacade::DeInit();
    ASSERT_TRUE(connect(settings("sim", 1, 1, 300, 1), &error)) << error.toStdString();
    EXPECT_EQ(driveValue(8501), 4242);
}

} // namespace

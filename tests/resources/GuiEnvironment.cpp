#include <gtest/gtest.h>

#include <QGuiApplication>

namespace {

// Icons are pixmaps, and pixmaps need a QGuiApplication (offscreen under ctest).
class GuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "resources-test";
        static char* argv[] = {name, nullptr};
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen"); // also when run by hand, without ctest
        m_app = new QGuiApplication(argc, argv);
    }
    void TearDown() override { delete m_app; }

private:
    QGuiApplication* m_app = nullptr;
};

const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace

#include "ControlTests.h"

#include "app/QuillonApp.h"

#include "zdrbo32/ErrorStorage.h"

#include <QStandardPaths>
#include <QTest>

void CControlSession::setUp()
{
    CErrorStorage::ClearErrorArray();
    m_prompts = std::make_unique<CScriptedPrompts>();
    m_fixture = std::make_unique<CAppFixture>();
}

void CControlSession::tearDown()
{
    app().shutDown();
    m_prompts.reset();
    m_fixture.reset();
    CErrorStorage::ClearErrorArray();
}

bool CControlSession::start(const CAppFixture::Settings& settings)
{
    m_fixture->writeConfiguration(settings);
    return app().startUp(m_fixture->options());
}

QString CControlSession::text(int id) const
{
    return CQuillonApp::instance()->resources().string(id);
}

// One application object for every test class; each test starts the editor anew.
int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    CQuillonApp application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    int failed = 0;
    {
        CChoiceDialogTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        CControlTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed == 0 ? 0 : 1;
}

/*
 * Surrounds one test with a running editor: prompts and folder exist before start-up, start writes
 * the configuration before the editor reads it, and tearDown shuts the editor down while both are
 * still alive.
 */
#include "AppTests.h"

#include "resources/ResourceLibrary.h"

#include "zdrbo32/ErrorStorage.h"

void CAppTestBase::setUp()
{
    CErrorStorage::ClearErrorArray();
    m_prompts = std::make_unique<CScriptedPrompts>();
    m_fixture = std::make_unique<CAppFixture>();
}

void CAppTestBase::tearDown()
{
    app().shutDown();
    m_prompts.reset();
    m_fixture.reset();
    CErrorStorage::ClearErrorArray();
}

bool CAppTestBase::start(const CAppFixture::Settings& settings, const QString& programName)
{
    m_fixture->writeConfiguration(settings);
    return app().startUp(m_fixture->options(programName));
}

QString CAppTestBase::text(int id) const
{
    return CQuillonApp::instance()->resources().string(id);
}

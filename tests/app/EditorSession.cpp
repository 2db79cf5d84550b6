/*
 * Keeps one test's state from reaching the next: the error array, shared by the whole process, is
 * cleared at both ends, and the editor is shut down before its prompts and folder go.
 */
#include "EditorSession.h"

#include "resources/ResourceLibrary.h"

#include "zdrbo32/ErrorStorage.h"

void CEditorSession::setUp()
{
    CErrorStorage::ClearErrorArray();
    m_prompts = std::make_unique<CScriptedPrompts>();
    m_fixture = std::make_unique<CAppFixture>();
}

void CEditorSession::tearDown()
{
    app().shutDown();
    m_prompts.reset();
    m_fixture.reset();
    CErrorStorage::ClearErrorArray();
}

bool CEditorSession::start(const CAppFixture::Settings& settings, const QString& programName)
{
    m_fixture->writeConfiguration(settings);
    return app().startUp(m_fixture->options(programName));
}

QString CEditorSession::text(int id) const
{
    return CQuillonApp::instance()->resources().string(id);
}

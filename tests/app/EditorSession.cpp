/*
 * Gives a test its own editor: setUp() makes the prompts and the fixture built on them, start()
 * writes the configuration and starts the editor from it, and tearDown() shuts the editor down and
 * drops both.
 */
#include "EditorSession.h"

#include "resources/ResourceLibrary.h"
#include "support/SimProcess.h"

#include "zdrbo32/ErrorStorage.h"

void CEditorSession::setUp()
{
    CErrorStorage::ClearErrorArray();
    m_prompts = std::make_unique<CScriptedPrompts>();
    m_fixture = std::make_unique<CAppFixture>(*m_prompts);
}

void CEditorSession::tearDown()
{
    // The editor goes down first, while the prompts and the fixture it was started with still
    // exist.
    app().shutDown();
    m_prompts.reset();
    m_fixture.reset();
    CErrorStorage::ClearErrorArray();
}

bool CEditorSession::start(const CAppFixture::Settings& settings, const QString& programName)
{
    // The configuration has to be written before the start that uses it.
    m_fixture->writeConfiguration(settings);
    return app().startUp(m_fixture->options(programName));
}

bool CEditorSession::startWithDrive(CSimProcess& sim, int startOnline, QString* error)
{
    if (!sim.startTcp({QStringLiteral("--program"),
                       QStringLiteral(QUILLON_BIN_DIR "/samples/brake-release.ap")},
                      error))
        return false;
    CAppFixture::Settings settings;
    // The simulator's device is taken once it runs, so the settings are filled after its start.
    settings.device = sim.device();
    settings.startOnline = startOnline;
    if (start(settings))
        return true;
    *error = QStringLiteral("the editor did not start on %1").arg(sim.device());
    return false;
}

QString CEditorSession::text(int id) const
{
    return CQuillonApp::instance()->resources().string(id);
}

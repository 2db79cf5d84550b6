#pragma once

#include "AppFixture.h"

#include "app/QuillonApp.h"
#include "panels/ScriptedPrompts.h"

#include <QObject>

#include <memory>

class CSimProcess;

// The running editor of one test: fresh scripted prompts and a folder with its configuration,
// the editor shut down after the test. The base of every test class that starts the editor.
class CEditorSession : public QObject
{
    Q_OBJECT

protected:
    CQuillonApp& app() { return *CQuillonApp::instance(); }
    CScriptedPrompts& prompts() { return *m_prompts; }
    CAppFixture& fixture() { return *m_fixture; }
    // Writes the configuration and starts; QVERIFY-able.
    bool start(const CAppFixture::Settings& settings,
               const QString& programName = QStringLiteral("TaldorQuillon"));
    // Starts quillon-sim over TCP with the brake-release sample, then the editor on its device,
    // online from the start when startOnline is 1. False with *error when either fails.
    bool startWithDrive(CSimProcess& sim, int startOnline, QString* error);
    QString text(int id) const;
    void setUp();
    void tearDown();

private:
    std::unique_ptr<CScriptedPrompts> m_prompts;
    std::unique_ptr<CAppFixture> m_fixture;
};

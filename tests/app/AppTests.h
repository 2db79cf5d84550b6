#pragma once

#include "AppFixture.h"

#include "panels/ScriptedPrompts.h"

#include <QObject>

#include <memory>

// The base of the editor's test classes: fresh scripted prompts and questions per test, and
// the application shut down after it.
class CAppTestBase : public QObject
{
    Q_OBJECT

protected:
    CQuillonApp& app() { return *CQuillonApp::instance(); }
    CScriptedPrompts& prompts() { return *m_prompts; }
    CAppFixture& fixture() { return *m_fixture; }
    // Writes the configuration and starts; QVERIFY-able.
    bool start(const CAppFixture::Settings& settings,
               const QString& programName = QStringLiteral("TaldorQuillon"));
    QString text(int id) const;

    void setUp();
    void tearDown();

private:
    std::unique_ptr<CScriptedPrompts> m_prompts;
    std::unique_ptr<CAppFixture> m_fixture;
};

class CStartUpTest : public CAppTestBase
{
    Q_OBJECT
private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void withoutConfigurationGoesOnlineToTheEmbeddedDrive();
    void offlineStartOffersFileOpen();
    void languageAndVariant_data();
    void languageAndVariant();
    void missingDescriptionFileEndsStartUp();
    void commandLineFileIsOpened();
};

class CDocumentTest : public CAppTestBase
{
    Q_OBJECT
private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void opensGoodFileAndRefusesDamagedOne_data();
    void opensGoodFileAndRefusesDamagedOne();
    void sameFileIsNotOpenedAgain();
    void saveOfflineClearsModified();
    void saveAsWithoutTargetWritesNothing();
    void modifiedPromptsOnNewOpenAndClose_data();
    void modifiedPromptsOnNewOpenAndClose();
    void recentFilesAreGreyedWhileOnline();
    void setNames_data();
    void setNames();
};

class CParameterAccessTest : public CAppTestBase
{
    Q_OBJECT
private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void typedValues_data();
    void typedValues();
    void lookupsWithoutTargetAndMissingRegisters();
    void onlineRefusedWriteKeepsOldValue();
};

class CConnectionTest : public CAppTestBase
{
    Q_OBJECT
private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void offlineWithEachAnswer_data();
    void offlineWithEachAnswer();
    void onlineWithoutDriveKeepsOnlineAvailable();
    void saveOnline();
    void saveOnlineAfterIncompleteUploadAsks();
    void connectionLossSwitchesOffline();
    void sameDriveTargetIsReused();
    void modifiedProgramIsOfferedBeforeOnline_data();
    void modifiedProgramIsOfferedBeforeOnline();
};

class CCommandsTest : public CAppTestBase
{
    Q_OBJECT
private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void enabling_data();
    void enabling();
    void windowLimitsAndStatusPanel();
    void connectionLostEventIsHandled();
    void closeWhileOnlineStopsPollingBeforeTheQuestion();
    void helpContents();
};

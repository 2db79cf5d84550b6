#pragma once

#include "panels/UserPrompts.h"

#include "drivelink/LinkContext.h"
#include "drivelink/Polling.h"
#include "model/DescriptionFile.h"
#include "resources/ResourceLibrary.h"

#include <QApplication>
#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;

class CConfiguration;
class CDocumentManager;
class CMainFrame;
class CQtUserPrompts;
class CUserPrompts;
class CQuillonDoc;
class CQuillonLinkHost;
class QLockFile;

// How start-up finds its files. Empty fields take the running program's: its path (whose name
// picks the variant and beside which "czdr2.ini" lies), its folder (the language bundles and
// help folders) and its command line.
struct CStartOptions
{
    QString programPath;
    QString programsFolder;
    QStringList arguments; // without the program; the first one not starting with '-' is a file
    bool useCommandLine = true; // false: no file is opened from the process's command line
    bool showWindow = true;
    // What the editor asks and shows; null: the program's own message boxes and file dialogs.
    // Given ones (a test's scripted prompts) outlive the session until shutDown.
    CUserPrompts* prompts = nullptr;
    // Where an unsaved program is kept against a crash; empty keeps none.
    QString recoveryFolder;
};

// The application object: start-up (configuration, language, bundle, working directory,
// description file, refresh intervals, the document, frame and view, the command line, the
// start-up connection or File Open), the application's commands (About, New, File Open, the
// recent files) and the objects every part reaches: settings, document, resource library,
// working directory, description file, polling. startUp may run again after shutDown.
class CQuillonApp : public QApplication
{
    Q_OBJECT

public:
    CQuillonApp(int& argc, char** argv);
    ~CQuillonApp() override;

    static CQuillonApp* instance();

    // False ends the program: the reason has been shown.
    bool startUp(const CStartOptions& options = {});
    // Releases document, frame and view (the document's target with them).
    void shutDown();

    CConfiguration* settings() const { return m_settings.get(); }
    CQuillonDoc* document() const { return m_document.get(); }
    CMainFrame* mainFrame() const { return m_frame.get(); }
    CDocumentManager* documentManager() const { return m_manager.get(); }
    const CResourceLibrary& resources() const { return m_library; }
    const CDescriptionFile& descriptionFile() const { return m_description; }
    CPolling& polling() { return m_polling; }
    const CLinkContext& linkContext() const { return m_linkContext; }
    // The prompts of the running session (a silent stand-in while shut down).
    CUserPrompts& prompts() const { return promptsOrSilent(m_prompts); }
    QString workingDirectory() const { return m_workingDirectory; }
    int languageIndex() const { return m_languageIndex; }
    QString helpFile() const { return m_helpFile; }
    // The description file the start-up reads for the program's path.
    QString descriptionPath() const { return m_descriptionPath; }

    // File New: the save question, then the diagram lets go of the program before it goes.
    bool newFile();
    // File Open: the file dialog, then openFile.
    void fileOpen();
    // Opens a chosen file as the document; the file that is already open is left as it is.
    bool openFile(const QString& path);
    void showAbout();

    // "Mirelt" when the program's name contains "MireltQuillon", else "Taldor".
    static QString familyOfProgram(const QString& programPath);
    // The variant's description file: "MireltQuillon.txt" or "TaldorQuillon.txt".
    static QString descriptionFileName(const QString& family);
    // The variant this start-up runs: the family of the drive that the command line's program
    // file names, else the one the program was started as (MireltQuillon: "Mirelt").
    QString variantFamily() const { return m_family; }

private:
    // A data file or folder of the programs: beside them, else in the installation's data
    // folder; the path beside them when neither has it, for the error message.
    static QString dataPath(const CStartOptions& options, const QString& name);
    QString descriptionPath(const CStartOptions& options) const;
    bool loadLanguage(const CStartOptions& options, QString* configurationMessage);
    bool createWindows();
    bool connectAtStartUp();
    // The variant for the program's name and the command line's file (empty: none).
    QString chooseVariant(const QString& startedAs, const QString& file) const;
    // Claims the folder, offers a copy found there and starts the keeper of this session's copy;
    // true when a copy was restored.
    bool startRecovery(const QString& folder);
    // True when this editor may keep the recovery copy in the folder (no other running editor
    // holds it).
    bool claimRecovery(const QString& folder);
    // Offers the program a crash left unsaved in the folder: true when it was restored as a
    // modified document with its original path; No removes the copy.
    bool offerRecovery(const QString& folder);
    void onApplicationCommand(int commandId);
    // Installs Qt's translation of its own widgets for the language in use; without Qt's
    // translations on the machine they stay English.
    void loadQtTexts();

    std::unique_ptr<CConfiguration> m_settings;
    CResourceLibrary m_library;
    CDescriptionFile m_description;
    CPolling m_polling;
    std::unique_ptr<CQtUserPrompts> m_qtPrompts;
    CUserPrompts* m_prompts = nullptr; // the given prompts or m_qtPrompts; null while shut down
    std::unique_ptr<CQuillonLinkHost> m_host;
    // Held while this editor keeps the recovery copy: a second editor neither offers nor
    // replaces the copy of one that is still running.
    std::unique_ptr<QLockFile> m_recoveryLock;
    // Qt's own texts (file and print dialogs, the Yes and No buttons) in the bundle's language.
    std::unique_ptr<QTranslator> m_qtTexts;
    CLinkContext m_linkContext; // the drive link's texts, description file and interaction
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CQuillonDoc> m_document;
    std::unique_ptr<CDocumentManager> m_manager;
    QString m_family; // the variant: "Taldor" or "Mirelt"
    QString m_workingDirectory;
    QString m_descriptionPath;
    QString m_helpFile;
    int m_languageIndex = 0;
};

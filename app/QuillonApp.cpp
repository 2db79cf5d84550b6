#include "QuillonApp.h"

#include "AboutBox.h"
#include "DocumentManager.h"
#include "HelpTopic.h"
#include "HelpWindow.h" // QtUserPrompts.h hands out a QPointer to it
#include "MainFrame.h"
#include "QtUserPrompts.h"
#include "QuillonDoc.h"
#include "QuillonLinkHost.h"
#include "RecoveryKeeper.h"

#include "diagram/QuillonView.h"
#include "drivelink/Connection.h"
#include "drivelink/OfflineTarget.h"
#include "model/Configuration.h"
#include "panels/UserPrompts.h"
#include "resources/ResourceIds.h"
#include "sim/EmbeddedDrive.h"
#include "texts/Texts.h"

#include "zdrbo32/DataFolders.h"
#include "zdrbo32/DriveBuilder.h"
#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/ParameterSet.h"
#include "zdrbo32/Target.h"
#include "zdrcom32/CommunicationFacade.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QLockFile>
#include <QScreen>
#include <QTranslator>

namespace {
constexpr int kDefaultInterval = 3000;

// The first argument that is not an option: the program file to open.
QString commandLineFile(const QStringList& arguments)
{
    for (const QString& argument : arguments)
        if (!argument.startsWith(QLatin1Char('-')))
            return argument;
    return QString();
}

} // namespace

CQuillonApp::CQuillonApp(int& argc, char** argv) : QApplication(argc, argv)
{
    // A QSettings made without names finds its storage by the organization and application names,
    // so changing either one loses sight of what was stored before.
    setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    setApplicationName(QStringLiteral("TaldorQuillon"));
    setApplicationVersion(QStringLiteral(QUILLON_VERSION));
}

// Without this call the members would be destroyed in reverse order of declaration, the manager
// before the document, and the current prompts would still point to a deleted object.
CQuillonApp::~CQuillonApp()
{
    shutDown();
}

// Gives nullptr when there is no application object or it is of another class.
CQuillonApp* CQuillonApp::instance()
{
    return qobject_cast<CQuillonApp*>(QCoreApplication::instance());
}

QString CQuillonApp::familyOfProgram(const QString& programPath)
{
    return QFileInfo(programPath).completeBaseName().contains(QLatin1String("MireltQuillon"))
               ? QStringLiteral("Mirelt")
               : QStringLiteral("Taldor");
}

QString CQuillonApp::descriptionFileName(const QString& family)
{
    return family + QStringLiteral("Quillon.txt");
}

QString CQuillonApp::chooseVariant(const QString& startedAs, const QString& file) const
{
    // The desktop hands every program file to one editor: a file opens in the variant of the
    // drive its set names, whichever name started the program.
    const QString ofFile = file.isEmpty() ? QString() : programFileFamily(file, m_workingDirectory);
    return ofFile.isEmpty() ? familyOfProgram(startedAs) : ofFile;
}

bool CQuillonApp::startUp(const CStartOptions& given)
{
    shutDown();
    CStartOptions options = given;
    // The variant is the name the program was started by: the MireltQuillon link to the one
    // program is the Mirelt editor, though the file it resolves to is TaldorQuillon.
    const QString startedAs =
        options.programPath.isEmpty() ? arguments().value(0) : options.programPath;
    if (options.programPath.isEmpty())
        options.programPath = applicationFilePath();
    if (options.programsFolder.isEmpty())
        options.programsFolder = QFileInfo(options.programPath).absolutePath();
    if (options.arguments.isEmpty() && options.useCommandLine)
        options.arguments = arguments().mid(1);

    // The shared configuration first; its message waits for the language's texts.
    m_settings = std::make_unique<CConfiguration>(options.programPath);
    QString configurationMessage;
    m_settings->ReadFile(&configurationMessage);

    // The language, its bundle and the libraries' language.
    if (!loadLanguage(options, &configurationMessage))
        return false;
    if (!configurationMessage.isEmpty())
        m_prompts->message(nullptr, configurationMessage);
    const QString languageFile = m_settings->GetLanguageFile();
    CTarget::SetResourceHandle(languageFile);
    CCommunicationFacade::SetResourceHandle(languageFile);

    // The working directory, the variant and its description file.
    m_workingDirectory = m_settings->GetWorkingDirectory();
    const QString file = commandLineFile(options.arguments);
    m_family = chooseVariant(startedAs, file);
    // Docks and compositors match the windows to the variant's desktop entry.
    setDesktopFileName(QStringLiteral("org.quillon.%1Quillon").arg(m_family));
    installEmbeddedDrive(m_family);
    m_description.SetLanguageIndex(m_languageIndex);
    m_descriptionPath = descriptionPath(options);
    QString error;
    if (!m_description.Load(m_descriptionPath, &error)) {
        if (!error.isEmpty())
            m_prompts->refusal(nullptr, error);
        return false;
    }
    // A file that opens but is no description file (empty, binary, other text) would leave the
    // lists and names empty without a word.
    if (m_description.knownLineCount() == 0)
        m_prompts->information(
            nullptr, CTexts::text("app.descriptionFileEmpty").arg(m_descriptionPath));

    // The refresh intervals; category 0 follows the status monitoring.
    for (int category : {1, 2, 3, 5}) {
        int ms = kDefaultInterval;
        m_description.GetInterval(category, &ms);
        m_polling.setInterval(category, ms);
    }
    m_polling.setInterval(4, m_polling.interval(1));

    // Recent files live in QSettings; the document, its frame and view.
    m_host = std::make_unique<CQuillonLinkHost>(m_library, *m_prompts);
    const CResourceLibrary* library = &m_library;
    m_linkContext.setTexts([library](int id) { return library->string(id); });
    m_linkContext.setDescriptionFile(&m_description);
    m_linkContext.setInteraction(m_host.get());
    if (!createWindows())
        return false;

    // The command line: a program file, else a new document.
    if (!file.isEmpty() ? !m_manager->openDocumentFile(file) : !m_manager->newDocument())
        return false;
    // The copy of a program left unsaved by a crash is offered before the window shows. Without
    // one, taking the lock (a file written through to the disk) waits until the window is up.
    const QString& recoveryFolder = options.recoveryFolder;
    CRecoveryFile::CNote found;
    const bool offerFirst = !recoveryFolder.isEmpty() && CRecoveryFile(recoveryFolder).read(&found);
    bool restored = offerFirst && startRecovery(recoveryFolder);

    // The builder's language and the help folder.
    CDriveBuilder::SetLanguageResourceFile(languageFile.toLower());
    m_helpFile = dataPath(options, HelpTopic::folderName(m_languageIndex));
    if (m_qtPrompts)
        m_qtPrompts->setHelpFile(m_helpFile);
    m_frame->setHelpFile(m_helpFile);

    // The window, then the start-up connection or File Open.
    if (options.showWindow) {
        // Without a window manager (Xvfb) maximizing is not honoured: the frame then takes
        // the screen's free area, as far as its maximum size allows.
        if (const QScreen* screen = m_frame->screen()) {
            const QRect free = screen->availableGeometry();
            m_frame->setGeometry(
                QRect(free.topLeft(), m_frame->maximumSize().boundedTo(free.size())));
        }
        m_frame->showMaximized();
        m_frame->update();
    }
    if (!offerFirst && !recoveryFolder.isEmpty())
        restored = startRecovery(recoveryFolder);
    // The program file the user opened stays: no start-up connection, no File Open over it.
    const bool chosen = restored || !file.isEmpty();
    const bool online = !chosen && m_settings->GetStartInOnlineMode() != 0 && connectAtStartUp();
    if (CErrorStorage::IsError())
        prompts().showErrorList(nullptr);
    if (!online && !chosen)
        fileOpen();
    return true;
}

bool CQuillonApp::startRecovery(const QString& folder)
{
    if (!claimRecovery(folder))
        return false;
    const bool restored = offerRecovery(folder);
    auto* keeper = new CRecoveryKeeper(*m_document, folder, m_document.get());
    if (restored)
        keeper->writeNow();
    return restored;
}

bool CQuillonApp::claimRecovery(const QString& folder)
{
    // A lock left by a killed editor is stale (its process is gone) and is taken over.
    m_recoveryLock.reset();
    if (!QDir().mkpath(folder))
        return false;
    auto lock = std::make_unique<QLockFile>(folder + QLatin1String("/unsaved.lock"));
    // Zero means one attempt without waiting, so a lock held elsewhere is reported at once instead
    // of delaying start-up.
    if (!lock->tryLock(0))
        return false;
    // Stored only once it is held, so a non-null member means this editor has the folder.
    m_recoveryLock = std::move(lock);
    return true;
}

bool CQuillonApp::offerRecovery(const QString& folder)
{
    const CRecoveryFile copy(folder);
    CRecoveryFile::CNote note;
    if (!copy.read(&note))
        return false;
    // A program without a file (one from a drive) has a blank path: its title names it.
    const QString path = note.originalPath.trimmed();
    const QString name = path.isEmpty() ? note.title : QDir::toNativeSeparators(path);
    const QLocale locale(m_languageIndex == 1 ? QLocale::German : QLocale::English);
    const QDateTime lastEdit = note.lastEdit.toLocalTime();
    // "9:57 PM" is not broken across two lines.
    const auto unbroken = [](QString text) { return text.replace(QLatin1Char(' '), QChar::Nbsp); };
    const QString offer =
        m_library.string(ResourceId::RestoreUnsavedProgram)
            .arg(name, unbroken(locale.toString(lastEdit.date(), QLocale::ShortFormat)),
                 unbroken(locale.toString(lastEdit.time(), QLocale::ShortFormat)));
    // The main window is not shown yet: the offer stands alone in the middle of the screen.
    QWidget* parent = m_frame->isVisible() ? m_frame.get() : nullptr;
    if (prompts().question(parent, offer) != CUserPrompts::Answer::Yes) {
        copy.remove();
        return false;
    }
    if (!m_document->OnOpenDocument(copy.programPath())) {
        prompts().showErrorList(nullptr);
        m_document->setTitle(m_document->noDriveTitle());
        return false;
    }
    // Save writes to the user's file, which has not been touched.
    m_document->setPathName(note.originalPath);
    m_document->setTitle(note.title.isEmpty() ? m_document->noDriveTitle() : note.title);
    m_document->SetModifiedFlag(true);
    // Undoing an edit made after the restore leaves the program restored, still unsaved.
    m_document->history().markUnsaved();
    return true;
}

QString CQuillonApp::dataPath(const CStartOptions& options, const QString& name)
{
    const QString found =
        DataFolders::find(name, DataFolders::searchFolders(options.programsFolder));
    return found.isEmpty() ? options.programsFolder + QLatin1Char('/') + name : found;
}

QString CQuillonApp::descriptionPath(const CStartOptions& options) const
{
    // The configured working directory wins; an installed program without a description file
    // there takes its own.
    const QString name = descriptionFileName(m_family);
    const QString configured = m_workingDirectory + QLatin1Char('/') + name;
    if (QFileInfo(configured).isFile())
        return configured;
    const QString found =
        DataFolders::find(name, DataFolders::searchFolders(options.programsFolder));
    return found.isEmpty() ? configured : found;
}

bool CQuillonApp::loadLanguage(const CStartOptions& options, QString* configurationMessage)
{
    const QString languageFile = m_settings->GetLanguageFile().toLower();
    m_languageIndex = m_settings->GetLanguageIndex();
    const QString bundle = dataPath(options, CResourceLibrary::bundleFileName(m_languageIndex));
    QString error;
    bool loaded = m_library.load(bundle, &error);
    if (loaded) {
        const QStringList missing = m_library.verify();
        if (!missing.isEmpty()) {
            error = QStringLiteral("%1 lacks %2").arg(bundle, missing.join(QLatin1String(", ")));
            m_library.unload();
            loaded = false;
        }
    }
    if (options.prompts) {
        m_prompts = options.prompts;
    } else {
        m_qtPrompts = std::make_unique<CQtUserPrompts>(m_library);
        m_prompts = m_qtPrompts.get();
    }
    if (!loaded) {
        m_prompts->refusal(nullptr, error + QLatin1Char('\n') + languageFile);
        return false;
    }
    loadQtTexts();
    // The configuration's notice in the bundle's language.
    const QString notice = CConfiguration::defaultMissingNotice();
    const QString translated = m_library.string(ResourceId::ConfigurationMissing);
    if (*configurationMessage == notice.trimmed()) {
        *configurationMessage = translated.trimmed();
    } else if (!configurationMessage->isEmpty() && configurationMessage->endsWith(notice)) {
        configurationMessage->chop(notice.size());
        configurationMessage->append(translated);
    }
    return true;
}

void CQuillonApp::loadQtTexts()
{
    m_qtTexts.reset(); // its destructor takes it off the application
    if (m_languageIndex != 1)
        return;
    auto texts = std::make_unique<QTranslator>();
    if (!texts->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(texts.get());
    m_qtTexts = std::move(texts);
}

bool CQuillonApp::createWindows()
{
    m_document = std::make_unique<CQuillonDoc>(m_polling, m_library, m_linkContext, *m_prompts);
    m_frame = std::make_unique<CMainFrame>(m_library, m_polling, m_settings.get(), &m_description,
                                           *m_document, m_linkContext, *m_prompts);
    QString error;
    if (!m_frame->build(&error)) {
        prompts().refusal(nullptr, error);
        return false;
    }
    m_document->attach(&m_frame->connection(), m_frame.get());
    m_manager =
        std::make_unique<CDocumentManager>(*m_document, m_library, *m_prompts, m_languageIndex);
    m_manager->setWindow(m_frame.get());
    CDocumentManager* manager = m_manager.get();
    m_document->setSaver([manager] { return manager->doFileSave(); });
    m_frame->setDocumentManager(m_manager.get());
    m_host->setFrame(m_frame.get());
    connect(m_frame.get(), &CMainFrame::applicationCommand, this,
            &CQuillonApp::onApplicationCommand);
    connect(m_frame.get(), &CMainFrame::openRecentFile, this, &CQuillonApp::openFile);
    return true;
}

bool CQuillonApp::connectAtStartUp()
{
    m_frame->connection().switchOnline(*m_document, true, true);
    if (!m_document->onlineFlag()) {
        m_document->refreshAllViews();
        return false;
    }
    // The binding reads what the views show, the list among it, once, and fills the list.
    m_frame->bindProgram();
    m_frame->updateCommands();
    return true;
}

void CQuillonApp::shutDown()
{
    if (m_frame)
        m_frame->hide();
    m_document.reset(); // stops the target's monitoring and releases it; its copy is removed
    m_recoveryLock.reset();
    m_manager.reset();
    m_frame.reset();
    m_linkContext.setInteraction(nullptr);
    m_host.reset();
    m_polling.stopPolling();
    m_polling.removePollingGroups();
    CParameterSet::SetOnline(false);
    m_description = CDescriptionFile();
    m_settings.reset();
    m_prompts = nullptr;
    m_qtPrompts.reset();
}

void CQuillonApp::fileOpen()
{
    if (!m_frame)
        return;
    const QString path = prompts().openFileName(m_frame.get(), QString(), QString(),
                                                CDocumentManager::programFilter(m_library));
    if (!path.isEmpty())
        openFile(path);
}

bool CQuillonApp::newFile()
{
    if (!m_frame || !m_document || !m_manager->saveModified())
        return false;
    // The parameters the diagram shows are deleted with the program.
    m_frame->unbindProgram();
    return m_manager->newDocument(CDocumentManager::SaveAsked);
}

bool CQuillonApp::openFile(const QString& path)
{
    if (!m_frame || !m_document)
        return false;
    // Made absolute so that a relative name is recognised as the file already open. That file is
    // left alone only while the diagram is the active view; otherwise it is opened again.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (m_frame->activeViewIsDiagram() && absolute == m_document->pathName())
        return true;
    // The save question comes first: Cancel leaves the diagram bound to the program it shows.
    if (!m_manager->saveModified())
        return false;
    // The diagram is unbound before the old program is replaced. SaveAsked tells the manager that
    // the question above has been put, so the user is not asked twice.
    m_frame->unbindProgram();
    m_document->setTitle(m_document->noDriveTitle());
    if (!m_manager->openDocumentFile(absolute, CDocumentManager::SaveAsked)) {
        m_frame->enableStatus(false);
        return false;
    }
    return true;
}

void CQuillonApp::showAbout()
{
    CAboutBox about(m_library, prompts(), variantFamily(), m_frame.get());
    if (about.isValid())
        about.exec();
    else
        prompts().refusal(m_frame.get(), about.errorText());
}

void CQuillonApp::onApplicationCommand(int commandId)
{
    switch (commandId) {
    case CMainFrame::HelpAbout:
        showAbout();
        break;
    case CMainFrame::FileNew:
        newFile();
        break;
    case CMainFrame::FileOpen:
        fileOpen();
        break;
    default: // Print Setup has no menu item and no key
        break;
    }
}

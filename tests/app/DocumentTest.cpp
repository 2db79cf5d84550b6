/*
 * Drives the running editor through opening, editing, saving and closing a program, and checks the
 * document, the menus and the files on disk afterwards. A typical test prepares the configuration,
 * starts the editor, copies the sample into the fixture folder, queues answers for the dialogs,
 * runs a command and reads back what the prompts recorded. Answers have to be queued before the
 * command that asks for them. Several tests clear the prompts after the start, so that only the
 * texts of the step under test are counted. Edits go to register 8501, whose value is then looked
 * for in memory or in a file opened again.
 */
#include "AppTests.h"

#include "app/DocumentManager.h"
#include "app/MainFrame.h"
#include "app/QuillonDoc.h"
#include "drivelink/Connection.h"
#include "drivelink/ParameterAccess.h"
#include "resources/ResourceIds.h"
#include "tests/texts/EnglishWords.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <functional>

using Kind = CScriptedPrompts::Kind;
using Answer = CUserPrompts::Answer;

namespace {

// Searches from the root group by the register number as decimal text, 8501 becoming "8501". The
// document must have a target, which is dereferenced directly, so callers open a program first.
CParameter* parameter(CQuillonDoc* document, int reg)
{
    return CParameterGroup::FindChildByRegister(document->target()->GetRootGroup(),
                                                QString::number(reg));
}

// The editor in German with a Taldor database of the test's own in its working directory (the
// first place the database is searched): the shipped one with `edit` applied to its text.
bool startGermanWithDatabase(CAppFixture& fixture, CAppFixture::Settings& settings,
                             const std::function<QByteArray(QByteArray)>& edit)
{
    QFile shipped(QStringLiteral(QUILLON_DATA_DIR "/taldor.drivedb"));
    QFile own(fixture.path(QStringLiteral("taldor.drivedb")));
    // Opening the second file for writing creates it. If either open fails, the caller's QVERIFY
    // ends the test before the editor starts.
    if (!shipped.open(QIODevice::ReadOnly) || !own.open(QIODevice::WriteOnly))
        return false;
    // The edit gets the whole database as one byte array, so it can replace a field or drop whole
    // records.
    own.write(edit(shipped.readAll()));
    settings.workingDirectory = QFileInfo(own).absolutePath();
    settings.language = QStringLiteral("zdrger.dll");
    // Both files close on return, which puts the edited text on disk before the caller starts the
    // editor with these settings.
    return true;
}

} // namespace

void CDocumentTest::opensGoodFileAndRefusesDamagedOne_data()
{
    QTest::addColumn<QByteArray>("damage"); // empty: the sample as it is
    QTest::addColumn<QString>("message");   // a part of the message shown
    QTest::addColumn<QString>("language");

    const QString english = QStringLiteral("zdreng.dll");
    const QString german = QStringLiteral("zdrger.dll");
    QTest::newRow("good") << QByteArray() << QString() << english;
    QTest::newRow("not a program file") << QByteArray("hello\n") << QStringLiteral("line 1")
                                        << english;
    // Damage is empty here as in the good row; the non-empty message is what makes the test write
    // an empty file instead of opening the sample.
    QTest::newRow("empty") << QByteArray("") << QStringLiteral("damaged.ap") << english;
    // "AC" is a marker and not file content: the test puts the sample with its set record changed
    // from DC400 to AC400 in its place.
    QTest::newRow("AC drive") << QByteArray("AC") << QStringLiteral("kind 1") << english;
    // The same refusals in German, every word of them.
    QTest::newRow("not a program file, German")
        << QByteArray("hello\n") << QStringLiteral("Zeile 1") << german;
    QTest::newRow("empty, German") << QByteArray("") << QStringLiteral("ist leer") << german;
    QTest::newRow("AC drive, German") << QByteArray("AC") << QStringLiteral("Antriebsart 1")
                                      << german;
}

void CDocumentTest::opensGoodFileAndRefusesDamagedOne()
{
    QFETCH(QByteArray, damage);
    QFETCH(QString, message);
    QFETCH(QString, language);
    CAppFixture::Settings settings;
    settings.language = language;
    QVERIFY(start(settings));
    QString path = fixture().copySample();
    // The message picks the branch, not the damage, because the rows for an empty file carry no
    // damage bytes either.
    if (!message.isEmpty()) {
        QByteArray content = damage;
        if (damage == "AC") { // the sample of a drive kind the editor does not support
            QFile sample(path);
            QVERIFY(sample.open(QIODevice::ReadOnly));
            content = sample.readAll().replace("set\tDC400", "set\tAC400");
        }
        path = fixture().path(QStringLiteral("damaged.ap"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The write is buffered. The file closes at the end of this block, so the content is on
        // disk before the open command below runs.
        file.write(content);
    }
    // Forgets what the start itself showed, so that the counts below cover this open only.
    prompts().clear();
    prompts().answerFile(path);
    app().mainFrame()->runCommand(CMainFrame::FileOpen);

    CQuillonDoc* document = app().document();
    if (message.isEmpty()) {
        QVERIFY(document->target());
        QCOMPARE(document->onlineFlag(), 0);
        QVERIFY(!document->IsModified());
        QCOMPARE(document->title(), QStringLiteral("brake-release.ap"));
        QVERIFY(prompts().texts(Kind::Message).isEmpty());
        // The program's values are in the offline target: block 1's type is not empty.
        QVERIFY(parameter(document, 8404)->GetValue() != 0);
    } else {
        QVERIFY(!document->target());
        // Without a target the title is two resource strings joined by a space, in English "Drive
        // N/A", so it follows the language of the row.
        QCOMPARE(document->title(),
                 text(ResourceId::Drive) + QLatin1Char(' ') + text(ResourceId::NotAvailable));
        // The text may come as a message or as a refusal. Joining both lists checks that exactly
        // one came up in total, not one of each.
        QStringList shown = prompts().texts(Kind::Message) + prompts().texts(Kind::Refusal);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(message), qPrintable(shown.first()));
        if (language == QLatin1String("zdrger.dll"))
            QVERIFY2(!englishwords::looksEnglish(shown.first()), qPrintable(shown.first()));
        QVERIFY(!app().mainFrame()->action(CMainFrame::FileSave)->isEnabled());
    }
}

// Opening the path that is already open must change nothing. The edit made first is the evidence:
// a reload would bring another target or lose the modified state, and an attempt to replace the
// document would ask about saving.
void CDocumentTest::sameFileIsNotOpenedAgain()
{
    QVERIFY(start({}));
    const QString path = fixture().copySample();
    QVERIFY(app().openFile(path));
    // Kept only to compare addresses: the same pointer after the second open means the target was
    // not replaced.
    CTarget* target = app().document()->target();
    QVERIFY(app().document()->program().access().setValueText(parameter(app().document(), 8501),
                                                              QStringLiteral("77"), false));
    prompts().clear();
    prompts().answerFile(path);
    app().fileOpen();
    QCOMPARE(app().document()->target(), target);
    QVERIFY(app().document()->IsModified()); // no reload, no prompt
    QVERIFY(prompts().texts(Kind::QuestionWithCancel).isEmpty());
}

// Saves an edit in place, reads it back from the file, then saves the program under a second name.
void CDocumentTest::saveOfflineClearsModified()
{
    QVERIFY(start({}));
    const QString path = fixture().copySample();
    QVERIFY(app().openFile(path));
    CQuillonDoc* document = app().document();
    QVERIFY(app().document()->program().access().setValueText(parameter(document, 8501),
                                                              QStringLiteral("1234"), false));
    QVERIFY(document->IsModified());
    app().mainFrame()->runCommand(CMainFrame::FileSave);
    QVERIFY(!document->IsModified());
    QVERIFY(prompts().shownErrorLists().isEmpty());

    // The file holds the new value: opened again it restores 1234.
    app().document()->OnNewDocument();
    // The new document in between matters: a path that is still open is not read again, so the
    // check would see the value in memory instead of the one in the file.
    QVERIFY(app().openFile(path));
    // The parameter is looked up afresh, because the one edited above belonged to the target that
    // was open before.
    QCOMPARE(parameter(app().document(), 8501)->GetValue(), quint16(1234));

    // Save As to a name without extension adds ".ap" and takes the new path and title.
    prompts().answerFile(fixture().path(QStringLiteral("copy")));
    app().mainFrame()->runCommand(CMainFrame::FileSaveAs);
    QVERIFY(QFile::exists(fixture().path(QStringLiteral("copy.ap"))));
    QCOMPARE(app().document()->title(), QStringLiteral("copy.ap"));
}

// A save the parameter library cannot write is told in German, in German words only, and the
// document stays modified under its old name.
void CDocumentTest::failedSaveIsToldInGerman()
{
    CAppFixture::Settings settings;
    settings.language = QStringLiteral("zdrger.dll");
    QVERIFY(start(settings));
    QVERIFY(app().openFile(fixture().copySample()));
    CQuillonDoc* document = app().document();
    QVERIFY(document->program().access().setValueText(parameter(document, 8501),
                                                      QStringLiteral("12"), false));
    prompts().clear();
    // A missing folder makes the write fail whatever rights the test runs with, which a
    // write-protected file would not do for root.
    prompts().answerFile(fixture().path(QStringLiteral("no/such/folder/copy.ap")));
    app().mainFrame()->runCommand(CMainFrame::FileSaveAs);
    QVERIFY(!QFile::exists(fixture().path(QStringLiteral("no/such/folder/copy.ap"))));
    QVERIFY(document->IsModified());
    QCOMPARE(document->title(), QStringLiteral("brake-release.ap"));
    // The failure may be told as a message, a refusal or an error list. All three are gathered, at
    // least one text must be there, and each one is checked for English words.
    QStringList told = prompts().texts(Kind::Message) + prompts().texts(Kind::Refusal);
    for (const QStringList& list : prompts().shownErrorLists())
        told += list;
    QVERIFY2(!told.isEmpty(), "the failed save was not told");
    for (const QString& text : told)
        QVERIFY2(!englishwords::looksEnglish(text), qPrintable(text));
}

// A program of a drive whose database names a family the editor does not work with: the
// database is read, the drive is refused in German and the document keeps no target.
void CDocumentTest::unsupportedDriveIsToldInGerman()
{
    CAppFixture::Settings settings;
    // The tabs tie the replacement to the field after "drive", so the name stays as it is wherever
    // else it stands in the database.
    QVERIFY(startGermanWithDatabase(fixture(), settings, [](QByteArray text) {
        return text.replace("drive\tTaldor\t", "drive\tVendel\t");
    }));
    QVERIFY(start(settings));
    prompts().clear();
    QVERIFY(!app().openFile(fixture().copySample()));
    CQuillonDoc* document = app().document();
    QVERIFY(!document->target());
    QCOMPARE(document->title(),
             text(ResourceId::Drive) + QLatin1Char(' ') + text(ResourceId::NotAvailable));
    const QStringList shown = prompts().texts(Kind::Refusal);
    // Comparing whole lists demands exactly one refusal with exactly the resource text; a second
    // text or another wording fails.
    QCOMPARE(shown, QStringList{text(ResourceId::DriveNotSupported)});
    QVERIFY2(!englishwords::looksEnglish(shown.first()), qPrintable(shown.first()));
}

// Offline, a program whose drive has no parameter at all is not saved: the database has groups
// only and the file only registers of the drive's (none described in the file itself), so the
// tree holds nothing to write. The refusal is told in German and nothing is written.
void CDocumentTest::saveOfNoParametersIsRefusedInGerman()
{
    CAppFixture::Settings settings;
    QVERIFY(startGermanWithDatabase(fixture(), settings, [](const QByteArray& text) {
        // Up to the first group as it is (header, drive, lists), then the group records only.
        QByteArray kept;
        // Once set, the flag stays set. Of the lines "drive", "group", "x", "group" the third is
        // dropped, while an "x" before the first group would be kept.
        bool inGroups = false;
        for (const QByteArray& line : text.split('\n')) {
            inGroups = inGroups || line.startsWith("group");
            if (!inGroups || line.startsWith("group"))
                kept += line + '\n';
        }
        return kept;
    }));
    QVERIFY(start(settings));
    const QString path = fixture().copySample();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Rebuilds the program from four kinds of record. The old end record is dropped with the rest,
    // and a new one is appended with the number of p records counted here.
    QByteArray program;
    int records = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // The bool adds 1 for a p record and 0 for another line, so three p records give "end", a
        // tab and 3.
        records += line.startsWith("p\t");
        if (line.startsWith("p\t") || line.startsWith("group\t") || line.startsWith("set\t") ||
            line.startsWith("quillon-ap\t"))
            program += line + '\n';
    }
    // An open QFile cannot be opened again in another mode, so it is closed between reading and
    // writing, and once more so that the text is on disk before the editor reads it.
    file.close();
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(program + "end\t" + QByteArray::number(records) + '\n');
    file.close();
    QVERIFY(app().openFile(path));
    CQuillonDoc* document = app().document();
    // The program does open and has a target; it is only the tree without saveable parameters that
    // stops the save.
    QVERIFY(document->target());
    QVERIFY(!document->target()->GetRootGroup()->IsSaveable());
    prompts().clear();
    const QString copy = fixture().path(QStringLiteral("copy.ap"));
    prompts().answerFile(copy);
    app().mainFrame()->runCommand(CMainFrame::FileSaveAs);
    QVERIFY(!QFile::exists(copy));
    QCOMPARE(document->title(), QStringLiteral("brake-release.ap"));
    const QStringList refused = prompts().texts(Kind::Refusal);
    QCOMPARE(refused, QStringList{text(ResourceId::DriveParametersFailed)});
    QVERIFY2(!englishwords::looksEnglish(refused.first()), qPrintable(refused.first()));
}

void CDocumentTest::saveAsWithoutTargetWritesNothing()
{
    QVERIFY(start({}));
    QVERIFY(!app().document()->target());
    // Save As is disabled without a target; the framework's save still counts it as saved.
    QVERIFY(!app().mainFrame()->action(CMainFrame::FileSaveAs)->isEnabled());
    // Should the save ask for a name after all, this answer supplies one, and a file written by
    // mistake would be found below.
    prompts().answerFile(fixture().path(QStringLiteral("nothing.ap")));
    QVERIFY(app().documentManager()->doSaveAs());
    QVERIFY(!QFile::exists(fixture().path(QStringLiteral("nothing.ap"))));
    QCOMPARE(app().document()->title(), QStringLiteral("Drive N/A"));
}

void CDocumentTest::modifiedPromptsOnNewOpenAndClose_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("goesOn");   // the action happens
    QTest::addColumn<bool>("modified"); // the document is still modified afterwards
    // Yes whose save does not happen: the Save As dialog cancelled (no path), or a path the
    // program cannot be written to (a folder).
    QTest::addColumn<QString>("savePath");
    // Three ways to leave the document times five outcomes of the save question give 15 rows.
    for (const char* action : {"new", "open", "close"}) {
        QTest::addRow("%s cancel", action)
            << action << int(Answer::Cancel) << false << true << QString();
        QTest::addRow("%s no", action) << action << int(Answer::No) << true << false << QString();
        QTest::addRow("%s yes", action)
            << action << int(Answer::Yes) << true << false << QString();
        // The single space is there to be non-empty: the test sets it as the document's path,
        // whereas an empty column leaves the path alone. No file answer is queued, so the Save As
        // dialog yields no path.
        QTest::addRow("%s yes, save as cancelled", action)
            << action << int(Answer::Yes) << false << true << QStringLiteral(" ");
        QTest::addRow("%s yes, save fails", action)
            << action << int(Answer::Yes) << false << true << QStringLiteral("folder");
    }
}

// Edits a program, tries to leave it in the way the row names, and checks three things: whether
// the action went on, whether the edit survived in memory, and what the file on disk holds after a
// second start.
void CDocumentTest::modifiedPromptsOnNewOpenAndClose()
{
    QFETCH(QString, action);
    QFETCH(int, answer);
    QFETCH(bool, goesOn);
    QFETCH(bool, modified);
    QFETCH(QString, savePath);

    QVERIFY(start({}));
    const QString path = fixture().copySample();
    const QString other = fixture().copySample(QStringLiteral("fan-control.ap"));
    QVERIFY(app().openFile(path));
    CQuillonDoc* document = app().document();
    QVERIFY(app().document()->program().access().setValueText(parameter(document, 8501),
                                                              QStringLiteral("4321"), false));
    if (savePath == QLatin1String("folder")) {
        // The document's path now names an existing folder, which cannot be written as a file, so
        // the save that follows a Yes fails.
        QVERIFY(QDir().mkpath(fixture().path(savePath)));
        document->setPathName(fixture().path(savePath));
    } else if (!savePath.isEmpty()) {
        document->setPathName(savePath);
    }
    prompts().answer(Answer(answer));
    // The close rows tell by the window's visibility whether it closed, so it has to be visible
    // beforehand.
    app().mainFrame()->show();

    bool happened = false;
    if (action == QLatin1String("new")) {
        happened = app().documentManager()->newDocument();
        // Compares two booleans: the target is gone exactly when the action was to go on.
        QCOMPARE(document->target() == nullptr, goesOn);
    } else if (action == QLatin1String("open")) {
        happened = app().openFile(other);
        QCOMPARE(document->pathName() == other, goesOn);
    } else {
        happened = app().mainFrame()->close();
        QCOMPARE(app().mainFrame()->isVisible(), !goesOn);
    }
    QCOMPARE(happened, goesOn);
    QCOMPARE(prompts().texts(Kind::QuestionWithCancel).size(), 1);
    // The wording is checked only where the document kept its own path, since the question names
    // the file.
    if (savePath.isEmpty())
        QCOMPARE(prompts().texts(Kind::QuestionWithCancel).first(),
                 QStringLiteral("Save changes to brake-release.ap?"));
    // The close rows leave this flag unchecked; those in which the window stayed open are covered
    // by the next block.
    if (action != QLatin1String("close"))
        QCOMPARE(document->IsModified(), modified);
    if (!goesOn) { // the edit is still there to be saved
        QVERIFY(document->IsModified());
        QCOMPARE(parameter(document, 8501)->GetValue(), 4321);
    }
    // Entries a failed save may have left are cleared, so that they do not carry over into the
    // second start.
    CErrorStorage::ClearErrorArray();

    // Yes saved the change to the first file.
    app().shutDown();
    // A fresh start reads the program from disk, so the value below shows what was written and not
    // what was in memory.
    QVERIFY(start({}));
    QVERIFY(app().openFile(path));
    // Both sides are booleans. The file holds 4321 only after a Yes with the path left alone; No,
    // Cancel and a save led elsewhere leave the sample's own value.
    QCOMPARE(parameter(app().document(), 8501)->GetValue() == 4321,
             answer == int(Answer::Yes) && savePath.isEmpty());
}

void CDocumentTest::recentFilesAreGreyedWhileOnline()
{
    QVERIFY(start({}));
    const QString first = fixture().copySample();
    const QString second = fixture().copySample(QStringLiteral("fan-control.ap"));
    QVERIFY(app().openFile(first));
    QVERIFY(app().openFile(second));
    // The newest file comes first. Only the top two entries are compared, so older ones would not
    // disturb the test.
    QCOMPARE(app().documentManager()->recentFiles().mid(0, 2), (QStringList{second, first}));

    // The menu is found by the recent-file action it contains and not by its title, which depends
    // on the language.
    QMenu* file = nullptr;
    for (QAction* top : app().mainFrame()->menuBar()->actions())
        if (top->menu() &&
            top->menu()->actions().contains(app().mainFrame()->action(CMainFrame::FileRecent)))
            file = top->menu();
    // Picks the items whose text starts with an ampersand and whose data is one of the four
    // command numbers from FileRecent on. It is called again after each update, so that it sees
    // the actions then in the menu.
    auto entries = [&] {
        QList<QAction*> found;
        for (QAction* item : file->actions())
            if (item->text().startsWith(QLatin1Char('&')) &&
                item->data().toInt() >= CMainFrame::FileRecent &&
                item->data().toInt() < CMainFrame::FileRecent + 4)
                found << item;
        return found;
    };
    // entries() dereferences the menu, so this check has to come before its first call.
    QVERIFY(file);
    app().mainFrame()->updateRecentFiles();
    QList<QAction*> items = entries();
    QVERIFY(items.size() >= 2);
    // The ampersand makes the digit the keyboard shortcut of the item, so the newest file is
    // reached with 1.
    QVERIFY(items.first()->text().startsWith(QStringLiteral("&1 ")));
    QVERIFY(items.first()->text().endsWith(QStringLiteral("fan-control.ap")));
    QVERIFY(items.first()->isEnabled());

    app().mainFrame()->runCommand(CMainFrame::DriveOnline);
    QCOMPARE(app().document()->onlineFlag(), 1);
    app().mainFrame()->updateRecentFiles();
    for (QAction* item : entries())
        QVERIFY(!item->isEnabled());
}

// A type of 2 is expected for DC and 1 for AC, and -1 from both functions when the name gives
// nothing. "dc400 Taldor TD400" gives 2 and 400, so lower case counts as well.
void CDocumentTest::setNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("model");
    QTest::newRow("DC 42") << "DC 42" << 2 << 42;
    QTest::newRow("lower case dc") << "dc400 Taldor TD400" << 2 << 400;
    QTest::newRow("ac") << "ac7" << 1 << 7;
    QTest::newRow("no kind, no digit") << "XY" << -1 << -1;
    QTest::newRow("empty") << "" << -1 << -1;
}

// Both functions are static and work on the name alone, so this test starts no editor.
void CDocumentTest::setNames()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(int, model);
    QCOMPARE(CQuillonDoc::driveType(name), type);
    QCOMPARE(CQuillonDoc::modelNumber(name), model);
}

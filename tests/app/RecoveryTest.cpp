/*
 * Checks the recovery copy the editor keeps of an edited program, which is a program file with a
 * note beside it. One test follows the copy from the edit to the save or discard that removes it,
 * one kills a child editor and starts another on the same folder, and one plants incomplete copies
 * that must be passed over. The folder is given in the start options, so these tests call
 * startUp() themselves instead of start(). They wait for the note and not for the program file,
 * since a program without a note does not count as a copy.
 */
#include "AppTests.h"

#include "app/MainFrame.h"
#include "app/QuillonDoc.h"
#include "app/RecoveryFile.h"
#include "resources/ResourceIds.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include "support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QTest>

using Kind = CScriptedPrompts::Kind;
using Answer = CUserPrompts::Answer;

namespace {

// Generous bounds for a loaded machine; the copy is due a few seconds after the edit.
constexpr int kCopyWaitMs = 60000;
constexpr int kChildWaitMs = 60000;
const QString kRegister = QStringLiteral("8501");
// The checks repeat this value as quint16(1234), so both have to be changed together. Register and
// value also go to the child editor as arguments.
const QString kEditedValue = QStringLiteral("1234");

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Needs an open program, as the target is dereferenced directly.
CParameter* edited(CQuillonDoc* document)
{
    return CParameterGroup::FindChildByRegister(document->target()->GetRootGroup(), kRegister);
}

} // namespace

void CRecoveryTest::copyIsKeptUntilSavedOrDiscarded_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("userFileWritten");
    QTest::newRow("save") << QStringLiteral("save") << true;
    QTest::newRow("new without saving") << QStringLiteral("new") << false;
    QTest::newRow("open another without saving") << QStringLiteral("open") << false;
    QTest::newRow("close without saving") << QStringLiteral("close") << false;
}

void CRecoveryTest::copyIsKeptUntilSavedOrDiscarded()
{
    QFETCH(QString, ending);
    QFETCH(bool, userFileWritten);
    fixture().writeConfiguration({});
    CStartOptions options = fixture().options();
    options.recoveryFolder = fixture().path(QStringLiteral("data"));
    QVERIFY(app().startUp(options));
    const QString path = fixture().copySample();
    const QString other = fixture().copySample(QStringLiteral("fan-control.ap"));
    // Taken before the edit; comparing with these bytes later shows whether the user's file was
    // touched.
    const QByteArray original = contents(path);
    QVERIFY(app().openFile(path));
    const CRecoveryFile copy(options.recoveryFolder);
    QVERIFY(!QFile::exists(copy.programPath()));

    QVERIFY(app().document()->program().access().setValueText(edited(app().document()),
                                                              kEditedValue, false));
    // The macro keeps the event loop running while it waits, so the editor, which lives in this
    // same process, can go on working.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy.notePath()), kCopyWaitMs);
    CRecoveryFile::CNote note;
    QVERIFY(copy.read(&note));
    QCOMPARE(note.originalPath, path);
    QCOMPARE(note.title, QStringLiteral("brake-release.ap"));
    QVERIFY(note.lastEdit.isValid());
    // The copy holds the edit; the user's file is only written by Save.
    QString error;
    // Loading the copy through the parameter library shows that it is a complete program and not
    // just a file of that name.
    const auto restored = CTarget::LoadRestoredParameterSet(copy.programPath(), &error);
    QVERIFY2(restored, qPrintable(error));
    QCOMPARE(CParameterGroup::FindChildByRegister(restored.get(), kRegister)->GetValue(),
             quint16(1234));
    QCOMPARE(contents(path), original);

    if (ending == QLatin1String("save")) {
        app().mainFrame()->runCommand(CMainFrame::FileSave);
    } else if (ending == QLatin1String("new")) {
        prompts().answer(Answer::No);
        app().mainFrame()->runCommand(CMainFrame::FileNew);
    } else if (ending == QLatin1String("open")) {
        prompts().answer(Answer::No);
        QVERIFY(app().openFile(other));
    } else {
        prompts().answer(Answer::No);
        QVERIFY(app().mainFrame()->close());
        app().shutDown();
    }
    QVERIFY(!QFile::exists(copy.programPath()));
    QVERIFY(!QFile::exists(copy.notePath()));
    // Compares two booleans: the bytes of the user's file may differ from the original in the save
    // row only.
    QCOMPARE(contents(path) != original, userFileWritten);
    // A start without a copy offers nothing.
    QVERIFY(prompts().texts(Kind::Question).isEmpty());
}

void CRecoveryTest::killedEditorsEditIsOffered_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("yes restores") << true;
    QTest::newRow("no deletes") << false;
}

void CRecoveryTest::killedEditorsEditIsOffered()
{
    QFETCH(bool, restore);
    fixture().writeConfiguration({});
    const QString path = fixture().copySample();
    const QByteArray original = contents(path);
    const QString folder = fixture().path(QStringLiteral("data"));
    const CRecoveryFile copy(folder);

    // The editor makes an edit, keeps its copy and is killed without a chance to clean up.
    CChildProcess child;
    CChildProcess::Options childOptions;
    // The child needs no display, and its home and data folders lie in the fixture, away from
    // those of the user running the test.
    childOptions.environment = QStringList{
        QStringLiteral("QT_QPA_PLATFORM=offscreen"),
        QStringLiteral("HOME=") + fixture().path(QStringLiteral("home")),
        QStringLiteral("XDG_DATA_HOME=") + fixture().path(QStringLiteral("xdg"))};
    QString error;
    QVERIFY2(child.start(QStringLiteral(QUILLON_RECOVERY_CHILD),
                         {fixture().path(QString()), path, folder, kRegister, kEditedValue},
                         &error, childOptions),
             qPrintable(error));
    // The wait also ends when the child exits, so a child that fails early is reported at once
    // with its error output and not after the full minute.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy.notePath()) || !child.isRunning(), kCopyWaitMs);
    QVERIFY2(child.isRunning(), child.readAll(CChildProcess::Errors).constData());
    QString line;
    QVERIFY(child.readLine(&line, kChildWaitMs));
    QVERIFY2(line.contains(QLatin1String("edited")), qPrintable(line));
    // A second editor started meanwhile leaves the running one's copy alone.
    {
        CStartOptions second = fixture().options();
        second.recoveryFolder = folder;
        QVERIFY(app().startUp(second));
        QVERIFY(prompts().texts(Kind::Question).isEmpty());
        app().shutDown();
        QVERIFY(QFile::exists(copy.notePath()));
        // Drops what the second editor's start recorded, so that the question counted later
        // belongs to the next start.
        prompts().clear();
    }
    child.kill(); // SIGKILL
    QVERIFY(!child.isRunning());
    QCOMPARE(child.waitForExit(0), -1); // ended by the signal
    QCOMPARE(contents(path), original);

    // The next start offers the program by its file and the time of its last edit.
    CRecoveryFile::CNote note;
    // Read before the start, because answering No deletes the note, and the time expected in the
    // question comes from it.
    QVERIFY(copy.read(&note));
    // The question comes up during startUp(), so its answer has to be queued beforehand.
    prompts().answer(restore ? Answer::Yes : Answer::No);
    CStartOptions options = fixture().options();
    options.recoveryFolder = folder;
    QVERIFY(app().startUp(options));
    const QStringList questions = prompts().texts(Kind::Question);
    QCOMPARE(questions.size(), 1);
    QVERIFY(questions.first().contains(path));
    const QLocale english(QLocale::English);
    const QDateTime lastEdit = note.lastEdit.toLocalTime();
    // Builds the expected end of the question from the note's time in local time. Where the short
    // time holds a plain space, as in 3:05 PM, a no-break space is expected, hence the
    // replacement.
    const QString when =
        QStringLiteral(" on %1 at %2.")
            .arg(english.toString(lastEdit.date(), QLocale::ShortFormat),
                 english.toString(lastEdit.time(), QLocale::ShortFormat).replace(' ', QChar::Nbsp));
    QVERIFY2(questions.first().contains(when), qPrintable(questions.first()));
    // A leftover %1 would mean that a placeholder of the text was not filled in.
    QVERIFY(!questions.first().contains(QLatin1String("%1")));

    CQuillonDoc* document = app().document();
    if (!restore) {
        QVERIFY(!QFile::exists(copy.programPath()));
        QVERIFY(!QFile::exists(copy.notePath()));
        QVERIFY(!document->target());
        QCOMPARE(prompts().texts(Kind::OpenFile).size(), 1); // the usual offline start
        return;
    }
    // Restored as a modified program with the user's path; its file is as it was until Save.
    QVERIFY(document->target());
    QVERIFY(document->IsModified());
    QCOMPARE(document->pathName(), path);
    QCOMPARE(document->title(), QStringLiteral("brake-release.ap"));
    QCOMPARE(edited(document)->GetValue(), quint16(1234));
    QVERIFY(prompts().texts(Kind::OpenFile).isEmpty());
    QCOMPARE(contents(path), original);
    QVERIFY(QFile::exists(copy.notePath())); // still kept against the next crash

    // An edit undone brings back the restored program, which is still not in its file.
    CParameter* other = CParameterGroup::FindChildByRegister(document->target()->GetRootGroup(),
                                                             QStringLiteral("8502"));
    // Remembered so that the undo can be checked to restore exactly this value.
    const quint16 otherValue = other->GetValue();
    QVERIFY(document->program().access().setValueText(other, QStringLiteral("77"), false));
    document->history().undo();
    QCOMPARE(other->GetValue(), otherValue);
    QCOMPARE(edited(document)->GetValue(), quint16(1234));
    QVERIFY(document->IsModified());
    // The restored edit is no undo step: after the one undo the history is empty, yet 1234 is
    // still there.
    QVERIFY(!document->history().canUndo());
    QVERIFY(QFile::exists(copy.notePath()));

    app().mainFrame()->runCommand(CMainFrame::FileSave);
    QVERIFY(!document->IsModified());
    QVERIFY(!QFile::exists(copy.programPath()));
    // The lambda is called on the spot, which keeps the error text of this load apart from the one
    // above.
    const auto saved = [&] {
        QString error;
        return CTarget::LoadRestoredParameterSet(path, &error);
    }();
    QVERIFY(saved);
    QCOMPARE(CParameterGroup::FindChildByRegister(saved.get(), kRegister)->GetValue(),
             quint16(1234));
}

void CRecoveryTest::incompleteCopyIsNotOffered_data()
{
    QTest::addColumn<QByteArray>("note"); // empty: no note beside the program
    QTest::newRow("program without note") << QByteArray();
    // The text breaks off after the key, so it cannot be parsed.
    QTest::newRow("note not JSON") << QByteArray("{\"originalPath\": ");
    // This one is valid JSON with a path, but it lacks the time of the last edit that the question
    // has to name.
    QTest::newRow("note without time") << QByteArray("{\"originalPath\": \"/tmp/a.ap\"}");
}

void CRecoveryTest::incompleteCopyIsNotOffered()
{
    QFETCH(QByteArray, note);
    fixture().writeConfiguration({});
    const QString folder = fixture().path(QStringLiteral("data"));
    // No editor has run on this folder yet, and QFile::copy does not create folders, so it is made
    // here.
    QVERIFY(QDir().mkpath(folder));
    const CRecoveryFile copy(folder);
    QVERIFY(QFile::copy(fixture().copySample(), copy.programPath()));
    if (!note.isEmpty()) {
        QFile file(copy.notePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(note);
    }
    CStartOptions options = fixture().options();
    options.recoveryFolder = folder;
    QVERIFY(app().startUp(options));
    QVERIFY(prompts().texts(Kind::Question).isEmpty());
    QVERIFY(!app().document()->target());
    // The start goes on as the usual offline one, asking once for a file to open.
    QCOMPARE(prompts().texts(Kind::OpenFile).size(), 1);
}

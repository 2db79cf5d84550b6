/*
 * Takes the document back and forth between online and offline and checks what is asked, saved and
 * kept on the way. Most tests run on the "sim" device; a simulator process over TCP serves where
 * the drive has to vanish during the test. Answers are queued in the order of the questions, the
 * save question before the offline one, and then a command of the frame uses them. The online
 * flag, the polling, the commands and the parameter list have to change together, so they are
 * checked together. An abandoned switch must leave both the state and the edit as they were.
 */
#include "AppTests.h"
#include "support/SimProcess.h"

#include "app/DocumentManager.h"
#include "app/MainFrame.h"
#include "app/QuillonDoc.h"
#include "app/StatusPanel.h"
#include "diagram/QuillonView.h"
#include "drivelink/Connection.h"
#include "drivelink/ParameterAccess.h"
#include "drivelink/Polling.h"
#include "resources/ResourceIds.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

using Kind = CScriptedPrompts::Kind;
using Answer = CUserPrompts::Answer;

namespace {

// Changes only the start state and the device and leaves the other settings at their defaults.
CAppFixture::Settings onlineOn(const QString& device)
{
    CAppFixture::Settings settings;
    settings.startOnline = 1;
    settings.device = device;
    return settings;
}

} // namespace

// The answer is kept as an int, which a test table takes without further registration, and is cast
// back to Answer in the test.
void CConnectionTest::offlineWithEachAnswer_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("before");   // the all-parameters-uploaded flag before
    QTest::addColumn<int>("online");   // the online flag afterwards
    QTest::addColumn<int>("uploaded"); // the all-parameters-uploaded flag afterwards
    QTest::newRow("yes uploads everything") << int(Answer::Yes) << 0 << 0 << 1;
    QTest::newRow("no reads nothing") << int(Answer::No) << 0 << 0 << 0;
    // The only row that starts with the flag at 1: No must leave it there. With the other rows
    // alone, a No that reset the flag would go unnoticed.
    QTest::newRow("no keeps an earlier upload") << int(Answer::No) << 1 << 0 << 1;
    QTest::newRow("cancel stays online") << int(Answer::Cancel) << 0 << 1 << 0;
}

void CConnectionTest::offlineWithEachAnswer()
{
    QFETCH(int, answer);
    QFETCH(int, before);
    QFETCH(int, online);
    QFETCH(int, uploaded);

    QVERIFY(start(onlineOn(QStringLiteral("sim"))));
    CQuillonDoc* document = app().document();
    // Sets the flag directly, so the row with an earlier upload needs no real one.
    document->setAllParametersUploaded(before);
    CMainFrame* frame = app().mainFrame();
    QCOMPARE(document->onlineFlag(), 1);
    QVERIFY(app().polling().isRunning());

    prompts().answer(Answer(answer));
    frame->runCommand(CMainFrame::DriveOffline);
    // The question is expected in every row, even when everything has been uploaded before.
    QCOMPARE(prompts().texts(Kind::QuestionWithCancel),
             QStringList{text(ResourceId::EnteringOffline)});
    QCOMPARE(document->onlineFlag(), online);
    QCOMPARE(document->allParametersUploaded(), uploaded);
    // From here each state is compared with online == 1, so the Cancel row expects all of them
    // unchanged and the other rows expect all of them switched.
    QCOMPARE(app().polling().isRunning(), online == 1);
    QCOMPARE(CParameterSet::IsOnline(), online == 1);
    // isHidden() tells whether the list itself was hidden. isVisible() would also be false for a
    // list that is merely inside a window not yet shown.
    QCOMPARE(!frame->view()->parameterList()->isHidden(), online == 1);
    QCOMPARE(frame->action(CMainFrame::DriveOnline)->isEnabled(), online == 0);
    QCOMPARE(frame->action(CMainFrame::DriveOffline)->isEnabled(), online == 1);
    QVERIFY(document->target()); // offline keeps the last drive's parameters
    QVERIFY(prompts().shownErrorLists().isEmpty());
}

void CConnectionTest::onlineWithoutDriveKeepsOnlineAvailable()
{
    // A port where nothing listens: the scan fails with the library's message.
    QVERIFY(start(onlineOn(QStringLiteral("tcp:127.0.0.1:1"))));
    CQuillonDoc* document = app().document();
    QCOMPARE(document->onlineFlag(), 0);
    QCOMPARE(prompts().texts(Kind::Message).size(), 1);
    // The wording is the library's, so the test only asks that there is some.
    QVERIFY(!prompts().texts(Kind::Message).first().isEmpty());
    QCOMPARE(prompts().texts(Kind::OpenFile).size(), 1); // then File Open is offered
    QVERIFY(app().mainFrame()->action(CMainFrame::DriveOnline)->isEnabled());
    QVERIFY(app().mainFrame()->view()->parameterList()->isHidden());
}

void CConnectionTest::saveOnline()
{
    QVERIFY(start(onlineOn(QStringLiteral("sim"))));
    CQuillonDoc* document = app().document();
    const QString path = fixture().path(QStringLiteral("uploaded.ap"));
    // Save As takes its path from this queued answer while the command runs.
    prompts().answerFile(path);
    app().mainFrame()->runCommand(CMainFrame::FileSaveAs);
    QVERIFY(QFile::exists(path));
    // Saving online fetches all parameters first. That sets the flag to 1, and so the question
    // about saving an incomplete set does not come.
    QCOMPARE(document->allParametersUploaded(), 1);
    QVERIFY(prompts().texts(Kind::Question).isEmpty());
    QCOMPARE(document->title(), document->target()->GetTitle()); // online: the drive's name

    // The saved program opens offline again with the drive's program.
    const quint16 type = CParameterGroup::FindChildByRegister(document->target()->GetRootGroup(),
                                                              QStringLiteral("8404"))
                             ->GetValue();
    // Loads the file into a group of its own, apart from the document's target, so the comparison
    // is with what was really written.
    std::unique_ptr<CParameterGroup> saved;
    QString error;
    saved = CTarget::LoadRestoredParameterSet(path, &error);
    QVERIFY2(saved, qPrintable(error));
    QCOMPARE(CParameterGroup::FindChildByRegister(saved.get(), QStringLiteral("8404"))->GetValue(),
             type);
}

void CConnectionTest::saveOnlineAfterIncompleteUploadAsks()
{
    CSimProcess sim;
    QString error;
    QVERIFY2(sim.startTcp({}, &error), qPrintable(error));
    QVERIFY(start(onlineOn(sim.device())));
    CQuillonDoc* document = app().document();
    QCOMPARE(document->onlineFlag(), 1);
    // The drive goes away while the document is still online, so the upload that belongs to the
    // save fails.
    sim.kill();

    const QString path = fixture().path(QStringLiteral("partial.ap"));
    // No refuses to save the incomplete set: OnSaveDocument() then returns false and no file may
    // appear.
    prompts().answer(CUserPrompts::Answer::No);
    QVERIFY(!document->OnSaveDocument(path));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(document->allParametersUploaded(), 0);
    QCOMPARE(prompts().texts(Kind::Question), QStringList{text(ResourceId::SaveNotUploaded)});
    // Also guards first() on the next line, which needs a list that is not empty.
    QVERIFY(!prompts().shownErrorLists().isEmpty());
    QVERIFY(prompts().shownErrorLists().first().contains(text(ResourceId::UploadFailed)));
}

void CConnectionTest::connectionLossSwitchesOffline()
{
    CSimProcess sim;
    QString error;
    QVERIFY2(sim.startTcp({}, &error), qPrintable(error));
    QVERIFY(start(onlineOn(sim.device())));
    CQuillonDoc* document = app().document();
    QCOMPARE(document->onlineFlag(), 1);
    // Drops what the start has shown, so that the lists below hold only what the loss brings.
    prompts().clear();

    sim.stop();
    // The status monitoring notices the dead link and posts the loss to the frame.
    QTRY_VERIFY_WITH_TIMEOUT(
        prompts().texts(Kind::Message).contains(text(ResourceId::ConnectionLost)), 30000);
    // Checked without further waiting: by the time the message is seen, the switch to offline must
    // be complete.
    QCOMPARE(document->onlineFlag(), 0);
    QVERIFY(!app().polling().isRunning());
    QVERIFY(
        prompts().texts(Kind::QuestionWithCancel).isEmpty()); // no questions on a lost connection
    QVERIFY(app().mainFrame()->action(CMainFrame::DriveOnline)->isEnabled());
    QVERIFY(app().mainFrame()->view()->parameterList()->isHidden());
}

void CConnectionTest::sameDriveTargetIsReused()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    // Kept to tell later whether the document still has this very object or another one.
    CTarget* first = app().document()->target();
    QVERIFY(first);
    // Open replaces the document's target (Close runs first); a restored set of the same drive
    // given to a document that still has its target keeps that target and takes the values.
    CQuillonDoc* document = app().document();
    // Register 8404 differs between the two samples, so a changed value shows that the second
    // file's values have reached the old target.
    const quint16 before =
        CParameterGroup::FindChildByRegister(first->GetRootGroup(), QStringLiteral("8404"))
            ->GetValue();
    const QString same = fixture().copySample(QStringLiteral("pi-speed-trim.ap"));
    QVERIFY(app().mainFrame()->connection().openRestoredTarget(*document, same));
    QCOMPARE(document->target(), first);
    QCOMPARE(document->onlineFlag(), 0);
    QVERIFY(CParameterGroup::FindChildByRegister(first->GetRootGroup(), QStringLiteral("8404"))
                ->GetValue() != before);

    // Another drive (a Mirelt program) replaces it.
    const QString other = fixture().copySample(QStringLiteral("fan-control.ap"));
    QVERIFY(app().mainFrame()->connection().openRestoredTarget(*document, other));
    // From here first is only compared, no longer read through, as the document has moved on to
    // another target.
    QVERIFY(document->target() != first);
    QVERIFY(CConnection::isSupportedDrive(document->target()));
    // The new target must also have been handed to the polling, which would otherwise have nothing
    // to read.
    QVERIFY(app().polling().hasPollingRoot());
}

void CConnectionTest::modifiedProgramIsOfferedBeforeOnline_data()
{
    QTest::addColumn<bool>("save");
    // Yes whose save does not happen: no path (Save As cancelled) or a folder as the path.
    QTest::addColumn<QString>("savePath");
    // An empty savePath leaves the document the path it got from openFile(), so Yes writes to the
    // sample copy.
    QTest::newRow("yes saves the offline program") << true << QString();
    QTest::newRow("no drops the change") << false << QString();
    // The blank is there to differ from the empty string: it makes the test replace the document's
    // path, and no file answer is queued for the Save As that follows.
    QTest::newRow("yes, save as cancelled") << true << QStringLiteral(" ");
    QTest::newRow("yes, save fails") << true << QStringLiteral("folder");
}

void CConnectionTest::modifiedProgramIsOfferedBeforeOnline()
{
    QFETCH(bool, save);
    QFETCH(QString, savePath);
    QVERIFY(start(onlineOn(QStringLiteral("sim"))));
    const QString path = fixture().copySample();
    // The session starts online and leaves the drive before the file is opened, so that
    // DriveOnline later meets a modified offline program.
    prompts().answer(Answer::No); // leaving the drive: no upload
    app().mainFrame()->runCommand(CMainFrame::DriveOffline);
    QVERIFY(app().openFile(path));
    CQuillonDoc* document = app().document();
    // Belongs to the target of the offline program. The abandoned rows read it again below; the
    // others look into the file, because the document then shows the drive.
    CParameter* constant = CParameterGroup::FindChildByRegister(document->target()->GetRootGroup(),
                                                                QStringLiteral("8510"));
    QVERIFY(
        app().document()->program().access().setValueText(constant, QStringLiteral("999"), false));
    QVERIFY(document->IsModified());
    if (savePath == QLatin1String("folder")) {
        // Creates a directory under the very name the save is to write, so no file can be written
        // there.
        QVERIFY(QDir().mkpath(fixture().path(savePath)));
        document->setPathName(fixture().path(savePath));
    } else if (!savePath.isEmpty()) {
        document->setPathName(savePath);
    }

    // Removes the prompts of the first trip offline, which would otherwise be compared as well.
    prompts().clear();
    prompts().answer(save ? CUserPrompts::Answer::Yes : CUserPrompts::Answer::No);
    app().mainFrame()->runCommand(CMainFrame::DriveOnline);
    QCOMPARE(prompts().texts(Kind::Question), QStringList{text(ResourceId::OfflineProgramChanged)});
    // Only the two rows whose save does not happen have a savePath.
    if (!savePath.isEmpty()) {
        // Nothing saved: the switch is abandoned and the edit stays in the offline program.
        QCOMPARE(document->onlineFlag(), 0);
        QVERIFY(document->IsModified());
        QCOMPARE(constant->GetValue(), quint16(999));
        QVERIFY(app().mainFrame()->action(CMainFrame::DriveOnline)->isEnabled());
        // The error storage is static and outlives this row, so anything the save left there is
        // removed before the next one.
        CErrorStorage::ClearErrorArray();
        return;
    }
    QCOMPARE(document->onlineFlag(), 1);
    QVERIFY(!document->IsModified());

    std::unique_ptr<CParameterGroup> saved;
    QString error;
    saved = CTarget::LoadRestoredParameterSet(path, &error);
    QVERIFY2(saved, qPrintable(error));
    // Compares two truth values, so one check covers both rows: after Yes the file must hold 999,
    // after No it must not.
    QCOMPARE(
        CParameterGroup::FindChildByRegister(saved.get(), QStringLiteral("8510"))->GetValue() ==
            999,
        save);
}

void CConnectionTest::onlineEditIsOfferedBeforeOffline_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("offline"); // the document went offline
    QTest::newRow("no goes offline") << int(Answer::No) << true;
    QTest::newRow("yes, save as cancelled stays online") << int(Answer::Yes) << false;
}

void CConnectionTest::onlineEditIsOfferedBeforeOffline()
{
    QFETCH(int, answer);
    QFETCH(bool, offline);
    QVERIFY(start(onlineOn(QStringLiteral("sim"))));
    CQuillonDoc* document = app().document();
    CMainFrame* frame = app().mainFrame();
    document->SetModifiedFlag(true); // as a header edit made online leaves it
    // Without a path the save has to go through Save As, and as no file is queued for it, the Yes
    // row ends as a cancelled save.
    document->setPathName(QString());
    // The order matters, as the save question comes first. In the Yes row the second answer is
    // left unused.
    prompts().answer(Answer(answer)); // the save question
    prompts().answer(Answer::No);     // the offline question: no upload
    frame->runCommand(CMainFrame::DriveOffline);

    QCOMPARE(prompts().texts(Kind::Question), QStringList{text(ResourceId::OnlineProgramChanged)});
    QCOMPARE(document->onlineFlag(), offline ? 0 : 1);
    // No drops the edit and its mark on the way offline; a save that was cancelled keeps both.
    QCOMPARE(document->IsModified(), !offline);
    QCOMPARE(app().polling().isRunning(), !offline);
    // Abandoned before the offline question, which is then never asked.
    QCOMPARE(prompts().texts(Kind::QuestionWithCancel).size(), offline ? 1 : 0);
    CErrorStorage::ClearErrorArray();
}

void CConnectionTest::cancelledOfflineLeavesTheStatusLine()
{
    QVERIFY(start(onlineOn(QStringLiteral("sim"))));
    CMainFrame* frame = app().mainFrame();
    QLabel* status = frame->statusPanel()->textLabel();
    // The text before the polling has reported, against which the wait below recognises the first
    // real status.
    const QString empty = status->text();
    QTRY_VERIFY(status->text() != empty); // the polling has told the drive's status
    const QString shown = status->text();
    app().document()->SetModifiedFlag(true); // an online edit, not saved
    // No alone would drop the edit, but the Cancel after it abandons the whole switch. The
    // modified mark may therefore not be cleared until the second question is answered.
    prompts().answer(Answer::No);            // the save question
    prompts().answer(Answer::Cancel);        // the offline question
    frame->runCommand(CMainFrame::DriveOffline);
    QCOMPARE(app().document()->onlineFlag(), 1);
    // The status line must still show the drive's text, not fall back to the one from before the
    // first report.
    QCOMPARE(status->text(), shown);
    QVERIFY(status->isEnabled());
    QVERIFY(app().document()->IsModified()); // Cancel changes nothing, the edit's mark neither
}

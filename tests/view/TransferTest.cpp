/*
 * Runs the editor's download and upload commands against a simulated drive in a process of its
 * own. Drive and file start with different programs, so a value such as 85.01 (5000 on the drive,
 * 30 in the file) tells which side it came from. A test starts the simulator first, then the
 * editor with the simulator's device, then opens the sample and runs the command. Downloads that
 * should succeed, and those refused or cancelled while the drive still answers, are checked by
 * going online afterwards and reading the values. Answers to prompts are given before the command
 * that asks.
 */
#include "ViewTests.h"
#include "ViewHelpers.h"

#include "support/SimProcess.h"

#include "app/MainFrame.h"
#include "app/QuillonDoc.h"
#include "diagram/BlockCtrl.h"
#include "diagram/DiagramRenderer.h"
#include "diagram/QuillonView.h"
#include "resources/ResourceIds.h"
#include "texts/Texts.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <QDir>
#include <QTest>

namespace {

using Kind = CScriptedPrompts::Kind;
using Answer = CUserPrompts::Answer;
// The id of the note that follows a download which was sent. Tests in which nothing is sent check
// that no information appears at all.
constexpr int kEditNote = 21547;

QString sample(const QString& name)
{
    return QStringLiteral(QUILLON_BIN_DIR "/samples/") + name;
}

// Called after startTcp in these tests, so that the device belongs to a running simulator. The
// editor starts offline unless startOnline says otherwise.
CAppFixture::Settings on(const CSimProcess& sim, int startOnline = 0)
{
    CAppFixture::Settings settings;
    settings.device = sim.device();
    settings.startOnline = startOnline;
    return settings;
}

} // namespace

// The drive starts with pi-speed-trim (block 1 SUB, 85.01 = 5000); the editor downloads
// brake-release (block 1 COMPARE, 85.01 = 30, 83.01 Stop) from the file.
void CTransferTest::downloadAllWritesTheProgramInEditMode()
{
    CSimProcess sim;
    QString error;
    QVERIFY2(sim.startTcp({"--program", sample("pi-speed-trim.ap")}, &error), qPrintable(error));
    QVERIFY(start(on(sim)));
    QVERIFY(app().openFile(fixture().copySample()));
    // Remembered from the open file before anything is sent, to be compared with what the drive
    // returns later.
    const int type = valueOf(8404);
    // The file must not be in mode 2 already, or the check for 2 after the download would pass
    // without the download having done it.
    QVERIFY(valueOf(8301) != 2);
    app().mainFrame()->runCommand(CMainFrame::DriveDownloadAll);
    QCOMPARE(prompts().texts(Kind::Information), QStringList{text(kEditNote)});
    QVERIFY2(prompts().shownErrorLists().isEmpty(),
             qPrintable(prompts().shownErrorLists().value(0).join(QLatin1Char('|'))));
    QCOMPARE(valueOf(8301), 2); // the offline program keeps the edit mode it was sent in

    // What the drive holds now, read by going online without uploading first.
    prompts().clear();
    // Given before the command because the prompt is answered while runCommand is still working.
    prompts().answer(Answer::No);
    app().mainFrame()->runCommand(CMainFrame::DriveOnline);
    QCOMPARE(app().document()->onlineFlag(), 1);
    QCOMPARE(valueOf(8404), type);
    // The drive started with 5000 here, so 30 can only have come from the file.
    QCOMPARE(valueOf(8501), 30);
    QCOMPARE(valueOf(8301), 2);
}

void CTransferTest::downloadApplicationWritesOnlyTheProgramGroups()
{
    CSimProcess sim;
    QString error;
    QVERIFY2(sim.startTcp({"--program", sample("pi-speed-trim.ap")}, &error), qPrintable(error));
    QVERIFY(start(on(sim)));
    QVERIFY(app().openFile(fixture().copySample()));
    const int type = valueOf(8404);
    // This command asks before it writes. With No the test below expects the drive to stay as it
    // was.
    prompts().answer(Answer::Yes);
    app().mainFrame()->runCommand(CMainFrame::DriveDownloadApplication);
    QCOMPARE(prompts().texts(Kind::Confirm), QStringList{text(ResourceId::DownloadGroupsNote)});
    QCOMPARE(prompts().texts(Kind::Information), QStringList{text(kEditNote)});
    QVERIFY2(prompts().shownErrorLists().isEmpty(),
             qPrintable(prompts().shownErrorLists().value(0).join(QLatin1Char('|'))));

    prompts().clear();
    prompts().answer(Answer::No);
    app().mainFrame()->runCommand(CMainFrame::DriveOnline);
    QCOMPARE(app().document()->onlineFlag(), 1);
    QCOMPARE(valueOf(8404), type);
    QCOMPARE(valueOf(8501), 30);
    // Checked besides the program's own values: 19.01 must still read 0 on the drive after this
    // download.
    QCOMPARE(valueOf(1901), 0);
}

void CTransferTest::downloadApplicationCancelledWritesNothing()
{
    CSimProcess sim;
    QString error;
    QVERIFY2(sim.startTcp({"--program", sample("pi-speed-trim.ap")}, &error), qPrintable(error));
    QVERIFY(start(on(sim)));
    QVERIFY(app().openFile(fixture().copySample()));
    prompts().answer(Answer::No);
    app().mainFrame()->runCommand(CMainFrame::DriveDownloadApplication);
    QVERIFY(prompts().texts(Kind::Information).isEmpty());
    QVERIFY(valueOf(8301) != 2); // the mode was not touched either

    prompts().clear();
    prompts().answer(Answer::No);
    app().mainFrame()->runCommand(CMainFrame::DriveOnline);
    QCOMPARE(app().document()->onlineFlag(), 1);
    // The simulator's own value, not the file's 30: the cancelled command left the drive's program
    // alone.
    QCOMPARE(valueOf(8501), 5000);
}

void CTransferTest::downloadWithoutDriveSaysSo()
{
    CSimProcess sim;
    QString error;
    QVERIFY2(sim.startTcp({}, &error), qPrintable(error));
    QVERIFY(start(on(sim)));
    QVERIFY(app().openFile(fixture().copySample()));
    // Stopped only after the editor has started with this device, so the download has an address
    // to try but nobody answers there.
    sim.stop();
    app().mainFrame()->runCommand(CMainFrame::DriveDownloadAll);
    QCOMPARE(prompts().texts(Kind::Message), QStringList{text(ResourceId::NoDriveFound)});
    QVERIFY(prompts().texts(Kind::Information).isEmpty()); // no note: nothing was sent
    QVERIFY(valueOf(8301) != 2);
}

// The link drops after the scans and the edit mode: the error list ends with the plain
// statement that the drive holds part of the download, in Edit mode, and must get it again.
void CTransferTest::downloadThatLosesTheLinkSaysDownloadAgain()
{
    CSimProcess sim;
    QString error;
    QVERIFY2(sim.startTcp({"--drop-after", "4"}, &error), qPrintable(error));
    QVERIFY(start(on(sim)));
    QVERIFY(app().openFile(fixture().copySample()));
    app().mainFrame()->runCommand(CMainFrame::DriveDownloadAll);
    QCOMPARE(prompts().shownErrorLists().size(), 1);
    const QStringList errors = prompts().shownErrorLists().first();
    // At least one error from the transfer itself has to stand before the closing statement, so a
    // list holding that statement alone fails.
    QVERIFY2(errors.size() > 1, qPrintable(errors.join(QLatin1Char('|'))));
    QCOMPARE(errors.last(), text(ResourceId::DownloadLinkLostInEdit));
    // The closing statement appears once, at the end, and not after each failed step.
    QVERIFY(!errors.mid(0, errors.size() - 1).contains(text(ResourceId::DownloadLinkLostInEdit)));
}

void CTransferTest::downloadToAProtectedDriveWritesNothing_data()
{
    // The command travels as an int, a type the test table can store as it is, and runCommand
    // receives it in that form.
    QTest::addColumn<int>("command");
    QTest::newRow("all") << int(CMainFrame::DriveDownloadAll);
    QTest::newRow("application") << int(CMainFrame::DriveDownloadApplication);
}

// A drive whose program is protected would refuse the program and take the rest: nothing is
// sent, the error list says why, no note of an Edit mode, and the file keeps its own 83.01.
void CTransferTest::downloadToAProtectedDriveWritesNothing()
{
    QFETCH(int, command);
    CSimProcess sim;
    QString error;
    QVERIFY2(sim.startTcp({"--program", sample("pi-speed-trim.ap")}, &error), qPrintable(error));
    QString answer;
    // Both values are set on the drive before the editor starts, so it meets the drive already
    // protected.
    QVERIFY(sim.panel(QStringLiteral("set 83.05 4711"), &answer));
    QVERIFY(sim.panel(QStringLiteral("set 83.02 3"), &answer));
    QVERIFY(start(on(sim)));
    QVERIFY(app().openFile(fixture().copySample()));
    // A download that goes through leaves 2 in the open program's 83.01, so an unchanged value
    // shows that the refusal came before that step.
    const int mode = valueOf(8301);
    // Yes, so that a confirmation does not end the command early: the protection has to be what
    // stops it.
    prompts().answer(Answer::Yes);
    app().mainFrame()->runCommand(command);
    QCOMPARE(prompts().shownErrorLists().size(), 1);
    QCOMPARE(prompts().shownErrorLists().first(), QStringList{CTexts::text("download.protected")});
    QVERIFY(prompts().texts(Kind::Information).isEmpty());
    QCOMPARE(valueOf(8301), mode);

    prompts().clear();
    prompts().answer(Answer::No);
    app().mainFrame()->runCommand(CMainFrame::DriveOnline);
    QCOMPARE(app().document()->onlineFlag(), 1);
    QCOMPARE(valueOf(8501), 5000);
    // The drive did not go into mode 2 either. The editor is online here, so this is the drive's
    // value and no longer the file's.
    QCOMPARE(valueOf(8301), 0);
}

void CTransferTest::uploadWhileOfflineReadsTheDrive()
{
    CSimProcess sim;
    QString error;
    QVERIFY2(sim.startTcp({"--program", sample("pi-speed-trim.ap")}, &error), qPrintable(error));
    QVERIFY(start(on(sim)));
    QVERIFY(app().openFile(fixture().copySample()));
    // The state before the upload, 30 and unmodified, makes the 5000 and the modified flag below
    // results of the upload.
    QCOMPARE(valueOf(8501), 30);
    QVERIFY(!app().document()->IsModified());
    app().mainFrame()->runCommand(CMainFrame::DriveUpload);
    QVERIFY2(prompts().shownErrorLists().isEmpty(),
             qPrintable(prompts().shownErrorLists().value(0).join(QLatin1Char('|'))));
    QCOMPARE(valueOf(8501), 5000);
    // The upload reads the drive without leaving the editor online.
    QCOMPARE(app().document()->onlineFlag(), 0);
    QVERIFY(app().document()->IsModified());
    // The diagram shows what was read.
    QCOMPARE(app().mainFrame()->view()->blockControl(1)->look(), CBlockCtrl::Look::Normal);
}

// The editor online on a drive holding each sample: the pictures for the review.
void CTransferTest::onlinePictures()
{
    QDir().mkpath(QStringLiteral(QUILLON_SHOTS_DIR));
    const QStringList names{"brake-release", "pi-speed-trim", "fan-control"};
    for (const QString& name : names) {
        // A new simulator for each sample, alive until the end of the round, so the editor has its
        // drive for as long as the pictures are drawn.
        CSimProcess sim;
        QString error;
        QStringList arguments{"--program", sample(name + ".ap")};
        // This sample goes with the other drive family, so both the simulator's arguments and the
        // program started below change with it.
        if (name == QLatin1String("fan-control"))
            arguments << "--family"
                      << "mirelt";
        QVERIFY2(sim.startTcp(arguments, &error), qPrintable(error));
        const QString program = name == QLatin1String("fan-control")
                                    ? QStringLiteral("MireltQuillon")
                                    : QStringLiteral("TaldorQuillon");
        QVERIFY(start(on(sim, 1), program));
        QCOMPARE(app().document()->onlineFlag(), 1);
        CQuillonView* view = app().mainFrame()->view();
        QVERIFY(view->blockControl(1)->look() != CBlockCtrl::Look::Unbound);
        // A picture without wires would still save without an error, so the diagram's content is
        // checked before it is drawn.
        QVERIFY(!view->wires(true).blockWires.empty());
        const QImage image = CDiagramRenderer(*view).image();
        QVERIFY(image.save(QStringLiteral(QUILLON_SHOTS_DIR "/%1-online.png").arg(name)));
        // start() is called once in each round, so the fixture is taken down and set up again in
        // between. The view pointer is fetched anew in the next round for the same reason.
        tearDown();
        setUp();
    }
}

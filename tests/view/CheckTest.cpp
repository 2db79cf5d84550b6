/*
 * Drives the program check in the running editor, on the sample as it ships and with two mistakes
 * put into it. The first test runs the check command and follows a finding from the dialog's list
 * to the outline of its block on the diagram, in English and in German. The second starts a
 * download of the faulty program and answers the question that comes first with No. Both put the
 * mistakes straight into the parameters of the opened sample, so opening must come before
 * spoiling.
 */
#include "ViewHelpers.h"
#include "ViewTests.h"

#include "app/CheckCommands.h"
#include "panels/ProgramCheckDialog.h"

#include "texts/Texts.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using Kind = CScriptedPrompts::Kind;

CMainFrame* frame()
{
    return CQuillonApp::instance()->mainFrame();
}

// Fetched anew on each call; it may be null before the first check, so the first use tests the
// pointer.
CProgramCheckDialog* dialog()
{
    return frame()->check().dialog();
}

// "severity | what" of every row of the dialog's list.
QStringList rows(const QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0) + " | " + list->topLevelItem(i)->text(1);
    return out;
}

// Brake-release with two mistakes: block 2 (TON) loses its time input 84.12, block 3 writes
// the measured speed 11.01 instead of data storage 1.
void spoilSample()
{
    // A register number is group * 100 + index, so 8412 is 84.12 and 1101 is 11.01. The values go
    // in without marking the document modified, which the findings test relies on near its end.
    parameterOf(8412)->setDriveValue(0);
    parameterOf(8603)->setDriveValue(1101);
}

} // namespace

void CCheckTest::findingsAreListedAndTheirBlocksOutlined_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("English") << "zdreng.dll"
                             << QStringList{"warning | Block 2: input 2 of TON is not connected",
                                            "error | Block 3: output writes 11.01, which is "
                                            "read-only"};
    QTest::newRow("German")
        << "zdrger.dll"
        << QStringList{"Warnung | Baustein 2: Eingang 2 von TON ist nicht verbunden",
                       "Fehler | Baustein 3: Ausgang schreibt 11.01, der nur gelesen werden kann"};
}

void CCheckTest::findingsAreListedAndTheirBlocksOutlined()
{
    QFETCH(QString, language);
    QFETCH(QStringList, expected);
    CAppFixture::Settings settings;
    settings.language = language;
    QVERIFY(start(settings));
    QVERIFY(app().openFile(fixture().copySample()));
    prompts().clear();

    // The sample as it ships has nothing to find.
    frame()->runCommand(CMainFrame::EditCheckProgram);
    QVERIFY(dialog() && dialog()->isVisible());
    QCOMPARE(dialog()->summaryLabel()->text(), CTexts::text("check.none"));
    QVERIFY(!dialog()->list()->isVisible());

    spoilSample();
    frame()->runCommand(CMainFrame::EditCheckProgram);
    QTreeWidget* list = dialog()->list();
    QCOMPARE(rows(list), expected);
    // One warning and one error fill the first two places; the 0 is the third count.
    QCOMPARE(dialog()->summaryLabel()->text(), CTexts::text("check.summary").arg(1).arg(1).arg(0));
    QVERIFY(view()->markedBlocks().none());

    // A double-click on the second row outlines block 3, the one it names.
    const QRect second = list->visualItemRect(list->topLevelItem(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    // Bit n - 1 stands for block n, so 0b100 is block 3 alone.
    QCOMPARE(view()->markedBlocks(), std::bitset<16>(0b100));
    QDir().mkpath(QStringLiteral(QUILLON_SHOTS_DIR));
    // The first arg fills %1 with the bundle's first six letters and leaves %2 for the two shots,
    // as in check-zdreng-dialog.png.
    const QString shot = QStringLiteral(QUILLON_SHOTS_DIR "/check-%1-%2.png").arg(language.left(6));
    QVERIFY(dialog()->grab().save(shot.arg(QStringLiteral("dialog"))));
    QVERIFY(view()->form()->grab().save(shot.arg(QStringLiteral("outline"))));
    // Checking changes nothing of the program.
    QVERIFY(!app().document()->IsModified());
    QCOMPARE(valueOf(8603), 1101);

    QTest::mouseClick(dialog()->closeButton(), Qt::LeftButton);
    QVERIFY(!dialog()->isVisible());
}

// A download of a program with mistakes asks first; No downloads nothing (no scan, no wait).
void CCheckTest::downloadOfAFaultyProgramAsksFirst()
{
    QVERIFY(start(CAppFixture::Settings()));
    QVERIFY(app().openFile(fixture().copySample()));
    spoilSample();
    prompts().clear();
    // Scripted before the command, because the question is put while runCommand runs.
    prompts().answer(CUserPrompts::Answer::No);
    frame()->runCommand(CMainFrame::DriveDownloadAll);
    QCOMPARE(prompts().texts(Kind::Question),
             QStringList{CTexts::text("check.beforeDownload").arg(1).arg(1)});
    QVERIFY(prompts().shownErrorLists().isEmpty());
    QCOMPARE(prompts().texts(Kind::Refusal), QStringList());
    QVERIFY(!app().document()->onlineFlag());
}

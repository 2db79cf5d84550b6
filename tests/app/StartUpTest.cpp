/*
 * Starts the whole editor inside the test process and checks the state that a start leaves behind:
 * online or offline, language, drive variant, description file and open document. Apart from the
 * new-user case, a test supplies settings first, then starts the editor with start() or, where it
 * needs start options of its own, with startUp(). The outcome is then read from app() and from
 * prompts(), which records what the user would have seen. Part of that state belongs to the
 * process and not to one start, such as the language of the bus messages, so some data rows follow
 * each other to show that an earlier start leaves nothing behind.
 */
#include "AppTests.h"

#include "app/DocumentManager.h"
#include "app/MainFrame.h"
#include "app/QuillonDoc.h"
#include "diagram/QuillonView.h"
#include "drivelink/Polling.h"
#include "model/Configuration.h"
#include "resources/ResourceIds.h"

#include "zdrbo32/Target.h"
#include "zdrcom32/BusMessages.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>

using Kind = CScriptedPrompts::Kind;

void CStartUpTest::withoutConfigurationGoesOnlineToTheEmbeddedDrive()
{
    // A new user: no czdr2.ini; the working directory defaults to the current one.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(QUILLON_BIN_DIR));
    const bool started = app().startUp(fixture().options());
    // The current directory belongs to the whole process. It is put back before the result is
    // verified, because a failing QVERIFY returns at once and later tests would then run in the
    // wrong folder.
    QDir::setCurrent(previous);
    QVERIFY(started);

    // Exactly one message is expected, so a second, unplanned note fails the test as well. The
    // resource text is trimmed because the recorded text has no white space around it.
    const QStringList notes = prompts().texts(Kind::Message);
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes.first(), text(ResourceId::ConfigurationMissing).trimmed());

    // The start has to write the missing file itself. Reading it back through a separate QSettings
    // object checks what reached the file, not what the editor holds in memory.
    QSettings written(fixture().path(QStringLiteral("czdr2.ini")), QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("Startup/StartInOnlineMode")).toInt(), 1);
    QCOMPARE(written.value(QStringLiteral("ActiveBusSettings/Device")).toString(),
             QStringLiteral("sim"));
    QCOMPARE(written.value(QStringLiteral("Resource/Language")).toString(),
             QStringLiteral("zdreng.dll"));

    CQuillonDoc* document = app().document();
    // This check also guards the title comparison below, which dereferences the target.
    QVERIFY(document->target());
    QCOMPARE(document->onlineFlag(), 1);
    QCOMPARE(document->title(), document->target()->GetTitle());
    // Online, the view lists the displayed parameters with their values.
    QTreeWidget* list = app().mainFrame()->view()->parameterList();
    // isHidden() tells whether the list itself was hidden. isVisible() would also be false while a
    // parent window is not shown, so it could fail for a reason that has nothing to do with going
    // online.
    QVERIFY(!list->isHidden());
    QVERIFY(list->topLevelItemCount() > 0);
    // The caption row shows the drive's time level with its number.
    QCOMPARE(app().mainFrame()->view()->label(CQuillonView::TimeLevelNumberId)->text(),
             QStringLiteral("83.04"));
    // The value comes from the drive, so just the "= " in front of it is fixed here.
    QVERIFY(app()
                .mainFrame()
                ->view()
                ->label(CQuillonView::TimeLevelValueId)
                ->text()
                .startsWith(QStringLiteral("= ")));
    QVERIFY(prompts().texts(Kind::OpenFile).isEmpty());
    QCOMPARE(prompts().unscriptedQuestions(), 0);
    QVERIFY(prompts().shownErrorLists().isEmpty());
}

void CStartUpTest::eachVariantGoesOnlineToADriveOfItsFamily_data()
{
    // The rows run in this order in one process. The third repeats the first after a Mirelt start,
    // so it fails if something of the Mirelt variant survives into the next start.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("driveName");
    QTest::newRow("Taldor") << "TaldorQuillon"
                            << "Taldor TD400";
    QTest::newRow("Mirelt") << "MireltQuillon"
                            << "Mirelt MX600";
    QTest::newRow("Taldor after Mirelt") << "TaldorQuillon"
                                         << "Taldor TD400";
}

void CStartUpTest::eachVariantGoesOnlineToADriveOfItsFamily()
{
    // The embedded drive is of the variant's family: every parameter that the variant's
    // description file shows is there, so going online reports no error.
    QFETCH(QString, program);
    QFETCH(QString, driveName);
    CAppFixture::Settings settings;
    settings.startOnline = 1;
    QVERIFY(start(settings, program));
    CQuillonDoc* document = app().document();
    QVERIFY(document->target());
    QCOMPARE(document->onlineFlag(), 1);
    // The title has to begin with the drive's name; whatever follows the name is left open.
    QVERIFY2(document->title().startsWith(driveName), qPrintable(document->title()));
    QVERIFY(app().mainFrame()->view()->parameterList()->topLevelItemCount() > 0);
    // value(0) yields an empty list when no error was shown, where first() would be out of range.
    // That matters because QVERIFY2 may build its message even when the check passes.
    QVERIFY2(prompts().shownErrorLists().isEmpty(),
             qPrintable(prompts().shownErrorLists().value(0).join(QLatin1Char('\n'))));
}

void CStartUpTest::offlineStartOffersFileOpen()
{
    CAppFixture::Settings settings;
    settings.startOnline = 0;
    QVERIFY(start(settings));
    // A single prompt of the open-file kind means that the offline start showed no message or
    // question besides it. The test scripts no file for it, and the document stays without a
    // target.
    QCOMPARE(prompts().prompts().size(), 1);
    QCOMPARE(prompts().prompts().first().kind, Kind::OpenFile);
    // The detail ends with the file filters after a line break; the part in front of them is not
    // compared.
    QVERIFY(prompts().prompts().first().detail.endsWith(
        QStringLiteral("\nQuillon Files (*.ap);;All Files (*)")));
    QVERIFY(!app().document()->target());
    QCOMPARE(app().document()->title(), QStringLiteral("Drive N/A"));
    QCOMPARE(app().mainFrame()->windowTitle(), QStringLiteral("Drive N/A - Quillon for DC Drives"));
    // The description file has no UPDATE line for some categories: they take 3000 ms, and the
    // view's list follows the block values.
    QCOMPARE(app().polling().interval(4), app().polling().interval(1));
    // Without this check the comparison above would also hold if both intervals were zero.
    QVERIFY(app().polling().interval(1) > 0);
}

void CStartUpTest::languageAndVariant_data()
{
    // An index of 0 stands for English and 1 for German. An empty noDrive means that the exact
    // German title is not fixed; the test then just requires that it differs from the English one.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("descriptionFile");
    QTest::addColumn<QString>("help");
    QTest::addColumn<QString>("noDrive");

    QTest::newRow("English Taldor") << "zdreng.dll"
                                    << "TaldorQuillon" << 0 << "TaldorQuillon.txt"
                                    << "TaldorQuillonHelpEnglish"
                                    << "Drive N/A";
    // The language file is recognised whatever the case of its letters.
    QTest::newRow("German in capitals") << "ZDRGER.DLL"
                                        << "TaldorQuillon" << 1 << "TaldorQuillon.txt"
                                        << "TaldorQuillonHelpGerman"
                                        << "";
    // The variant changes the description file but not the help file: the Mirelt rows expect the
    // Taldor help of their language.
    QTest::newRow("Mirelt by name") << "zdreng.dll"
                                    << "MireltQuillon" << 0 << "MireltQuillon.txt"
                                    << "TaldorQuillonHelpEnglish"
                                    << "Drive N/A";
    // The variant name is found anywhere in the program's name, so text before and after it does
    // no harm.
    QTest::newRow("Mirelt inside a longer name") << "zdrger.dll"
                                                 << "oldMireltQuillon2" << 1 << "MireltQuillon.txt"
                                                 << "TaldorQuillonHelpGerman"
                                                 << "";
    // The file name decides, for the editor's texts and the libraries' alike.
    QTest::newRow("German in a folder") << "x\\zdrger.dll"
                                        << "TaldorQuillon" << 1 << "TaldorQuillon.txt"
                                        << "TaldorQuillonHelpGerman"
                                        << "";
    // Both fallbacks in one row: an unknown language file gives English, and a program name
    // without a known variant gives Taldor.
    QTest::newRow("unknown language file") << "zdrfra.dll"
                                           << "quillon" << 0 << "TaldorQuillon.txt"
                                           << "TaldorQuillonHelpEnglish"
                                           << "Drive N/A";
}

void CStartUpTest::languageAndVariant()
{
    QFETCH(QString, language);
    QFETCH(QString, program);
    QFETCH(int, index);
    QFETCH(QString, descriptionFile);
    QFETCH(QString, help);
    QFETCH(QString, noDrive);

    CAppFixture::Settings settings;
    settings.language = language;
    QVERIFY(start(settings, program));
    // The same index has to arrive in the application, the bus messages, the resources and the
    // description file. If one of them were left out, the editor would mix two languages on
    // screen.
    QCOMPARE(app().languageIndex(), index);
    QCOMPARE(CBusMessages::language(), index);
    QCOMPARE(app().resources().locale(), index == 1 ? QStringLiteral("de") : QStringLiteral("en"));
    QCOMPARE(QFileInfo(app().descriptionPath()).fileName(), descriptionFile);
    QCOMPARE(app().descriptionFile().GetLanguageIndex(), index);
    QCOMPARE(QFileInfo(app().helpFile()).fileName(), help);
    // Which prompts appear depends on the start, so the loop picks out the open-file ones and
    // checks the language of their filters.
    for (const CScriptedPrompts::Prompt& prompt : prompts().prompts())
        if (prompt.kind == Kind::OpenFile)
            QVERIFY2(prompt.detail.endsWith(
                         index == 1 ? QStringLiteral("Quillon-Dateien (*.ap);;Alle Dateien (*)")
                                    : QStringLiteral("Quillon Files (*.ap);;All Files (*)")),
                     qPrintable(prompt.detail));
    // Qt's own buttons speak the language too, and an English start after a German one is
    // English again.
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The box is never shown; its standard buttons get their texts when they are created. For
    // index 1 the button No has to read "&Nein".
    QCOMPARE(box.button(QMessageBox::No)->text(),
             index == 1 ? QStringLiteral("&Nein") : QStringLiteral("&No"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(),
             index == 1 ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel"));
    if (!noDrive.isEmpty())
        QCOMPARE(app().document()->title(), noDrive);
    else
        QVERIFY(app().document()->title() != QStringLiteral("Drive N/A"));
}

void CStartUpTest::missingDescriptionFileEndsStartUp()
{
    // Programs whose folder has the language bundle but no description file.
    const QString programs = fixture().path(QStringLiteral("programs"));
    QVERIFY(QDir().mkpath(programs));
    QVERIFY(QFile::copy(QStringLiteral(QUILLON_BIN_DIR "/vexomE.rcc"), programs + "/vexomE.rcc"));
    CAppFixture::Settings settings;
    // This folder is not created, so the description file is missing from the working directory as
    // well as from the programs folder prepared above.
    settings.workingDirectory = fixture().path(QStringLiteral("nowhere"));
    fixture().writeConfiguration(settings);
    CStartOptions options = fixture().options(QStringLiteral("TaldorQuillon"));
    options.programsFolder = programs;
    QVERIFY(!app().startUp(options));
    const QStringList refusals = prompts().texts(Kind::Refusal);
    QCOMPARE(refusals.size(), 1);
    // The refusal names the path in the working directory, although the programs folder is a place
    // to look too, as the next test shows.
    QCOMPARE(refusals.first(), QStringLiteral("Failed to open file: ") +
                                   fixture().path(QStringLiteral("nowhere/TaldorQuillon.txt")));
    // The start-up has to end before a main window exists.
    QVERIFY(!app().mainFrame());
}

void CStartUpTest::descriptionFileOfTheProgramsWhenTheWorkingDirectoryHasNone()
{
    CAppFixture::Settings settings;
    settings.workingDirectory = fixture().path(QStringLiteral("nowhere"));
    QVERIFY(start(settings));
    // The working directory does not exist, so the file is taken from the programs folder. The
    // first miss must not be reported as long as the second place has the file.
    QCOMPARE(app().descriptionPath(), QStringLiteral(QUILLON_BIN_DIR "/TaldorQuillon.txt"));
    QVERIFY(prompts().texts(Kind::Refusal).isEmpty());
}

void CStartUpTest::descriptionFileWithNothingOfItsFormatIsSaidSo()
{
    // A description file that opens but holds random bytes: the editor starts, and says why
    // its lists will be empty.
    CAppFixture::Settings settings;
    settings.workingDirectory = fixture().path(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(settings.workingDirectory));
    QFile garbage(settings.workingDirectory + QStringLiteral("/TaldorQuillon.txt"));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    // The bytes are the same in every run: 13, 151, 38 and so on. Since 251 is prime and does not
    // divide 7919, any 251 steps in a row produce each value from 0 to 250 once, line feeds and
    // zero bytes included.
    for (int i = 0; i < 4096; ++i)
        garbage.putChar(char((i * 7919 + 13) % 251));
    // Closing writes out what QFile still buffers, so the editor reads the full 4096 bytes.
    garbage.close();
    QVERIFY(start(settings));
    const QStringList notes = prompts().texts(Kind::Information);
    QCOMPARE(notes.size(), 1);
    // The note has to name this file. That also shows that the working directory's copy is
    // preferred to the usable one in the programs folder.
    QVERIFY2(notes.first().startsWith(garbage.fileName()), qPrintable(notes.first()));
    QVERIFY(notes.first().contains(QStringLiteral("no line of a description file")));
}

void CStartUpTest::commandLineFileIsOpened()
{
    // The file the user opened stays, also when the configuration asks to go online at start:
    // no connection replaces it and no File Open covers it.
    const QString sample = fixture().copySample();
    CAppFixture::Settings settings;
    settings.startOnline = 1;
    fixture().writeConfiguration(settings);
    CStartOptions options = fixture().options();
    // The argument with the leading dash is passed over, and the one after it is still taken as
    // the file, not as the value of "-style".
    options.arguments = QStringList{QStringLiteral("-style"), sample};
    QVERIFY(app().startUp(options));
    QVERIFY(app().document()->target());
    // A program from a file has a target too, so the target alone does not mean online; the flag
    // has to stay 0 although startOnline is 1.
    QCOMPARE(app().document()->onlineFlag(), 0);
    QCOMPARE(app().document()->pathName(), sample);
    QCOMPARE(app().document()->title(), QStringLiteral("brake-release.ap"));
    QCOMPARE(app().documentManager()->recentFiles().value(0), sample);
    QVERIFY(prompts().texts(Kind::OpenFile).isEmpty());
    QVERIFY(prompts().shownErrorLists().isEmpty());

    // A command-line file that cannot be opened ends the start-up.
    app().shutDown();
    // The second start uses the same application object after shutDown(), with the same
    // configuration and options. The file name is the one thing that differs, so the refusal must
    // come from it.
    options.arguments = QStringList{fixture().path(QStringLiteral("missing.ap"))};
    QVERIFY(!app().startUp(options));
}

void CStartUpTest::commandLineFileOpensInTheVariantOfItsDrive_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("family");
    // In the first two rows the program's name and the file's drive disagree, and the file wins.
    // In the third they agree.
    QTest::newRow("Mirelt file, Taldor name") << "TaldorQuillon" << "fan-control.ap" << "Mirelt";
    QTest::newRow("Taldor file, Mirelt name") << "MireltQuillon" << "brake-release.ap" << "Taldor";
    QTest::newRow("Taldor file, Taldor name") << "TaldorQuillon" << "pi-speed-trim.ap" << "Taldor";
    // A file that names no known drive leaves the variant to the program's name.
    QTest::newRow("unknown drive") << "MireltQuillon" << "" << "Mirelt";
}

void CStartUpTest::commandLineFileOpensInTheVariantOfItsDrive()
{
    QFETCH(QString, program);
    QFETCH(QString, sample);
    QFETCH(QString, family);
    QString file;
    if (sample.isEmpty()) {
        file = fixture().path(QStringLiteral("other.ap"));
        QFile other(file);
        QVERIFY(other.open(QIODevice::WriteOnly));
        // A small file with the expected first line but a drive name of neither family, so the
        // variant cannot be taken from it.
        other.write("quillon-ap\t1\nset\tDC999 Other\n");
    } else {
        file = fixture().copySample(sample);
    }
    fixture().writeConfiguration({});
    CStartOptions options = fixture().options(program);
    options.arguments = QStringList{file};
    // The result is kept and not verified yet, because the row with the unknown drive has no
    // successful start. The variant, the description path and the desktop file name are checked
    // for that row too, so they have to be settled even when the file is refused.
    const bool started = app().startUp(options);
    QCOMPARE(app().variantFamily(), family);
    QCOMPARE(app().descriptionPath(),
             QStringLiteral(QUILLON_BIN_DIR "/") + family + QStringLiteral("Quillon.txt"));
    // The desktop file name follows the variant and not the program's name: a Mirelt file opened
    // under the name TaldorQuillon gives "org.quillon.MireltQuillon".
    QCOMPARE(QGuiApplication::desktopFileName(), "org.quillon." + family + "Quillon");
    if (sample.isEmpty())
        return; // the file's drive is refused when it opens
    QVERIFY(started);
    QCOMPARE(app().document()->pathName(), file);
    QVERIFY2(prompts().shownErrorLists().isEmpty(),
             qPrintable(prompts().shownErrorLists().value(0).join(QLatin1Char('\n'))));
}

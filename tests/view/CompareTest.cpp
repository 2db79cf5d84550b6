#include "ViewHelpers.h"
#include "ViewTests.h"

#include "support/SimProcess.h"

#include "app/CompareCommands.h"
#include "diagram/BlockCtrl.h"
#include "panels/CompareDialog.h"
#include "resources/ResourceIds.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using Kind = CScriptedPrompts::Kind;

// A value of a program file changed: a parameter (group, index, value) or, for group 600, the
// text of a header field.
struct Edit
{
    int group;
    int index;
    QString value;
};

// A copy of a sample with the edits made, written beside it in the test's folder.
QString changedCopy(const QString& samplePath, const QString& name, const QList<Edit>& edits)
{
    QFile in(samplePath);
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    int group = 0;
    int header = 0; // the header field whose value line comes next
    for (QString& line : lines) {
        QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.value(0) == QLatin1String("group"))
            group = fields.value(1).toInt();
        for (const Edit& edit : edits) {
            if (edit.group != group)
                continue;
            if (fields.value(0) == QLatin1String("p") && fields.value(1).toInt() == edit.index)
                fields[2] = edit.value;
            if (fields.value(0) == QLatin1String("v") && header == edit.index)
                fields[2] = edit.value;
        }
        header = fields.value(0) == QLatin1String("x") ? fields.value(1).toInt() : 0;
        line = fields.join(QLatin1Char('\t'));
    }
    const QString path = QFileInfo(samplePath).absolutePath() + QLatin1Char('/') + name;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    out.write(lines.join(QLatin1Char('\n')).toUtf8());
    return path;
}

CMainFrame* frame()
{
    return CQuillonApp::instance()->mainFrame();
}

// The key after "&" in a menu text.
Qt::Key mnemonic(const QString& menuText)
{
    const int at = menuText.indexOf(QLatin1Char('&'));
    return at < 0 ? Qt::Key_unknown : Qt::Key(QKeySequence(menuText.mid(at + 1, 1))[0].key());
}

// The menu that holds the command opened with its Alt key, as the user does; null when the
// command is in no menu of the menu bar.
QMenu* openMenuOf(int commandId)
{
    // The menu bar's Alt keys reach only the active window.
    frame()->show();
    frame()->activateWindow();
    if (!QTest::qWaitForWindowActive(frame()))
        return nullptr;
    QAction* item = frame()->action(commandId);
    for (QAction* top : frame()->menuBar()->actions()) {
        if (!top->menu() || !top->menu()->actions().contains(item))
            continue;
        QTest::keyClick(frame(), mnemonic(top->text()), Qt::AltModifier);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    return nullptr;
}

// Whether the command's menu item can be chosen, as its menu shows it when opened.
bool offered(int commandId)
{
    QMenu* menu = openMenuOf(commandId);
    const bool enabled = menu && frame()->action(commandId)->isEnabled();
    if (menu)
        menu->close();
    return enabled;
}

// The command chosen with the mnemonics of its menu and item.
void choose(int commandId)
{
    QMenu* menu = openMenuOf(commandId);
    QVERIFY(menu);
    QAction* item = frame()->action(commandId);
    QVERIFY(item->isEnabled());
    QTest::keyClick(menu, mnemonic(item->text()));
    QVERIFY(!menu->isVisible());
}

CCompareDialog* dialog()
{
    return frame()->compare().dialog();
}

// "heading: where = before → after" for every row of the dialog's list.
QStringList rows(const QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* group = list->topLevelItem(i);
        for (int k = 0; k < group->childCount(); ++k) {
            const QTreeWidgetItem* row = group->child(k);
            out << QStringLiteral("%1: %2 = %3 → %4")
                       .arg(group->text(0), row->text(0), row->text(1), row->text(2));
        }
    }
    return out;
}

QStringList headings(const QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    return out;
}

// Whether block n's outline is drawn on the form as the screen shows it.
bool outlined(int n)
{
    const QImage form = view()->form()->grab().toImage();
    const QRect rect = view()->markRect(n);
    const QPoint left(rect.left(), rect.center().y());
    return form.pixelColor(left) == CQuillonView::markColour();
}

void saveShot(QWidget* widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(QUILLON_SHOTS_DIR));
    QVERIFY(widget->grab().save(QStringLiteral(QUILLON_SHOTS_DIR "/") + name));
}

} // namespace

void CCompareTest::differencesAreGroupedAndTheirBlocksOutlined_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("English") << "zdreng.dll"
                             << "en";
    QTest::newRow("German") << "zdrger.dll"
                            << "de";
}

// brake-release against a copy whose block 2 is TOF instead of TON, whose 85.02 is 7 instead
// of 5 and whose header has another date; its pass code and command parameter differ as well,
// which no row shows.
void CCompareTest::differencesAreGroupedAndTheirBlocksOutlined()
{
    QFETCH(QString, language);
    QFETCH(QString, suffix);
    CAppFixture::Settings settings;
    settings.language = language;
    QVERIFY(start(settings));
    const QString open = fixture().copySample();
    QVERIFY(app().openFile(open));
    const QString other = changedCopy(
        open, QStringLiteral("hoist2-backup.ap"),
        {{83, 2, "1"}, {83, 5, "4711"}, {84, 10, "13"}, {85, 2, "7"}, {600, 4, "2026-12-01"}});
    QVERIFY(!other.isEmpty());
    frame()->show();
    frame()->resize(CMainFrame::MaximumWidth, CMainFrame::MaximumHeight);
    prompts().clear(); // the start-up's offer to open a file

    prompts().answerFile(other);
    choose(CMainFrame::FileCompare);
    QCOMPARE(prompts().texts(Kind::OpenFile), QStringList{text(ResourceId::CompareFileCaption)});
    QVERIFY(prompts().shownErrorLists().isEmpty());
    QVERIFY(dialog() && dialog()->isVisible());
    const QTreeWidget* list = dialog()->list();
    QCOMPARE(headings(list), (QStringList{text(ResourceId::CompareSectionProgram),
                                          text(ResourceId::CompareSectionConstants),
                                          text(ResourceId::CompareSectionHeader)}));
    const QString blockType =
        text(ResourceId::CompareBlockType).replace(QLatin1String("REPLACE"), QStringLiteral("2"));
    const QString constant =
        QStringLiteral("85.02 ") +
        text(ResourceId::CompareConstant).replace(QLatin1String("REPLACE"), QStringLiteral("2"));
    const QString date = QStringLiteral("600.04 ") + text(ResourceId::HeaderDate);
    QCOMPARE(
        rows(list),
        (QStringList{text(ResourceId::CompareSectionProgram) + ": " + blockType + " = TON → TOF",
                     text(ResourceId::CompareSectionConstants) + ": " + constant + " = 5 → 7",
                     text(ResourceId::CompareSectionHeader) + ": " + date +
                         " = 2026-11-03 → 2026-12-01"}));
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("brake-release.ap"));
    QCOMPARE(list->headerItem()->text(2), QStringLiteral("hoist2-backup.ap"));
    QCOMPARE(dialog()->summaryLabel()->text(),
             text(ResourceId::CompareDifferences).replace(QLatin1String("REPLACE"), "3"));

    // Block 2 alone is outlined; comparing changed nothing of the open program.
    QCOMPARE(view()->markedBlocks(), std::bitset<16>(0b10));
    QVERIFY(outlined(2));
    QVERIFY(!outlined(1));
    QVERIFY(!app().document()->IsModified());
    QCOMPARE(app().document()->history().stack().count(), 0);
    QCOMPARE(valueOf(8410), 12);
    saveShot(dialog(), QStringLiteral("compare-dialog-%1.png").arg(suffix));
    saveShot(view()->form(), QStringLiteral("compare-outlines-%1.png").arg(suffix));

    QTest::mouseClick(dialog()->helpButton(), Qt::LeftButton);
    QCOMPARE(prompts().helpTopics(), QStringList{"compare.htm"});

    // An edit (Alt+click disconnects block 2's input 1) ends the outline.
    QTest::keyPress(view(), Qt::Key_Alt, Qt::AltModifier);
    CBlockCtrl* block2 = view()->blockControl(2);
    QTest::mouseClick(block2, Qt::LeftButton, Qt::AltModifier,
                      centre(block2->label(CBlockCtrl::InputPinIds[0])));
    QTest::keyRelease(view(), Qt::Key_Alt, Qt::NoModifier);
    QCOMPARE(valueOf(8411), 0);
    QVERIFY(view()->markedBlocks().none());
    QVERIFY(!outlined(2));

    // Compared again, the input now connected to nothing is named in the bundle's language.
    prompts().answerFile(other);
    choose(CMainFrame::FileCompare);
    const QString input = text(ResourceId::CompareSectionProgram) + ": " +
                          text(ResourceId::CompareBlockInput)
                              .replace(QLatin1String("REPLACE_PARAM"), QStringLiteral("1"))
                              .replace(QLatin1String("REPLACE"), QStringLiteral("2")) +
                          " = ";
    const QStringList inputRows = rows(list).filter(input);
    QCOMPARE(inputRows.size(), 1);
    QVERIFY2(inputRows.first().startsWith(input + text(ResourceId::CompareUnconnected) + " → "),
             qPrintable(inputRows.first()));

    QTest::mouseClick(dialog()->closeButton(), Qt::LeftButton);
    QVERIFY(!dialog()->isVisible());
}

void CCompareTest::equalProgramsOutlineNothing()
{
    QVERIFY(start({}));
    // Nothing to compare before a program is open.
    QVERIFY(!offered(CMainFrame::FileCompare));
    QVERIFY(!offered(CMainFrame::DriveCompare));
    const QString open = fixture().copySample();
    QVERIFY(app().openFile(open));
    prompts().answerFile(changedCopy(open, QStringLiteral("same.ap"), {}));
    choose(CMainFrame::FileCompare);
    QVERIFY(dialog() && dialog()->isVisible());
    QCOMPARE(dialog()->summaryLabel()->text(), text(ResourceId::CompareEqual));
    QVERIFY(dialog()->list()->isHidden());
    saveShot(dialog(), QStringLiteral("compare-equal-en.png"));
    QVERIFY(view()->markedBlocks().none());

    // Cancelled in the file dialog: nothing is compared, nothing refused.
    QTest::mouseClick(dialog()->closeButton(), Qt::LeftButton);
    choose(CMainFrame::FileCompare);
    QVERIFY(!dialog()->isVisible());
    QVERIFY(prompts().shownErrorLists().isEmpty());
}

void CCompareTest::refusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("named");  // what the first line names
    QTest::addColumn<QString>("reason"); // a part of the second line
    QTest::newRow("damaged file") << "damaged"
                                  << "damaged.ap"
                                  << "damaged.ap";
    QTest::newRow("another drive's program") << "mirelt"
                                             << "fan-control.ap"
                                             << "fan-control.ap";
    QTest::newRow("no drive answers") << "no drive" << text(ResourceId::CompareTheDrive) << "";
}

void CCompareTest::refusals()
{
    QFETCH(QString, kind);
    QFETCH(QString, named);
    QFETCH(QString, reason);
    CAppFixture::Settings settings;
    settings.device = QStringLiteral("tcp:127.0.0.1:1"); // nothing listens there
    QVERIFY(start(settings));
    QVERIFY(app().openFile(fixture().copySample()));
    if (kind == QLatin1String("no drive")) {
        choose(CMainFrame::DriveCompare);
    } else {
        QString path = fixture().copySample(QStringLiteral("fan-control.ap"));
        if (kind == QLatin1String("damaged")) {
            path = fixture().path(QStringLiteral("damaged.ap"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("quillon-ap\t1\nset\tDC400 Taldor TD400\ngroup\t84\np\t04\n");
        }
        prompts().answerFile(path);
        choose(CMainFrame::FileCompare);
    }
    QVERIFY(!dialog() || !dialog()->isVisible());
    QVERIFY(view()->markedBlocks().none());
    QCOMPARE(prompts().shownErrorLists().size(), 1);
    const QStringList errors = prompts().shownErrorLists().first();
    QCOMPARE(errors.size(), 1);
    const QStringList lines = errors.first().split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), text(ResourceId::CompareFailed).replace("REPLACE", named));
    QVERIFY2(lines.size() > 1 && !lines.at(1).isEmpty(), qPrintable(errors.first()));
    QVERIFY2(lines.at(1).contains(reason), qPrintable(errors.first()));
    if (kind == QLatin1String("mirelt"))
        QVERIFY(lines.at(1).startsWith(text(ResourceId::CompareOtherDrive)
                                           .section(QLatin1String("REPLACE_PARAM"), 0, 0)
                                           .replace(QLatin1String("REPLACE_VALUE"), named)));
    QVERIFY(!app().document()->IsModified());
}

// The drive holds brake-release with block 3 as OR, 85.01 = 31 and a pass code; the editor has
// the file open.
void CCompareTest::driveIsComparedWithTheOpenFile()
{
    const QString open = fixture().copySample();
    const QString driveProgram = changedCopy(open, QStringLiteral("drive.ap"),
                                             {{83, 5, "4711"}, {84, 16, "9"}, {85, 1, "31"}});
    CSimProcess sim;
    QString error;
    QVERIFY2(sim.startTcp({"--program", driveProgram}, &error), qPrintable(error));
    CAppFixture::Settings settings;
    settings.device = sim.device();
    QVERIFY(start(settings));
    QVERIFY(app().openFile(open));
    prompts().clear();
    choose(CMainFrame::DriveCompare);
    QVERIFY2(prompts().shownErrorLists().isEmpty(),
             qPrintable(prompts().shownErrorLists().value(0).join('\n')));
    QVERIFY(dialog() && dialog()->isVisible());
    const QTreeWidget* list = dialog()->list();
    QCOMPARE(rows(list), (QStringList{"Program: Block 3 type = AND → OR",
                                      "Constants: 85.01 Constant 1 = 30 → 31"}));
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("brake-release.ap"));
    const QString driveTitle = list->headerItem()->text(2);
    QVERIFY2(driveTitle.startsWith(QStringLiteral("Taldor")), qPrintable(driveTitle));
    QCOMPARE(view()->markedBlocks(), std::bitset<16>(0b100));
    // The document is still the offline file, unchanged.
    QCOMPARE(app().document()->onlineFlag(), 0);
    QVERIFY(!app().document()->IsModified());
    QCOMPARE(valueOf(8416), 8);
    QCOMPARE(valueOf(8501), 30);

    // Online the drive is the document, shown afresh without outlines; Compare with Drive
    // reads the file it was opened from, without asking for one. The drive keeps no header,
    // so the file's is not listed against the empty one the editor shows online.
    prompts().answer(CUserPrompts::Answer::No); // no upload of the offline program first
    choose(CMainFrame::DriveOnline);
    QCOMPARE(app().document()->onlineFlag(), 1);
    QVERIFY(view()->markedBlocks().none());
    QCOMPARE(valueOf(8416), 9);
    prompts().clear();
    choose(CMainFrame::DriveCompare);
    QVERIFY2(prompts().shownErrorLists().isEmpty(),
             qPrintable(prompts().shownErrorLists().value(0).join('\n')));
    QVERIFY(prompts().texts(Kind::OpenFile).isEmpty());
    QCOMPARE(rows(list), (QStringList{"Program: Block 3 type = OR → AND",
                                      "Constants: 85.01 Constant 1 = 31 → 30"}));
    QCOMPARE(list->headerItem()->text(1), driveTitle);
    QCOMPARE(list->headerItem()->text(2), QStringLiteral("brake-release.ap"));
    QCOMPARE(view()->markedBlocks(), std::bitset<16>(0b100));
    QVERIFY(outlined(3));
}

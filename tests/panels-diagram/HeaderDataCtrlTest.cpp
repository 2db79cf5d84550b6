/*
 * Tests CHeaderDataCtrl, which shows the header texts of a target line by line and edits them in a
 * dialog opened by Ctrl+click. Each test calls open() to load a sample and build the panel,
 * prepares the texts or the link state, and then calls bindPanel(). After that it compares the
 * shown lines, the texts stored in the parameters and the marks on the document. Two tests use a
 * sample whose header group was taken out, because binding treats it differently offline and
 * online.
 */
#include "PanelFixture.h"
#include "WidgetTestSupport.h"

#include "model/ApModel.h"
#include "model/HeaderBlock.h"
#include "panels/DataStorageCtrl.h"
#include "panels/DiagramLabel.h"
#include "panels/HeaderBlockDialog.h"
#include "panels/HeaderDataCtrl.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace PanelFixture;

namespace {

// The numbers are offsets: field() adds them to 60000, so Title is register 60008.
enum Field
{
    BasedOn = 1,
    Customer = 2,
    Date = 4,
    ProjectName = 7,
    Title = 8
};

} // namespace

class CHeaderDataCtrlTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<CTestLinkHost> m_link;
    std::unique_ptr<CTarget> m_target;
    std::unique_ptr<CHeaderDataCtrl> m_panel;
    // Passed to sampleWithoutGroup() by the tests that need a sample without a header; the folder
    // is removed together with the test object.
    QTemporaryDir m_dir;

    // Builds and shows the panel but does not bind it, so that a test can still change the stored
    // texts, the error storage or the link state that the binding is to find.
    void open(const QString& path)
    {
        m_target = openSample(path);
        QVERIFY(m_target);
        CPanelContext context;
        context.document = &m_link->document;
        context.library = &WidgetTest::bundle(0);
        context.description = &m_link->description;
        m_panel = std::make_unique<CHeaderDataCtrl>(context);
        QVERIFY2(m_panel->isBuilt(), qPrintable(m_panel->buildError()));
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    }
    // Refreshes captions and texts whatever resolveParameters() returned, and hands that result to
    // the caller.
    bool bindPanel()
    {
        m_panel->bind(m_target.get());
        m_panel->setParameterNumbers(apmodel::headerRegisters());
        const bool resolved = m_panel->resolveParameters();
        m_panel->refreshCaptions();
        m_panel->refreshTexts();
        return resolved;
    }
    CParameter* field(int n) { return parameter(m_target.get(), 60000 + n); }
    QStringList shownLines(int n)
    {
        // Lines count from 1, and textLabel() returns null after the last one, which ends the
        // loop. The list has one entry for each label, blank ones included: 2 for Customer, 4 for
        // Title.
        QStringList lines;
        for (int line = 1; m_panel->textLabel(n, line); ++line)
            lines << m_panel->textLabel(n, line)->text();
        return lines;
    }

private slots:
    void init()
    {
        CErrorStorage::ClearErrorArray();
        m_link = std::make_unique<CTestLinkHost>();
    }
    void cleanup()
    {
        m_panel.reset();
        m_target.reset();
        m_link.reset();
        CErrorStorage::ClearErrorArray();
    }

    void theSampleHeaderShowsItsLines()
    {
        open(QStringLiteral("brake-release.ap"));
        QVERIFY(bindPanel());
        QCOMPARE(m_panel->size(), QSize(785, 83));
        QCOMPARE(m_panel->captionLabel(Title)->text(), QStringLiteral("Title"));
        QCOMPARE(m_panel->captionLabel(11)->text(), QStringLiteral("Doc. No"));
        QCOMPARE(shownLines(Customer), (QStringList{"Nordhafen Crane Works", "Hoist 2"}));
        QCOMPARE(shownLines(Title), (QStringList{"Brake release", "speed-dependent",
                                                 "with 500 ms delay", "DO1 = brake open"}));
        QCOMPARE(m_panel->toolTipTextAt(centreOf(m_panel->textLabel(Title, 3))),
                 QStringLiteral("with 500 ms delay"));
        QCOMPARE(m_panel->textLabel(Title, 1)->hitRect().height(), 12);
    }

    // How stored texts are shown, line by line.
    void storedTextsShowAsLines_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("lines");
        // An empty field is stored as a single space and has to show as blank lines.
        QTest::newRow("empty field") << " " << QStringList{"", ""};
        QTest::newRow("no line mark") << "Solo;\tText" << QStringList{"SoloText", ""};
        // The line mark is two characters, a backslash and an n, not a newline.
        QTest::newRow("two lines") << "A\\nB" << QStringList{"A", "B"};
        // Customer has two labels, so the third line is not shown.
        QTest::newRow("more than shown") << "A\\nB\\nC" << QStringList{"A", "B"};
        QTest::newRow("empty first") << "\\nB" << QStringList{"", "B"};
    }
    void storedTextsShowAsLines()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, lines);
        open(QStringLiteral("brake-release.ap"));
        // Written before the binding, so that its first refresh already finds the text.
        headerblock::setText(field(Customer), stored);
        QVERIFY(bindPanel());
        QCOMPARE(shownLines(Customer), lines);
    }

    // Edits several fields in one dialog and checks the text stored for each. The lines of a field
    // are joined with a mark between them, so four title lines need three marks, even where the
    // last two lines are empty.
    void theDialogStoresCleanedLinesJoinedByTheLineMark()
    {
        open(QStringLiteral("brake-release.ap"));
        // Makes ProjectName an empty field; its line in the dialog must come up empty, without the
        // stored space.
        headerblock::setText(field(ProjectName), QStringLiteral(" "));
        QVERIFY(bindPanel());
        QStringList opened;
        connect(m_panel.get(), &CHeaderDataCtrl::dialogOpening, this, [&](QDialog* d) {
            whenShown(d, [&](QDialog* shown) {
                auto* dialog = static_cast<CHeaderBlockDialog*>(shown);
                opened << dialog->windowTitle() << dialog->lineEdit(Customer, 2)->text()
                       << dialog->lineEdit(ProjectName, 1)->text();
                dialog->lineEdit(BasedOn, 1)->clear();
                // A line mark typed by the user would add a line of its own, so the text is cut
                // there: only North is kept, followed by the mark that joins the empty second
                // line.
                dialog->lineEdit(Customer, 1)->setText(QStringLiteral("North\\nport"));
                dialog->lineEdit(Customer, 2)->clear();
                dialog->lineEdit(Date, 1)->setText(QStringLiteral("a;b\tc"));
                dialog->lineEdit(Title, 1)->setText(QStringLiteral("Line 1"));
                dialog->lineEdit(Title, 2)->setText(QStringLiteral("Line 2"));
                dialog->lineEdit(Title, 3)->clear();
                dialog->lineEdit(Title, 4)->clear();
                QTest::mouseClick(dialog->control<QPushButton>(1), Qt::LeftButton);
            });
        });
        QTest::mouseClick(m_panel.get(), Qt::LeftButton, Qt::ControlModifier, {400, 40});
        QCOMPARE(opened, (QStringList{"Set Header Block Data", "Hoist 2", ""}));
        // With a single empty line there is no mark to store, so the field gets the space that
        // stands for empty.
        QCOMPARE(headerblock::text(field(BasedOn)), QStringLiteral(" "));
        QCOMPARE(headerblock::text(field(Customer)), QStringLiteral("North\\n"));
        QCOMPARE(headerblock::text(field(Date)), QStringLiteral("abc"));
        // Not edited in the dialog, yet written anew: three empty lines joined by two marks take
        // the place of the single space.
        QCOMPARE(headerblock::text(field(ProjectName)), QStringLiteral("\\n\\n"));
        QCOMPARE(headerblock::text(field(Title)), QStringLiteral("Line 1\\nLine 2\\n\\n"));
        QCOMPARE(field(Title)->GetValue(), quint16(1));
        QCOMPARE(shownLines(Title), (QStringList{"Line 1", "Line 2", "", ""}));
        // One mark for the whole dialog, however many fields were changed.
        QCOMPARE(m_link->document.modifiedMarks, 1);
    }

    void okMarksTheDocumentEvenWithoutChanges()
    {
        open(QStringLiteral("brake-release.ap"));
        QVERIFY(bindPanel());
        const QString before = headerblock::text(field(Title));
        // Accepts the dialog as it opens. The title is still split into lines and joined again, so
        // it must come out exactly as it went in.
        connect(m_panel.get(), &CHeaderDataCtrl::dialogOpening, this,
                [&](QDialog* d) { whenShown(d, [](QDialog* shown) { shown->accept(); }); });
        QTest::mouseClick(m_panel.get(), Qt::LeftButton, Qt::ControlModifier, {10, 10});
        QCOMPARE(m_link->document.modifiedMarks, 1);
        QCOMPARE(headerblock::text(field(Title)), before);
    }

    void onlyCtrlOpensTheDialog_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("opened");
        QTest::newRow("ctrl") << int(Qt::ControlModifier) << 1;
        QTest::newRow("alt") << int(Qt::AltModifier) << 0;
        QTest::newRow("plain") << int(Qt::NoModifier) << 0;
    }
    void onlyCtrlOpensTheDialog()
    {
        QFETCH(int, modifiers);
        QFETCH(int, opened);
        open(QStringLiteral("brake-release.ap"));
        QVERIFY(bindPanel());
        // The spy counts the dialogs while the lambda below closes them; without that the click in
        // the Ctrl case would wait for the open dialog.
        QSignalSpy spy(m_panel.get(), &CHeaderDataCtrl::dialogOpening);
        connect(m_panel.get(), &CHeaderDataCtrl::dialogOpening, this,
                [&](QDialog* d) { whenShown(d, [](QDialog* shown) { shown->reject(); }); });
        QTest::mouseClick(m_panel.get(), Qt::LeftButton, Qt::KeyboardModifiers(modifiers),
                          {200, 50});
        QCOMPARE(spy.count(), opened);
    }

    // Offline, a target without the header group still binds with success and adds no error of its
    // own. Captions and lines stay blank, and Ctrl+click opens nothing.
    void offlineWithoutHeaderTheWholePanelIsBlank()
    {
        open(sampleWithoutGroup(QStringLiteral("brake-release.ap"), QStringLiteral("600"), m_dir));
        // An error of an earlier binding step is still shown at the end of the action.
        CErrorStorage::AddError(QStringLiteral("Parameter 8507 not found"));
        QVERIFY(bindPanel());
        QCOMPARE(CErrorStorage::GetErrorArray(),
                 QStringList{QStringLiteral("Parameter 8507 not found")});
        QCOMPARE(m_panel->captionLabel(BasedOn)->text(), QString());
        QCOMPARE(shownLines(Title), (QStringList{"", "", "", ""}));
        // The binding must not have created the group offline.
        QVERIFY(!headerblock::findGroup(m_target->GetRootGroup()));
        QSignalSpy spy(m_panel.get(), &CHeaderDataCtrl::dialogOpening);
        QTest::mouseClick(m_panel.get(), Qt::LeftButton, Qt::ControlModifier, {200, 50});
        QCOMPARE(spy.count(), 0);
    }

    void onlineBindingCreatesTheHeaderGroup()
    {
        open(sampleWithoutGroup(QStringLiteral("brake-release.ap"), QStringLiteral("600"), m_dir));
        // Has to come before the binding, because the missing group is created there and only when
        // the link is online.
        m_link->setOnline(true);
        QVERIFY(bindPanel());
        CParameterGroup* group = headerblock::findGroup(m_target->GetRootGroup());
        QVERIFY(group);
        QCOMPARE(group->GetName(), QStringLiteral("Header block"));
        QCOMPARE(m_panel->captionLabel(Date)->text(), QStringLiteral("Date"));
        // The new fields hold the single space for an empty text, so the captions appear while the
        // lines stay blank.
        QCOMPARE(shownLines(Customer), (QStringList{"", ""}));
        QCOMPARE(headerblock::text(field(11)), QStringLiteral(" "));
        QCOMPARE(field(11)->GetName(), QStringLiteral("Doc. No"));
        QVERIFY(!CErrorStorage::IsError());
    }
};

// Registers the class during static initialisation; the .moc include after it supplies the
// meta-object code for the class above.
static const bool s_registered = WidgetTest::add<CHeaderDataCtrlTest>();

#include "HeaderDataCtrlTest.moc"

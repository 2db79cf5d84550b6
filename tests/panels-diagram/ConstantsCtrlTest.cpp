/*
 * Checks the panel that shows the ten user constants 85.01 to 85.10: what its labels and tooltips
 * show, how a Ctrl+click edits a constant and how an Alt+click picks one as a connection source.
 * Before each test a panel is built over a sample program and handed pointers to a recording host,
 * scripted prompts and the pick state. The tests then send it Qt events and read the outcome from
 * the labels, the parameters and those helpers. A dialog is driven from inside the panel's
 * dialogOpening signal, so the handler has to be connected before the click that opens it.
 */
#include "PanelFixture.h"
#include "WidgetTestSupport.h"

#include "model/ApModel.h"
#include "panels/ConstantDialog.h"
#include "panels/ConstantsCtrl.h"
#include "panels/DiagramLabel.h"
#include "panels/ScriptedPrompts.h"
#include "resources/ResourceIds.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"

#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

using namespace PanelFixture;

// The panel gets the addresses of the host, the prompts and the pick, which are declared after it
// and so would be destroyed before it. cleanup() therefore resets the panel itself, while those
// members are still alive.
class CConstantsCtrlTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<CTestLinkHost> m_link;
    std::unique_ptr<CTarget> m_target;
    std::unique_ptr<CConstantsCtrl> m_panel;
    CRecordingHost m_host;
    CScriptedPrompts m_prompts; // fresh for each test, handed to the panels
    ConnectionPick m_pick;

    // The order matters: setting the numbers clears the parameter references, so they are resolved
    // afterwards, and the polling registration and the labels build on the resolved references. It
    // can run again on a bound panel, as the test with a missing constant does after init() has
    // already bound the normal numbers.
    void bindPanel(const QStringList& numbers)
    {
        m_panel->bind(m_target.get());
        m_panel->setParameterNumbers(numbers);
        m_panel->resolveParameters();
        m_panel->registerForPolling();
        m_panel->refreshNumbers();
        m_panel->refreshValues();
    }

private slots:
    // QtTest runs this before each test function and each data row. If a check in here fails, the
    // test function itself is not run.
    void init()
    {
        CErrorStorage::ClearErrorArray();
        m_link = std::make_unique<CTestLinkHost>();
        m_target = openSample(QStringLiteral("brake-release.ap"));
        QVERIFY(m_target);
        // QtTest uses one test object for all functions, so the records of the previous test are
        // replaced here. Otherwise counts such as one modified mark or one pin refresh would add
        // up from test to test.
        m_host = CRecordingHost();
        m_prompts = CScriptedPrompts();
        m_pick = ConnectionPick();
        CPanelContext context;
        context.document = &m_link->document;
        context.library = &WidgetTest::bundle(0);
        context.description = &m_link->description;
        context.pick = &m_pick;
        context.host = &m_host;
        context.prompts = &m_prompts;
        m_panel = std::make_unique<CConstantsCtrl>(context);
        QVERIFY2(m_panel->isBuilt(), qPrintable(m_panel->buildError()));
        m_panel->show();
        // The tests send mouse and tooltip events to the panel, so it has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
        bindPanel(apmodel::constantRegisters());
    }
    void cleanup()
    {
        // Reverse order of creation: the panel points to the target and to the link's document and
        // description, so it goes first.
        m_panel.reset();
        m_target.reset();
        m_link.reset();
        CErrorStorage::ClearErrorArray();
    }

    void bindingShowsNumbersAndValuesAndRegistersCategory2()
    {
        QCOMPARE(m_panel->size(), QSize(149, 161));
        QCOMPARE(m_panel->numberLabel(1)->text(), QStringLiteral("85.01"));
        QCOMPARE(m_panel->numberLabel(10)->text(), QStringLiteral("85.10"));
        QCOMPARE(m_panel->valueLabel(1)->text(), QStringLiteral("30"));
        QCOMPARE(m_panel->valueLabel(3)->text(), QStringLiteral("500"));
        QCOMPARE(m_panel->valueLabel(3)->role(), 12);
        QCOMPARE(m_host.registeredCategories, QVector<int>{2});
        QCOMPARE(int(m_host.registered.size()), 10);
        std::vector<CParameter*> collected;
        m_panel->collectParameters(&collected);
        // Compares pointers, so the same parameter objects have to come back in the same order,
        // not just equal values.
        QCOMPARE(collected, m_panel->parameters());
        QVERIFY(!CErrorStorage::IsError());
        // Number and value labels are one pixel shorter than the template's 8 units.
        QCOMPARE(m_panel->valueLabel(1)->hitRect().height(), 12);
        QCOMPARE(m_panel->toolTipTextAt(centreOf(m_panel->valueLabel(3))), QStringLiteral("500"));
        QCOMPARE(m_panel->toolTipTextAt(centreOf(m_panel->numberLabel(2))),
                 QStringLiteral("85.02"));
    }

    void aMissingConstantBlanksEveryRow()
    {
        QStringList numbers = apmodel::constantRegisters();
        // Index 6 is row 7. The other nine numbers are valid, yet their rows go blank too: the
        // panel shows all constants or none.
        numbers[6] = QStringLiteral("8597");
        bindPanel(numbers);
        for (int row = 1; row <= 10; ++row) {
            QCOMPARE(m_panel->numberLabel(row)->text(), QString());
            QCOMPARE(m_panel->valueLabel(row)->text(), QString());
        }
        const QStringList errors = CErrorStorage::GetErrorArray();
        // Exactly one error: the first binding in init() and the nine valid numbers add none.
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().contains(QStringLiteral("8597")));
        QVERIFY(!errors.first().contains(QStringLiteral("REPLACE")));
        // Ctrl+click on the row without a parameter opens nothing.
        QSignalSpy opened(m_panel.get(), &CConstantsCtrl::dialogOpening);
        QTest::mouseClick(m_panel.get(), Qt::LeftButton, Qt::ControlModifier,
                          centreOf(m_panel->rowBackground(7)));
        QCOMPARE(opened.count(), 0);
    }

    void notANumberIsRefusedAndTheDialogStaysOpen()
    {
        CScriptedPrompts& prompts = m_prompts;
        CParameter* constant3 = parameter(m_target.get(), 8503);
        QString caption;
        QStringList shownAfterRefusal;
        // The handler runs while the click further down is still being processed. It notes what it
        // sees in locals, which are compared once the dialog has closed.
        connect(m_panel.get(), &CConstantsCtrl::dialogOpening, this, [&](QDialog* opened) {
            whenShown(opened, [&](QDialog* d) {
                auto* dialog = static_cast<CConstantDialog*>(d);
                caption = dialog->windowTitle();
                auto* ok = dialog->control<QPushButton>(1);
                dialog->valueEdit()->setText(QStringLiteral("12a"));
                QTest::mouseClick(ok, Qt::LeftButton);
                // Noted between the two clicks on OK, because the second one closes the dialog and
                // its state after the refusal would be lost.
                shownAfterRefusal << (dialog->isVisible() ? "open" : "closed")
                                  << dialog->valueEdit()->text()
                                  << dialog->valueEdit()->selectedText()
                                  << dialog->currentLabel()->text();
                dialog->valueEdit()->setText(QStringLiteral("42"));
                QTest::mouseClick(ok, Qt::LeftButton);
            });
        });
        QTest::mouseClick(m_panel.get(), Qt::LeftButton, Qt::ControlModifier,
                          centreOf(m_panel->rowBackground(3)));
        QCOMPARE(caption, QStringLiteral("Set User Constant (85.03)"));
        QCOMPARE(prompts.texts(CScriptedPrompts::Kind::InvalidInput),
                 QStringList{WidgetTest::bundle(0).string(ResourceId::InvalidValue)});
        // The refused "12a" is replaced by the constant's current value 500, which is left
        // selected so that typing overwrites it.
        QCOMPARE(shownAfterRefusal, (QStringList{"open", "500", "500", "500"}));
        QCOMPARE(constant3->GetValue(), quint16(42));
        QCOMPARE(m_panel->valueLabel(3)->text(), QStringLiteral("42"));
        // One mark for two clicks on OK: the refused one leaves the document unmodified.
        QCOMPARE(m_link->document.modifiedMarks, 1);
        QCOMPARE(m_host.calls,
                 QStringList{"refreshAfterEdit(Blocks Outputs Constants DataStorage)"});
    }

    // 40000 is a valid number, so it is the range that refuses it. It would fit the unsigned 16
    // bits in which the value is held, but would read there as 40000 - 65536 = -25536 when taken
    // as signed.
    void anOutOfRangeValueWritesNothing()
    {
        CScriptedPrompts& prompts = m_prompts;
        connect(m_panel.get(), &CConstantsCtrl::dialogOpening, this, [&](QDialog* opened) {
            whenShown(opened, [&](QDialog* d) {
                auto* dialog = static_cast<CConstantDialog*>(d);
                QCOMPARE(dialog->minimumLabel()->text(), QStringLiteral("-32768")); // no decimals
                QCOMPARE(dialog->maximumLabel()->text(), QStringLiteral("32767"));
                dialog->valueEdit()->setText(QStringLiteral("40000"));
                QTest::mouseClick(dialog->control<QPushButton>(1), Qt::LeftButton);
                QVERIFY(dialog->isVisible());
                QCOMPARE(dialog->valueEdit()->text(), QStringLiteral("30"));
                dialog->reject();
            });
        });
        QTest::mouseClick(m_panel.get(), Qt::LeftButton, Qt::ControlModifier,
                          centreOf(m_panel->rowBackground(1)));
        QCOMPARE(parameter(m_target.get(), 8501)->GetValue(), quint16(30));
        QCOMPARE(m_link->document.modifiedMarks, 0);
        QVERIFY(m_host.calls.isEmpty());
    }

    // Which press and release open which row's dialog.
    void ctrlPressAndReleaseSelectTheRow_data()
    {
        // Rows 1 to 10 are the constants, 0 stands for the title bar and -1 for the shared edge.
        // An empty "opened" means that no dialog may appear.
        QTest::addColumn<int>("pressRow");
        QTest::addColumn<int>("releaseRow");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("opened");
        QTest::newRow("ctrl row 2") << 2 << 2 << int(Qt::ControlModifier) << "85.02";
        QTest::newRow("press 2 release 3") << 2 << 3 << int(Qt::ControlModifier) << "";
        QTest::newRow("no modifier") << 4 << 4 << int(Qt::NoModifier) << "";
        QTest::newRow("shift") << 4 << 4 << int(Qt::ShiftModifier) << "";
        QTest::newRow("title bar") << 0 << 0 << int(Qt::ControlModifier) << "";
        // -1: the edge that rows 2 and 3 share; the first row wins.
        QTest::newRow("shared edge") << -1 << -1 << int(Qt::ControlModifier) << "85.02";
    }
    void ctrlPressAndReleaseSelectTheRow()
    {
        QFETCH(int, pressRow);
        QFETCH(int, releaseRow);
        QFETCH(int, modifiers);
        QFETCH(QString, opened);
        auto pointOf = [this](int row) {
            if (row == 0)
                return QPoint(70, 3);
            if (row < 0) {
                // The top line of row 3 also counts as inside row 2, so one point hits both.
                const QPoint edge(50, m_panel->rowBackground(3)->hitRect().top());
                return edge;
            }
            return centreOf(m_panel->rowBackground(row));
        };
        // Makes sure the point really lies in both rows. If the layout left a gap, the case would
        // pass without testing which row wins.
        if (pressRow < 0) {
            QVERIFY(m_panel->rowBackground(2)->hits(pointOf(-1)));
            QVERIFY(m_panel->rowBackground(3)->hits(pointOf(-1)));
        }
        QStringList captions;
        connect(m_panel.get(), &CConstantsCtrl::dialogOpening, this, [&](QDialog* dialog) {
            whenShown(dialog, [&](QDialog* d) {
                captions << static_cast<CTitledDialog*>(d)->caption();
                d->reject();
            });
        });
        pressRelease(m_panel.get(), pointOf(pressRow), pointOf(releaseRow),
                     Qt::KeyboardModifiers(modifiers));
        QCOMPARE(captions.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QVERIFY(captions.first().endsWith(QStringLiteral("(%1)").arg(opened)));
        // The press flags do not outlive the release.
        QTest::mouseRelease(m_panel.get(), Qt::LeftButton, Qt::ControlModifier,
                            pointOf(releaseRow));
        QCOMPARE(captions.size(), opened.isEmpty() ? 0 : 1);
    }

    void altClickPicksTheConstantAsSource()
    {
        // Starts from a picked block, to show that picking a constant replaces it: the block field
        // goes from 5 to 17 while the constant field becomes 4.
        m_pick.pickSourceBlock(5);
        QTest::mouseClick(m_panel.get(), Qt::LeftButton, Qt::AltModifier,
                          centreOf(m_panel->rowBackground(4)));
        QCOMPARE(m_pick.sourceConstant, 4);
        QCOMPARE(m_pick.sourceBlock, 17);
        QCOMPARE(m_pick.sourceStorage, 13);
        QCOMPARE(m_host.pickSources, std::vector<CParameter*>{parameter(m_target.get(), 8504)});
        QCOMPARE(m_host.outputPinRefreshes, 1);
        // The pick's own flag counts as Alt held (the view set it on the Alt key).
        m_pick.pickActive = 1;
        QTest::mouseClick(m_panel.get(), Qt::LeftButton, Qt::NoModifier,
                          centreOf(m_panel->rowBackground(9)));
        QCOMPARE(m_pick.sourceConstant, 9);
    }

    void anUnboundRowIsPickedButTheViewRefusesItsSource()
    {
        CScriptedPrompts& prompts = m_prompts;
        // No resolveParameters() follows, so the row has a number but no parameter. The pick state
        // still moves to row 6, and the host is handed a null source.
        m_panel->setParameterNumbers(apmodel::constantRegisters()); // references cleared
        m_pick.pickSourceStorage(2);
        QTest::mouseClick(m_panel.get(), Qt::LeftButton, Qt::AltModifier,
                          centreOf(m_panel->rowBackground(6)));
        QCOMPARE(m_pick.sourceConstant, 6);
        QCOMPARE(m_pick.sourceStorage, 13);
        QCOMPARE(m_host.pickSources, std::vector<CParameter*>{nullptr});
        QCOMPARE(m_host.outputPinRefreshes, 1);
        QVERIFY(prompts.shownErrorLists().isEmpty()); // the storage holds no error
    }

    void aRefusedValidationEndsThePick()
    {
        CScriptedPrompts& prompts = m_prompts;
        m_pick.pickActive = 1;
        m_host.validation = false;
        // Puts an error in the storage for the panel to show. The unbound row's test is the
        // counterpart: with an empty storage no list appears.
        CErrorStorage::AddError(QStringLiteral("Parameter 83.01 not in edit state"));
        QTest::mouseClick(m_panel.get(), Qt::LeftButton, Qt::AltModifier,
                          centreOf(m_panel->rowBackground(4)));
        QCOMPARE(m_pick.pickActive, 0);
        // Rows run from 1 to 10, so 11 matches none of them: the clicked row 4 does not stay
        // behind as the source.
        QCOMPARE(m_pick.sourceConstant, 11);
        QVERIFY(m_host.pickSources.empty());
        QCOMPARE(prompts.shownErrorLists().size(), 1);
    }

    void theTooltipShowsTheLabelUnderTheMouse()
    {
        const QPoint point = centreOf(m_panel->valueLabel(3));
        QHelpEvent help(QEvent::ToolTip, point, m_panel->mapToGlobal(point));
        QCoreApplication::sendEvent(m_panel.get(), &help);
        // Qt shows and hides tooltips with a delay, so both checks poll instead of looking once.
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("500"));
        QHelpEvent outside(QEvent::ToolTip, {1, 1}, m_panel->mapToGlobal(QPoint(1, 1)));
        QCoreApplication::sendEvent(m_panel.get(), &outside); // the title bar: no text
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void thePolledRefreshShowsNewValues()
    {
        // Changes the value in the parameter alone. The label keeps showing 30 until the refresh
        // event makes the panel read its parameters again.
        parameter(m_target.get(), 8501)->SetValue(77, false);
        QEvent polled(kPolledValuesRefreshed);
        QCoreApplication::sendEvent(m_panel.get(), &polled);
        QCOMPARE(m_panel->valueLabel(1)->text(), QStringLiteral("77"));
    }
};

// The initializer runs at program start and adds the class to the shared test list, so no other
// code has to name it.
static const bool s_registered = WidgetTest::add<CConstantsCtrlTest>();

#include "ConstantsCtrlTest.moc"

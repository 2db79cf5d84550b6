/*
 * Drives the data storage panel offline with simulated clicks on a target loaded from a sample
 * program, then checks labels, pointer values and host calls. A pointer parameter is connected to
 * a storage row by holding that row's number: 1905 means 19.05, and -1905 the same row inverted.
 * init builds a fresh target and panel, a test sets pointers and edits a row through editRow, and
 * the pointers are read back afterwards. The panel reaches the fixture's host, prompts and pick
 * record through its context, so tests inspect those objects directly. Errors gather in the static
 * CErrorStorage, which must be empty before a test counts them.
 */
#include "PanelFixture.h"
#include "WidgetTestSupport.h"

#include "model/ApModel.h"
#include "panels/DataStorageCtrl.h"
#include "panels/DataStorageDialog.h"
#include "panels/DiagramLabel.h"
#include "panels/ScriptedPrompts.h"
#include "resources/ResourceIds.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace PanelFixture;

namespace {

// Data storage pointers of the Taldor description file.
constexpr int kSpeedSource = 1202;
constexpr int kTorqueSource = 1204;
constexpr int kOutput1Source = 1303;
constexpr int kOutput2Source = 1304;

int signedValue(CParameter* parameter)
{
    // The cast brings back the sign of an inverted pointer: -1905 held in 16 unsigned bits reads
    // as 63631, and qint16 turns that into -1905 again.
    return qint16(parameter->GetValue());
}

// The dialog row of a pointer register, or null.
QTreeWidgetItem* rowOf(CDataStorageDialog* dialog, int reg)
{
    // The list shows its rows in the order of offered(), so an index found there is also the index
    // of the tree item.
    for (size_t i = 0; i < dialog->offered().size(); ++i)
        if (dialog->offered()[i].reg == reg)
            return dialog->list()->topLevelItem(int(i));
    return nullptr;
}

} // namespace

class CDataStorageCtrlTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<CTestLinkHost> m_link;
    std::unique_ptr<CTarget> m_target;
    // Bound to m_target and holding pointers into m_link, m_host, m_prompts and m_pick, so it has
    // to be destroyed before the target and the link.
    std::unique_ptr<CDataStorageCtrl> m_panel;
    CRecordingHost m_host;
    CScriptedPrompts m_prompts; // fresh for each test, handed to the panels
    // The panel gets its address, so a pick made here by a test is what the panel finds at its
    // next click.
    ConnectionPick m_pick;

    CParameter* at(int reg) { return parameter(m_target.get(), reg); }
    void setPointer(int reg, int value) { at(reg)->SetValue(value, false); }

    // Ctrl+clicks row k and runs the action on its dialog (which must close it).
    void editRow(int row, const std::function<void(CDataStorageDialog*)>& action)
    {
        // The connection must exist before the click, because the click itself opens the dialog.
        // It fires once only, so a later editRow in the same test does not run this action again.
        // The lambdas capture by reference, which works because the dialog opens and closes while
        // editRow is still running.
        connect(
            m_panel.get(), &CDataStorageCtrl::dialogOpening, this,
            [&](QDialog* opened) {
                whenShown(opened, [&](QDialog* d) { action(static_cast<CDataStorageDialog*>(d)); });
            },
            Qt::SingleShotConnection);
        // Callers read pointers and labels straight after this call, so they depend on the dialog
        // being closed by the time the click returns.
        QTest::mouseClick(m_panel.get(), Qt::LeftButton, Qt::ControlModifier,
                          centreOf(m_panel->rowBackground(row)));
    }
    void pressOk(CDataStorageDialog* dialog)
    {
        QTest::mouseClick(dialog->control<QPushButton>(1), Qt::LeftButton);
    }

private slots:
    // Runs before each test. The target is changed before the panel exists, and the panel is then
    // bound, given its register numbers and resolved before it is polled or refreshed, since the
    // refreshes need resolved parameters.
    void init()
    {
        CErrorStorage::ClearErrorArray();
        m_link = std::make_unique<CTestLinkHost>();
        m_target = openSample(QStringLiteral("brake-release.ap"));
        QVERIFY(m_target);
        // The recorders are assigned afresh, not reallocated, so counts start from zero for each
        // test while their addresses stay the same.
        m_host = CRecordingHost();
        m_prompts = CScriptedPrompts();
        m_pick = ConnectionPick();
        // Start from pointers that take no data storage parameter.
        for (int reg : {kSpeedSource, kTorqueSource, kOutput1Source, kOutput2Source})
            setPointer(reg, 0);
        CPanelContext context;
        context.document = &m_link->document;
        context.library = &WidgetTest::bundle(0);
        context.description = &m_link->description;
        context.pick = &m_pick;
        context.host = &m_host;
        context.prompts = &m_prompts;
        m_panel = std::make_unique<CDataStorageCtrl>(context);
        // Construction reports failure through isBuilt, so this check comes before the panel is
        // shown or bound.
        QVERIFY2(m_panel->isBuilt(), qPrintable(m_panel->buildError()));
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
        m_panel->bind(m_target.get());
        m_panel->setParameterNumbers(apmodel::dataStorageRegisters());
        QVERIFY(m_panel->resolveParameters());
        QVERIFY(m_panel->registerForPolling());
        QVERIFY(m_panel->refreshNumbers());
        QVERIFY(m_panel->refreshValues());
    }
    void cleanup()
    {
        // The panel goes first, as it still refers to the target and to the document and
        // description inside the link.
        m_panel.reset();
        m_target.reset();
        m_link.reset();
        CErrorStorage::ClearErrorArray();
    }

    void bindingShowsNumbersValuesAndRegistersCategory3()
    {
        QCOMPARE(m_panel->size(), QSize(149, 192));
        QCOMPARE(m_panel->numberLabel(1)->text(), QStringLiteral("19.01"));
        QCOMPARE(m_panel->numberLabel(12)->text(), QStringLiteral("19.12"));
        QCOMPARE(m_panel->valueLabel(5)->text(), QStringLiteral("0"));
        QCOMPARE(m_panel->connectionLabel(5)->text(), QString());
        QCOMPARE(m_host.registeredCategories, QVector<int>{3});
        // Text labels keep the template's full height here.
        QCOMPARE(m_panel->valueLabel(1)->hitRect().height(), 13);
        std::vector<CParameter*> collected;
        QVERIFY(m_panel->collectParameters(&collected));
        // Guards the index on the next line: entries 0 to 11 are the twelve storage parameters, so
        // entry 12 is the first pointer, 1202.
        QVERIFY(collected.size() > 12);
        QCOMPARE(collected[12], at(kSpeedSource)); // the pointers follow, ascending
        QVERIFY(!CErrorStorage::IsError());
    }

    void theConnectionCellNamesThePointer()
    {
        // The sign plays no part in the cell: -1905 still belongs to row 5. With two pointers on
        // 19.03, only one of them is named, and row 4 stays empty because none holds 1904.
        setPointer(kSpeedSource, -1905);
        setPointer(kOutput1Source, 1903);
        setPointer(kOutput2Source, 1903);
        QVERIFY(m_panel->refreshValues());
        QCOMPARE(m_panel->connectionLabel(5)->text(), QStringLiteral("1202"));
        QCOMPARE(m_panel->connectionLabel(3)->text(), QStringLiteral("1304")); // the higher one
        QCOMPARE(m_panel->connectionLabel(4)->text(), QString());
        // Tooltips: number and connection row by row, then the values.
        QCOMPARE(m_panel->toolTipTextAt(centreOf(m_panel->connectionLabel(3))),
                 QStringLiteral("1304"));
    }

    void theDialogChecksOneRowAndOkConnectsIt()
    {
        setPointer(kSpeedSource, -1905);
        setPointer(kOutput1Source, 1903);
        // Filled while the dialog is open and compared after it has closed, when its widgets can
        // no longer be relied on.
        QString caption, label;
        QStringList checkedBefore, checkedAfter;
        editRow(5, [&](CDataStorageDialog* dialog) {
            caption = dialog->windowTitle();
            label = dialog->control<QLabel>(1245)->text();
            QVERIFY(dialog->filled());
            for (int row = 0; row < dialog->list()->topLevelItemCount(); ++row)
                if (dialog->list()->topLevelItem(row)->checkState(0) == Qt::Checked)
                    checkedBefore << dialog->list()->topLevelItem(row)->text(0);
            // Checking this row is enough to move the connection: the dialog clears the row of
            // 1202 by itself, which is why checkedAfter holds a single entry.
            rowOf(dialog, kTorqueSource)->setCheckState(0, Qt::Checked);
            for (int row = 0; row < dialog->list()->topLevelItemCount(); ++row)
                if (dialog->list()->topLevelItem(row)->checkState(0) == Qt::Checked)
                    checkedAfter << dialog->list()->topLevelItem(row)->text(0);
            pressOk(dialog);
        });
        QCOMPARE(caption, QStringLiteral("Set data storage parameter"));
        QCOMPARE(label, QStringLiteral("Input of 19.05"));
        QCOMPARE(checkedBefore, QStringList{QStringLiteral("12.02 Speed reference source")});
        QCOMPARE(checkedAfter, QStringList{QStringLiteral("12.04 Torque reference source")});
        // The new pointer takes the plain positive number, 1905, although the one it replaces was
        // inverted.
        QCOMPARE(signedValue(at(kTorqueSource)), 1905);
        QCOMPARE(signedValue(at(kSpeedSource)), 0);      // unchecked: disconnected
        QCOMPARE(signedValue(at(kOutput1Source)), 1903); // another parameter's: untouched
        QCOMPARE(m_panel->connectionLabel(5)->text(), QStringLiteral("1204"));
        // Two pointers were written, yet the host is asked to refresh just once.
        QCOMPARE(m_host.calls, QStringList{"refreshAfterEdit(Blocks Outputs DataStorage)"});
        // The marks come from the dialog's two writes, 1905 to 1204 and 0 to 1202. The values set
        // up with setPointer add none, as cancelWritesNothing shows with its count of 0.
        QCOMPARE(m_link->document.modifiedMarks, 2); // one offline write each
    }

    // Pressing OK without touching a row is still an edit: the checked pointer is written as
    // +1905, so the inversion is lost.
    void aCheckedInvertedPointerBecomesPositive()
    {
        setPointer(kSpeedSource, -1905);
        editRow(5, [&](CDataStorageDialog* dialog) { pressOk(dialog); });
        QCOMPARE(signedValue(at(kSpeedSource)), 1905);
    }

    void uncheckingEveryRowDisconnectsOnlyThisParameter()
    {
        setPointer(kSpeedSource, 1905);
        setPointer(kTorqueSource, -1905);
        setPointer(kOutput1Source, 1906);
        // Both 1202 and 1204 hold row 5, one plain and one inverted, but the dialog shows only
        // 1202 as checked. OK with no row checked must still clear both, while 1303 keeps 1906
        // because it belongs to row 6.
        editRow(5, [&](CDataStorageDialog* dialog) {
            // Only one row can be checked: the later of the two pointers.
            QCOMPARE(rowOf(dialog, kSpeedSource)->checkState(0), Qt::Checked);
            rowOf(dialog, kSpeedSource)->setCheckState(0, Qt::Unchecked);
            rowOf(dialog, kTorqueSource)->setCheckState(0, Qt::Unchecked);
            pressOk(dialog);
        });
        QCOMPARE(signedValue(at(kSpeedSource)), 0);
        QCOMPARE(signedValue(at(kTorqueSource)), 0);
        QCOMPARE(signedValue(at(kOutput1Source)), 1906);
    }

    void cancelWritesNothing()
    {
        setPointer(kSpeedSource, 1905);
        // The row is unchecked first so that there is a pending change to discard. After reject
        // the pointer keeps 1905, the host hears nothing and the document is not marked as
        // modified.
        editRow(5, [&](CDataStorageDialog* dialog) {
            rowOf(dialog, kSpeedSource)->setCheckState(0, Qt::Unchecked);
            dialog->reject();
        });
        QCOMPARE(signedValue(at(kSpeedSource)), 1905);
        QVERIFY(m_host.calls.isEmpty());
        QCOMPARE(m_link->document.modifiedMarks, 0);
    }

    void aReadOnlyPointerOfflineCannotTakeTheSignal()
    {
        CScriptedPrompts& prompts = m_prompts;
        // Type 2 makes the pointer read-only here, so the write of 1907 on OK is refused. The
        // pointer stays at 0 and the user gets one list holding one message.
        at(kTorqueSource)->SetType(2);
        editRow(7, [&](CDataStorageDialog* dialog) {
            rowOf(dialog, kTorqueSource)->setCheckState(0, Qt::Checked);
            pressOk(dialog);
        });
        QCOMPARE(signedValue(at(kTorqueSource)), 0);
        QCOMPARE(prompts.shownErrorLists().size(), 1);
        QCOMPARE(prompts.shownErrorLists().first(),
                 QStringList{WidgetTest::bundle(0).string(ResourceId::SignalNotDownloaded)});
    }

    void altClickPicksTheRowWhateverWasPickedBefore()
    {
        // An earlier constant pick must give way to the storage row. After the click the constant
        // reads 11 and the block 17, the values that mean none is picked, and the host is handed
        // parameter 1912 as the source.
        m_pick.pickSourceConstant(3);
        QTest::mouseClick(m_panel.get(), Qt::LeftButton, Qt::AltModifier,
                          centreOf(m_panel->rowBackground(12)));
        QCOMPARE(m_pick.sourceStorage, 12);
        QCOMPARE(m_pick.sourceConstant, 11);
        QCOMPARE(m_pick.sourceBlock, 17);
        QCOMPARE(m_host.pickSources, std::vector<CParameter*>{at(1912)});
        QCOMPARE(m_host.outputPinRefreshes, 1);
    }

    void aMissingStorageParameterBlanksThePanel()
    {
        QStringList numbers = apmodel::dataStorageRegisters();
        // Index 2 is the third row, so 19.03 is replaced by a register the target does not have.
        numbers[2] = QStringLiteral("1999");
        m_panel->setParameterNumbers(numbers);
        QVERIFY(!m_panel->resolveParameters());
        QVERIFY(!m_panel->refreshNumbers());
        QVERIFY(!m_panel->refreshValues());
        // One unresolved number blanks all twelve rows, including the eleven whose parameters
        // exist.
        for (int row = 1; row <= 12; ++row) {
            QCOMPARE(m_panel->numberLabel(row)->text(), QString());
            QCOMPARE(m_panel->connectionLabel(row)->text(), QString());
            QCOMPARE(m_panel->valueLabel(row)->text(), QString());
        }
        // All three calls above fail, yet the list holds a single error, the one naming 1999.
        QCOMPARE(CErrorStorage::GetErrorArray().size(), 1);
        QVERIFY(CErrorStorage::GetErrorArray().first().contains(QStringLiteral("1999")));
    }

    void pointersTheDriveLacksAreReportedButNotOnEveryPoll()
    {
        // The description file with two data storage pointers the drive does not have.
        QTemporaryDir dir;
        QFile original(QStringLiteral(QUILLON_BIN_DIR "/TaldorQuillon.txt"));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QByteArray bytes = original.readAll();
        const QString extra = QStringLiteral("DS\t1298\tGhost A\tGeist A\r\n"
                                             "DS\t1299\tGhost B\tGeist B\r\n");
        // The lines are appended as raw UTF-16 code units of two bytes each, hence the byte count
        // of twice the string's length.
        bytes.append(reinterpret_cast<const char*>(extra.utf16()), extra.size() * 2);
        QFile changed(dir.filePath(QStringLiteral("TaldorQuillon.txt")));
        QVERIFY(changed.open(QIODevice::WriteOnly));
        changed.write(bytes);
        // Closing writes out what is still buffered, so Load sees the two added lines.
        changed.close();
        CDescriptionFile description;
        QVERIFY(description.Load(changed.fileName()));
        CPanelContext context;
        context.document = &m_link->document;
        context.library = &WidgetTest::bundle(0);
        context.description = &description;
        context.host = &m_host;
        context.prompts = &m_prompts;
        // Replaces the panel from init, since the description is handed over at construction. The
        // new one has to go through bind, numbers and resolve again.
        m_panel = std::make_unique<CDataStorageCtrl>(context);
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
        m_panel->bind(m_target.get());
        m_panel->setParameterNumbers(apmodel::dataStorageRegisters());
        QVERIFY(m_panel->resolveParameters());

        QVERIFY(m_panel->refreshValues()); // all twelve bound: the rows show
        const QStringList reported = CErrorStorage::GetErrorArray();
        QCOMPARE(reported.size(), 2);
        QVERIFY(reported.at(0).contains(QStringLiteral("1298")));
        QVERIFY(reported.at(1).contains(QStringLiteral("1299")));
        // Emptied so that the check after the polls sees only errors raised by the polls. The same
        // two misses must not be reported again each time values arrive.
        CErrorStorage::ClearErrorArray();
        QEvent polled(kPolledValuesRefreshed);
        // sendEvent delivers at once and takes no ownership, so one event on the stack can serve
        // all three polls.
        for (int poll = 0; poll < 3; ++poll)
            QCoreApplication::sendEvent(m_panel.get(), &polled);
        QVERIFY(!CErrorStorage::IsError());

        // The dialog offers the pointers that are there and shows the misses over itself.
        CScriptedPrompts& prompts = m_prompts;
        int offered = 0;
        editRow(1, [&](CDataStorageDialog* dialog) {
            QVERIFY(!dialog->filled());
            offered = dialog->list()->topLevelItemCount();
            // The error list may appear only after the dialog is up, so this keeps the event loop
            // running until it has, and the dialog is rejected after that.
            QTRY_COMPARE(prompts.shownErrorLists().size(), 1);
            dialog->reject();
        });
        QCOMPARE(offered, 12);
        QCOMPARE(prompts.shownErrorLists().first().size(), 2);
        std::vector<CParameter*> collected;
        QVERIFY(!m_panel->collectParameters(&collected));
        // The call returns false for the two misses but still delivers what it found: twelve
        // storage parameters and twelve pointers.
        QCOMPARE(int(collected.size()), 12 + 12);
    }

    void thePolledRefreshShowsNewValues()
    {
        at(1902)->SetValue(123, false);
        QEvent polled(kPolledValuesRefreshed);
        // The event is handled before sendEvent returns, so the label can be checked on the next
        // line.
        QCoreApplication::sendEvent(m_panel.get(), &polled);
        QCOMPARE(m_panel->valueLabel(2)->text(), QStringLiteral("123"));
    }
};

// The initialiser runs as the program loads, which puts the class on the list of tests without
// main having to name it.
static const bool s_registered = WidgetTest::add<CDataStorageCtrlTest>();

#include "DataStorageCtrlTest.moc"

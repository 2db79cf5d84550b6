// The trend window against quillon-sim running the brake-release sample: signals typed in,
// live recording, cursor, visibility, pause and zoom, export, and its pictures in English and
// German.
#include "support/SimProcess.h"
#include "WidgetTestSupport.h"

#include "drivelink/Polling.h"
#include "drivelink/ProgramWriteRules.h"
#include "panels/UserPrompts.h"
#include "trend/TrendChartView.h"
#include "trend/TrendWindow.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"
#include "zdrbo32/TargetDirector.h"
#include "zdrcom32/BusSettings.h"
#include "zdrcom32/CommunicationFacade.h"

#include <QCategoryAxis>
#include <QElapsedTimer>
#include <QLegend>
#include <QLegendMarker>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QValueAxis>

#include <memory>

namespace {

const QString kSample = QStringLiteral(QUILLON_DATA_DIR "/samples/brake-release.ap");

// Lets the window and the polling run for the time.
void runFor(int ms)
{
    // Events are handled in slices of 20 ms, so the wait lasts at least ms and may overrun by
    // about a slice.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QTest::qWait(20);
}

} // namespace

// All tests share one simulator, one connected target and one polling, set up once in
// initTestCase. Register values written by one test are therefore still there in the next, and
// each test writes the values it depends on.
class CTrendWindowTest : public QObject
{
    Q_OBJECT

private:
    CSimProcess m_sim;
    std::unique_ptr<CTarget> m_target;
    CPolling m_polling;

    // Registers are the typed numbers without the dot: 1201 is the signal "12.01". False when the
    // target has no such parameter or SetValue refuses the value.
    bool write(int reg, int value)
    {
        CParameter* p = CParameterGroup::FindChildByRegister(m_target->GetRootGroup(),
                                                             QString::number(reg));
        return p && p->SetValue(value, true);
    }
    std::unique_ptr<CTrendWindow> makeWindow(int language)
    {
        // The chart is linked in here, not loaded as the editor's plug-in.
        CTrendChart::setFactory(&quillonMakeTrendChart);
        // The target is handed over as a function, so the window asks for the current one when it
        // needs it. Language 0 is English, 1 German.
        auto window = std::make_unique<CTrendWindow>(
            WidgetTest::bundle(language), promptsOrSilent(nullptr), m_polling,
            [this] { return m_target.get(); }, [] { return true; }, nullptr);
        window->resize(1000, 560);
        return window;
    }
    // Goes through the edit field with key presses, as a user would. Keys are added to what the
    // field holds, so a refused text must be cleared before the next call.
    void type(CTrendWindow* window, const QString& text)
    {
        QLineEdit* edit = window->registerEdit();
        edit->setFocus();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Runs the brake sequence: the motor starts, passes 30 rpm (block 1), the timer (block 2)
    // follows 500 ms later, and the brake output (block 3, digital input 2 set) with it; then the
    // motor stops.
    void runBrakeSequence()
    {
        // 1201 is the speed reference and 1501 starts and stops the motor. A failed QVERIFY here
        // leaves only this helper; the calling test is marked failed but runs on.
        QVERIFY(write(1201, 1500));
        QVERIFY(write(1501, 1));
        // Must outlast the run-up past 30 rpm plus the 500 ms of the timer; together with the wait
        // after the stop the sequence records about 3.2 s.
        runFor(1800);
        QVERIFY(write(1501, 0));
        runFor(1400);
    }

private slots:
    void initTestCase()
    {
        QString error;
        // The simulator has to run first, as the bus settings below take their device from it.
        QVERIFY2(m_sim.startTcp({QStringLiteral("--program"), kSample}, &error),
                 qPrintable(error));
        CBusSettings bus;
        bus.SetDevice(m_sim.device());
        // First and last node are both 1, so the search for a drive covers a single address.
        bus.SetFirstNode(1);
        bus.SetLastNode(1);
        bus.SetTimeOut(300);
        bus.SetRetries(1);
        m_target = CTargetDirector::ConnectDrive(QStringLiteral(QUILLON_DATA_DIR), &bus, &error);
        QVERIFY2(m_target, qPrintable(error));
        CProgramWriteRules::handTo(m_target.get());
        m_target->GetRootGroup()->SetTarget(m_target.get());
        // Static state, not tied to the target; cleanupTestCase sets it back.
        CParameterSet::SetOnline(true);
        QVERIFY(write(8301, 1));    // the program runs
        QVERIFY(write(1301, 0x04)); // digital input 2: the brake may open
        // Polling starts last, once the target is connected and the sample program is running.
        m_polling.createPollingRoot(m_target.get());
        m_polling.startPolling();
    }

    void cleanupTestCase()
    {
        // The polling was built on the target, so its groups go before the target is freed, and
        // the communication is shut down after both.
        m_polling.removePollingGroups();
        m_target.reset();
        CCommunicationFacade::DeInit();
        CErrorStorage::ClearErrorArray();
        CParameterSet::SetOnline(false);
    }

    void typedSignalsAreAddedOrRefusedWithTheReason()
    {
        auto window = makeWindow(0);
        window->show();
        type(window.get(), QStringLiteral("11.01"));
        type(window.get(), QStringLiteral("13.01.2"));
        // Rows keep the order of typing; columns 1 to 3 hold the register, name and unit.
        QCOMPARE(window->signalList()->topLevelItemCount(), 2);
        QCOMPARE(window->signalList()->topLevelItem(0)->text(1), QStringLiteral("11.01"));
        QCOMPARE(window->signalList()->topLevelItem(0)->text(2), QStringLiteral("Motor speed"));
        QCOMPARE(window->signalList()->topLevelItem(0)->text(3), QStringLiteral("rpm"));
        QCOMPARE(window->signalList()->topLevelItem(1)->text(1), QStringLiteral("13.01.2"));
        QVERIFY(window->registerEdit()->text().isEmpty());

        // One case for each kind of refusal: not a register number, a well-formed number the drive
        // does not have, and a signal already in the list.
        const struct
        {
            const char* typed;
            const char* reason;
        } refused[] = {{"abc", "is not a register"},
                       {"99.99", "has no parameter 99.99"},
                       {"11.01", "is traced already"}};
        for (const auto& r : refused) {
            type(window.get(), QString::fromLatin1(r.typed));
            QVERIFY2(window->statusLabel()->text().contains(QLatin1String(r.reason)),
                     qPrintable(window->statusLabel()->text()));
            // An accepted signal empties the field, a refused one leaves its text there to be
            // corrected.
            QCOMPARE(window->registerEdit()->text(), QString::fromLatin1(r.typed));
            window->registerEdit()->clear();
        }
        // Two typed signals and these six make 8, as the refused ones took no place; 11.07 would
        // be the ninth.
        for (const char* text : {"11.02", "11.03", "11.04", "11.05", "11.06", "11.08"})
            QVERIFY(window->addSignal(QString::fromLatin1(text)));
        QVERIFY(!window->addSignal(QStringLiteral("11.07")));
        QVERIFY(window->statusLabel()->text().contains(QLatin1String("at most 8")));
        QCOMPARE(window->signalList()->topLevelItemCount(), 8);
    }

    void recordsLiveWithCursorVisibilityPauseZoomAndExport()
    {
        auto window = makeWindow(0);
        window->setWindowSeconds(10);
        window->setIntervalMs(20);
        window->show();
        // The plot area used for the click below needs a window that is laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        for (const char* text : {"11.01", "84.09", "84.15", "84.21"})
            QVERIFY(window->addSignal(QString::fromLatin1(text)));
        runBrakeSequence();
        // The interval set on the window must have reached the shared polling.
        QCOMPARE(m_polling.interval(CPolling::TrendCategory), 20);

        // Every trace has samples, and the speed went up to the reference.
        double top = 0;
        // A failed check inside the lambda leaves only the lambda; top then stays 0 and the
        // comparison after it fails as well.
        window->recorder().withBuffers([&](const std::vector<CTrendBuffer>& buffers) {
            QCOMPARE(int(buffers.size()), 4);
            for (const CTrendBuffer& buffer : buffers)
                QVERIFY(buffer.size() > 50);
            // Buffers follow the order in which signals were added, so the first one is the speed,
            // 11.01.
            for (std::size_t k = 0; k < buffers[0].size(); ++k)
                top = std::max(top, buffers[0].at(k).value);
        });
        // Exact on purpose: the speed must reach the reference of 1500 and never be recorded above
        // it.
        QCOMPARE(top, 1500.0);

        // A click on the chart puts the cursor there; the list reads every trace at that time.
        auto* chart = dynamic_cast<CTrendChartView*>(window->chartView());
        QVERIFY(chart);
        const QRectF area = chart->chart()->plotArea();
        // On an axis from 0 to 10 s, 15 percent of the width is 1.5 s, well inside the 3.2 s
        // recorded, so every trace has a value to show there.
        const QPoint at(int(area.left() + area.width() * 0.15), int(area.center().y()));
        QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, at);
        // Only NaN differs from itself, so this checks that a cursor time is set at all.
        QVERIFY(chart->cursorTime() == chart->cursorTime());
        QVERIFY(window->signalList()->headerItem()->text(4).startsWith(QLatin1String("Cursor at")));
        for (int i = 0; i < 4; ++i)
            QVERIFY(!window->signalList()->topLevelItem(i)->text(4).isEmpty());

        // A hidden trace draws no line.
        window->setSignalVisible(0, false);
        QVERIFY(!window->isSignalVisible(0));
        window->update();
        int points = 0;
        for (QAbstractSeries* series : chart->chart()->series()) {
            auto* line = static_cast<QLineSeries*>(series);
            // Series are matched to their trace by pen colour; a series left without points and a
            // removed one both count as 0.
            if (line->pen().color() == CTrendChartView::traceColor(0))
                points += int(line->count());
        }
        QCOMPARE(points, 0);
        // The trace is shown again for the steps that follow.
        window->setSignalVisible(0, true);

        // Paused, the time axis stays where it is while the recording goes on.
        window->setPaused(true);
        const double pausedTo = chart->timeTo();
        runFor(300);
        QCOMPARE(chart->timeTo(), pausedTo);
        window->setPaused(false);
        runFor(300);
        // While less than 10 s are recorded, the axis may still end at 10 after resuming. The
        // waits up to here add up to only about 3.8 s, so the second condition is needed.
        QVERIFY(chart->timeTo() > pausedTo || chart->timeTo() == 10);
        // The wheel zooms in around the pointer and stops the live scrolling.
        const double before = chart->timeTo() - chart->timeFrom();
        // An angle delta of 120 is one notch of an ordinary wheel, turned away from the user.
        // sendEvent returns after the event is handled, so the zoom can be checked at once.
        QWheelEvent wheel(QPointF(area.center()), chart->viewport()->mapToGlobal(area.center()),
                          QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(chart->viewport(), &wheel);
        QVERIFY(chart->timeTo() - chart->timeFrom() < before);
        QVERIFY(window->isPaused());

        QTemporaryDir dir;
        QString error;
        const QString csv = dir.filePath(QStringLiteral("trend.csv"));
        QVERIFY2(window->exportCsv(csv, &error), qPrintable(error));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 50);
        QVERIFY2(lines.first().startsWith(QLatin1String("time (s),11.01 Motor speed (rpm),84.09")),
                 qPrintable(lines.first()));
        // The speed is the first column after the time, so at least one row must show it at the
        // full 1500.
        QVERIFY(lines.filter(QRegularExpression(QStringLiteral("^[0-9.]+,1500,"))).size() > 0);
        // A missing folder is not created: the export fails and gives the reason.
        QVERIFY(!window->exportCsv(dir.filePath(QStringLiteral("no/such/folder/t.csv")), &error));
        QVERIFY(error.contains(QLatin1String("could not be written")));
        QVERIFY(window->savePicture(dir.filePath(QStringLiteral("chart.png")), &error));
        // Reading the file back proves it is a picture; an unreadable one gives a null image of
        // width 0.
        QVERIFY(QImage(dir.filePath(QStringLiteral("chart.png"))).width() > 100);
    }

    // A 0/1 signal is drawn against the lane axis, which is shown, titled and labelled with the
    // signal's 0 and 1; a flat whole value gets a range around it in round numbers, not a few
    // hundredths; the legend in the chart (and so in the saved picture) names both.
    void zeroOneSignalAgainstALabelledAxisAndALegend()
    {
        auto window = makeWindow(0);
        window->setWindowSeconds(10);
        window->setIntervalMs(20);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The reference 12.01 stays at 1500 throughout, which makes it the flat whole value; the
        // motor is kept stopped.
        QVERIFY(write(1201, 1500));
        QVERIFY(write(1501, 0));
        for (const char* text : {"12.01", "84.09"})
            QVERIFY(window->addSignal(QString::fromLatin1(text)));
        runFor(600);
        window->update();
        auto* chart = dynamic_cast<CTrendChartView*>(window->chartView());
        QVERIFY(chart);
        // The value axis comes first and the lane axis second. value() gives null for a missing
        // axis and the casts pass null on, so the check below catches both a missing axis and one
        // of the wrong type.
        QAbstractAxis* lanes = chart->chart()->axes(Qt::Vertical).value(1);
        auto* values = qobject_cast<QValueAxis*>(chart->chart()->axes(Qt::Vertical).value(0));
        auto* laneAxis = qobject_cast<QCategoryAxis*>(lanes);
        QVERIFY(values && laneAxis);
        QVERIFY(values->isVisible() && laneAxis->isVisible());
        QCOMPARE(values->titleText(), QStringLiteral("Value (in the signals' units)"));
        QCOMPARE(laneAxis->titleText(), QStringLiteral("0/1 signals (one lane each)"));
        QCOMPARE(laneAxis->categoriesLabels(), QStringList({"84.09: 0", "84.09: 1"}));
        // The flat 1500 must lie strictly inside a range at least 20 wide: 1490 to 1510 would
        // pass, 1499.98 to 1500.02 would not.
        QVERIFY2(values->min() < 1500 && values->max() > 1500 && values->max() - values->min() >= 20,
                 qPrintable(QStringLiteral("%1 … %2").arg(values->min()).arg(values->max())));

        QStringList named;
        // Hidden markers are left out, so the list is what a reader of the chart sees, in the
        // order the signals were added.
        for (QLegendMarker* marker : chart->chart()->legend()->markers())
            if (marker->isVisible())
                named << marker->label();
        QCOMPARE(named, QStringList({"12.01 Speed reference (rpm)", "84.09 Block 1 output"}));
        QVERIFY(chart->chart()->legend()->isVisible());
        // Guards against a legend that counts as visible but lies partly outside the view, and so
        // would be cut off.
        QVERIFY(chart->rect().contains(chart->chart()->legend()->geometry().toRect()));

        // Without a whole value only the lane axis is shown.
        window->setSignalVisible(0, false);
        window->update();
        QVERIFY(!values->isVisible());
        QVERIFY(laneAxis->isVisible());
        // Both signals are back before the picture is saved, so it shows both axes.
        window->setSignalVisible(0, true);
        window->update();
        QVERIFY(!WidgetTest::savePicture(window.get(), QStringLiteral("trend-zero-one")).isEmpty());
    }

    // The window with the brake-release sample running: the speed, the block outputs and the
    // digital output bit, in both languages.
    void picturesInBothLanguages()
    {
        for (int language : {0, 1}) {
            // Each language gets its own window and its own run of the brake sequence; the window
            // is destroyed before the next one is made.
            auto window = makeWindow(language);
            window->setWindowSeconds(10);
            window->setIntervalMs(20);
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            for (const char* text : {"11.01", "84.09", "84.15", "84.21", "13.01.2"})
                QVERIFY(window->addSignal(QString::fromLatin1(text)));
            runBrakeSequence();
            const auto* chart = dynamic_cast<const CTrendChartView*>(window->chartView());
            QVERIFY(chart);
            const QRectF area = chart->chart()->plotArea();
            // Sets the cursor at a fifth of the width, 2 s on an axis from 0 to 10, so that the
            // picture also shows the cursor and the values read at it.
            QTest::mouseClick(chart->viewport(), Qt::LeftButton, {},
                              QPoint(int(area.left() + area.width() * 0.2), int(area.center().y())));
            window->update();
            QVERIFY(!WidgetTest::savePicture(window.get(), language ? QStringLiteral("trend-window-de")
                                                                   : QStringLiteral("trend-window-en"))
                         .isEmpty());
        }
    }
};

// The variable exists for its initializer, which registers the class during static initialization.
static const bool s_registered = WidgetTest::add<CTrendWindowTest>();

#include "TrendWindowTest.moc"

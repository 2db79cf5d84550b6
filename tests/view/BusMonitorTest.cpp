#include "ViewHelpers.h"
#include "ViewTests.h"

#include "support/SimProcess.h"

#include "monitor/BusFrameModel.h"
#include "monitor/BusMonitorWindow.h"

#include "texts/Texts.h"

#include "zdrcom32/BusFrameLog.h"
#include "zdrcom32/CommunicationFacade.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTableWidget>
#include <QTest>

namespace {

using Kind = CScriptedPrompts::Kind;

CMainFrame* frame()
{
    return CQuillonApp::instance()->mainFrame();
}

quint64 requestsSent()
{
    std::shared_ptr<CModbusPort> port = CCommunicationFacade::GetPort();
    return port ? port->requestCount() : 0;
}

int columnOf(const QTableWidget* table, const char* headerKey)
{
    for (int c = 0; c < table->columnCount(); ++c)
        if (table->horizontalHeaderItem(c)->text() == CTexts::text(headerKey))
            return c;
    return -1;
}

} // namespace

void CBusMonitorTest::countsWhatTheDriveAnswersAndSavesItAsCsv_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "zdreng.dll";
    QTest::newRow("German") << "zdrger.dll";
}

// Online to a drive that spoils every fifth answer and answers 5 ms late: the window counts
// every request the port sends while it is open, the spoiled answers among them, and saves the
// frames it shows as CSV.
void CBusMonitorTest::countsWhatTheDriveAnswersAndSavesItAsCsv()
{
    QFETCH(QString, language);
    CSimProcess sim;
    QString error;
    QVERIFY2(sim.startTcp({"--program", QUILLON_BIN_DIR "/samples/brake-release.ap",
                           "--corrupt-every", "5", "--delay-ms", "5"},
                          &error),
             qPrintable(error));
    CAppFixture::Settings settings;
    settings.device = sim.device();
    settings.startOnline = 1;
    settings.language = language;
    QVERIFY(start(settings));
    QTRY_VERIFY(app().document()->onlineFlag());
    frame()->show();

    // The window opens and closes while the bus is quiet (no polling, no monitoring), and the
    // port's count is taken then: no request is under way across the moment the port starts or
    // stops telling the window, counted on one side only.
    QVERIFY(frame()->action(CMainFrame::DriveBusMonitor)->isEnabled());
    frame()->beginBusJob();
    const quint64 before = requestsSent();
    CBusMonitorWindow* window = frame()->busMonitor();
    window->show();
    frame()->endBusJob();
    QVERIFY(window->isVisible());
    // The polling's reads pass by; some of their answers are spoiled.
    QTRY_VERIFY_WITH_TIMEOUT(window->model()->rowCount() > 40, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(window->statisticsText().contains(
                                 QRegularExpression(language == "zdreng.dll" ? ", [1-9]\\d* CRC errors"
                                                                              : ", [1-9]\\d* CRC-Fehler")),
                             20000);
    QDir().mkpath(QStringLiteral(QUILLON_SHOTS_DIR));
    QVERIFY(window->grab().save(QStringLiteral(QUILLON_SHOTS_DIR "/bus-monitor-%1.png")
                                    .arg(language.left(6))));
    frame()->beginBusJob();
    const quint64 sent = requestsSent() - before;
    window->close();
    frame()->endBusJob();
    // Closed, the port tells nobody: the count stays where it was.
    const CBusFrameModel* model = window->model();
    const int rows = model->rowCount();
    QTest::qWait(300);
    QCOMPARE(model->rowCount(), rows);

    const QTableWidget* table = window->statisticsTable();
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, columnOf(table, "monitor.stats.node"))->text(), QStringLiteral("1"));
    QCOMPARE(table->item(0, columnOf(table, "monitor.stats.requests"))->text().toULongLong(), sent);
    const int answers = table->item(0, columnOf(table, "monitor.stats.answers"))->text().toInt();
    const int spoiled = table->item(0, columnOf(table, "monitor.stats.crcErrors"))->text().toInt();
    QVERIFY(spoiled > 0);
    QCOMPARE(quint64(answers + spoiled), sent);
    QCOMPARE(window->busyLabel()->text(), CTexts::text("monitor.busyNone"));

    // Only read frames with the function filter on 03.
    QComboBox* functions = window->functionFilter();
    const int read = functions->findData(3);
    QVERIFY(read > 0);
    functions->setCurrentIndex(read);
    QVERIFY(window->filtered()->rowCount() > 0);
    for (int r = 0; r < window->filtered()->rowCount(); ++r)
        QCOMPARE(window->filtered()->index(r, 0).data(CBusFrameModel::FunctionRole).toInt(), 3);


    // Save as CSV: a header and a row a frame shown, read back.
    const QString csv = fixture().path(QStringLiteral("frames.csv"));
    prompts().answerFile(csv);
    QTest::mouseClick(window->saveButton(), Qt::LeftButton);
    QCOMPARE(prompts().texts(Kind::SaveFile), QStringList{CTexts::text("monitor.saveCaption")});
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), rows + 1);
    QCOMPARE(lines.first(), QStringLiteral("time,direction,node,function,address,count,bytes,status,"
                                           "response_ms"));
    QCOMPARE(lines.filter(",request,").size() + lines.filter(",answer,").size(), rows);

    // The menu command opens the same window again, counting anew.
    frame()->runCommand(CMainFrame::DriveBusMonitor);
    QCOMPARE(frame()->busMonitor(), window);
    QVERIFY(window->isVisible());
    window->close();
}

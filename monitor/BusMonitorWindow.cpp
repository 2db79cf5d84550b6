/*
 * Shows live bus traffic as a table of frames above statistics for each node. Showing the window
 * creates a frame log and registers it as the communication facade's sink; a timer then calls
 * refresh, which brings new frames from the log into the model and renews the statistics. The list
 * reads the model through a filter proxy that the two combo boxes control. Closing or destroying
 * the window detaches the sink, fetches the remaining frames and releases the log, while the rows
 * stay until the next start. A set m_log marks the running state, so code that needs the log tests
 * it first.
 */
#include "monitor/BusMonitorWindow.h"

#include "monitor/BusFrameModel.h"

#include "panels/UserPrompts.h"

#include "texts/Texts.h"

#include "zdrbo32/OutputFile.h"
#include "zdrcom32/BusFrameCsv.h"
#include "zdrcom32/BusFrameLog.h"
#include "zdrcom32/CommunicationFacade.h"
#include "zdrcom32/ModbusPort.h"
#include "zdrcom32/PortParameters.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString text(const char* key)
{
    return CTexts::text(key);
}

// A negative time stands for no measurement and reads "-".
QString milliseconds(double value)
{
    return value < 0 ? QStringLiteral("-") : QString::number(value, 'f', 1);
}

} // namespace

// Rows of the chosen node and function (-1: any).
class CBusMonitorWindow::CFrameFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // The proxy cannot see that its criteria changed, so invalidateFilter makes it test the rows
    // again.
    void choose(int node, int function)
    {
        m_node = node;
        m_function = function;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        // Column 0 serves for both questions, as the model answers these roles alike in each
        // column. With node 3 and function -1 chosen, every frame of node 3 passes, whatever its
        // function.
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        return (m_node < 0 || index.data(CBusFrameModel::NodeRole).toInt() == m_node) &&
               (m_function < 0 || index.data(CBusFrameModel::FunctionRole).toInt() == m_function);
    }

private:
    int m_node = -1;
    int m_function = -1;
};

CBusMonitorWindow::CBusMonitorWindow(CUserPrompts& prompts, QWidget* parent)
    : QWidget(parent, Qt::Window), m_prompts(prompts)
{
    setObjectName(QStringLiteral("BusMonitorWindow"));
    setWindowTitle(text("monitor.title"));
    resize(900, 600);

    // The model gets the log's default capacity, the same number showStatistics gives as the limit
    // beside the row count.
    m_model = new CBusFrameModel(CBusFrameLog::kDefaultCapacity, this);
    m_filter = new CFrameFilter(this);
    m_filter->setSourceModel(m_model);
    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("MonitorFrames"));
    m_list->setModel(m_filter);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAlternatingRowColors(true);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    m_list->setWordWrap(false);
    // Widths from sample texts, not from the rows: measuring 10 000 rows on every refresh
    // would cost more than the frames themselves. The bytes take what is left.
    const QFontMetrics metrics = fontMetrics();
    const QString samples[CBusFrameModel::ColumnCount] = {
        QStringLiteral("00:00:00.000"),     text("monitor.request") + text("monitor.answer"),
        text("monitor.column.node"),        text("monitor.column.function"),
        QStringLiteral("65535 (125)"),      QString(),
        text("monitor.status.lateDropped"), text("monitor.column.response")};
    QHeaderView* columns = m_list->horizontalHeader();
    for (int c = 0; c < CBusFrameModel::ColumnCount; ++c) {
        // The heading counts too, so one longer than its sample is not cut: a sample of 70 pixels
        // under a heading of 82 makes a column of 98.
        const QString header = m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const int width =
            std::max(metrics.horizontalAdvance(samples[c]), metrics.horizontalAdvance(header));
        columns->resizeSection(c, width + 16);
    }
    columns->setSectionResizeMode(CBusFrameModel::BytesColumn, QHeaderView::Stretch);

    // The ten columns, their labels below and the cells built in showStatistics must agree in
    // number and order.
    m_statistics = new QTableWidget(0, 10, this);
    m_statistics->setObjectName(QStringLiteral("MonitorStatistics"));
    m_statistics->setHorizontalHeaderLabels(
        {text("monitor.stats.node"), text("monitor.stats.requests"), text("monitor.stats.answers"),
         text("monitor.stats.timeOuts"), text("monitor.stats.crcErrors"),
         text("monitor.stats.exceptions"), text("monitor.stats.late"), text("monitor.stats.min"),
         text("monitor.stats.median"), text("monitor.stats.max")});
    m_statistics->verticalHeader()->hide();
    m_statistics->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_statistics->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_busy = new QLabel(this);
    m_busy->setObjectName(QStringLiteral("MonitorBusy"));
    m_kept = new QLabel(this);

    m_pause = new QCheckBox(text("monitor.pause"), this);
    m_clear = new QPushButton(text("monitor.clear"), this);
    m_nodeFilter = new QComboBox(this);
    // The -1 stored with this entry is the filter's value for any node; it stays at index 0, since
    // addFilterChoice inserts from 1 on.
    m_nodeFilter->addItem(text("monitor.allNodes"), -1);
    m_functionFilter = new QComboBox(this);
    m_functionFilter->addItem(text("monitor.allFunctions"), -1);
    m_save = new QPushButton(text("monitor.saveCsv"), this);
    m_copy = new QPushButton(text("monitor.copy"), this);
    m_help = new QPushButton(text("monitor.help"), this);
    connect(m_pause, &QCheckBox::toggled, this, &CBusMonitorWindow::setPaused);
    connect(m_clear, &QPushButton::clicked, this, &CBusMonitorWindow::clear);
    connect(m_save, &QPushButton::clicked, this, &CBusMonitorWindow::chooseCsvFile);
    connect(m_copy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(statisticsText()); });
    connect(m_help, &QPushButton::clicked, this,
            [this] { m_prompts.showHelpTopic(this, QString::fromLatin1(HelpTopic)); });
    // Connected only now that both boxes exist and hold their first entry: adding that entry
    // changes the current index, and applyFilters reads both boxes.
    for (QComboBox* box : {m_nodeFilter, m_functionFilter})
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &CBusMonitorWindow::applyFilters);

    auto* tools = new QHBoxLayout;
    tools->addWidget(m_pause);
    tools->addWidget(m_clear);
    tools->addSpacing(12);
    tools->addWidget(m_nodeFilter);
    tools->addWidget(m_functionFilter);
    tools->addStretch(1);
    tools->addWidget(m_kept);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_busy, 1);
    bottom->addWidget(m_save);
    bottom->addWidget(m_copy);
    bottom->addWidget(m_help);
    auto* lower = new QWidget(this);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(m_statistics);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_list);
    splitter->addWidget(lower);
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);

    m_timer = new QTimer(this);
    m_timer->setInterval(RefreshMs);
    connect(m_timer, &QTimer::timeout, this, &CBusMonitorWindow::refresh);
}

// The base class destructor can no longer reach this class's hideEvent, so the sink is detached
// here. The child widgets that refresh writes to are still alive, as QWidget deletes them later.
CBusMonitorWindow::~CBusMonitorWindow()
{
    stop();
}

QSortFilterProxyModel* CBusMonitorWindow::filtered() const
{
    return m_filter;
}

void CBusMonitorWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    start();
}

void CBusMonitorWindow::hideEvent(QHideEvent* event)
{
    // Minimised, the window still counts; closed, the port builds no frames any more.
    if (!isMinimized())
        stop();
    QWidget::hideEvent(event);
}

// A restored window gets a show event too; the log it kept while minimised makes this return, so
// rows and counts go on. After a real stop the old rows are cleared and a new log starts the count
// afresh.
void CBusMonitorWindow::start()
{
    if (m_log)
        return;
    m_model->clear();
    m_statistics->setRowCount(0);
    m_log = std::make_shared<CBusFrameLog>();
    CCommunicationFacade::SetFrameSink(m_log);
    m_timer->start();
    showStatistics();
}

// The order matters: the sink is detached first so that the last refresh comes after it, and the
// log is released last because refresh does nothing without one. Calling this again is harmless,
// as m_log is then empty.
void CBusMonitorWindow::stop()
{
    if (!m_log)
        return;
    CCommunicationFacade::SetFrameSink(nullptr);
    m_timer->stop();
    refresh(); // what came before the port let go stays visible
    m_log.reset();
}

void CBusMonitorWindow::refresh()
{
    if (!m_log)
        return;
    // Frames are fetched even while paused but then not added to the list, so they do not appear
    // when the pause ends. The statistics below come from the log and keep counting.
    const std::vector<CBusFrame> frames = m_log->takeNew();
    if (!m_paused && !frames.empty()) {
        QScrollBar* bar = m_list->verticalScrollBar();
        // Taken before the append, which can move the maximum. The list scrolls along only if the
        // user was at its end; a list too short to scroll has 0 for both and follows as well.
        const bool following = bar->value() == bar->maximum();
        m_model->append(frames);
        for (const CBusFrame& frame : frames) {
            addFilterChoice(m_nodeFilter, frame.node, text("monitor.nodeChoice").arg(frame.node));
            addFilterChoice(m_functionFilter, frame.function,
                            text("monitor.functionChoice")
                                .arg(frame.function, 2, 16, QLatin1Char('0'))
                                .toUpper());
        }
        if (following)
            m_list->scrollToBottom();
    }
    showStatistics();
}

// Keeps the choices in ascending order without duplicates. With 3 and 7 listed, a 5 passes 3,
// stops at 7 and goes in at index 2. Choices remain after clear and after a new start.
void CBusMonitorWindow::addFilterChoice(QComboBox* box, int value, const QString& label)
{
    if (box->findData(value) >= 0)
        return;
    int at = 1;
    while (at < box->count() && box->itemData(at).toInt() < value)
        ++at;
    box->insertItem(at, label, value);
}

void CBusMonitorWindow::applyFilters()
{
    m_filter->choose(m_nodeFilter->currentData().toInt(), m_functionFilter->currentData().toInt());
}

// Serves both the check box and callers in code. setChecked emits toggled, which calls this again;
// by then the box agrees with the value, so the second call ends there.
void CBusMonitorWindow::setPaused(bool paused)
{
    m_paused = paused;
    if (m_pause->isChecked() != paused)
        m_pause->setChecked(paused);
}

// After stop there is no log, and showStatistics then works from a default CBusStatistics.
void CBusMonitorWindow::clear()
{
    m_model->clear();
    if (m_log)
        m_log->clear();
    showStatistics();
}

// The share of time the line was occupied, as a fraction, or -1 when none can be given: without a
// log, without a port, or on a transport other than RTU, where the result could not rest on baud
// rate and character format. The period runs from the log's start time to now.
double CBusMonitorWindow::busyShare(const CBusStatistics& statistics) const
{
    // The line of the port in use: before one is open there is no line to speak of.
    const std::shared_ptr<CModbusPort> port = CCommunicationFacade::GetPort();
    if (!m_log || !port)
        return -1;
    const CPortParameters line = port->parameters();
    if (line.transport != CPortParameters::Rtu)
        return -1;
    return statistics.busyShare(line.baudRate, line.dataBits, line.parity, line.stopBits,
                                m_log->sinceMs(), QDateTime::currentMSecsSinceEpoch());
}

void CBusMonitorWindow::showStatistics()
{
    const CBusStatistics statistics = m_log ? m_log->statistics() : CBusStatistics();
    const auto& nodes = statistics.nodes();
    // Rows beyond the new count are deleted with their items; added rows start without items,
    // which the loop below creates on first use.
    m_statistics->setRowCount(int(nodes.size()));
    int row = 0;
    for (const auto& [number, node] : nodes) {
        const QStringList cells = {QString::number(number),
                                   QString::number(node.requests),
                                   QString::number(node.answers),
                                   QString::number(node.timeOuts),
                                   QString::number(node.crcErrors + node.badAnswers),
                                   node.exceptionsText(),
                                   QString::number(node.lateAnswers),
                                   milliseconds(node.minimumMs()),
                                   milliseconds(node.medianMs()),
                                   milliseconds(node.maximumMs())};
        for (int column = 0; column < cells.size(); ++column) {
            QTableWidgetItem* item = m_statistics->item(row, column);
            if (!item) {
                item = new QTableWidgetItem;
                m_statistics->setItem(row, column, item);
            }
            if (item->text() != cells[column]) // an unchanged cell is not painted again
                item->setText(cells[column]);
        }
        ++row;
    }
    const double busy = busyShare(statistics);
    // A fraction of 0.237 reads 23.7; a negative one selects the text for no value.
    m_busy->setText(busy < 0 ? text("monitor.busyNone")
                             : text("monitor.busyLine").arg(QString::number(busy * 100, 'f', 1)));
    m_kept->setText(
        text("monitor.kept").arg(m_model->rowCount()).arg(CBusFrameLog::kDefaultCapacity));
}

QString CBusMonitorWindow::statisticsText() const
{
    const CBusStatistics statistics = m_log ? m_log->statistics() : CBusStatistics();
    return statistics.text(busyShare(statistics));
}

bool CBusMonitorWindow::saveCsv(const QString& path, QString* error) const
{
    // Taken from the model and not from the proxy, so the file holds all rows kept, including
    // those the filters hide. It works after stop too, as the rows remain.
    const std::vector<CBusFrame> frames(m_model->frames().begin(), m_model->frames().end());
    return COutputFile::writeFile(path, busframecsv::text(frames), error);
}

void CBusMonitorWindow::chooseCsvFile()
{
    const QString path = m_prompts.saveFileName(
        this, text("monitor.saveCaption"), QStringLiteral("frames.csv"), text("monitor.csvFilter"));
    // An empty path means no file was chosen, so nothing is written and no message appears.
    if (path.isEmpty())
        return;
    QString error;
    if (!saveCsv(path, &error))
        m_prompts.refusal(this, error);
}

/*
 * Lets the user record registers of the drive and shows them as a list and a chart. The recorder,
 * attached to the polling, holds the signals; a signal's index is also its list row, its entry in
 * m_visible and its trace in the chart, so these have to change together. attach puts the recorder
 * on the polling and bindRecorder moves it to a new target. A timer calls update, which follows
 * the newest sample unless paused, redraws the chart and refreshes the values and the status.
 * Recording and the list do not need the chart, so m_chart may be null.
 */
#include "TrendWindow.h"

#include "TrendChart.h"

#include "drivelink/Polling.h"
#include "model/TrendCsv.h"
#include "panels/UserPrompts.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include "zdrbo32/OutputFile.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// Milliseconds for the interval box and seconds for the window box. The handlers read the value
// from the item's data, so the shown text is free to change.
constexpr int kIntervals[] = {20, 50, 100, 200, 500, 1000};
constexpr int kWindows[] = {10, 30, 60, 120, 300, 600};

// The order has to match the lines of the TrendColumns text, which become the headings.
enum Column
{
    ShowColumn,
    RegisterColumn,
    NameColumn,
    UnitColumn,
    ValueColumn
};

QString intervalText(int ms)
{
    return ms < 1000 ? QStringLiteral("%1 ms").arg(ms) : QStringLiteral("%1 s").arg(ms / 1000);
}

QString windowText(int seconds)
{
    return seconds < 60 ? QStringLiteral("%1 s").arg(seconds)
                        : QStringLiteral("%1 min").arg(seconds / 60);
}

} // namespace

// The library, the prompts and the polling are kept by reference and have to outlive the window;
// the destructor still uses the polling. The target and the online state are asked for through
// functions each time, because both can change while the window exists.
CTrendWindow::CTrendWindow(const CResourceLibrary& library, CUserPrompts& prompts,
                           CPolling& polling, std::function<CTarget*()> target,
                           std::function<bool()> online, const CDescriptionFile* description,
                           QWidget* parent)
    : QWidget(parent, Qt::Window), m_library(library), m_prompts(prompts), m_polling(polling),
      m_target(std::move(target)), m_online(std::move(online)), m_description(description)
{
    setWindowTitle(text(ResourceId::TrendTitle));
    buildWidgets();
    m_timer = new QTimer(this);
    m_timer->setInterval(RedrawMs);
    connect(m_timer, &QTimer::timeout, this, &CTrendWindow::update);
    resize(980, 560);
}

CTrendWindow::~CTrendWindow()
{
    if (m_attached) {
        // The polling must not sample a recorder that is gone.
        const bool running = m_polling.isRunning();
        m_polling.stopPolling();
        CTrendRecorder::detach(&m_polling);
        if (running)
            m_polling.startPolling();
    }
}

QString CTrendWindow::text(int id) const
{
    return m_library.string(id);
}

void CTrendWindow::buildWidgets()
{
    m_registerEdit = new QLineEdit(this);
    m_registerEdit->setPlaceholderText(QStringLiteral("11.01"));
    m_registerEdit->setMaximumWidth(90);
    m_addButton = new QPushButton(text(ResourceId::TrendAdd), this);
    m_removeButton = new QPushButton(text(ResourceId::TrendRemove), this);
    m_pauseButton = new QPushButton(text(ResourceId::TrendPause), this);
    QPushButton* csv = new QPushButton(text(ResourceId::TrendExportCsv), this);
    QPushButton* picture = new QPushButton(text(ResourceId::TrendSavePicture), this);
    m_intervalBox = new QComboBox(this);
    for (int ms : kIntervals)
        m_intervalBox->addItem(intervalText(ms), ms);
    m_windowBox = new QComboBox(this);
    for (int seconds : kWindows)
        m_windowBox->addItem(windowText(seconds), seconds);
    m_intervalBox->setCurrentIndex(m_intervalBox->findData(m_intervalMs));
    m_windowBox->setCurrentIndex(m_windowBox->findData(m_windowSeconds));

    QHBoxLayout* tools = new QHBoxLayout;
    tools->addWidget(new QLabel(text(ResourceId::TrendRegister), this));
    tools->addWidget(m_registerEdit);
    tools->addWidget(m_addButton);
    tools->addWidget(m_removeButton);
    tools->addSpacing(12);
    tools->addWidget(new QLabel(text(ResourceId::TrendInterval), this));
    tools->addWidget(m_intervalBox);
    tools->addWidget(new QLabel(text(ResourceId::TrendTimeWindow), this));
    tools->addWidget(m_windowBox);
    tools->addWidget(m_pauseButton);
    tools->addStretch();
    tools->addWidget(csv);
    tools->addWidget(picture);

    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels(text(ResourceId::TrendColumns).split(QLatin1Char('\n')));
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->setMinimumWidth(380);
    QString chartError;
    // Can give no chart and a reason in chartError, so each later use of m_chart tests it first.
    m_chart = CTrendChart::make(this, &chartError);
    QSplitter* split = new QSplitter(this);
    split->addWidget(m_list);
    if (m_chart) {
        m_chart->setTimeAxisTitle(text(ResourceId::TrendTime));
        m_chart->setValueAxisTitles(text(ResourceId::TrendValueAxis),
                                    text(ResourceId::TrendLogicalAxis));
        m_chart->setTimeRange(0, m_windowSeconds);
        split->addWidget(m_chart->widget());
    } else {
        // The recording and the list work without the chart; the window says why it is missing.
        auto* missing = new QLabel(chartError, this);
        missing->setWordWrap(true);
        split->addWidget(missing);
    }
    split->setStretchFactor(1, 1);
    m_status = new QLabel(this);

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(split, 1);
    layout->addWidget(m_status);

    connect(m_addButton, &QPushButton::clicked, this, [this] {
        if (addSignal(m_registerEdit->text()))
            m_registerEdit->clear();
    });
    connect(m_registerEdit, &QLineEdit::returnPressed, m_addButton, &QPushButton::click);
    connect(m_removeButton, &QPushButton::clicked, this, [this] {
        const QModelIndex current = m_list->currentIndex();
        if (current.isValid())
            removeSignal(current.row());
    });
    connect(m_pauseButton, &QPushButton::clicked, this, [this] { setPaused(!m_paused); });
    // activated comes only from the user's choice, so the setters can set the box's index without
    // being called again.
    connect(m_intervalBox, &QComboBox::activated, this,
            [this](int i) { setIntervalMs(m_intervalBox->itemData(i).toInt()); });
    connect(m_windowBox, &QComboBox::activated, this,
            [this](int i) { setWindowSeconds(m_windowBox->itemData(i).toInt()); });
    // Comes for each changed cell, so other columns and rows without an entry in m_visible are
    // ignored. This is where a check box reaches m_visible, also when setSignalVisible sets it.
    connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        const int row = m_list->indexOfTopLevelItem(item);
        if (column != ShowColumn || row < 0 || row >= int(m_visible.size()))
            return;
        m_visible[size_t(row)] = item->checkState(ShowColumn) == Qt::Checked;
        update();
    });
    // A zoom or drag pauses, or the next update would move the range back to the live end. Pausing
    // also redraws, which fills the range the user has chosen. A click on the chart only refreshes
    // the value column.
    if (m_chart)
        m_chart->setUserMoves([this] { setPaused(true); }, [this](double) { showCursorValues(); });
    connect(csv, &QPushButton::clicked, this, [this] {
        const QString path =
            m_prompts.saveFileName(this, text(ResourceId::TrendExportCsv),
                                   QStringLiteral("trend.csv"), text(ResourceId::TrendCsvFilter));
        QString error;
        if (!path.isEmpty() && !exportCsv(path, &error)) {
            m_message = error;
            showStatus();
        }
    });
    connect(picture, &QPushButton::clicked, this, [this] {
        const QString path =
            m_prompts.saveFileName(this, text(ResourceId::TrendSavePicture),
                                   QStringLiteral("trend.png"), text(ResourceId::TrendPngFilter));
        QString error;
        if (!path.isEmpty() && !savePicture(path, &error)) {
            m_message = error;
            showStatus();
        }
    });
}

// Takes what the user typed and returns true only if the recorder accepted it. The message stays
// in front of the status until another replaces it or the next accepted signal clears it.
bool CTrendWindow::addSignal(const QString& signalText)
{
    const QString typed = signalText.trimmed();
    CTarget* target = m_target ? m_target() : nullptr;
    bindRecorder();
    const CTrendRecorder::Added added = m_recorder.addSignal(target, m_description, typed);
    switch (added) {
    case CTrendRecorder::Added::Yes:
        m_message.clear();
        break;
    case CTrendRecorder::Added::NotARegister:
        m_message = text(ResourceId::TrendNotARegister).arg(typed);
        break;
    case CTrendRecorder::Added::NotFound:
        m_message = text(ResourceId::TrendNotFound).arg(typed);
        break;
    case CTrendRecorder::Added::Traced:
        m_message = text(ResourceId::TrendTraced).arg(typed);
        break;
    case CTrendRecorder::Added::Full:
        m_message = text(ResourceId::TrendFull);
        break;
    }
    if (added == CTrendRecorder::Added::Yes) {
        m_visible.push_back(true);
        m_boundRoot = m_polling.pollingRoot();
        attach();
        fillList();
    }
    showStatus();
    return added == CTrendRecorder::Added::Yes;
}

void CTrendWindow::removeSignal(int index)
{
    if (index < 0 || index >= m_recorder.signalCount())
        return;
    m_recorder.removeSignal(index);
    // The signals behind the removed one move up by an index, so their visibility has to move with
    // them; fillList then gives them the colours of their new index.
    m_visible.erase(m_visible.begin() + index);
    attach();
    fillList();
    update();
}

// Goes through the check box: its change runs the itemChanged handler, which updates m_visible and
// redraws. An index without a row does nothing.
void CTrendWindow::setSignalVisible(int index, bool visible)
{
    if (QTreeWidgetItem* item = m_list->topLevelItem(index))
        item->setCheckState(ShowColumn, visible ? Qt::Checked : Qt::Unchecked);
}

bool CTrendWindow::isSignalVisible(int index) const
{
    return index >= 0 && index < int(m_visible.size()) && m_visible[size_t(index)];
}

void CTrendWindow::setIntervalMs(int ms)
{
    m_intervalMs = std::clamp(ms, int(CTrendRecorder::FastestIntervalMs),
                              int(CTrendRecorder::SlowestIntervalMs));
    // An interval the box does not list gives -1 and leaves the box as it is; the interval still
    // applies.
    const int index = m_intervalBox->findData(m_intervalMs);
    if (index >= 0)
        m_intervalBox->setCurrentIndex(index);
    attach();
    showStatus();
}

void CTrendWindow::setWindowSeconds(int seconds)
{
    m_windowSeconds = std::clamp(seconds, 10, int(CTrendRecorder::LongestWindowS));
    const int index = m_windowBox->findData(m_windowSeconds);
    if (index >= 0)
        m_windowBox->setCurrentIndex(index);
    if (m_chart) {
        // Keeps the right end, which matters while paused, when update leaves the range alone.
        // With the end at 100 s a window of 30 s shows 70 … 100; with the end at 20 s one of 60 s
        // shows 0 … 60.
        const double end = m_chart->timeTo();
        m_chart->setTimeRange(std::max(0.0, end - m_windowSeconds),
                              std::max(end, double(m_windowSeconds)));
    }
    update();
}

void CTrendWindow::setPaused(bool paused)
{
    // Holds only the view: the recorder is not touched, and on resuming the update below jumps to
    // the newest sample.
    m_paused = paused;
    m_pauseButton->setText(text(paused ? ResourceId::TrendResume : ResourceId::TrendPause));
    showStatus();
    update();
}

void CTrendWindow::bindRecorder()
{
    // A new target (the document went online again): the signals' parameters are the old
    // target's, which may be gone. They are found again in the new one.
    if (m_polling.pollingRoot() == m_boundRoot)
        return;
    m_boundRoot = m_polling.pollingRoot();
    // The attachment belonged to the old root; attach has to follow to record from the new one.
    m_attached = false;
    m_recorder.rebind(m_target ? m_target() : nullptr);
    m_visible.resize(size_t(m_recorder.signalCount()), true);
    fillList();
}

void CTrendWindow::attach()
{
    if (!m_polling.hasPollingRoot())
        return;
    // The polling's categories change only while its worker does not run.
    const bool running = m_polling.isRunning();
    m_polling.stopPolling();
    if (m_recorder.signalCount() > 0) {
        m_recorder.attach(&m_polling, m_intervalMs, nullptr);
        m_attached = true;
    } else {
        CTrendRecorder::detach(&m_polling);
        m_attached = false;
    }
    if (running)
        m_polling.startPolling();
}

void CTrendWindow::fillList()
{
    // Filling the rows would otherwise fire itemChanged, whose handler writes m_visible and
    // redraws in the middle of the rebuild.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    QStringList legend;
    QStringList lanes;
    for (int i = 0; i < m_recorder.signalCount(); ++i) {
        const CTrendSignal signal = m_recorder.signal(i);
        QTreeWidgetItem* item = new QTreeWidgetItem(m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ShowColumn, isSignalVisible(i) ? Qt::Checked : Qt::Unchecked);
        item->setText(RegisterColumn, signal.registerText());
        item->setText(NameColumn, signal.name);
        item->setText(UnitColumn, signal.unit);
        item->setForeground(RegisterColumn, CTrendChart::traceColor(i));
        item->setForeground(NameColumn, CTrendChart::traceColor(i));
        legend << trendcsv::columnHeading(signal);
        lanes << signal.registerText();
    }
    if (m_chart)
        m_chart->setTraceNames(legend, lanes);
    showCursorValues();
}

// Fills the value column with each signal's value at the cursor or, without a cursor (NaN), with
// its newest one. Where no sample is found, valueText gets NaN.
void CTrendWindow::showCursorValues()
{
    const double at = m_chart ? m_chart->cursorTime() : std::numeric_limits<double>::quiet_NaN();
    // Taken apart from the buffers, so the two and the rows may differ in number; the loop checks
    // each index.
    const std::vector<CTrendSignal> signalList = m_recorder.signalList();
    const QSignalBlocker blocker(m_list); // the values are no change of the user's
    m_recorder.withBuffers([&](const std::vector<CTrendBuffer>& buffers) {
        for (std::size_t i = 0; i < buffers.size(); ++i) {
            QTreeWidgetItem* item = m_list->topLevelItem(int(i));
            if (!item)
                continue;
            const CTrendBuffer& buffer = buffers[i];
            std::size_t k = 0;
            double value = std::numeric_limits<double>::quiet_NaN();
            if (at == at) {
                if (buffer.indexAt(at, &k))
                    value = buffer.at(k).value;
            } else if (!buffer.isEmpty()) {
                value = buffer.last().value;
            }
            if (i < signalList.size())
                item->setText(ValueColumn, signalList[i].valueText(value));
        }
    });
    // The heading tells which of the two is shown: the cursor's time with two decimals, or the
    // usual column title.
    if (at == at)
        m_list->headerItem()->setText(
            ValueColumn, text(ResourceId::TrendCursor).arg(QString::number(at, 'f', 2)));
    else
        m_list->headerItem()->setText(
            ValueColumn, text(ResourceId::TrendColumns).split(QLatin1Char('\n')).value(ValueColumn));
}

void CTrendWindow::showStatus()
{
    QString status;
    const bool online = m_online && m_online();
    if (!online)
        status = text(ResourceId::TrendNotOnline);
    else if (m_paused)
        status = text(ResourceId::TrendPaused);
    else
        status = text(ResourceId::TrendRecording).arg(m_intervalMs);
    if (!m_message.isEmpty())
        status = m_message + QStringLiteral("  —  ") + status;
    m_status->setText(status);
}

// Hides QWidget::update, so a call in this class runs this redraw and not a mere repaint request.
// The timer calls it, and so do the actions that change what is drawn.
void CTrendWindow::update()
{
    const bool online = m_online && m_online();
    // While offline the signals are left as they are; they are bound again once a new root is
    // online. Without signals this waits for addSignal, which binds too.
    if (online && m_polling.pollingRoot() != m_boundRoot && m_recorder.signalCount() > 0) {
        bindRecorder();
        attach();
    }
    double last = 0;
    m_recorder.withBuffers([&](const std::vector<CTrendBuffer>& buffers) {
        for (const CTrendBuffer& buffer : buffers) {
            if (!buffer.isEmpty())
                last = std::max(last, buffer.last().time);
        }
        if (!m_chart)
            return;
        if (!m_paused) {
            // Until the window is full the range stays at its start: with 30 s, a last sample at
            // 12 s gives 0 … 30 and one at 45 s gives 15 … 45. The range goes first, because
            // showTraces picks the samples by it.
            const double to = std::max(last, double(m_windowSeconds));
            m_chart->setTimeRange(to - m_windowSeconds, to);
        }
        m_chart->showTraces(buffers, m_visible);
    });
    showCursorValues();
    showStatus();
}

// error must not be null: each failure writes to it. What open or commit put there is replaced by
// the window's own text with the file's reason.
bool CTrendWindow::exportCsv(const QString& path, QString* error) const
{
    COutputFile file(path);
    if (!file.open(error)) {
        *error = text(ResourceId::TrendWriteFailed).arg(path, file.reason());
        return false;
    }
    QTextStream out(file.device());
    const std::vector<CTrendSignal> signalList = m_recorder.signalList();
    out << trendcsv::headerLine(signalList) << '\n';
    m_recorder.forEachRow([&](double time, const std::vector<double>& values) {
        out << trendcsv::rowLine(signalList, time, values) << '\n';
    });
    // The stream buffers its text, which has to reach the device before the commit.
    out.flush();
    if (!file.commit(error)) {
        *error = text(ResourceId::TrendWriteFailed).arg(path, file.reason());
        return false;
    }
    return true;
}

bool CTrendWindow::savePicture(const QString& path, QString* error)
{
    update();
    COutputFile file(path);
    // Runs left to right and stops at the first failure, so the file is committed only after the
    // picture has been written to it.
    if (!m_chart || !file.open(error) || !m_chart->widget()->grab().save(file.device(), "PNG") ||
        !file.commit(error)) {
        *error = text(ResourceId::TrendWriteFailed).arg(path, file.reason());
        return false;
    }
    return true;
}

void CTrendWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer->start();
    update();
}

void CTrendWindow::closeEvent(QCloseEvent* event)
{
    // Only the redrawing stops; the recorder stays attached.
    m_timer->stop();
    QWidget::closeEvent(event);
}

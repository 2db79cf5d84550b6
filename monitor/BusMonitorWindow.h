#pragma once

#include "zdrcom32/BusStatistics.h"

#include <QWidget>

#include <memory>

class CBusFrameLog;
class CBusFrameModel;
class CUserPrompts;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QTableWidget;
class QTimer;

// Drive > Bus Monitor: the frames of the editor's bus port as they pass (time, direction, node,
// function, registers or exception, bytes, status, response time), with pause, clear and
// filters by node and function; the statistics of every node since the window opened; the
// line's busy share on a serial line; Save as CSV (the frames kept) and Copy (the statistics
// as text). The port tells the window its frames only while the window is shown: closed, it
// costs the bus nothing.
class CBusMonitorWindow : public QWidget
{
    Q_OBJECT

public:
    // Four refreshes a second would cost a busy line more than 1 % of a core in painting alone.
    static constexpr int RefreshMs = 500;
    static constexpr const char* HelpTopic = "BusMonitor.htm";

    explicit CBusMonitorWindow(CUserPrompts& prompts, QWidget* parent = nullptr);
    ~CBusMonitorWindow() override;

    // Takes the frames that came since the last refresh, and the statistics (what the timer
    // does every RefreshMs while shown).
    void refresh();
    void setPaused(bool paused);
    // Empties the list and starts the statistics anew.
    void clear();
    // Writes the frames kept to path as CSV; false with *error.
    bool saveCsv(const QString& path, QString* error) const;
    // The statistics as the Copy button puts them on the clipboard.
    QString statisticsText() const;

    CBusFrameModel* model() const { return m_model; }
    QSortFilterProxyModel* filtered() const;
    QTableView* frameList() const { return m_list; }
    QTableWidget* statisticsTable() const { return m_statistics; }
    QLabel* busyLabel() const { return m_busy; }
    QComboBox* nodeFilter() const { return m_nodeFilter; }
    QComboBox* functionFilter() const { return m_functionFilter; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* copyButton() const { return m_copy; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class CFrameFilter;

    void start();
    void stop();
    void chooseCsvFile();
    void showStatistics();
    // The line's busy share since the log began, or negative for a line that is not serial.
    double busyShare(const CBusStatistics& statistics) const;
    void addFilterChoice(QComboBox* box, int value, const QString& text);
    void applyFilters();

    CUserPrompts& m_prompts;
    std::shared_ptr<CBusFrameLog> m_log;
    CBusFrameModel* m_model = nullptr;
    CFrameFilter* m_filter = nullptr;
    QTableView* m_list = nullptr;
    QTableWidget* m_statistics = nullptr;
    QLabel* m_busy = nullptr;
    QLabel* m_kept = nullptr;
    QCheckBox* m_pause = nullptr;
    QComboBox* m_nodeFilter = nullptr;
    QComboBox* m_functionFilter = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_help = nullptr;
    QTimer* m_timer = nullptr;
    bool m_paused = false;
};

#pragma once

#include "drivelink/TrendRecorder.h"

#include <QWidget>

#include <functional>

class CDescriptionFile;
class CPolling;
class CResourceLibrary;
class CUserPrompts;
class CTarget;
class CTrendChart;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

// The trend window: up to eight drive signals recorded by the polling's trend category and drawn
// live (CTrendChart), a list of the signals with their visibility and their value at the
// cursor, the interval (20 ms … 1 s) and the time window (10 s … 10 min), pause and resume of
// the live scrolling (the recording goes on), and the export of the samples as CSV and of the
// chart as PNG. It records while the document is online; a new target (online again) gets the
// same signals afresh. Every text is a string of the resource bundle.
class CTrendWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RedrawMs = 100;

    CTrendWindow(const CResourceLibrary& library, CUserPrompts& prompts, CPolling& polling,
                 std::function<CTarget*()> target, std::function<bool()> online,
                 const CDescriptionFile* description, QWidget* parent = nullptr);
    ~CTrendWindow() override;

    // Adds the signal (84.09, 8409, 13.01.2); false, with the reason in the status line, when
    // it cannot be traced.
    bool addSignal(const QString& text);
    void removeSignal(int index);
    void setSignalVisible(int index, bool visible);
    bool isSignalVisible(int index) const;

    // The interval of the trend category and the time window shown.
    void setIntervalMs(int ms);
    int intervalMs() const { return m_intervalMs; }
    void setWindowSeconds(int seconds);
    int windowSeconds() const { return m_windowSeconds; }

    // Paused, the chart stops following the live end (zoom and pan pause it too); the recorder
    // goes on recording.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }

    // The samples as CSV / the chart as PNG; false with *error when the file cannot be written.
    bool exportCsv(const QString& path, QString* error) const;
    bool savePicture(const QString& path, QString* error);

    // Brings the recording in step with the document (binds a new target, detaches offline)
    // and redraws; the redraw timer calls it.
    void update();

    const CTrendRecorder& recorder() const { return m_recorder; }
    // Null when the chart's plug-in could not be loaded (the window then says so).
    CTrendChart* chartView() const { return m_chart; }
    QTreeWidget* signalList() const { return m_list; }
    QLabel* statusLabel() const { return m_status; }
    QLineEdit* registerEdit() const { return m_registerEdit; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildWidgets();
    void bindRecorder();
    void attach();
    void fillList();
    void showCursorValues();
    void showStatus();
    QString text(int id) const;

    const CResourceLibrary& m_library;
    CUserPrompts& m_prompts;
    CPolling& m_polling;
    std::function<CTarget*()> m_target;
    std::function<bool()> m_online;
    const CDescriptionFile* m_description;
    CTrendRecorder m_recorder;
    std::vector<bool> m_visible;
    const void* m_boundRoot = nullptr; // the polling root the recorder's parameters belong to
    bool m_attached = false;
    int m_intervalMs = 100;
    int m_windowSeconds = 60;
    bool m_paused = false;
    QString m_message;

    CTrendChart* m_chart = nullptr;
    QTreeWidget* m_list = nullptr;
    QLineEdit* m_registerEdit = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_pauseButton = nullptr;
    QComboBox* m_intervalBox = nullptr;
    QComboBox* m_windowBox = nullptr;
    QLabel* m_status = nullptr;
    QTimer* m_timer = nullptr;
};

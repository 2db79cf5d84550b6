#pragma once

#include "zdrbo32/Target.h"

#include <QEvent>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class CDialogBuilder;
class CParameter;
class CParameterAccess;
class CPolling;
class CResourceLibrary;
class QLabel;

// The bar at the bottom of the main frame (template 103): one line of text (1180) with the
// drive's state from the target's status notifications, the AP program's state from the polled
// 84.01 and 84.02, and the Space hints of the stepping modes. The text is rebuilt on
// StatusEvent, which the status sink posts from any thread and the polling's refresh of
// category 0 causes. User-interface thread only, except the sink.
class CStatusPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TemplateId = 103;
    static constexpr int TextId = 1180;
    // QEvent::User + 8: rebuild the status text.
    static constexpr QEvent::Type StatusEvent = QEvent::Type(QEvent::User + 8);

    // What the text shows besides the notifications: the document's online state and the
    // stepping modes' "cycle active" and "step active" flags. Unset sources answer false.
    struct Sources
    {
        std::function<bool()> online;
        std::function<bool()> cycleActive;
        std::function<bool()> stepActive;
    };

    explicit CStatusPanel(const CResourceLibrary& library, QWidget* parent = nullptr);
    ~CStatusPanel() override;

    bool build(QString* errorText = nullptr);
    void setSources(Sources sources) { m_sources = std::move(sources); }
    // Enables or disables the text and resets it to "Status:".
    void enableStatus(bool enable);
    QLabel* textLabel() const;
    // The template's size: the bar is as high as template 103 and at most as wide.
    QSize sizeHint() const override { return m_templateSize; }

    // The sink for the target's SetStatusSink: stores the four flags and posts StatusEvent.
    // Safe on any thread; after the panel is gone it stores and posts nothing.
    StatusSink statusSink();
    // Looks up 84.01 and 84.02 in the target and, when both are there, registers them for
    // polling category 0 with this panel as the window. When either is missing it adds one
    // empty entry to the error storage after the lookups' own messages and answers false.
    bool registerStatusParameters(const CParameterAccess& access, CTarget* target,
                                  CPolling& polling);
    // Drops the references to 84.01 and 84.02 (their target is replaced or deleted).
    void forgetStatusParameters();

    // The status line as it is now (the text StatusEvent sets).
    QString statusText() const;
    // Sets the status line into control 1180.
    void refreshText();

protected:
    bool event(QEvent* event) override;

private:
    struct Notification; // shared with the sink, which may outlive the panel
    QString apStatusText(quint16 value) const;

    const CResourceLibrary& m_library;
    std::unique_ptr<CDialogBuilder> m_builder;
    std::shared_ptr<Notification> m_notification;
    Sources m_sources;
    CParameter* m_apStatus = nullptr; // 84.01, referenced
    CParameter* m_faulted = nullptr;  // 84.02, referenced
    QString m_initialText;
    QSize m_templateSize;
    // Loaded once: drive running … fault, the AP states, the labels and the Space hints.
    QString m_running, m_stopped, m_forward, m_reverse, m_warning, m_fault;
    QString m_apFaulted, m_apRunning, m_apEditing, m_apStopped, m_apProtected, m_apUnprotected;
    QString m_driveStatus, m_apStatusLabel, m_faultedParameter, m_singleCycle, m_singleStep;
};

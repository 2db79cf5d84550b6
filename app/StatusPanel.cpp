/*
 * Composes one status line from flags that the sink stores and from two parameters that polling
 * refreshes. Both paths end in a StatusEvent posted to the panel, whose handler rebuilds the whole
 * text from the current values. The label comes from the builder, so until build succeeds the
 * calls that set text do nothing. The two parameters are plain pointers into the target, so they
 * have to be forgotten before that target goes.
 */
#include "StatusPanel.h"

#include "drivelink/ParameterAccess.h"
#include "drivelink/Polling.h"
#include "model/ApModel.h"
#include "panels/DialogBuilder.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"
#include "zdrbo32/DriveMonitor.h"
#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

#include <atomic>
#include <mutex>

// The last status notification. The sink writes it on a thread of the library; the panel
// reads it on the user-interface thread. `panel` is cleared (under the lock) when the panel
// goes, so a late notification posts to nothing.
struct CStatusPanel::Notification
{
    // Each flag is atomic alone, not as a group: a reader may briefly see a mix of two
    // notifications, which the event posted after the later one corrects.
    std::atomic<bool> received{false};
    std::atomic<bool> running{false};
    std::atomic<bool> forward{false};
    std::atomic<bool> warning{false};
    std::atomic<bool> fault{false};
    // Guards only `panel`; the flags need no lock.
    std::mutex lock;
    CStatusPanel* panel = nullptr;
};

namespace {

bool ask(const std::function<bool()>& source)
{
    // Calling an empty std::function would throw, so it is tested first.
    return source && source();
}

} // namespace

CStatusPanel::CStatusPanel(const CResourceLibrary& library, QWidget* parent)
    : QWidget(parent), m_library(library), m_notification(std::make_shared<Notification>())
{
    setObjectName(QStringLiteral("CStatusPanel"));
    m_notification->panel = this;
    m_running = library.string(ResourceId::DriveRunning);
    m_stopped = library.string(ResourceId::DriveStopped);
    m_forward = library.string(ResourceId::DriveForward);
    m_reverse = library.string(ResourceId::DriveReverse);
    m_warning = library.string(ResourceId::DriveWarning);
    m_fault = library.string(ResourceId::DriveFault);
    m_apFaulted = library.string(ResourceId::ApFaulted);
    m_apRunning = library.string(ResourceId::ApRunning);
    m_apEditing = library.string(ResourceId::ApEditing);
    m_apStopped = library.string(ResourceId::ApStopped);
    m_apProtected = library.string(ResourceId::ApProtected);
    m_apUnprotected = library.string(ResourceId::ApUnprotected);
    m_driveStatus = library.string(ResourceId::DriveStatus);
    m_apStatusLabel = library.string(ResourceId::ApStatus);
    m_faultedParameter = library.string(ResourceId::FaultedParameter);
    m_singleCycle = library.string(ResourceId::SpaceSingleCycle);
    m_singleStep = library.string(ResourceId::SpaceSingleStep);
}

CStatusPanel::~CStatusPanel()
{
    // Waits for a sink that is just posting; later calls find null. Events already posted to the
    // panel are dropped by Qt when the object is destroyed.
    std::lock_guard<std::mutex> lock(m_notification->lock);
    m_notification->panel = nullptr;
}

bool CStatusPanel::build(QString* errorText)
{
    auto builder = std::make_unique<CDialogBuilder>(m_library);
    if (!builder->build(TemplateId, this, errorText))
        return false;
    // Kept only after success, so a failed first build leaves textLabel returning null.
    m_builder = std::move(builder);
    m_templateSize = size();
    setFixedHeight(m_templateSize.height());
    setMinimumWidth(0);
    // Opens the width limits so that the bar can stretch with its parent, while the height stays
    // that of the template.
    setMaximumWidth(QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Has to be read before enableStatus, which writes m_initialText back into the label and would
    // otherwise blank it.
    if (QLabel* label = textLabel())
        m_initialText = label->text();
    enableStatus(false);
    return true;
}

QLabel* CStatusPanel::textLabel() const
{
    return m_builder ? m_builder->control<QLabel>(TextId) : nullptr;
}

void CStatusPanel::enableStatus(bool enable)
{
    if (QLabel* label = textLabel()) {
        label->setEnabled(enable);
        label->setText(m_initialText);
    }
}

StatusSink CStatusPanel::statusSink()
{
    // The sink captures the shared block and not the panel, so the block lives as long as any copy
    // of the sink.
    std::shared_ptr<Notification> notification = m_notification;
    return [notification](const CDriveStatus& status) {
        notification->running = status.running;
        notification->forward = status.forward;
        notification->warning = status.warning;
        notification->fault = status.fault;
        // Set after the four flags, so a reader that sees it true also finds flags that were
        // really reported.
        notification->received = true;
        // Held across the test and the post: the destructor takes the same lock, so the panel
        // cannot go in between.
        std::lock_guard<std::mutex> lock(notification->lock);
        if (notification->panel)
            QCoreApplication::postEvent(notification->panel, new QEvent(StatusEvent));
    };
}

bool CStatusPanel::registerStatusParameters(const CParameterAccess& access, CTarget* target,
                                            CPolling& polling)
{
    // The old references go first, so a failed lookup cannot leave pointers into the previous
    // target.
    forgetStatusParameters();
    CParameter* apStatus = nullptr;
    CParameter* faulted = nullptr;
    access.findDriveParameter(target, QString::number(apmodel::kStatusRegister), &apStatus);
    access.findDriveParameter(target, QString::number(apmodel::kFaultedRegister), &faulted);
    // Stored before the test: if only one parameter is found, the status line still shows its
    // part, although the result is false and nothing is registered for polling.
    m_apStatus = apStatus;
    m_faulted = faulted;
    if (!apStatus || !faulted) {
        CErrorStorage::AddError(QString());
        return false;
    }
    return polling.registerCategory(this, {apStatus, faulted}, 0);
}

void CStatusPanel::forgetStatusParameters()
{
    m_apStatus = nullptr;
    m_faulted = nullptr;
}

// Faulted, running and editing can appear together; stopped appears only when none of the three
// bits is set, and the protection state closes every text. A value with just the running bit gives
// label, running, unprotected; 0 gives label, stopped, unprotected.
QString CStatusPanel::apStatusText(quint16 value) const
{
    QString text = m_apStatusLabel;
    using namespace apmodel;
    if (value & StatusFaulted)
        text += QLatin1Char(' ') + m_apFaulted;
    if (value & StatusRunning)
        text += QLatin1Char(' ') + m_apRunning;
    if (value & StatusEditing)
        text += QLatin1Char(' ') + m_apEditing;
    if (!(value & (StatusFaulted | StatusRunning | StatusEditing)))
        text += QLatin1Char(' ') + m_apStopped;
    text += QLatin1Char(' ') + ((value & StatusProtected) ? m_apProtected : m_apUnprotected);
    return text;
}

QString CStatusPanel::statusText() const
{
    QString text = m_driveStatus;
    // Offline the line is the bare label, whatever flags or parameter values are left from before.
    if (!ask(m_sources.online))
        return text;
    // Before the first notification the drive's state is not known: no flags are shown
    // rather than a "Stopped Reverse" the drive never reported.
    const Notification& n = *m_notification;
    if (n.received) {
        text += QLatin1Char(' ') + (n.running ? m_running : m_stopped);
        text += QLatin1Char(' ') + (n.forward ? m_forward : m_reverse);
        if (n.warning)
            text += QLatin1Char(' ') + m_warning;
        if (n.fault)
            text += QLatin1Char(' ') + m_fault;
    }
    if (m_apStatus)
        text += QStringLiteral("   ") + apStatusText(m_apStatus->GetValue());
    // 0 adds nothing; a value of 1001 adds the label with 1001 directly behind it, so any space
    // between them has to come from the label text.
    if (m_faulted && m_faulted->GetValue() != 0)
        text +=
            QStringLiteral("    ") + m_faultedParameter + QString::number(m_faulted->GetValue());
    if (ask(m_sources.cycleActive))
        text += QStringLiteral("    ") + m_singleCycle;
    if (ask(m_sources.stepActive))
        text += QStringLiteral("    ") + m_singleStep;
    return text;
}

void CStatusPanel::refreshText()
{
    if (QLabel* label = textLabel())
        label->setText(statusText());
}

bool CStatusPanel::event(QEvent* event)
{
    if (event->type() == StatusEvent) {
        refreshText();
        return true;
    }
    if (event->type() == CPolling::RefreshEvent) {
        // 84.01 and 84.02 were polled: the text is rebuilt as for a notification.
        QCoreApplication::postEvent(this, new QEvent(StatusEvent));
        return true;
    }
    return QWidget::event(event);
}

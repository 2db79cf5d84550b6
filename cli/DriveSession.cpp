/*
 * Holds one connection to a drive, from the bus options to the shutdown of the link. takeOptions
 * comes first, as it fills the settings and starts the trace; connect and connectNode then both go
 * through connectWith, which scans the bus and keeps the online target. The fail overloads choose
 * the exit code by whether the drive had stopped answering. The destructor undoes it all.
 */
#include "DriveSession.h"

#include "BusDevice.h"
#include "CliContext.h"

#include "drivelink/DriveCommand.h"
#include "drivelink/ProgramDownload.h"
#include "drivelink/ProgramWriteRules.h"
#include "sim/EmbeddedDrive.h"

#include "texts/Texts.h"
#include "zdrbo32/BusScan.h"
#include "zdrbo32/BusTraceFile.h"
#include "zdrbo32/DriveBuilder.h"
#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/OnlineTarget.h"
#include "zdrbo32/TargetDirector.h"
#include "zdrcom32/CommunicationFacade.h"
#include "zdrcom32/ModbusPort.h"

CDriveSession::CDriveSession(CCliContext& context) : m_context(context) {}

CDriveSession::~CDriveSession()
{
    // The order matters: the target goes while communication is still up, and the trace stays
    // attached through DeInit to take any last frames. The sink is then removed before finish, so
    // that no frame reaches a finished trace.
    m_target.reset();
    CCommunicationFacade::DeInit();
    if (m_trace) {
        CCommunicationFacade::SetFrameSink(nullptr);
        QString error;
        if (!m_trace->finish(&error))
            m_context.warn(error);
    }
}

bool CDriveSession::takeOptions()
{
    if (!m_options.take(m_context))
        return false;
    QString error;
    if (!checkBusDevice(m_options.settings(), &error)) {
        m_context.fail(error);
        return false;
    }
    if (!m_options.traceFile().isEmpty()) {
        auto trace = std::make_shared<CBusTraceFile>(m_options.traceFile());
        if (!trace->open(&error)) {
            m_context.fail(error);
            return false;
        }
        // Kept only once the file is open, since the destructor finishes whatever trace it finds
        // here.
        m_trace = trace;
        CCommunicationFacade::SetFrameSink(trace);
    }
    return true;
}

bool CDriveSession::connect()
{
    return connectWith(m_options.settings(), true);
}

bool CDriveSession::connectNode(int node)
{
    CBusSettings settings = m_options.settings();
    // First and last node are equal, so the scan covers just this one. The settings are a copy,
    // and a later connect() still scans the range the user gave.
    settings.SetFirstNode(quint16(node));
    settings.SetLastNode(quint16(node));
    // The previous target is released before the new connection is made, and stays gone if that
    // fails.
    m_target.reset();
    return connectWith(settings, false);
}

bool CDriveSession::connectWith(const CBusSettings& settings, bool report)
{
    // The device "sim" is the simulated drive inside this process.
    installEmbeddedDrive();
    QString error;
    CScanWatch watch;
    if (m_scanProgress && report)
        watch.atNode = [this](int node, int position, int count) {
            m_context.err()
                << CTexts::text("online.scanningNode").arg(node).arg(position).arg(count)
                << Qt::endl;
        };
    std::unique_ptr<CTarget> target =
        CTargetDirector::ConnectDrive(m_context.workingDirectory(), &settings, &error, &watch);
    if (!target) {
        if (report)
            m_context.fail(error, CCliContext::LinkFailed);
        return false;
    }
    // A scan that found a drive always builds the online target; anything else is a fault.
    if (!dynamic_cast<COnlineTarget*>(target.get())) {
        // Reported even when report is false, unlike a scan that finds no drive.
        m_context.fail(CTexts::text("cli.noOnlineTarget"),
                       CCliContext::LinkFailed);
        return false;
    }
    // The dynamic_cast above has proved the type, so the static_cast is valid; release hands the
    // ownership over.
    m_target.reset(static_cast<COnlineTarget*>(target.release()));
    CProgramWriteRules::handTo(m_target.get());
    return true;
}

int CDriveSession::failureCode() const
{
    const CModbusPort* port = m_target ? m_target->connection().port().get() : nullptr;
    // A run of unanswered requests gives 1. If the drive did answer last, or there is no target or
    // port, the code is 2.
    return port && port->noAnswerRun() > 0 ? CCliContext::LinkFailed : CCliContext::BadInput;
}

int CDriveSession::fail(const QString& text)
{
    return m_context.fail(text, CCliContext::ExitCode(failureCode()));
}

int CDriveSession::fail(drivecommand::Outcome outcome, const QString& text)
{
    return outcome == drivecommand::Outcome::Failed ? m_context.fail(text, CCliContext::LinkFailed)
                                                    : fail(text);
}

QString CDriveSession::takeErrors()
{
    QStringList texts = CErrorStorage::GetErrorArray();
    // Empty entries would leave bare separators: "a", "", "b" becomes "a; b". Clearing the storage
    // afterwards keeps these errors out of the next call's text.
    texts.removeAll(QString());
    CErrorStorage::ClearErrorArray();
    return texts.join(QStringLiteral("; "));
}

void CDriveSession::noteUnfinishedDownload()
{
    const QString notice = m_target ? programdownload::unfinishedNotice(*m_target) : QString();
    if (!notice.isEmpty())
        m_context.warn(notice);
}

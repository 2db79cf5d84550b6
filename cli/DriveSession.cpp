#include "DriveSession.h"

#include "CliContext.h"

#include "sim/EmbeddedDrive.h"

#include "zdrbo32/DriveBuilder.h"
#include "zdrbo32/OnlineTarget.h"
#include "zdrbo32/TargetDirector.h"
#include "zdrcom32/CommunicationFacade.h"

CDriveSession::CDriveSession(CCliContext& context) : m_context(context) {}

CDriveSession::~CDriveSession()
{
    m_target.reset();
    CCommunicationFacade::DeInit();
}

bool CDriveSession::takeOptions()
{
    return m_options.take(m_context);
}

bool CDriveSession::connect()
{
    // The device "sim" is the simulated drive inside this process.
    installEmbeddedDrive();
    QString error;
    std::unique_ptr<CTarget> target =
        CTargetDirector::ConnectDrive(m_context.workingDirectory(), &m_options.settings(), &error);
    if (!target) {
        m_context.fail(error);
        return false;
    }
    // A scan that found a drive always builds the online target; anything else is a fault.
    if (!dynamic_cast<COnlineTarget*>(target.get())) {
        m_context.fail(QStringLiteral("the drive found has no online target"));
        return false;
    }
    m_target.reset(static_cast<COnlineTarget*>(target.release()));
    return true;
}

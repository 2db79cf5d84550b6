// The bus half of CTargetDirector: the scan opens the shared port of the bus library and asks
// the nodes; a target built after a successful scan is the online target of the drive found.
#include "TargetDirector.h"

#include "BusScan.h"
#include "DriveBuilder.h"
#include "LibraryMessages.h"
#include "OnlineMessages.h"
#include "OnlineTarget.h"

#include "zdrcom32/BusSettings.h"
#include "zdrcom32/CommunicationFacade.h"

// The builder and the director live only for this call; the target leaves through the builder's
// GetTarget.
std::unique_ptr<CTarget> CTargetDirector::ConnectDrive(const QString& workingDirectory,
                                                       const CBusSettings* settings,
                                                       QString* error, const CScanWatch* watch)
{
    CDriveBuilder builder(workingDirectory);
    CTargetDirector director(&builder);
    director.SetSettings(settings);
    director.SetScanWatch(watch);
    // The short circuit keeps Construct from running without a scanned drive, so makeTarget takes
    // its online branch on this path.
    if (!director.ScanBus() || !director.Construct()) {
        *error = director.GetErrorMessage();
        return nullptr;
    }
    std::unique_ptr<CTarget> target = builder.GetTarget();
    if (!target)
        *error = director.GetErrorMessage();
    return target;
}

void CTargetDirector::SetSettings(const CBusSettings* settings)
{
    m_settings = settings;
}

bool CTargetDirector::ScanBus()
{
    // The earlier result is dropped before anything can fail, so after a failed scan
    // hasScannedDrive is false. m_scannedInfo and m_scannedNode keep their old values then and
    // mean something only while m_scanned is true.
    m_scanned = false;
    m_error.clear();
    if (!m_settings)
        return fail(COnlineMessages::text(COnlineMessages::NoSettings));
    QString error;
    const std::shared_ptr<CModbusPort> port = CCommunicationFacade::OpenPort(*m_settings, &error);
    if (!port)
        return fail(error);
    CDriveIdentity found;
    if (!CBusScan::scan(*port, *m_settings, &found, &error, m_watch))
        return fail(error);
    m_scannedInfo =
        CDriveInfo(found.kind, found.modelCode, found.modelNumber, found.firmware(), found.name);
    m_scannedInfo.SetIdentifiedByRegisters(found.source == CDriveIdentity::Registers);
    m_scannedNode = found.node;
    // Set last, when the drive's info and node are both in place for makeTarget.
    m_scanned = true;
    return true;
}

std::unique_ptr<CTarget> CTargetDirector::makeTarget(std::shared_ptr<const CDriveDatabase> database,
                                                     const CDriveInfo& info, const QString& setName)
{
    if (!m_scanned)
        return std::unique_ptr<CTarget>(new CTarget(std::move(database), info, setName));
    // The port is fetched afresh, as ScanBus kept no reference to it and it may have been closed
    // since. Without an open port the result is null and m_error holds the reason.
    std::shared_ptr<CModbusPort> port = CCommunicationFacade::GetPort();
    if (!port || !port->isOpen()) {
        m_error = COnlineMessages::text(COnlineMessages::NoScan);
        return nullptr;
    }
    // The online target takes the scanned node in place of setName, which only the offline target
    // gets.
    return std::make_unique<COnlineTarget>(std::move(database), info, std::move(port),
                                           m_scannedNode);
}

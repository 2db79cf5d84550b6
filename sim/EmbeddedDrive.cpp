#include "EmbeddedDrive.h"

#include "ServerLoop.h"
#include "SimOptions.h"
#include "SimulatedDrive.h"
#include "TcpLink.h"
#include "model/ApModel.h"
#include "zdrbo32/DataFolders.h"
#include "zdrcom32/CommunicationFacade.h"

#include <QFileInfo>

#include <memory>
#include <mutex>
#include <thread>

namespace {
// The drive, its link and its thread; stopped and joined when the process ends.
struct CEmbeddedDrive
{
    QString family;
    // Declared first because members are destroyed in reverse order: the thread, loop and link go
    // before the drive that they point to.
    std::unique_ptr<CSimulatedDrive> drive;
    std::unique_ptr<CTcpLink> link;
    std::unique_ptr<CServerLoop> loop;
    std::thread thread;

    ~CEmbeddedDrive() { stop(); }

    void stop()
    {
        if (loop)
            loop->stop();
        if (thread.joinable())
            thread.join();
        loop.reset();
        link.reset();
        drive.reset();
        family.clear();
    }
};

// The sample each family's drive runs from the start, if it lies with the drive database.
QString sampleOf(const QString& family)
{
    return family.compare(QLatin1String("Mirelt"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("fan-control.ap")
               : QStringLiteral("brake-release.ap");
}

int startEmbeddedDrive(const QString& family, QString* error)
{
    static std::mutex lock;
    static CEmbeddedDrive embedded;
    const std::lock_guard<std::mutex> guard(lock);
    if (embedded.link && embedded.family.compare(family, Qt::CaseInsensitive) == 0)
        return embedded.link->port();
    // A drive of the other family gives way: one process serves one variant's drive.
    embedded.stop();
    const QString folder = DataFolders::programFolder();
    std::unique_ptr<CSimulatedDrive> drive = CSimulatedDrive::create(family, folder, error);
    if (!drive)
        return -1;
    // The sample lies with the data files, beside the program (or in the source tree's data).
    const QString data = QFileInfo(CDriveDatabase::locate(family, folder)).absolutePath();
    const QString sample = data + QStringLiteral("/samples/") + sampleOf(family);
    if (QFileInfo::exists(sample)) {
        QString ignored; // a broken sample leaves the empty program
        if (drive->loadProgram(sample, &ignored))
            drive->write(apmodel::kModeRegister, {apmodel::ModeStart}, true);
    }
    CSimOptions options;
    options.port = 0;
    // The editor's own drive: its one client is this process, whose link may rest for long.
    options.idleTimeoutS = 0;
    auto link = std::make_unique<CTcpLink>(CDriveSet{{1, drive.get()}}, options);
    if (!link->listen(error))
        return -1;
    embedded.family = family;
    embedded.drive = std::move(drive);
    embedded.link = std::move(link);
    embedded.loop =
        std::make_unique<CServerLoop>(CDriveSet{{1, embedded.drive.get()}}, embedded.link.get());
    embedded.thread = std::thread([] { embedded.loop->run(); });
    return embedded.link->port();
}
} // namespace

void installEmbeddedDrive(const QString& family)
{
    CCommunicationFacade::SetEmbeddedDriveStarter(
        [family](QString* error) { return startEmbeddedDrive(family, error); });
}

#include "BusDevice.h"

#include "zdrcom32/BusMessages.h"
#include "zdrcom32/BusSettings.h"
#include "zdrcom32/PortParameters.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool checkBusDevice(const CBusSettings& settings, QString* error)
{
    CPortParameters port;
    if (!CPortParameters::fromSettings(settings, &port, error))
        return false;
    if (port.transport != CPortParameters::Rtu)
        return true;
    const QByteArray path = QFile::encodeName(port.serialPath);
    struct stat info = {};
    if (::stat(path.constData(), &info) != 0)
        return true; // a missing adapter is the link's failure, named when it is opened
    int code = S_ISDIR(info.st_mode) ? EISDIR : S_ISCHR(info.st_mode) ? 0 : ENOTTY;
    if (code == 0) {
        // A character device that is no terminal (/dev/null, /dev/zero) is no serial line.
        // Opened without waiting for a carrier and without becoming the controlling terminal.
        const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return true; // permissions and the like: named when the port is opened
        if (!::isatty(fd))
            code = ENOTTY;
        ::close(fd);
    }
    if (code == 0)
        return true;
    *error = CBusMessages::text(CBusMessages::OpenFailed).arg(port.device, qt_error_string(code));
    return false;
}

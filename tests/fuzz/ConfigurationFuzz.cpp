// The configuration file on any bytes: the INI reader and every setting the programs take
// from it, with the defaults kept in memory (nothing is written).
#include "model/Configuration.h"

#include "zdrcom32/BusSettings.h"

#include <QByteArray>
#include <QDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CConfiguration configuration(QDir::temp().filePath(QStringLiteral("quillon-fuzz")),
                                        CConfiguration::Defaults::KeptInMemory);
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    configuration.iniFile().ReadData(bytes);
    configuration.GetStartInOnlineMode();
    configuration.GetWorkingDirectory();
    configuration.GetLanguageFile();
    configuration.GetActiveBusSettings()->ResolvedDevice();
    configuration.GetBusSettings(QStringLiteral("SecondaryBusSettings"));
    return 0;
}

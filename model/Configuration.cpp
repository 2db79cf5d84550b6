/*
 * Answers the program's settings from an ini file and supplies a default where a value cannot be
 * read. Each lookup clears the ini object's last error first and takes an error text found
 * afterwards as the sign of a missing value. The default is then stored in the ini object, and
 * m_writeDefaults is passed along to say whether it also goes to the file. Both bus getters fill
 * the one CBusSettings object held here. ReadFile has to run before the getters, since it also
 * records whether the file was missing, on which the device default depends.
 */
#include "Configuration.h"

#include "texts/Texts.h"

#include "zdrbo32/DataFolders.h"
#include "zdrcom32/BusSettings.h"
#include "zdrcom32/LanguageFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The numbered string of the notice that no configuration file was found.
constexpr int kMissingNotice = 21452;

const char* const kActiveBus = "ActiveBusSettings";

// The eleven bus keys in the order they are read and, on a reset, written.
enum BusKey
{
    BaudRate,
    ByteSize,
    CommPort,
    FlowControl,
    Parity,
    StopBits,
    TimeOut,
    FirstNode,
    LastNode,
    Retries,
    PramixSeries,
    // Sizes the key table and bounds the loops over the keys, so it has to stay last.
    BusKeyCount
};

// Indexed by BusKey: a text out of the enum's order would hand its value to another key's setter.
const char* const kBusKeys[BusKeyCount] = {"BaudRate", "ByteSize", "CommPort",    "FlowControl",
                                           "Parity",   "StopBits", "TimeOut",     "FirstNode",
                                           "LastNode", "Retries",  "PramixSeries"};

int busValue(const CBusSettings& settings, int key)
{
    switch (key) {
    case BaudRate:
        return int(settings.GetBaudRate());
    case ByteSize:
        return settings.GetByteSize();
    case CommPort:
        return settings.GetCommPort();
    case FlowControl:
        return settings.GetFlowControl();
    case Parity:
        return settings.GetParity();
    case StopBits:
        return settings.GetStopBits();
    case TimeOut:
        return int(settings.GetTimeOut());
    case FirstNode:
        return settings.GetFirstNode();
    case LastNode:
        return settings.GetLastNode();
    case Retries:
        return settings.GetRetries();
    case PramixSeries:
        return settings.IsForceLargeDriveIdentifyEnabled();
    }
    return 0;
}

// The defaults are those of a new CBusSettings, the one place that decides them.
int busDefault(int key, const QString& section)
{
    // The secondary section's parity is the one default that does not come from a new
    // CBusSettings.
    if (key == Parity && section == QLatin1String("SecondaryBusSettings"))
        return 1;
    return busValue(CBusSettings(), key);
}

// The value is narrowed to the type in each cast, so one beyond its range wraps: 256 for CommPort
// arrives as 0.
void applyBusKey(CBusSettings& settings, int key, int value)
{
    switch (key) {
    case BaudRate:
        settings.SetBaudRate(static_cast<quint32>(value));
        break;
    case ByteSize:
        settings.SetByteSize(static_cast<quint16>(value));
        break;
    case CommPort:
        settings.SetCommPort(static_cast<quint8>(value));
        break;
    case FlowControl:
        settings.SetFlowControl(static_cast<quint8>(value));
        break;
    case Parity:
        settings.SetParity(static_cast<quint8>(value));
        break;
    case StopBits:
        settings.SetStopBits(static_cast<quint8>(value));
        break;
    case TimeOut:
        settings.SetTimeOut(static_cast<quint32>(value));
        break;
    case FirstNode:
        settings.SetFirstNode(static_cast<quint16>(value));
        break;
    case LastNode:
        settings.SetLastNode(static_cast<quint16>(value));
        break;
    case Retries:
        settings.SetRetries(static_cast<quint16>(value));
        break;
    case PramixSeries:
        settings.EnableForceLargeDriveIdentify(value);
        break;
    }
}

} // namespace

CConfiguration::CConfiguration(const QString& executablePath, Defaults defaults)
    : m_writeDefaults(defaults == Defaults::WrittenBack)
{
    m_ini.SetPath(pathFor(executablePath));
    // Only a program that writes the file makes its folder.
    if (m_writeDefaults)
        QDir().mkpath(QFileInfo(m_ini.GetPath()).absolutePath());
}

// Defined here, where CBusSettings is complete; the header only declares it, and the unique_ptr
// member needs the full type to delete it.
CConfiguration::~CConfiguration() = default;

QString CConfiguration::pathFor(const QString& executablePath)
{
    // A portable folder keeps the file beside the program, where the communication tool looks
    // for it; an installed program (bin/ of a system or ~/.local) leaves bin/ alone.
    const QString folder = QFileInfo(executablePath).absolutePath();
    // A portable folder that cannot be written also falls through to the user's configuration
    // folder.
    if (DataFolders::isPortable(folder) && QFileInfo(folder).isWritable())
        return folder + QLatin1Char('/') + QLatin1String(kFileName);
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return user + QStringLiteral("/quillon/") + QLatin1String(kFileName);
}

QString CConfiguration::defaultMissingNotice()
{
    return CTexts::string(kMissingNotice);
}

bool CConfiguration::ReadFile(QString* message, const QString& notice)
{
    // Noted before reading and kept until the next ReadFile. A getter may write a default and so
    // create the file, after which a fresh check in readDevice would no longer recognise a first
    // start.
    m_fileWasMissing = !QFile::exists(m_ini.GetPath());
    m_ini.ClearLastError();
    if (m_ini.ReadFile()) {
        if (message)
            message->clear();
    } else if (message) {
        // A first start meets no file: the notice says all, the system's "no such file" line
        // would only puzzle. A file that is there but unreadable keeps its reason.
        *message = m_fileWasMissing ? notice.trimmed() : m_ini.GetLastError() + notice;
    }
    // A failed read shows only in the message; the getters then work with defaults.
    return true;
}

// The error text, not the value, tells a missing key, so a stored 0 is kept as a real setting.
// Without the clearing, an error left by an earlier lookup would replace a good value with the
// default.
int CConfiguration::readInt(const QString& section, const QString& key, int defaultValue)
{
    m_ini.ClearLastError();
    const int value = m_ini.GetIntValue(section, key);
    if (m_ini.GetLastError().isEmpty())
        return value;
    m_ini.SetIntValue(section, key, defaultValue, m_writeDefaults);
    return defaultValue;
}

QString CConfiguration::readText(const QString& section, const QString& key,
                                 const QString& defaultValue)
{
    m_ini.ClearLastError();
    const QString value = m_ini.GetValue(section, key);
    if (m_ini.GetLastError().isEmpty())
        return value;
    // The default is stored in both modes, the flag deciding only about the file. WorkingDirectory
    // thus keeps the directory of the first reading, even if the current directory changes later.
    m_ini.SetValue(section, key, defaultValue, m_writeDefaults);
    return defaultValue;
}

int CConfiguration::GetStartInOnlineMode()
{
    return readInt(QStringLiteral("Startup"), QStringLiteral("StartInOnlineMode"), 1);
}

QString CConfiguration::GetWorkingDirectory()
{
    // The default is the current directory at the moment of reading.
    return readText(QStringLiteral("Environment"), QStringLiteral("WorkingDirectory"),
                    QDir::currentPath());
}

int CConfiguration::GetLanguageIndex()
{
    return languageOfFile(GetLanguageFile());
}

QString CConfiguration::GetLanguageFile()
{
    return readText(QStringLiteral("Resource"), QStringLiteral("Language"),
                    QStringLiteral("zdreng.dll"));
}

CBusSettings* CConfiguration::GetBusSettings(const QString& section)
{
    // Cleared once for all eleven lookups, so an error from any of them is still there after the
    // loop. A section with a baud rate but no Retries therefore gets the default baud rate too,
    // rather than a mix of stored and default values.
    m_ini.ClearLastError();
    // This ends the object an earlier call of either bus getter returned, so pointers from that
    // call must no longer be used.
    m_busSettings = std::make_unique<CBusSettings>();
    for (int key = 0; key < BusKeyCount; ++key)
        applyBusKey(*m_busSettings, key, m_ini.GetIntValue(section, QLatin1String(kBusKeys[key])));
    if (!m_ini.GetLastError().isEmpty()) {
        for (int key = 0; key < BusKeyCount; ++key) {
            applyBusKey(*m_busSettings, key, busDefault(key, section));
            m_ini.SetIntValue(section, QLatin1String(kBusKeys[key]), busDefault(key, section),
                              m_writeDefaults);
        }
    }
    return m_busSettings.get();
}

// Needs the object GetBusSettings made. Device is looked up apart from the eleven bus keys, so
// that a section without it keeps its other values.
void CConfiguration::readDevice(const QString& section)
{
    const QString key = QStringLiteral("Device");
    m_ini.ClearLastError();
    QString device = m_ini.GetValue(section, key);
    if (!m_ini.GetLastError().isEmpty()) {
        // A missing Device is an ordinary case, so its error is not left behind in the ini object,
        // which iniFile() also hands out.
        m_ini.ClearLastError();
        device.clear();
        if (m_fileWasMissing) {
            device = QStringLiteral("sim");
            m_ini.SetValue(section, key, device, m_writeDefaults);
        }
    }
    m_busSettings->SetDevice(device);
}

CBusSettings* CConfiguration::GetActiveBusSettings()
{
    // Has to come first: it creates the settings that the next two lines complete. The returned
    // pointer is not needed, as m_busSettings holds the same object.
    GetBusSettings(QLatin1String(kActiveBus));
    readDevice(QLatin1String(kActiveBus));
    m_busSettings->SetUserSettings(1);
    return m_busSettings.get();
}

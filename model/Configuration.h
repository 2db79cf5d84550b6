#pragma once

#include "zdrbo32/IniFile.h"

#include <QString>

#include <memory>

class CBusSettings;

// The settings the program takes from the configuration file "czdr2.ini" that it shares with
// the drive communication tool. The program only reads settings; a missing key is answered
// with its default, which the editor then writes to the file, so a missing file is recreated.
// A missing bus key resets the whole bus section to its defaults.
class CConfiguration
{
public:
    static constexpr const char* kFileName = "czdr2.ini";

    // Whether a default taken for a missing key is written to the file (the editor) or only
    // used (the tools, which never write the file).
    enum class Defaults
    {
        WrittenBack,
        KeptInMemory
    };

    // The file lies beside the executable of a portable folder (DataFolders::isPortable) that
    // is writable; an installed program's is $XDG_CONFIG_HOME/quillon/czdr2.ini, whose folder
    // the editor (Defaults::WrittenBack) makes.
    explicit CConfiguration(const QString& executablePath,
                            Defaults defaults = Defaults::WrittenBack);
    ~CConfiguration();
    CConfiguration(const CConfiguration&) = delete;
    CConfiguration& operator=(const CConfiguration&) = delete;

    QString GetPath() const { return m_ini.GetPath(); }
    CIniFile& iniFile() { return m_ini; }

    // Always true. When the file does not exist, *message gets the notice (string 21452) alone,
    // without its leading empty lines; when it exists but cannot be read, the file's error text
    // followed by the notice; otherwise *message is emptied.
    bool ReadFile(QString* message, const QString& notice = defaultMissingNotice());
    static QString defaultMissingNotice();

    int GetStartInOnlineMode();
    QString GetWorkingDirectory();
    QString GetLanguageFile();
    // The language the configured file selects (languageOfFile): 0 English, 1 German.
    int GetLanguageIndex();

    // The settings of section ActiveBusSettings, with SetUserSettings(1), owned by this object
    // and valid until the next call or this object's end. Beside the eleven bus keys the
    // section's Device key names the port; missing, it is empty (CommPort decides) and is not
    // written back, except for a configuration file that did not exist at ReadFile: then
    // Device=sim is written, so that a new user works with the embedded simulated drive.
    CBusSettings* GetActiveBusSettings();
    // The settings of any bus section (SecondaryBusSettings has parity 1 by default).
    CBusSettings* GetBusSettings(const QString& section);

    // The folder's path where the file is kept for that executable.
    static QString pathFor(const QString& executablePath);

private:
    int readInt(const QString& section, const QString& key, int defaultValue);
    QString readText(const QString& section, const QString& key, const QString& defaultValue);
    void readDevice(const QString& section);

    CIniFile m_ini;
    std::unique_ptr<CBusSettings> m_busSettings;
    bool m_fileWasMissing = false;
    bool m_writeDefaults = true;
};

#pragma once

#include "options/CommandOptions.h"

#include "zdrcom32/BusSettings.h"

#include <QString>

class CCliContext;

// The bus options of the online commands:
//   --device DEV|tcp:HOST:PORT|sim  --node-range A-B  --baud N  --timeout MS  --retries N
// Each option given replaces that setting of section ActiveBusSettings of czdr2.ini (the
// configuration beside the program, read as the editor reads it); the configured language file
// also chooses the language of the libraries' messages.
class CBusOptions
{
public:
    // The highest node a range may name: a serial line's address, or a TCP unit id.
    static constexpr int kMaxNode = 247;
    static constexpr int kMaxUnitId = 255;
    static constexpr int kMaxTimeOutMs = 60000;
    static constexpr int kMaxRetries = 20;
    static constexpr int kMaxBaud = 4000000;

    // The bus options of every command that reaches the drive: the one table that the commands'
    // parsers, their --help and synopsis() are made from.
    static const CCommandOptions& options();
    // The options as the synopses of the commands show them.
    static QString synopsis();

    // Takes the bus options the command's parser found and builds the settings. False, after
    // context.fail() has said which option is wrong and why, when an option has a value it
    // cannot take; the settings are then not to be used.
    bool take(CCliContext& context);

    const CBusSettings& settings() const { return m_settings; }
    // --trace FILE: where every frame goes; empty without the option.
    const QString& traceFile() const { return m_traceFile; }

private:
    bool takeNumber(CCliContext& context, const QString& name, int minimum, int maximum,
                    int* number, bool* given);
    static bool parseNodeRange(const QString& text, int lowest, int highest, int* first,
                               int* last);

    CBusSettings m_settings;
    QString m_traceFile;
};

#pragma once

#include "BusSettings.h"
#include "ModbusPort.h"

#include <QString>

#include <functional>
#include <memory>

// Starts the simulated drive inside this process and answers its Modbus TCP port on
// 127.0.0.1, or -1 with a text in *error. Installed by the simulator library.
using EmbeddedDriveStarter = std::function<int(QString* error)>;

// The bus library's process-wide entry: the one shared port, its settings and the language of
// the library's messages. All functions may be called from any thread.
class CCommunicationFacade
{
public:
    // True while a port is open (from an earlier scan).
    static bool IsPortOpened();
    // Closes the port. Holders of the port object keep a valid object whose transactions then
    // fail with "port not open".
    static void DeInit();
    // The communication tool's language file name; "zdrger.dll" (any case) selects German.
    static void SetResourceHandle(const QString& languageFile);
    // The settings of the open port, or those of the last port opened (defaults before).
    static CBusSettings GetBusSettings();

    // Installs the starter for the device "sim". It is called once for each installation, the
    // first time a "sim" port is opened after it; its TCP port is kept for later openings.
    static void SetEmbeddedDriveStarter(EmbeddedDriveStarter starter);

    // The shared port for the settings, opened and flushed. An open port on the same link is
    // kept (its time-out and retries follow the settings); an open port on another link is
    // closed first. Null with a text in *error on failure.
    static std::shared_ptr<CModbusPort> OpenPort(const CBusSettings& settings, QString* error);
    // The open port, or null.
    static std::shared_ptr<CModbusPort> GetPort();

    // The sink told every frame of the open port and of every port opened later (the bus
    // monitor, a trace file); null ends it. Without one the ports build no frames.
    static void SetFrameSink(std::shared_ptr<CBusFrameSink> sink);

private:
    static int embeddedDrivePort(QString* error);
};

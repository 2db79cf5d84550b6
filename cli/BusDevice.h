#pragma once

#include <QString>

class CBusSettings;

// Whether the bus settings name a device the tool can talk through at all: a well-formed
// tcp:HOST:PORT, "sim", or a path that is a serial line. False with *error for a refused input
// (tcp: without host or port, port 99999, a folder, a file, /dev/null): the tool exits 2, where a
// serial device that is missing or does not answer is a failed link (exit 1).
bool checkBusDevice(const CBusSettings& settings, QString* error);

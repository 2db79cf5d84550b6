#pragma once

#include <QLoggingCategory>

// The programs' diagnostic output on standard error, one category a layer. Debug messages are
// off unless asked for: QT_LOGGING_RULES="quillon.*.debug=true" (or one category, such as
// "quillon.bus.debug=true"), or --verbose of quillon-cli and quillon-sim. Warnings always show.
// No message holds the pass code.
Q_DECLARE_LOGGING_CATEGORY(logBus)      // quillon.bus: connecting, failed requests, the link
Q_DECLARE_LOGGING_CATEGORY(logPolling)  // quillon.polling: the worker, reads that failed
Q_DECLARE_LOGGING_CATEGORY(logTransfer) // quillon.transfer: uploads and downloads
Q_DECLARE_LOGGING_CATEGORY(logFiles)    // quillon.files: program and configuration files
Q_DECLARE_LOGGING_CATEGORY(logSim)      // quillon.sim: the simulated drive's requests

namespace QuillonLogging {

// Turns on every category's debug messages; QT_LOGGING_RULES still decides where it says more.
void setVerbose();

// A Modbus request (its protocol data unit) for the log: "function 3 address 8401 count 4".
// Never a value written: the pass code goes out as one.
QString describeRequest(const QByteArray& pdu);

} // namespace QuillonLogging

#pragma once

#include "OutputFile.h"

#include "zdrcom32/BusFrame.h"

#include <QString>

#include <mutex>

// A trace file (quillon-cli --trace, quillon-sim --trace): every frame told to it as a CSV row
// under the bus monitor's header, written as it comes into a temporary file beside the target,
// which replaces the target at finish(). A target that exists and is not a regular file is
// refused at open(), so a trace never replaces a device node.
class CBusTraceFile : public CBusFrameSink
{
public:
    explicit CBusTraceFile(const QString& path);

    // Opens the temporary file and writes the header; false with *error (naming the file).
    bool open(QString* error);
    // Any thread.
    void frame(const CBusFrame& frame) override;
    // Replaces the target with what was written; false with *error when a write failed.
    bool finish(QString* error);

private:
    std::mutex m_mutex;
    COutputFile m_file;
    bool m_open = false;
};

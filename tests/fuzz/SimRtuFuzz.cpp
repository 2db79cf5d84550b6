// The simulated drive's RTU side on any bytes: the framer cuts them into frames (in two parts,
// so frames split across reads are met), the responder answers node 1, and time passes
// between requests so that a program started by the input runs.
#include "SimDrive.h"

#include "sim/ModbusResponder.h"
#include "sim/RtuFramer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CFuzzDrive fuzz;
    CModbusResponder responder(&fuzz.drive());
    CRtuFramer framer;
    // The first byte says where the stream is cut.
    const size_t cut = 1 + (data[0] % size);
    const QByteArray first(reinterpret_cast<const char*>(data) + 1, qsizetype(cut - 1));
    const QByteArray rest(reinterpret_cast<const char*>(data) + cut, qsizetype(size - cut));
    QByteArray frame;
    for (const QByteArray* part : {&first, &rest}) {
        framer.append(*part);
        for (bool silent : {false, true}) {
            while (framer.next(&frame, silent)) {
                if (frame.size() < 2)
                    __builtin_trap(); // a frame has at least its address and function
                if (static_cast<quint8>(frame[0]) != 1)
                    continue;
                const QByteArray answer = responder.respond(frame.mid(1));
                if (answer.isEmpty() || answer.size() > 253)
                    __builtin_trap(); // every request to the node gets an answer that fits
                fuzz.tick();
            }
        }
    }
    return 0;
}

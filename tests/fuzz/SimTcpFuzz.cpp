// The simulated drive's TCP side on any bytes: the MBAP framer cuts them into requests until
// the stream breaks, the responder answers each and the answer is framed again.
#include "SimDrive.h"

#include "sim/ModbusResponder.h"
#include "sim/TcpFramer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzDrive fuzz;
    CModbusResponder responder(&fuzz.drive());
    CTcpFramer framer;
    framer.append(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    CMbapRequest request;
    while (framer.next(&request) == CTcpFramer::Frame) {
        const QByteArray answer = responder.respond(request.pdu);
        const QByteArray framed = CTcpFramer::frame(request, answer);
        if (framed.size() != answer.size() + 7)
            __builtin_trap(); // the MBAP header is 7 bytes
        fuzz.tick();
    }
    return 0;
}

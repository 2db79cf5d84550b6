#pragma once

#include <QString>

// The texts of the bus library, in English (language 0) and German (language 1). The language
// is process-wide and follows the language file name handed to CCommunicationFacade
// (languageOfFile).
// Placeholders %1, %2 … are filled by the caller with QString::arg.
class CBusMessages
{
public:
    enum Text
    {
        TimeOut,    // %1 node, %2 time-out in ms
        BadCrc,     // %1 node
        BadAnswer,  // %1 node
        LinkBroken, // %1 device
        PortClosed,
        DeviceMissing,    // %1 device
        PermissionDenied, // %1 device
        OpenFailed,       // %1 device, %2 system text
        ConnectFailed,    // %1 device, %2 system text
        BadDevice,        // %1 device text
        BadBaudRate,      // %1 baud rate
        BadByteSize,      // %1 byte size
        BadParity,        // %1 parity
        BadStopBits,      // %1 stop bits
        BadTimeOut,
        NoSimStarter,
        SimStartFailed,   // %1 reason
        UnknownException, // %1 exception code
        BadRequest,       // %1 register count, %2 first address
        BadNode,          // %1 node
        TooLate,          // %1 node, %2 time-out in ms
        NoAnswerOtherLate, // %1 node, %2 time-out in ms, %3 the node that answered late
        RefusedInState,    // %1 why the drive refused the value in its present state
        TextCount
    };

    // The text in the current language.
    static QString text(Text id);
    // The readable text of a Modbus exception code (1 illegal function, 2 illegal data address,
    // 3 illegal data value, 4 server device failure, 6 server busy …) in the current language,
    // naming the code and its standard meaning.
    static QString exceptionText(int code);
    // The standard name alone ("illegal function"); the code as a number when it has none.
    static QString exceptionName(int code);

    // 0 English, 1 German; other values mean English.
    static void setLanguage(int language);
    static int language();
};

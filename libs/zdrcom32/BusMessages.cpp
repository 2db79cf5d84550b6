#include "BusMessages.h"

#include "texts/Texts.h"

namespace {

// The keys of the texts in the language files, indexed by CBusMessages::Text; a Modbus
// exception code n has the key "bus.exceptionN".
const char* const kKeys[] = {
    "bus.timeOut",        "bus.badCrc",           "bus.badAnswer",        "bus.linkBroken",
    "bus.portClosed",     "bus.deviceMissing",    "bus.permissionDenied", "bus.openFailed",
    "bus.connectFailed",  "bus.badDevice",        "bus.badBaudRate",      "bus.badByteSize",
    "bus.badParity",      "bus.badStopBits",      "bus.badTimeOut",       "bus.noSimStarter",
    "bus.simStartFailed", "bus.unknownException", "bus.badRequest",       "bus.badNode",
    "bus.tooLate",
    "bus.noAnswerOtherLate",
    "bus.refusedInState",
};
static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == CBusMessages::TextCount,
              "one key for every message");

} // namespace

QString CBusMessages::text(Text id)
{
    if (id < 0 || id >= TextCount)
        return QString();
    return CTexts::text(kKeys[id]);
}

namespace {
// Codes 1 … 11 are the protocol's, except 9, which it does not define.
bool isDefinedException(int code)
{
    return code >= 1 && code <= 11 && code != 9;
}
} // namespace

QString CBusMessages::exceptionText(int code)
{
    if (!isDefinedException(code))
        return text(UnknownException).arg(code);
    return CTexts::text(QStringLiteral("bus.exception%1").arg(code), CTexts::language());
}

QString CBusMessages::exceptionName(int code)
{
    if (!isDefinedException(code))
        return QString::number(code);
    return CTexts::text(QStringLiteral("bus.exceptionName%1").arg(code), CTexts::language());
}

void CBusMessages::setLanguage(int language)
{
    CTexts::setLanguage(language);
}

int CBusMessages::language()
{
    return CTexts::language();
}

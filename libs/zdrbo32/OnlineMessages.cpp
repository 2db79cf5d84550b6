/*
 * Supplies the online texts by looking up a message's key in CTexts, and formats register numbers
 * for use as their arguments.
 */
#include "OnlineMessages.h"

#include "texts/Texts.h"

namespace {

// The keys of the texts in the language files, indexed by COnlineMessages::Text.
const char* const kKeys[] = {
    "online.noDriveAnswered",
    "online.unusableAnswers",
    "online.badNodeRange",
    "online.shortIdentity",
    "online.unknownFamily",
    "online.noDatabase",
    "online.noScan",
    "online.parameterError",
    "online.notTaken",
    "online.noStatusWord",
    "online.noSettings",
    "online.driveTitle",
    "online.noDriveFound",
    "online.refusedIdentification",
    "online.refusedIdentificationAlike",
    "online.refusedServerId",
    "online.identifiedByRegisters",
    "online.identifiedByServerId",
};
// A missing or surplus key stops the build; the order has to be kept in step with the enum by
// hand.
static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == COnlineMessages::TextCount,
              "one key for every message");

} // namespace

QString COnlineMessages::text(Text id)
{
    if (id < 0 || id >= TextCount)
        return QString();
    return CTexts::text(kKeys[id]);
}

QString COnlineMessages::registerText(int registerNumber)
{
    // 9001 splits into 90 and 1, and the padding makes that 90.01, distinct from 90.10.
    return QStringLiteral("%1.%2")
        .arg(registerNumber / 100)
        .arg(registerNumber % 100, 2, 10, QLatin1Char('0'));
}

/*
 * Turns a message number into the text shown to the user. The number indexes a table of keys, and
 * CTexts looks the key up in the current language. No language state is kept here: setting it and
 * asking for it both go to CTexts, so the choice also governs other classes that take their texts
 * from there.
 */
#include "LibraryMessages.h"

#include "texts/Texts.h"

namespace {

// The keys of the texts in the language files, indexed by CLibraryMessages::Text.
const char* const kKeys[] = {
    "library.fileOpenFailed",
    "library.fileReadFailed",
    "library.fileNotRegular",
    "library.fileTooLarge",
    "library.fileWriteFailed",
    "library.fileLine",
    "library.fileEmpty",
    "library.fileTruncated",
    "library.notProgramFile",
    "library.notConnected",
    "library.unknownDriveKind",
    "library.unknownModel",
    "library.databaseMissing",
    "library.noSetName",
    "library.noRoot",
    "library.parameterOutsideRange",
    "library.registerSkipped",
    "library.parameterNotInGroup",
    "library.readFailed",
    "library.writeFailed",
    "library.lineUnknownRecord",
    "library.lineFieldCount",
    "library.lineBadNumber",
    "library.lineOutOfRange",
    "library.lineDuplicateRegister",
    "library.lineDuplicateGroup",
    "library.lineBeforeGroup",
    "library.lineNoSetName",
    "library.lineSecondSetName",
    "library.lineValueWithoutX",
    "library.lineBadEscape",
    "library.lineNotUtf8",
    "library.lineAfterEnd",
    "library.lineCountMismatch",
    "library.lineVersion",
    "library.lineMinAboveMax",
    "library.lineDuplicateValue",
    "library.saveRegisterMismatch",
    "library.saveDuplicateRegister",
    "library.saveBadIndex",
};
// Checks the number of keys only: two keys in swapped order still compile and give the wrong text,
// so a new key goes at the same place as its enum value.
static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == CLibraryMessages::TextCount,
              "one key for every message");

} // namespace

QString CLibraryMessages::text(Text id)
{
    // TextCount is the size of the table, not a message, so it gets the empty text too.
    if (id < 0 || id >= TextCount)
        return QString();
    return CTexts::text(kKeys[id]);
}

void CLibraryMessages::setGerman(bool german)
{
    CTexts::setLanguage(german ? 1 : 0);
}

bool CLibraryMessages::isGerman()
{
    return CTexts::isGerman();
}

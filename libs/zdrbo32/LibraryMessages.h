#pragma once

#include <QString>

// The user-visible texts of the parameter library, in English and German. The language is
// chosen once at start-up (CDriveBuilder::SetLanguageResourceFile) and read from any thread.
class CLibraryMessages
{
public:
    enum Text
    {
        FileOpenFailed,  // %1 path, %2 reason
        FileReadFailed,  // %1 path, %2 reason
        FileNotRegular,  // %1 path
        FileTooLarge,    // %1 path, %2 limit in MB
        FileWriteFailed, // %1 path, %2 reason
        FileLine,        // %1 path, %2 line, %3 what is wrong
        FileEmpty,       // %1 path
        FileTruncated,   // %1 path
        NotProgramFile,  // %1 path
        NotConnected,
        UnknownDriveKind, // %1 kind
        UnknownModel,     // %1 model number or code
        DatabaseMissing,  // %1 file name
        NoSetName,
        NoRoot,
        ParameterOutsideRange, // %1 parameter text (84.05), %2 value, %3 min, %4 max
        RegisterSkipped,       // %1 path, %2 line, %3 register text
        ParameterNotInGroup,   // %1 name
        ReadFailed,            // %1 parameter text
        WriteFailed,           // %1 parameter text
        // What is wrong on a line of a program file (the third argument of FileLine).
        LineUnknownRecord,     // %1 record
        LineFieldCount,        // %1 record, %2 fields wanted, %3 found
        LineBadNumber,         // %1 field, %2 text
        LineOutOfRange,        // %1 field, %2 value, %3 low, %4 high
        LineDuplicateRegister, // %1 register, %2 line of the first
        LineDuplicateGroup,    // %1 group
        LineBeforeGroup,       // %1 record
        LineNoSetName,
        LineSecondSetName,
        LineValueWithoutX,
        LineBadEscape,
        LineNotUtf8,
        LineAfterEnd,
        LineCountMismatch,     // %1 counted by end, %2 records found
        LineVersion,           // %1 version
        LineMinAboveMax,       // %1 min, %2 max
        LineDuplicateValue,    // %1 value
        SaveRegisterMismatch,  // %1 register, %2 group index, %3 index
        SaveDuplicateRegister, // %1 register
        SaveBadIndex,          // %1 index text
        TextCount
    };

    static QString text(Text id);
    static void setGerman(bool german);
    static bool isGerman();
};

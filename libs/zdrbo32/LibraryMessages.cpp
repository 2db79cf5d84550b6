/*
 * Turns a message id into its template in the current language, by searching one table that holds
 * the English and the German wording side by side. The language is a single flag for the whole
 * process: setGerman() stores it, text() and isGerman() read it. A template comes back with its
 * %1, %2 markers still in place, so the caller fills them in afterwards and must pass the
 * arguments in the order the enum in the header notes. Since each lookup reads the flag afresh, a
 * change of language affects later calls, while strings already handed out keep the language they
 * were built in.
 */
#include "LibraryMessages.h"

#include <atomic>

namespace {

// One message in both languages. The id stands in the row itself because text() finds a row by
// comparing ids, so rows may be added or moved without regard to the order of the enum.
struct Entry
{
    // The search key; it should occur in one row only, since the search ends at the first match
    // and a second row with the same id would never be reached.
    CLibraryMessages::Text id;
    // Both wordings are string literals, so the pointers stay valid for the whole run and nothing
    // has to free them. They must be UTF-8, because text() decodes them as such; the German
    // umlauts and the "…" depend on it.
    const char* english;
    // Has to use the same % markers as the English wording, as callers fill in the arguments
    // without knowing which language they got. The markers may stand in another order within the
    // sentence, since they are matched by number.
    const char* german;
};

// The one table of the library's texts; %n are filled in by the caller.
const Entry kTexts[] = {
    {CLibraryMessages::FileOpenFailed, "%1: the file cannot be opened: %2",
     "%1: Die Datei kann nicht geöffnet werden: %2"},
    {CLibraryMessages::FileReadFailed, "%1: the file cannot be read: %2",
     "%1: Die Datei kann nicht gelesen werden: %2"},
    {CLibraryMessages::FileNotRegular, "%1: not a regular file (a device, pipe or folder)",
     "%1: Keine gewöhnliche Datei (ein Gerät, eine Pipe oder ein Ordner)"},
    {CLibraryMessages::FileTooLarge, "%1: the file is larger than %2 MB",
     "%1: Die Datei ist größer als %2 MB"},
    {CLibraryMessages::FileWriteFailed, "%1: the file cannot be written: %2",
     "%1: Die Datei kann nicht geschrieben werden: %2"},
    {CLibraryMessages::FileLine, "%1, line %2: %3", "%1, Zeile %2: %3"},
    {CLibraryMessages::FileEmpty, "%1: the file is empty", "%1: Die Datei ist leer"},
    {CLibraryMessages::FileTruncated, "%1, line %2: the file is truncated (no \"end\" record)",
     "%1, Zeile %2: Die Datei ist unvollständig (kein \"end\"-Datensatz)"},
    {CLibraryMessages::NotProgramFile, "%1, line 1: not an AP program file",
     "%1, Zeile 1: Keine AP-Programmdatei"},
    {CLibraryMessages::NotConnected, "The drive is not connected.",
     "Der Antrieb ist nicht verbunden."},
    {CLibraryMessages::UnknownDriveKind,
     "Drive kind %1 is not supported; only DC drives (kind 2) are.",
     "Antriebsart %1 wird nicht unterstützt, nur DC-Antriebe (Art 2)."},
    {CLibraryMessages::UnknownModel, "No drive family has the model number %1.",
     "Keine Antriebsfamilie hat die Modellnummer %1."},
    {CLibraryMessages::DatabaseMissing, "The drive database %1 was not found.",
     "Die Antriebsdatenbank %1 wurde nicht gefunden."},
    {CLibraryMessages::NoSetName, "The parameter set has no name.",
     "Der Parametersatz hat keinen Namen."},
    {CLibraryMessages::NoRoot, "There is no parameter set to save.",
     "Es gibt keinen Parametersatz zum Speichern."},
    {CLibraryMessages::ParameterOutsideRange, "%1: the value %2 is outside %3 … %4.",
     "%1: Der Wert %2 liegt außerhalb von %3 … %4."},
    {CLibraryMessages::NotInValueList, "%1: \"%2\" is not one of the parameter's values.",
     "%1: \"%2\" ist keiner der Werte des Parameters."},
    {CLibraryMessages::NotANumber, "%1: \"%2\" is not a number.", "%1: \"%2\" ist keine Zahl."},
    {CLibraryMessages::RegisterSkipped,
     "%1, line %2: the drive has no parameter %3; its value was skipped.",
     "%1, Zeile %2: Der Antrieb hat keinen Parameter %3; sein Wert wurde übergangen."},
    {CLibraryMessages::ParameterNotInGroup,
     "The parameter \"%1\" is not in a group and cannot be saved.",
     "Der Parameter \"%1\" gehört zu keiner Gruppe und kann nicht gespeichert werden."},
    {CLibraryMessages::ReadFailed, "%1 could not be read from the drive.",
     "%1 konnte nicht vom Antrieb gelesen werden."},
    {CLibraryMessages::WriteFailed, "%1 could not be written to the drive.",
     "%1 konnte nicht zum Antrieb geschrieben werden."},
    {CLibraryMessages::LineUnknownRecord, "unknown record \"%1\"", "unbekannter Datensatz \"%1\""},
    {CLibraryMessages::LineFieldCount, "\"%1\" needs %2 fields, found %3",
     "\"%1\" braucht %2 Felder, gefunden %3"},
    {CLibraryMessages::LineBadNumber, "the %1 \"%2\" is not a number", "%1 \"%2\" ist keine Zahl"},
    {CLibraryMessages::LineOutOfRange, "the %1 %2 is outside %3 … %4",
     "%1 %2 liegt außerhalb von %3 … %4"},
    {CLibraryMessages::LineDuplicateRegister, "parameter %1 appears twice (first on line %2)",
     "Parameter %1 kommt zweimal vor (zuerst in Zeile %2)"},
    {CLibraryMessages::LineDuplicateGroup, "group %1 appears twice", "Gruppe %1 kommt zweimal vor"},
    {CLibraryMessages::LineBeforeGroup, "\"%1\" before the first group",
     "\"%1\" vor der ersten Gruppe"},
    {CLibraryMessages::LineNoSetName, "no \"set\" record before the first group",
     "kein \"set\"-Datensatz vor der ersten Gruppe"},
    {CLibraryMessages::LineSecondSetName, "a second \"set\" record",
     "ein zweiter \"set\"-Datensatz"},
    {CLibraryMessages::LineValueWithoutX, "\"v\" does not follow an \"x\" record",
     "\"v\" folgt keinem \"x\"-Datensatz"},
    {CLibraryMessages::LineBadEscape, "a backslash that starts no escape",
     "ein Backslash ohne gültige Ersatzdarstellung"},
    {CLibraryMessages::LineNotUtf8, "not UTF-8 text", "kein UTF-8-Text"},
    {CLibraryMessages::LineAfterEnd, "a record after \"end\"", "ein Datensatz nach \"end\""},
    {CLibraryMessages::LineCountMismatch, "\"end\" counts %1 parameters, the file holds %2",
     "\"end\" zählt %1 Parameter, die Datei enthält %2"},
    {CLibraryMessages::LineVersion, "unsupported file version \"%1\"",
     "nicht unterstützte Dateiversion \"%1\""},
    {CLibraryMessages::LineMinAboveMax, "min %1 is above max %2",
     "Minimum %1 liegt über Maximum %2"},
    {CLibraryMessages::LineDuplicateValue, "value %1 appears twice in the list",
     "Wert %1 kommt zweimal in der Liste vor"},
    {CLibraryMessages::SaveRegisterMismatch,
     "Parameter %1 does not match its place %2.%3 and cannot be saved.",
     "Parameter %1 passt nicht zu seiner Stelle %2.%3 und kann nicht gespeichert werden."},
    {CLibraryMessages::SaveDuplicateRegister, "Parameter %1 appears twice and cannot be saved.",
     "Parameter %1 kommt zweimal vor und kann nicht gespeichert werden."},
    {CLibraryMessages::SaveBadIndex, "The index \"%1\" is not a number and cannot be saved.",
     "Der Index \"%1\" ist keine Zahl und kann nicht gespeichert werden."},
};
// Stops the build when an id is added to the enum without a row here, or a row without an id. It
// compares counts only: a row entered twice in place of another would pass, and text() would then
// return an empty string for the id left out.
static_assert(sizeof(kTexts) / sizeof(kTexts[0]) == CLibraryMessages::TextCount,
              "every text has one table entry");

// Atomic because the language may be read on one thread while another sets it; a plain bool would
// make that a data race. It starts as false, so texts are English until setGerman(true) is called.
std::atomic<bool> g_german{false};

} // namespace

QString CLibraryMessages::text(Text id)
{
    // A linear search is enough for a table this small, and it cannot read outside the table
    // whatever value id has.
    for (const Entry& e : kTexts)
        if (e.id == id)
            return QString::fromUtf8(g_german ? e.german : e.english);
    // Reached for an id that has no row, such as TextCount; the caller gets a null QString instead
    // of a failure.
    return QString();
}

// Affects the online texts too, since COnlineMessages::text() asks isGerman() instead of keeping a
// flag of its own.
void CLibraryMessages::setGerman(bool german)
{
    g_german = german;
}

bool CLibraryMessages::isGerman()
{
    return g_german;
}

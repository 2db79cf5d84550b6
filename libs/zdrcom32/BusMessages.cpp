/*
 * Looks up the library's messages in two constant tables, one for its own texts and one for Modbus
 * exceptions, and returns the string of the current language. Both lookups end in the same helper,
 * which reads the process-wide language anew for each text, so a change of language affects later
 * lookups but no string already handed out. An exception code without an entry falls back to a
 * message of the first table. The position in a table is the key, so the order of the rows
 * matters.
 */
#include "BusMessages.h"

#include <atomic>

namespace {

// Atomic, so that one thread may change the language while others fetch texts without a lock. It
// holds only 0 or 1, since setLanguage stores nothing else.
std::atomic<int> g_language{0};

// The literals are UTF-8, which pick decodes. Both pointers are null for an exception code that
// has no text.
struct CTextPair
{
    const char* english;
    const char* german;
};

// Indexed by CBusMessages::Text.
const CTextPair kTexts[] = {
    {"no answer from node %1 within %2 ms", "keine Antwort von Knoten %1 innerhalb von %2 ms"},
    {"the answer of node %1 was corrupted (CRC error)",
     "die Antwort von Knoten %1 war gestört (CRC-Fehler)"},
    {"the answer of node %1 was corrupted (it did not fit the request)",
     "die Antwort von Knoten %1 war gestört (sie passte nicht zur Anfrage)"},
    {"the connection to %1 was lost", "die Verbindung zu %1 ist unterbrochen"},
    {"the bus port is not open", "der Busanschluss ist nicht geöffnet"},
    {"the device %1 does not exist", "das Gerät %1 ist nicht vorhanden"},
    {"%1 cannot be opened: the user must be allowed to use it; on Debian add the user to the "
     "dialout group",
     "%1 kann nicht geöffnet werden: der Benutzer muss es verwenden dürfen; unter Debian den "
     "Benutzer in die Gruppe dialout aufnehmen"},
    {"%1 cannot be opened: %2", "%1 kann nicht geöffnet werden: %2"},
    {"no connection to %1: %2", "keine Verbindung zu %1: %2"},
    {"\"%1\" is no bus device: give a device path, tcp:HOST:PORT or sim",
     "\"%1\" ist kein Busgerät: einen Gerätepfad, tcp:HOST:PORT oder sim angeben"},
    {"the baud rate %1 is not supported", "die Baudrate %1 wird nicht unterstützt"},
    {"the byte size %1 is not supported (5 to 8 bits)",
     "die Zeichenlänge %1 wird nicht unterstützt (5 bis 8 Bit)"},
    {"the parity %1 is not supported (0 none, 1 odd, 2 even)",
     "die Parität %1 wird nicht unterstützt (0 keine, 1 ungerade, 2 gerade)"},
    {"the stop bits %1 are not supported (1 or 2)",
     "die Stoppbits %1 werden nicht unterstützt (1 oder 2)"},
    {"the time-out must be at least 1 ms", "die Wartezeit muss mindestens 1 ms betragen"},
    {"the simulated drive (sim) is not available in this program",
     "der simulierte Antrieb (sim) ist in diesem Programm nicht verfügbar"},
    {"the simulated drive could not be started: %1",
     "der simulierte Antrieb konnte nicht gestartet werden: %1"},
    {"the drive answered with the unknown exception code %1",
     "der Antrieb antwortete mit dem unbekannten Ausnahmecode %1"},
    {"%1 registers from address %2 cannot be asked for in one request",
     "%1 Register ab Adresse %2 können nicht in einer Anfrage verlangt werden"},
    {"%1 is no node address", "%1 ist keine Knotenadresse"},
    {"the drive at node %1 answers too late: only answers to earlier requests came within "
     "%2 ms; give a longer time-out",
     "der Antrieb an Knoten %1 antwortet zu spät: innerhalb von %2 ms kamen nur Antworten auf "
     "frühere Anfragen; eine längere Wartezeit angeben"},
};
// Stops the build when a message is added to the enum or the table alone. It compares counts only:
// two rows in swapped order still compile, so a new row must go to the place its enum value has.
static_assert(sizeof(kTexts) / sizeof(kTexts[0]) == CBusMessages::TextCount,
              "one text pair for every message");

// Indexed by the Modbus exception code 1 … 11; code 9 is not defined by the protocol.
const CTextPair kExceptions[] = {
    {nullptr, nullptr},
    {"the drive does not support the request (illegal function)",
     "der Antrieb kennt die Anfrage nicht (unzulässige Funktion)"},
    {"the drive has no such register (illegal data address)",
     "der Antrieb hat dieses Register nicht (unzulässige Datenadresse)"},
    {"the drive refused the value", "der Antrieb hat den Wert abgelehnt"},
    {"the drive failed to carry out the request (server failure)",
     "der Antrieb konnte die Anfrage nicht ausführen (Gerätefehler)"},
    {"the drive accepted the request and is still working on it (acknowledge)",
     "der Antrieb hat die Anfrage angenommen und bearbeitet sie noch (Bestätigung)"},
    {"the drive is busy", "der Antrieb ist beschäftigt"},
    {"the drive cannot carry out the request (negative acknowledge)",
     "der Antrieb kann die Anfrage nicht ausführen (negative Bestätigung)"},
    {"the drive reported a memory parity error", "der Antrieb meldet einen Speicherparitätsfehler"},
    {nullptr, nullptr},
    {"the gateway has no path to the drive", "das Gateway hat keinen Weg zum Antrieb"},
    {"the drive behind the gateway did not answer",
     "der Antrieb hinter dem Gateway hat nicht geantwortet"},
};

// Expects a pair with texts; exceptionText sorts out the null rows before it calls.
QString pick(const CTextPair& pair)
{
    return QString::fromUtf8(g_language.load() == 1 ? pair.german : pair.english);
}

} // namespace

QString CBusMessages::text(Text id)
{
    // TextCount is a value of the enum but has no row, so it yields an empty string like any
    // number out of range.
    if (id < 0 || id >= TextCount)
        return QString();
    return pick(kTexts[id]);
}

QString CBusMessages::exceptionText(int code)
{
    const int count = int(sizeof(kExceptions) / sizeof(kExceptions[0]));
    // The table has 12 rows: 0 and 12 fail the range test, 9 passes it but has a null row, and all
    // three give the text for an unknown code with the number filled in. The range must be tested
    // first, since the null test already reads the row.
    if (code <= 0 || code >= count || kExceptions[code].english == nullptr)
        return text(UnknownException).arg(code);
    return pick(kExceptions[code]);
}

void CBusMessages::setLanguage(int language)
{
    // A value such as 2 is stored as 0, so language() tells the language in effect and not the
    // number given.
    g_language.store(language == 1 ? 1 : 0);
}

int CBusMessages::language()
{
    return g_language.load();
}

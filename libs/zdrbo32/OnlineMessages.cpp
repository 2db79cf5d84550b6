#include "OnlineMessages.h"

#include "LibraryMessages.h"

namespace {

struct CTextPair
{
    const char* english;
    const char* german;
};

const CTextPair kTexts[] = {
    {"No drive answered on %1 (nodes %2 … %3)",
     "Kein Antrieb hat auf %1 geantwortet (Knoten %2 … %3)"},
    {"The drive at node %1 on %2 answered, but no answer could be used: %3",
     "Der Antrieb an Knoten %1 auf %2 hat geantwortet, aber keine Antwort war brauchbar: %3"},
    {"The nodes %1 … %2 are no range to scan (1 … 247, first not above last)",
     "Die Knoten %1 … %2 sind kein Suchbereich (1 … 247, der erste nicht über dem letzten)"},
    {"The drive at node %1 sent an identification of only %2 bytes",
     "Der Antrieb an Knoten %1 sandte eine Kennung von nur %2 Byte"},
    {"The drive at node %1 (model code %2, \"%3\") is of no known drive family",
     "Der Antrieb an Knoten %1 (Modellcode %2, \"%3\") gehört zu keiner bekannten Antriebsfamilie"},
    {"The drive database of the %1 family cannot be found",
     "Die Antriebsdatenbank der Familie %1 ist nicht zu finden"},
    {"No drive has been found yet: scan the bus first",
     "Noch kein Antrieb gefunden: zuerst den Bus absuchen"},
    {"%1: %2", "%1: %2"},
    {"%1: read back %3 after writing %2: changed by another client?",
     "%1: nach dem Schreiben von %2 als %3 zurückgelesen: von einem anderen Client geändert?"},
    {"The drive database has no status word", "Die Antriebsdatenbank hat kein Zustandswort"},
    {"No bus settings were given for the scan",
     "Für die Suche wurden keine Buseinstellungen angegeben"},
    {"%1 (node %2)", "%1 (Knoten %2)"},
};
static_assert(sizeof(kTexts) / sizeof(kTexts[0]) == COnlineMessages::TextCount,
              "one text pair for every message");

} // namespace

QString COnlineMessages::text(Text id)
{
    if (id < 0 || id >= TextCount)
        return QString();
    const CTextPair& pair = kTexts[id];
    return QString::fromUtf8(CLibraryMessages::isGerman() ? pair.german : pair.english);
}

QString COnlineMessages::registerText(int registerNumber)
{
    return QStringLiteral("%1.%2")
        .arg(registerNumber / 100)
        .arg(registerNumber % 100, 2, 10, QLatin1Char('0'));
}

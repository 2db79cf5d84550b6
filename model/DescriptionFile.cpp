/*
 * Loads a tab-separated catalogue into hash tables, one set per language, and answers lookups from
 * them. The read loop picks a reader by the first field of each line; the readers for text lines
 * share readTexts, which collects the numeric keys and then hands out one text per language
 * column. The texts of all languages are kept, so the selected index matters to the lookups and
 * not to the parsing. Some lookups fall back to language 0, per entry or per whole table, while
 * others stay with the selected language.
 */
#include "DescriptionFile.h"

#include "texts/Texts.h"

#include "StringTokenizer.h"
#include "TextLineFile.h"

#include "zdrbo32/NumberText.h"

#include <algorithm>

namespace {

// Keeps the low 16 bits of the number read. Fields of the file and register texts passed to
// lookups both go through here, so they meet on the same key.
quint16 keyOf(const QString& field)
{
    return static_cast<quint16>(wtoiNumber(field));
}

// Widening before the multiplication matters: registers from 32768 up would overflow a signed int.
// Register 8409 with number 3 gives 551092227; shifting right by 16 returns the register, and the
// low 16 bits return the number.
quint32 pairKey(quint16 reg, quint16 number)
{
    return static_cast<quint32>(reg) * 65536u + number;
}

// The match is exact, including case. The result -1 doubles as "no category yet" in readUpdate.
int categoryOf(const QString& field)
{
    static const struct
    {
        const char* keyword;
        int category;
    } kCategories[] = {
        {"STATUS", 0}, {"VALUES", 1}, {"CONSTANTS", 2}, {"DATASTORAGE", 3}, {"TIMELEVEL", 5}};
    for (const auto& c : kCategories) {
        if (field == QLatin1String(c.keyword))
            return c.category;
    }
    return -1;
}

// A QHash has no defined order, so the keys are sorted to give callers a stable ascending list.
QList<quint16> sortedKeys(const QHash<quint16, QString>& table)
{
    QList<quint16> keys = table.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

void CDescriptionFile::SetLanguageIndex(int language)
{
    m_language = language == 1 ? 1 : 0;
}

// The selected language is left out on purpose of the reset: SetLanguageIndex may be called before
// loading and still holds afterwards.
void CDescriptionFile::clear()
{
    m_loaded = false;
    m_unicode = false;
    m_knownLines = 0;
    m_intervals.clear();
    m_displayed.clear();
    m_languages.clear();
    m_typeFlags.clear();
}

// The old tables are dropped before the file is opened, so a failed open leaves an empty catalogue
// with IsLoaded false. True means the file could be opened and read; whether it held any catalogue
// lines is told by knownLineCount.
bool CDescriptionFile::Load(const QString& path, QString* error)
{
    clear();
    CTextLineFile file;
    if (!file.Open(path)) {
        if (error)
            *error = CTexts::text("description.openFailed").arg(path);
        return false;
    }
    read(file);
    return true;
}

void CDescriptionFile::LoadData(const QByteArray& bytes)
{
    clear();
    CTextLineFile file;
    file.OpenData(bytes);
    read(file);
}

void CDescriptionFile::read(CTextLineFile& file)
{
    m_unicode = file.IsUnicode();
    QString text;
    while (file.ReadString(text)) {
        CStringTokenizer line(text, QStringLiteral("\t"));
        const QString keyword = line.NextToken();
        bool known = true;
        if (keyword == QLatin1String("UPDATE"))
            readUpdate(line);
        else if (keyword == QLatin1String("PAR"))
            readPar(line);
        else if (keyword == QLatin1String("TYPE"))
            readType(line);
        else if (keyword == QLatin1String("PAN"))
            readTextLine(line, &CDescriptionLanguage::parameterNames);
        else if (keyword == QLatin1String("DS"))
            readTextLine(line, &CDescriptionLanguage::dataStoragePointers);
        else if (keyword == QLatin1String("OUTPUT"))
            readTextLine(line, &CDescriptionLanguage::outputDestinations);
        else if (keyword == QLatin1String("OUTSIGNAL"))
            readPairLine(line, &CDescriptionLanguage::outputSignalPointers);
        else if (keyword == QLatin1String("INPUT"))
            readPairLine(line, &CDescriptionLanguage::inputSignals);
        else if (keyword == QLatin1String("VAN"))
            readValueNameLine(line);
        else
            known = false;
        // The keyword alone decides the count, so a line whose reader stores nothing, such as a
        // TYPE line with too few flags, is counted too.
        m_knownLines += known ? 1 : 0;
    }
    file.Close();
    m_loaded = true;
}

// Fields before the first recognised category are skipped, and the numbers after it are stored
// under that category. STATUS followed by 500 stores 500 under 0; if several numbers follow, the
// last one stays.
void CDescriptionFile::readUpdate(CStringTokenizer& line)
{
    int category = -1;
    while (line.HasMoreTokens()) {
        const QString field = line.NextToken();
        if (field.isEmpty())
            continue;
        if (category < 0)
            category = categoryOf(field);
        else
            m_intervals[category] = wtoiNumber(field);
    }
}

// Takes the first non-empty field and ignores the rest. File order and repeated registers are
// kept.
void CDescriptionFile::readPar(CStringTokenizer& line)
{
    while (line.HasMoreTokens()) {
        const QString field = line.NextToken();
        if (!field.isEmpty()) {
            m_displayed.append(keyOf(field));
            return;
        }
    }
}

void CDescriptionFile::readType(CStringTokenizer& line)
{
    QString code;
    while (code.isEmpty() && line.HasMoreTokens())
        code = line.NextToken();
    if (code.isEmpty())
        return;
    quint8 flags = 0;
    for (int bit = 0; bit < 4; ++bit) {
        // Returning before the table is touched makes IsWordInput treat the type as unlisted, so
        // its inputs take whole values.
        if (!line.HasMoreTokens())
            return; // fewer than four flag fields: the type stays out of the table
        const QString flag = line.NextToken();
        // An empty field counts as set. The fields 1, 0, 1 and empty set bits 0, 2 and 3, giving
        // 13.
        if (flag.isEmpty() || flag == QLatin1String("1"))
            flags |= static_cast<quint8>(1u << bit);
    }
    m_typeFlags[keyOf(code)] = flags;
}

// Works in two phases over one line: empty fields are skipped until keyCount keys are read, and
// from then on fields are language columns. The callbacks read the keys through the caller's
// array, which is complete before store is first called.
void CDescriptionFile::readTexts(CStringTokenizer& line, int keyCount,
                                 const std::function<void(int, const QString&)>& store,
                                 const std::function<QString()>& languageZeroText, int* keys)
{
    int keysRead = 0;
    int column = 0;
    while (line.HasMoreTokens()) {
        const QString field = line.NextToken();
        if (keysRead < keyCount) {
            if (!field.isEmpty())
                keys[keysRead++] = wtoiNumber(field);
        } else if (!field.isEmpty()) {
            // The first non-empty text becomes language 0, even when empty columns stand before
            // it.
            store(column++, field);
        } else if (column > 0) {
            // An empty column after the first text still uses up a language index and takes over
            // the text of language 0. The columns "A", empty, "B" store A for 0, A for 1 and B for
            // 2. Language 0 was stored earlier in this same line, so its text is there to copy.
            store(column, languageZeroText());
            ++column;
        }
    }
}

// The member pointer selects which table of the language record is filled, so one reader serves
// the three line kinds keyed by register alone.
void CDescriptionFile::readTextLine(CStringTokenizer& line, TextTable table)
{
    int keys[1] = {0};
    readTexts(
        line, 1,
        [&](int language, const QString& text) {
            (m_languages[language].*table)[static_cast<quint16>(keys[0])] = text;
        },
        [&]() { return (m_languages[0].*table).value(static_cast<quint16>(keys[0])); }, keys);
}

void CDescriptionFile::readPairLine(CStringTokenizer& line, PairTable table)
{
    int keys[2] = {0, 0};
    // The key is built at each call and not once up front, because both numbers are still 0 until
    // readTexts has read them.
    auto key = [&]() {
        return pairKey(static_cast<quint16>(keys[0]), static_cast<quint16>(keys[1]));
    };
    readTexts(
        line, 2,
        [&](int language, const QString& text) { (m_languages[language].*table)[key()] = text; },
        [&]() { return (m_languages[0].*table).value(key()); }, keys);
}

void CDescriptionFile::readValueNameLine(CStringTokenizer& line)
{
    // The value stays the signed number read, so a value such as -1 never matches the
    // unsigned 16-bit value a lookup passes.
    int keys[2] = {0, 0};
    readTexts(
        line, 2,
        [&](int language, const QString& text) {
            // Indexing creates the language record and the register's inner table on first use. A
            // repeated register and value pair replaces the earlier text.
            m_languages[language].valueNames[static_cast<quint16>(keys[0])][keys[1]] = text;
        },
        [&]() {
            return m_languages[0].valueNames.value(static_cast<quint16>(keys[0])).value(keys[1]);
        },
        keys);
}

// The pointer leads into m_languages, so it must not be kept across another load, which clears
// that table.
const CDescriptionLanguage* CDescriptionFile::language(int index) const
{
    const auto it = m_languages.constFind(index);
    return it == m_languages.constEnd() ? nullptr : &it.value();
}

// Chooses one language for a whole table. If the selected language has a single entry, the list
// holds just that entry, even when language 0 has more; textOf, in contrast, falls back register
// by register.
const CDescriptionLanguage* CDescriptionFile::languageOrFallback(
    const std::function<bool(const CDescriptionLanguage&)>& hasEntries) const
{
    const CDescriptionLanguage* own = language(m_language);
    if (own && hasEntries(*own))
        return own;
    const CDescriptionLanguage* first = language(0);
    return first && hasEntries(*first) ? first : nullptr;
}

bool CDescriptionFile::GetInterval(int category, int* ms) const
{
    const auto it = m_intervals.constFind(category);
    if (it == m_intervals.constEnd())
        return false;
    *ms = it.value();
    return true;
}

bool CDescriptionFile::IsWordInput(quint16 typeCode, int k) const
{
    const auto it = m_typeFlags.constFind(typeCode);
    // This test comes before the range check, so an unlisted type answers true whatever k is.
    if (it == m_typeFlags.constEnd())
        return true;
    if (k < 1 || k > 4)
        return false;
    // Input k is bit k - 1, and the check above keeps the shift count from going negative. With
    // flags 13, input 2 tests 13 & 2, which is 0, so it is a bit input.
    return (it.value() & (1u << (k - 1))) != 0;
}

QString CDescriptionFile::textOf(TextTable table, quint16 reg) const
{
    for (int index : {m_language, 0}) {
        const CDescriptionLanguage* record = language(index);
        if (record && (record->*table).contains(reg))
            return (record->*table).value(reg);
    }
    return QString();
}

QString CDescriptionFile::GetParameterName(quint16 reg) const
{
    return textOf(&CDescriptionLanguage::parameterNames, reg);
}

QString CDescriptionFile::GetDataStoragePointerName(quint16 reg) const
{
    return textOf(&CDescriptionLanguage::dataStoragePointers, reg);
}

QString CDescriptionFile::GetOutputDestinationName(quint16 reg) const
{
    return textOf(&CDescriptionLanguage::outputDestinations, reg);
}

bool CDescriptionFile::GetDataStoragePointers(QList<quint16>* registers) const
{
    // The caller's list is overwritten in either case, so it is empty when the result is false.
    // The three other list getters work the same way.
    const auto* record = languageOrFallback(
        [](const CDescriptionLanguage& l) { return !l.dataStoragePointers.isEmpty(); });
    *registers = record ? sortedKeys(record->dataStoragePointers) : QList<quint16>();
    return !registers->isEmpty();
}

bool CDescriptionFile::GetOutputDestinations(QList<quint16>* registers) const
{
    const auto* record = languageOrFallback(
        [](const CDescriptionLanguage& l) { return !l.outputDestinations.isEmpty(); });
    *registers = record ? sortedKeys(record->outputDestinations) : QList<quint16>();
    return !registers->isEmpty();
}

// A register kept with several numbers appears once for each: the pairs 8409/0 and 8409/3 give
// 8409 twice. Callers that need distinct registers must remove the repeats.
QList<quint16> CDescriptionFile::pairRegisters(const QHash<quint32, QString>& table)
{
    QList<quint16> registers;
    registers.reserve(table.size());
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        registers.append(static_cast<quint16>(it.key() >> 16));
    std::sort(registers.begin(), registers.end());
    return registers;
}

bool CDescriptionFile::GetOutputSignalPointers(QList<quint16>* registers) const
{
    const auto* record = languageOrFallback(
        [](const CDescriptionLanguage& l) { return !l.outputSignalPointers.isEmpty(); });
    *registers = record ? pairRegisters(record->outputSignalPointers) : QList<quint16>();
    return !registers->isEmpty();
}

bool CDescriptionFile::GetInputSignals(QList<quint16>* registers) const
{
    const auto* record = languageOrFallback(
        [](const CDescriptionLanguage& l) { return !l.inputSignals.isEmpty(); });
    *registers = record ? pairRegisters(record->inputSignals) : QList<quint16>();
    return !registers->isEmpty();
}

// Probes the numbers in ascending order instead of scanning the unordered hash, so the smallest
// number wins. The selected language is tried over the full range before language 0, and a
// register without an entry costs last + 1 probes in each.
QString CDescriptionFile::firstPairText(PairTable table, quint16 reg, int last) const
{
    for (int index : {m_language, 0}) {
        const CDescriptionLanguage* record = language(index);
        if (!record)
            continue;
        const QHash<quint32, QString>& entries = record->*table;
        for (int number = 0; number <= last; ++number) {
            const auto it = entries.constFind(pairKey(reg, static_cast<quint16>(number)));
            if (it != entries.constEnd())
                return it.value();
        }
    }
    return QString();
}

QString CDescriptionFile::GetOutputSignalPointerName(quint16 reg) const
{
    return firstPairText(&CDescriptionLanguage::outputSignalPointers, reg, 65534);
}

// Scans the whole table, since the number is the unknown half of the key. The marker for "none
// yet" is -1 because 0 is a valid number. Unlike the name lookup, this does not fall back to
// language 0.
QString CDescriptionFile::GetOutputSignalPointerNumber(quint16 reg) const
{
    const CDescriptionLanguage* record = language(m_language);
    if (!record)
        return QString();
    int smallest = -1;
    for (auto it = record->outputSignalPointers.constBegin();
         it != record->outputSignalPointers.constEnd(); ++it) {
        const int number = static_cast<int>(it.key() & 0xFFFF);
        if ((it.key() >> 16) == reg && (smallest < 0 || number < smallest))
            smallest = number;
    }
    return smallest < 0 ? QString() : QString::number(smallest);
}

QString CDescriptionFile::GetInputSignalName(quint16 reg) const
{
    return firstPairText(&CDescriptionLanguage::inputSignals, reg, 16);
}

// The result 0 can mean an entry at bit 0 or no entry at all, so it cannot serve as a test for
// existence. Language 0 is not consulted.
int CDescriptionFile::GetInputSignalBit(quint16 reg) const
{
    const CDescriptionLanguage* record = language(m_language);
    if (!record)
        return 0;
    for (int bit = 0; bit <= 16; ++bit) {
        if (record->inputSignals.contains(pairKey(reg, static_cast<quint16>(bit))))
            return bit;
    }
    return 0;
}

bool CDescriptionFile::HasValueNames(const QString& registerText) const
{
    const CDescriptionLanguage* record = language(m_language);
    return record && record->valueNames.contains(keyOf(registerText));
}

bool CDescriptionFile::GetValueNames(const QString& registerText,
                                     std::map<int, QString>* names) const
{
    // Cleared first, so a false result leaves the map empty. The std::map also puts the values in
    // ascending order, which GetValueOfName relies on.
    names->clear();
    const CDescriptionLanguage* record = language(m_language);
    if (!record)
        return false;
    const auto it = record->valueNames.constFind(keyOf(registerText));
    if (it == record->valueNames.constEnd())
        return false;
    for (auto v = it.value().constBegin(); v != it.value().constEnd(); ++v)
        (*names)[v.key()] = v.value();
    return true;
}

QString CDescriptionFile::GetValueName(const QString& registerText, int value, bool* found) const
{
    const quint16 reg = keyOf(registerText);
    // The fallback works per value: a register that has names in the selected language but none
    // for this value is still looked up in language 0.
    for (int index : {m_language, 0}) {
        const CDescriptionLanguage* record = language(index);
        if (!record)
            continue;
        const auto names = record->valueNames.constFind(reg);
        if (names == record->valueNames.constEnd())
            continue;
        const auto it = names.value().constFind(value);
        if (it != names.value().constEnd()) {
            if (found)
                *found = true;
            return it.value();
        }
    }
    if (found)
        *found = false;
    return CTexts::string(CTexts::kNotAvailable);
}

bool CDescriptionFile::GetValueOfName(const QString& registerText, const QString& name,
                                      int* value) const
{
    std::map<int, QString> names;
    if (!GetValueNames(registerText, &names))
        return false;
    // The ascending order makes the smallest value win when several share a name. Without a match,
    // *value is left unchanged.
    for (const auto& [number, text] : names) {
        if (text == name) {
            *value = number;
            return true;
        }
    }
    return false;
}

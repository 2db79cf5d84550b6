#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <map>

class CStringTokenizer;
class CTextLineFile;

// The tables of one language of the description file. Output signal pointers and input
// signals are keyed by register × 65536 + number (or bit); value names by register, then value.
struct CDescriptionLanguage
{
    QHash<quint16, QString> parameterNames;
    QHash<quint16, QString> dataStoragePointers;
    QHash<quint16, QString> outputDestinations;
    QHash<quint16, QHash<int, QString>> valueNames;
    QHash<quint32, QString> outputSignalPointers;
    QHash<quint32, QString> inputSignals;
};

// The read-only catalogue of the description file: names in two languages, the parameters that
// may be connected, the input kinds of the block types and the refresh intervals. Filled once by
// Load; every lookup answers "not found" (empty text, 0, false, "N/A") rather than failing.
// Register texts are read as numbers like the file's fields.
class CDescriptionFile
{
public:
    // Language index: 0 English, 1 German; any other value counts as 0. Taken at Load.
    void SetLanguageIndex(int language);
    // Reads the whole file. False, with "Failed to open file: " and the path in *error (in the user's language), when it
    // cannot be opened; nothing is loaded then. A line the file format does not know is skipped.
    // Only a regular file up to CInputFile::kMaxBytes is read.
    bool Load(const QString& path, QString* error = nullptr);
    // The same for the bytes of a file already in memory.
    void LoadData(const QByteArray& bytes);

    bool IsUnicode() const { return m_unicode; }
    int GetLanguageIndex() const { return m_language; }
    bool IsLoaded() const { return m_loaded; }
    // The lines read that start with one of the format's keywords; 0 for a file that is not a
    // description file at all (empty, binary, something else).
    int knownLineCount() const { return m_knownLines; }

    // The interval of a refresh category in ms; false leaves *ms unchanged.
    bool GetInterval(int category, int* ms) const;
    QList<quint16> GetDisplayedParameters() const { return m_displayed; }
    // Whether input k (1 … 4) of the block type takes a whole value: true for a type the file
    // does not list; false for k outside 1 … 4.
    bool IsWordInput(quint16 typeCode, int k) const;

    QString GetParameterName(quint16 reg) const;

    // Sorted register lists (ascending, one element per table entry) of the language, or of
    // language 0 when the language has none; false when both are empty.
    bool GetDataStoragePointers(QList<quint16>* registers) const;
    bool GetOutputDestinations(QList<quint16>* registers) const;
    bool GetOutputSignalPointers(QList<quint16>* registers) const;
    bool GetInputSignals(QList<quint16>* registers) const;

    QString GetDataStoragePointerName(quint16 reg) const;
    QString GetOutputDestinationName(quint16 reg) const;
    QString GetOutputSignalPointerName(quint16 reg) const;
    // "%d" of the smallest number kept with the register in the language; "" when none.
    QString GetOutputSignalPointerNumber(quint16 reg) const;
    QString GetInputSignalName(quint16 reg) const;
    // The first bit 0 … 16 kept with the register in the language; 0 when none.
    int GetInputSignalBit(quint16 reg) const;

    // Value names of the language only (no fallback to language 0).
    bool HasValueNames(const QString& registerText) const;
    bool GetValueNames(const QString& registerText, std::map<int, QString>* names) const;
    // The value's name in the language, else language 0; "N/A" and false when neither has it.
    QString GetValueName(const QString& registerText, int value, bool* found = nullptr) const;
    // The smallest value of the register in the language whose name equals the text exactly.
    bool GetValueOfName(const QString& registerText, const QString& name, int* value) const;

    // The tables as read, for tools that show them.
    const QHash<int, int>& intervals() const { return m_intervals; }
    const QHash<quint16, quint8>& typeFlags() const { return m_typeFlags; }
    const QHash<int, CDescriptionLanguage>& languages() const { return m_languages; }

private:
    using TextTable = QHash<quint16, QString> CDescriptionLanguage::*;
    using PairTable = QHash<quint32, QString> CDescriptionLanguage::*;

    void clear();
    void read(CTextLineFile& file);
    void readUpdate(CStringTokenizer& line);
    void readPar(CStringTokenizer& line);
    void readType(CStringTokenizer& line);
    // Reads the key fields and the language columns of a text line, keyCount 1 or 2.
    void readTexts(CStringTokenizer& line, int keyCount,
                   const std::function<void(int language, const QString& text)>& store,
                   const std::function<QString()>& languageZeroText, int* keys);
    void readTextLine(CStringTokenizer& line, TextTable table);
    void readPairLine(CStringTokenizer& line, PairTable table);
    void readValueNameLine(CStringTokenizer& line);

    const CDescriptionLanguage* language(int index) const;
    const CDescriptionLanguage*
    languageOrFallback(const std::function<bool(const CDescriptionLanguage&)>& hasEntries) const;
    QString textOf(TextTable table, quint16 reg) const;
    QString firstPairText(PairTable table, quint16 reg, int last) const;
    static QList<quint16> pairRegisters(const QHash<quint32, QString>& table);

    bool m_loaded = false;
    bool m_unicode = false;
    int m_knownLines = 0;
    int m_language = 0;
    QHash<int, int> m_intervals;
    QList<quint16> m_displayed;
    QHash<int, CDescriptionLanguage> m_languages;
    QHash<quint16, quint8> m_typeFlags;
};

/*
 * Loads one description file and prints its tables as indented JSON. runDescription checks the
 * language and the argument count, loads the file and hands it to descriptionJson, which has
 * languageJson build one object per language. Tables keyed by a single number go through
 * textTable, those with two numbers packed into one key through pairTable. JSON keys are text, so
 * the numbers are written as decimal strings.
 */
#include "DescriptionCommand.h"

#include "CliContext.h"

#include "model/DescriptionFile.h"
#include "texts/Texts.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Works for hashes and maps alike, as it needs just Qt iterators and numeric keys. The table's own
// order is lost: QJsonObject sorts its keys as text, so "10" comes before "2".
template <typename Table> QJsonObject textTable(const Table& table)
{
    QJsonObject object;
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        object.insert(QString::number(it.key()), it.value());
    return object;
}

// register × 65536 + number → {"register": {"number": text}}
QJsonObject pairTable(const QHash<quint32, QString>& table)
{
    // Collected in a map first, because reading a nested object back from a QJsonObject gives a
    // copy that would have to be stored again after each insert.
    QMap<QString, QJsonObject> byRegister;
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        // The key 551092227 is 8409 * 65536 + 3: the upper 16 bits give "8409", the lower 16 give
        // "3", and the text ends up under {"8409": {"3": text}}.
        byRegister[QString::number(it.key() >> 16)].insert(QString::number(it.key() & 0xFFFF),
                                                           it.value());
    }
    QJsonObject object;
    for (auto it = byRegister.constBegin(); it != byRegister.constEnd(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

QJsonObject languageJson(const CDescriptionLanguage& language)
{
    // One level deeper than the other tables: the outer key selects a table of texts, which
    // textTable converts.
    QJsonObject valueNames;
    for (auto it = language.valueNames.constBegin(); it != language.valueNames.constEnd(); ++it)
        valueNames.insert(QString::number(it.key()), textTable(it.value()));
    QJsonObject object;
    object.insert(QStringLiteral("parameterNames"), textTable(language.parameterNames));
    object.insert(QStringLiteral("valueNames"), valueNames);
    object.insert(QStringLiteral("dataStoragePointers"), textTable(language.dataStoragePointers));
    object.insert(QStringLiteral("outputDestinations"), textTable(language.outputDestinations));
    object.insert(QStringLiteral("outputSignalPointers"),
                  pairTable(language.outputSignalPointers));
    object.insert(QStringLiteral("inputSignals"), pairTable(language.inputSignals));
    return object;
}

} // namespace

QJsonObject descriptionJson(const CDescriptionFile& description)
{
    QJsonObject intervals;
    for (auto it = description.intervals().constBegin(); it != description.intervals().constEnd();
         ++it)
        intervals.insert(QString::number(it.key()), it.value());
    // An array keeps the order in which the description returns the registers.
    QJsonArray displayed;
    for (quint16 reg : description.GetDisplayedParameters())
        displayed.append(reg);
    QJsonObject typeFlags;
    for (auto it = description.typeFlags().constBegin(); it != description.typeFlags().constEnd();
         ++it)
        typeFlags.insert(QString::number(it.key()), it.value());
    QJsonObject languages;
    for (auto it = description.languages().constBegin(); it != description.languages().constEnd();
         ++it)
        languages.insert(QString::number(it.key()), languageJson(it.value()));

    QJsonObject object;
    object.insert(QStringLiteral("unicode"), description.IsUnicode());
    object.insert(QStringLiteral("language"), description.GetLanguageIndex());
    object.insert(QStringLiteral("intervals"), intervals);
    object.insert(QStringLiteral("displayed"), displayed);
    object.insert(QStringLiteral("typeFlags"), typeFlags);
    object.insert(QStringLiteral("languages"), languages);
    return object;
}

int runDescription(CCliContext& context)
{
    const QString synopsis = QStringLiteral("description FILE [--language 0|1]");
    // Stays "0" when the option is missing, since takeOption then leaves the value untouched.
    QString language = QStringLiteral("0");
    context.takeOption(QStringLiteral("--language"), &language);
    if (context.arguments().size() != 1)
        return context.usage(synopsis);
    // Compared as text, so "01" is refused too and toInt below cannot fail.
    if (language != QLatin1String("0") && language != QLatin1String("1"))
        return context.fail(CTexts::text("cli.languageValue").arg(language));
    CDescriptionFile description;
    description.SetLanguageIndex(language.toInt());
    QString error;
    const QString path = context.arguments().first();
    if (!description.Load(path, &error))
        return context.fail(error);
    // A file without a single known line still gives its JSON and exit code 0; the warning goes to
    // stderr and leaves the JSON on stdout parseable.
    if (description.knownLineCount() == 0)
        context.warn(path + CTexts::text("cli.notADescription"));
    context.out() << QJsonDocument(descriptionJson(description)).toJson(QJsonDocument::Indented);
    return CCliContext::Success;
}

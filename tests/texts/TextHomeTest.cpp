// Every user-visible text lives in the language files resources/bundle/vexomE.json and
// vexomG.json: these tests keep the two files complete and alike, every key the code names
// present, and English sentences out of the code.

#include "EnglishWords.h"
#include "SourceLiterals.h"

#include "texts/Texts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kSource = QStringLiteral(QUILLON_SOURCE_DIR);

QJsonObject languageFile(const char* name)
{
    QFile file(kSource + QStringLiteral("/resources/bundle/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QJsonDocument::fromJson(file.readAll()).object();
}

QSet<QString> placeholders(const QString& text)
{
    static const QRegularExpression mark(QStringLiteral("%[0-9]+"));
    QSet<QString> marks;
    for (auto it = mark.globalMatch(text); it.hasNext();)
        marks.insert(it.next().captured());
    return marks;
}

// The program sources: every folder that builds a program or library, not the tests, the
// benchmarks or the bundle's drawing tools.
QStringList programSources()
{
    QStringList files;
    for (const char* folder : {"app", "cli", "diagram", "drivelink", "libs", "model", "panels",
                               "resources", "sim", "trend"}) {
        QDirIterator it(kSource + QLatin1Char('/') + folder,
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.contains(QLatin1String("/resources/tools/")))
                files << path;
        }
    }
    files.sort();
    return files;
}

// The source with the lines between "texts: English on purpose" and "texts: end" blanked:
// the tools' --help, which stays English.
QString readSource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Regions may nest: an inner end does not end the outer one.
    int depth = 0;
    for (QString& line : lines) {
        if (line.contains(QLatin1String("texts: English on purpose")))
            ++depth;
        else if (line.contains(QLatin1String("texts: end")))
            depth = std::max(0, depth - 1);
        else if (depth > 0)
            line.clear();
    }
    return lines.join(QLatin1Char('\n'));
}

TEST(TextHome, BothLanguagesHoldEveryMessageWithTheSamePlaceholders)
{
    const QStringList english = CTexts::keys(0);
    const QStringList german = CTexts::keys(1);
    ASSERT_FALSE(english.isEmpty());
    const QSet<QString> englishKeys(english.begin(), english.end());
    const QSet<QString> germanKeys(german.begin(), german.end());
    for (const QString& key : englishKeys - germanKeys)
        ADD_FAILURE() << "vexomG.json lacks the message " << key.toStdString();
    for (const QString& key : germanKeys - englishKeys)
        ADD_FAILURE() << "vexomE.json lacks the message " << key.toStdString();
    for (const QString& key : englishKeys& germanKeys) {
        const QString e = CTexts::text(key, 0);
        const QString g = CTexts::text(key, 1);
        EXPECT_FALSE(e.trimmed().isEmpty()) << key.toStdString();
        EXPECT_FALSE(g.trimmed().isEmpty()) << key.toStdString();
        EXPECT_EQ(placeholders(e), placeholders(g)) << key.toStdString();
    }
}

TEST(TextHome, GermanFileHoldsNoEnglishSentence)
{
    const QJsonObject german = languageFile("vexomG.json");
    for (const char* section : {"strings", "texts", "messages"}) {
        const QJsonObject table = german.value(QLatin1String(section)).toObject();
        for (auto it = table.begin(); it != table.end(); ++it)
            EXPECT_FALSE(englishwords::looksEnglish(it.value().toString()))
                << section << " " << it.key().toStdString() << ": "
                << it.value().toString().toStdString();
    }
}

TEST(TextHome, LookupFollowsTheLanguageAndShowsAMissingKey)
{
    CTexts::setLanguage(1);
    EXPECT_EQ(CTexts::text("library.notConnected"), "Der Antrieb ist nicht verbunden.");
    EXPECT_EQ(CTexts::string(21463),
              languageFile("vexomG.json").value("strings").toObject().value("21463").toString());
    CTexts::setLanguage(0);
    EXPECT_EQ(CTexts::text("library.notConnected"), "The drive is not connected.");
    EXPECT_EQ(CTexts::text("no.suchKey"), "[missing text no.suchKey]");
    EXPECT_EQ(CTexts::string(99999), "[missing text 99999]");
}

TEST(TextHome, EveryKeyTheCodeNamesIsAMessage)
{
    const QStringList keys = CTexts::keys(0);
    const QSet<QString> known(keys.begin(), keys.end());
    QSet<QString> prefixes;
    for (const QString& key : keys)
        prefixes.insert(key.section(QLatin1Char('.'), 0, 0));
    static const QRegularExpression keyLike(QStringLiteral("^([a-z]+)\\.[A-Za-z0-9.]+$"));
    for (const QString& path : programSources()) {
        for (const CSourceLiteral& literal : sourceLiterals(readSource(path))) {
            // A key's name is lowerCamelCase or numbered ("cli.noSuchParameter",
            // "bus.exception4"); a plain lower-case name counts when handed to text() directly,
            // so that file names such as "trend.csv" are not taken for keys.
            const QRegularExpressionMatch m = keyLike.match(literal.text);
            const QString name = literal.text.section(QLatin1Char('.'), -1);
            static const QRegularExpression digit(QStringLiteral("[0-9]"));
            const bool named = name != name.toLower() || name.contains(digit) ||
                               literal.statement.trimmed().endsWith(QLatin1String("text("));
            if (m.hasMatch() && prefixes.contains(m.captured(1)) && named) {
                EXPECT_TRUE(known.contains(literal.text))
                    << path.mid(kSource.size() + 1).toStdString() << ":" << literal.line
                    << ": no message \"" << literal.text.toStdString() << "\"";
            }
        }
    }
}

QString escaped(QString text)
{
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"));
}

// A user-visible English sentence written into the code would stay English in German.
// Log lines (qWarning and friends) are for developers and stay English.
TEST(TextHome, NoEnglishSentenceInTheCode)
{
    static const QRegularExpression logCall(
        QStringLiteral("\\b(qWarning|qDebug|qInfo|qCritical|qFatal|Q_ASSERT_X|static_assert|"
                       "qCWarning|qCDebug|qCInfo)\\b"));
    for (const QString& path : programSources()) {
        const QString name = path.mid(kSource.size() + 1);
        for (const CSourceLiteral& literal : sourceLiterals(readSource(path))) {
            if (!englishwords::looksEnglish(literal.text) || literal.statement.contains(logCall))
                continue;
            ADD_FAILURE() << name.toStdString() << ":" << literal.line << ": \""
                          << escaped(literal.text).toStdString()
                          << "\" belongs in the language files (resources/README.md)";
        }
    }
}

} // namespace

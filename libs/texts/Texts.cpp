/*
 * Looks up user-visible texts by key or number in one of two language tables. Each lookup goes
 * through table(), which reads the language's compiled-in JSON file on first use and hands out the
 * same table from then on. The current language is the only state that changes later; it is
 * atomic, so a switch takes effect at the next lookup in whichever thread. What a table lacks
 * comes back as a visible placeholder.
 */
#include "Texts.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

// Q_INIT_RESOURCE declares the compiled-in files' function in the namespace it is used in: it
// must be the global one. A static library's resources are registered only when asked for.
static void initTextResources()
{
    Q_INIT_RESOURCE(quillontexts);
}

namespace {

std::atomic<int> g_language{0};

struct CLanguageTable
{
    QHash<QString, QString> messages;
    QHash<int, QString> strings;
};

CLanguageTable readTable(int language)
{
    // Must come before the file is opened: until the resources are registered, the ":/" path does
    // not exist.
    initTextResources();
    CLanguageTable table;
    QFile file(QStringLiteral(":/quillon-texts/%1.json").arg(language));
    // A file that does not open, or is no valid JSON, leaves the table empty. It is not read
    // again, so each lookup in that language then gives the placeholder.
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject messages = document.value(QLatin1String("messages")).toObject();
    for (auto it = messages.constBegin(); it != messages.constEnd(); ++it)
        table.messages.insert(it.key(), it.value().toString());
    const QJsonObject strings = document.value(QLatin1String("strings")).toObject();
    // JSON object keys are strings, so the number 21463 stands in the file as "21463" and is
    // converted here.
    for (auto it = strings.constBegin(); it != strings.constEnd(); ++it)
        table.strings.insert(it.key().toInt(), it.value().toString());
    return table;
}

// Read on first use and never changed after: lookups need no lock.
const CLanguageTable& table(int language)
{
    static std::once_flag once[2];
    static CLanguageTable tables[2];
    // Every value but 1 becomes 0, which keeps the index inside both arrays for whatever language
    // a caller passes.
    const int index = language == 1 ? 1 : 0;
    // A second thread that asks during the read waits here until the table is complete. Each
    // language has its own flag, so one can be read without the other.
    std::call_once(once[index], [index] { tables[index] = readTable(index); });
    return tables[index];
}

} // namespace

void CTexts::setLanguage(int language)
{
    g_language.store(language == 1 ? 1 : 0);
}

int CTexts::language()
{
    return g_language.load();
}

QString CTexts::text(const char* key)
{
    return text(key, language());
}

QString CTexts::text(const char* key, int language)
{
    return text(QString::fromLatin1(key), language);
}

QString CTexts::text(const QString& name, int language)
{
    const auto& messages = table(language).messages;
    const auto it = messages.constFind(name);
    // Found is told apart from empty: a key whose text is "" gives "", not the placeholder.
    if (it != messages.constEnd())
        return it.value();
    return QStringLiteral("[missing text %1]").arg(name);
}

QString CTexts::string(int id)
{
    const auto& strings = table(language()).strings;
    const auto it = strings.constFind(id);
    if (it != strings.constEnd())
        return it.value();
    return QStringLiteral("[missing text %1]").arg(id);
}

QString CTexts::systemError(int code)
{
    // Matched by the errno names, as the numbers differ between platforms. Two codes may share a
    // text, as ENXIO and ENODEV do.
    struct
    {
        int code;
        const char* key;
    } const kKnown[] = {
        {ENOENT, "system.noSuchFile"},
        {EACCES, "system.permissionDenied"},
        {EPERM, "system.notPermitted"},
        {EISDIR, "system.isAFolder"},
        {ENOTDIR, "system.notAFolder"},
        {ENOSPC, "system.diskFull"},
        {EROFS, "system.readOnlyFileSystem"},
        {EEXIST, "system.exists"},
        {EIO, "system.ioError"},
        {EBUSY, "system.busy"},
        {ENXIO, "system.noSuchDevice"},
        {ENODEV, "system.noSuchDevice"},
        {ECONNREFUSED, "system.connectionRefused"},
        {EADDRINUSE, "system.addressInUse"},
        {ETIMEDOUT, "system.timedOut"},
        {EFBIG, "system.fileTooLarge"},
    };
    for (const auto& known : kKnown)
        if (known.code == code)
            return text(known.key);
    // The C library's wording comes in the local 8-bit encoding and need not be in the language
    // set here.
    return QString::fromLocal8Bit(std::strerror(code));
}

// The keys come from a hash, so their order is not fixed; a caller that compares languages must
// sort them or use sets.
QStringList CTexts::keys(int language)
{
    return table(language).messages.keys();
}

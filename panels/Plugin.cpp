#include "panels/Plugin.h"

#include "texts/Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

namespace Plugin {

QFunctionPointer resolve(const QString& name, const char* symbol, QString* error)
{
    const QString program = QCoreApplication::applicationDirPath();
    const QStringList files = {
        QDir(program).filePath(name),
        QDir::cleanPath(program + QStringLiteral("/" QUILLON_INSTALLED_PLUGINS "/") + name)};
    QStringList reasons;
    for (const QString& file : files) {
        QLibrary library(file);
        if (const QFunctionPointer function = library.resolve(symbol))
            return function;
        reasons << library.errorString();
    }
    if (error)
        *error = CTexts::text("plugin.notLoaded")
                     .arg(name, reasons.join(QLatin1String("; ")));
    return nullptr;
}

} // namespace Plugin

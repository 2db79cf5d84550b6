#include "TrendChart.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {

CTrendChart::Factory s_factory = nullptr;

// The plug-in's file, without the suffix QLibrary adds, in the folders it is looked for in:
// beside the program (the build's bin folder), then where it is installed.
QStringList pluginFiles()
{
    const QString program = QCoreApplication::applicationDirPath();
    const QString name = QStringLiteral("quillon-trendchart");
    return {QDir(program).filePath(name),
            QDir::cleanPath(program + QStringLiteral("/" QUILLON_INSTALLED_PLUGINS "/") + name)};
}

} // namespace

bool CTrendChart::load(QString* error)
{
    if (s_factory)
        return true;
    QStringList reasons;
    for (const QString& file : pluginFiles()) {
        // Left loaded: the charts it makes live until the program ends.
        QLibrary library(file);
        const auto factory = reinterpret_cast<Factory>(library.resolve("quillonMakeTrendChart"));
        if (factory) {
            s_factory = factory;
            return true;
        }
        reasons << library.errorString();
    }
    if (error)
        *error = QStringLiteral("The trend chart cannot be loaded: %1")
                     .arg(reasons.join(QLatin1String("; ")));
    return false;
}

CTrendChart* CTrendChart::make(QWidget* parent, QString* error)
{
    return load(error) ? s_factory(parent) : nullptr;
}

void CTrendChart::setFactory(Factory factory)
{
    s_factory = factory;
}

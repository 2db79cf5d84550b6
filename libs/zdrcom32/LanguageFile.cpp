/*
 * Reduces a path to its last component and compares that, ignoring letter case.
 */
#include "LanguageFile.h"

#include <QFileInfo>

int languageOfFile(const QString& languageFile)
{
    // QFileInfo splits at backslashes only on Windows, so they are turned into slashes first.
    const QString name = QFileInfo(QString(languageFile).replace('\\', '/')).fileName();
    return name.compare(QLatin1String("zdrger.dll"), Qt::CaseInsensitive) == 0 ? 1 : 0;
}

#pragma once

#include <QString>
#include <QStringList>

// The library's collection of error and warning texts, shared by every thread of the process.
// Texts keep the order in which they were added. Errors are shown and cleared by the editor at
// the end of a user action; warnings stay until ClearWarningArray.
class CErrorStorage
{
public:
    static void AddError(const QString& text);
    static void AddWarning(const QString& text);
    static bool IsError();
    static bool IsWarning();
    static QStringList GetErrorArray();
    static QStringList GetWarningArray();
    static void ClearErrorArray();
    static void ClearWarningArray();
};

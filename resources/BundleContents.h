#pragma once

#include "resources/Accelerator.h"
#include "resources/DialogTemplate.h"
#include "resources/MenuItem.h"
#include "resources/VersionInfo.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// Everything one language bundle holds, by identifier, with its texts already in the bundle's
// language. Pictures stay files of the bundle, named relative to its root.
struct BundleContents
{
    QString language; ///< "English", "Deutsch"
    QString locale;   ///< "en", "de"
    QHash<int, QString> strings;
    QHash<int, QVector<MenuItem>> menus;
    QHash<int, QVector<Accelerator>> accelerators;
    QHash<int, DialogTemplate> dialogs;
    QHash<int, QString> bitmapFiles;   ///< "bitmaps/143.png"
    QHash<int, QStringList> iconFiles; ///< one file per size
    VersionInfo version;
};

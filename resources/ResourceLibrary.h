#pragma once

#include "resources/BundleContents.h"

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVector>

// One language bundle (vexomE.rcc or vexomG.rcc), loaded from its file and reached by
// identifier only. Each library registers its bundle under a root of its own, so two loaded
// bundles never mix, and unregisters it when unloaded or destroyed.
//
// A lookup of an identifier the bundle lacks never yields an empty text: string() returns a
// visible "[missing string N]", the other lookups an empty value, and every such miss is kept
// in missing(). Start-up calls verify() and refuses a bundle that lacks what the program needs.
// Lookups may run on any thread (icon() only on the user-interface thread); load() and
// unload() only while nothing looks up.
class CResourceLibrary
{
public:
    CResourceLibrary();
    ~CResourceLibrary();
    CResourceLibrary(const CResourceLibrary&) = delete;
    CResourceLibrary& operator=(const CResourceLibrary&) = delete;

    // Loads the bundle file, replacing one loaded before. On failure nothing stays loaded and
    // errorText (when given) says why, naming the file and, for a damaged bundle, the entry.
    bool load(const QString& bundlePath, QString* errorText = nullptr);
    // The bundle of a language index (0 English, 1 German): "vexomE.rcc" or "vexomG.rcc",
    // the file that start-up loads from the programs' folder.
    static QString bundleFileName(int languageIndex);
    void unload();
    bool isLoaded() const { return !m_root.isEmpty(); }
    QString bundlePath() const { return m_bundlePath; }
    QString language() const { return m_contents.language; }
    QString locale() const { return m_contents.locale; }
    VersionInfo version() const { return m_contents.version; }

    bool hasString(int id) const { return m_contents.strings.contains(id); }
    QString string(int id) const;
    // The string, or fallback when the bundle has none of that id (an older bundle).
    QString stringOr(int id, const QString& fallback) const
    {
        return hasString(id) ? string(id) : fallback;
    }
    QVector<MenuItem> menu(int id) const;
    QVector<Accelerator> accelerators(int id) const;
    DialogTemplate dialogTemplate(int id) const;
    // Null when missing or not decodable; opaque pictures come as RGB32, others premultiplied,
    // the forms a pixmap takes without a copy.
    QImage bitmap(int id) const;
    QIcon icon(int id) const;    ///< every size of the icon; needs a QGuiApplication
    QVector<QImage> iconImages(int id) const;

    // The identifiers the bundle holds, ascending.
    QVector<int> stringIds() const;
    QVector<int> dialogIds() const;
    QVector<int> bitmapIds() const;
    QVector<int> iconIds() const;

    // Every lookup since load() that found nothing, as "string 21999", "dialog 137", ...
    QStringList missing() const;
    // Everything the program needs (ResourceIds.h) that the bundle lacks or cannot decode.
    QStringList verify() const;

private:
    void noteMissing(const QString& what, int id) const;
    QImage readImage(const QString& file) const;

    QString m_bundlePath;
    QString m_root; ///< ":/quillon-bundle-N" while loaded, else empty
    QString m_mapRoot;
    BundleContents m_contents;
    mutable QMutex m_missingLock;
    mutable QStringList m_missing;
    // Bitmaps decoded once: a diagram shows the same few in every block.
    mutable QMutex m_bitmapLock;
    mutable QHash<int, QImage> m_bitmaps;
};

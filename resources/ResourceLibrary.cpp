/*
 * Mounts one language bundle in Qt's resource system, has the reader fill m_contents from it, and
 * answers lookups by identifier from those tables. Pictures stay files in the mounted bundle and
 * are decoded on request by readImage(); bitmaps are then cached, while icons are decoded anew for
 * each call. Failed lookups return a placeholder or an empty value and are noted in m_missing. The
 * cache and that list are changed by const methods, each under its own mutex. Pictures can be read
 * only between a successful load() and unload().
 */
#include "resources/ResourceLibrary.h"

#include "texts/Texts.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceReader.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMutexLocker>
#include <QResource>

#include <algorithm>
#include <atomic>

namespace {

// Gives each mount its own root, so libraries loaded side by side do not share resource paths;
// atomic, so concurrent loads draw different numbers.
std::atomic<int> s_nextRoot{1};

// QHash iterates in no defined order; sorting gives callers a stable ascending list.
template <typename Hash> QVector<int> sortedKeys(const Hash& hash)
{
    QVector<int> keys = QVector<int>(hash.keyBegin(), hash.keyEnd());
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The format a raster pixmap keeps as it is: a picture converted once shares its pixels with
// every pixmap made of it, where the decoded ARGB32 would be copied for each.
QImage displayReady(QImage image)
{
    image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // One pixel with alpha below 255 is enough to keep the premultiplied format, so the scan stops
    // there.
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return image;
    }
    // With every alpha at 255, premultiplied and plain colour values are equal, so the pixels can
    // be relabelled as RGB32 without converting them.
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

} // namespace

CResourceLibrary::CResourceLibrary() = default;

CResourceLibrary::~CResourceLibrary()
{
    unload();
}

bool CResourceLibrary::load(const QString& bundlePath, QString* errorText)
{
    // The earlier bundle goes first, so it is gone even when this load fails.
    unload();
    auto failWith = [&](const QString& text) {
        if (errorText)
            *errorText = text;
        return false;
    };
    const QFileInfo info(bundlePath);
    if (!info.isFile())
        return failWith(CTexts::text("bundle.notFound").arg(bundlePath));

    // Registration takes the root without a colon ("/quillon-bundle-1"); file access needs it with
    // one (":/quillon-bundle-1"), hence the two members set below.
    const QString mapRoot = QStringLiteral("/quillon-bundle-%1").arg(s_nextRoot++);
    if (!QResource::registerResource(info.absoluteFilePath(), mapRoot))
        return failWith(CTexts::text("bundle.notABundle").arg(bundlePath));

    QString readError;
    CResourceReader reader;
    if (!reader.read(QLatin1Char(':') + mapRoot, m_contents, &readError)) {
        // m_bundlePath and m_mapRoot are not set yet, so unload() could not undo this mount later.
        QResource::unregisterResource(info.absoluteFilePath(), mapRoot);
        return failWith(
            CTexts::text("bundle.damaged").arg(bundlePath, readError));
    }
    m_bundlePath = info.absoluteFilePath();
    m_mapRoot = mapRoot;
    m_root = QLatin1Char(':') + mapRoot;
    return true;
}

QString CResourceLibrary::bundleFileName(int languageIndex)
{
    // Every index other than 1 selects vexomE.rcc.
    return languageIndex == 1 ? QStringLiteral("vexomG.rcc") : QStringLiteral("vexomE.rcc");
}

void CResourceLibrary::unload()
{
    // Qt needs the same file and root as at registration, so this has to run before the members
    // are cleared.
    if (isLoaded())
        QResource::unregisterResource(m_bundlePath, m_mapRoot);
    m_root.clear();
    m_mapRoot.clear();
    m_bundlePath.clear();
    m_contents = BundleContents();
    {
        // The inner scope releases this lock before the next is taken; the two are not held
        // together.
        QMutexLocker lock(&m_bitmapLock);
        m_bitmaps.clear();
    }
    QMutexLocker lock(&m_missingLock);
    m_missing.clear();
}

QString CResourceLibrary::string(int id) const
{
    const auto it = m_contents.strings.constFind(id);
    if (it != m_contents.strings.constEnd())
        return it.value();
    noteMissing(QStringLiteral("string"), id);
    return QStringLiteral("[missing string %1]").arg(id);
}

QVector<MenuItem> CResourceLibrary::menu(int id) const
{
    const auto it = m_contents.menus.constFind(id);
    if (it != m_contents.menus.constEnd())
        return it.value();
    noteMissing(QStringLiteral("menu"), id);
    return {};
}

QVector<Accelerator> CResourceLibrary::accelerators(int id) const
{
    const auto it = m_contents.accelerators.constFind(id);
    if (it != m_contents.accelerators.constEnd())
        return it.value();
    noteMissing(QStringLiteral("accelerators"), id);
    return {};
}

DialogTemplate CResourceLibrary::dialogTemplate(int id) const
{
    const auto it = m_contents.dialogs.constFind(id);
    if (it != m_contents.dialogs.constEnd())
        return it.value();
    noteMissing(QStringLiteral("dialog"), id);
    return {};
}

QImage CResourceLibrary::bitmap(int id) const
{
    {
        QMutexLocker lock(&m_bitmapLock);
        const auto cached = m_bitmaps.constFind(id);
        if (cached != m_bitmaps.constEnd())
            return cached.value();
    }
    // Decoding runs without the lock, so two threads may decode the same bitmap; the later insert
    // then replaces an equal image. Failures are not cached, so each further request tries again.
    const auto it = m_contents.bitmapFiles.constFind(id);
    const bool listed = it != m_contents.bitmapFiles.constEnd();
    const QImage image = listed ? readImage(it.value()) : QImage();
    if (image.isNull()) {
        noteMissing(QStringLiteral("bitmap"), id);
        return image;
    }
    QMutexLocker lock(&m_bitmapLock);
    m_bitmaps.insert(id, image);
    return image;
}

QVector<QImage> CResourceLibrary::iconImages(int id) const
{
    QVector<QImage> images;
    // An unknown id yields an empty list and ends as missing below. Files that do not decode are
    // skipped, so one good size is enough here, whereas verify() asks for all of them.
    for (const QString& file : m_contents.iconFiles.value(id)) {
        const QImage image = readImage(file);
        if (!image.isNull())
            images.append(image);
    }
    if (images.isEmpty())
        noteMissing(QStringLiteral("icon"), id);
    return images;
}

QIcon CResourceLibrary::icon(int id) const
{
    QIcon icon;
    for (const QImage& image : iconImages(id))
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

QVector<int> CResourceLibrary::stringIds() const
{
    return sortedKeys(m_contents.strings);
}

QVector<int> CResourceLibrary::dialogIds() const
{
    return sortedKeys(m_contents.dialogs);
}

QVector<int> CResourceLibrary::bitmapIds() const
{
    return sortedKeys(m_contents.bitmapFiles);
}

QVector<int> CResourceLibrary::iconIds() const
{
    return sortedKeys(m_contents.iconFiles);
}

QStringList CResourceLibrary::missing() const
{
    QMutexLocker lock(&m_missingLock);
    return m_missing;
}

QStringList CResourceLibrary::verify() const
{
    QStringList lacking;
    if (!isLoaded())
        return {CTexts::text("bundle.notLoaded")};
    for (int id : ResourceId::kRequiredStrings) {
        if (!hasString(id))
            lacking << QStringLiteral("string %1").arg(id);
    }
    if (!m_contents.menus.contains(ResourceId::MainMenu))
        lacking << QStringLiteral("menu %1").arg(ResourceId::MainMenu);
    if (!m_contents.accelerators.contains(ResourceId::MainAccelerators))
        lacking << QStringLiteral("accelerators %1").arg(ResourceId::MainAccelerators);
    for (int id : ResourceId::kRequiredDialogs) {
        if (!m_contents.dialogs.contains(id))
            lacking << QStringLiteral("dialog %1").arg(id);
    }
    for (int id : ResourceId::kRequiredBitmaps) {
        // The empty test comes first, so an unlisted bitmap is reported here without also being
        // noted in m_missing by bitmap().
        const QString file = m_contents.bitmapFiles.value(id);
        // Through the cache: the diagram shows these, so checking them decodes them once.
        if (file.isEmpty() || bitmap(id).isNull())
            lacking << QStringLiteral("bitmap %1").arg(id);
    }
    for (int id : ResourceId::kRequiredIcons) {
        const QStringList files = m_contents.iconFiles.value(id);
        // std::all_of is true for an empty list, so an icon without files needs its own test.
        const bool decodes =
            !files.isEmpty() && std::all_of(files.begin(), files.end(), [this](const QString& f) {
                return !readImage(f).isNull();
            });
        if (!decodes)
            lacking << QStringLiteral("icon %1").arg(id);
    }
    return lacking;
}

void CResourceLibrary::noteMissing(const QString& what, int id) const
{
    const QString entry = QStringLiteral("%1 %2").arg(what).arg(id);
    QMutexLocker lock(&m_missingLock);
    // Repeated lookups of the same id, as in repainting, leave a single entry.
    if (!m_missing.contains(entry))
        m_missing << entry;
}

QImage CResourceLibrary::readImage(const QString& file) const
{
    if (!isLoaded())
        return {};
    // Read as the format its suffix names: left to detect the format, Qt loads every image
    // plug-in (and libjpeg) to ask each whether it reads the file, before its own PNG reader.
    const QByteArray format = QFileInfo(file).suffix().toLower().toLatin1();
    QImageReader reader(m_root + QLatin1Char('/') + file, format);
    // "bitmaps/143.png" is read strictly as png; only a name without a suffix falls back to
    // detection.
    reader.setAutoDetectImageFormat(format.isEmpty());
    QImage image = reader.read();
    return image.isNull() ? image : displayReady(std::move(image));
}

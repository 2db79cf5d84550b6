#include "app/HelpBrowser.h"

#include "app/HelpTopic.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QUrl>

CHelpBrowser::CHelpBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant CHelpBrowser::loadResource(int type, const QUrl& name)
{
    // Pictures and style sheets of a page: only files of the help folder, named relative to
    // the page or by a file URL; nothing else is fetched.
    QUrl url = name;
    if (url.isRelative() && source().isLocalFile())
        url = source().resolved(name);
    if (!url.isLocalFile() || !HelpTopic::isInsideFolder(m_folder, url.toLocalFile())) {
        qWarning().noquote() << "Help resource refused:" << name.toString();
        return QVariant();
    }
    if (type == QTextDocument::HtmlResource)
        return QTextBrowser::loadResource(type, url);
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return QVariant();
    return file.readAll();
}

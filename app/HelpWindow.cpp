/*
 * Shows help pages in a separate window and lets clicked links lead only to pages that HelpTopic
 * accepts. Topics and links are both resolved first and then displayed by showPage(). m_page holds
 * the current page's file, against which a link that is a bare fragment is resolved.
 * setHelpFolder() must come before the first topic, because an empty folder makes every topic
 * fail.
 */
#include "app/HelpWindow.h"

#include "app/HelpBrowser.h"

#include <QDebug>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("CHelpWindow"));
    // An open help window must not keep the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_browser = new CHelpBrowser(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(760, 600);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &CHelpWindow::followLink);
    // Back and forward move between pages this window resolved before.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& source) {
        // Back and forward bypass showPage(), so m_page has to follow here; otherwise a fragment
        // link would resolve against the page just left.
        m_page = source.toLocalFile();
        setWindowTitle(m_browser->documentTitle());
    });
}

void CHelpWindow::setHelpFolder(const QString& folder)
{
    m_folder = folder;
    // Both copies must name the same folder: this window resolves pages with its own, and the
    // browser checks pictures and style sheets against the other.
    m_browser->setHelpFolder(folder);
}

bool CHelpWindow::showTopic(const QString& topic, QString* errorText)
{
    HelpTopic::Page page;
    QString error;
    if (!HelpTopic::resolve(m_folder, topic, &page, &error)) {
        qWarning().noquote() << "Help topic refused:" << error;
        if (errorText)
            *errorText = error;
        return false;
    }
    showPage(page);
    // Placed only while hidden, so a window the user has moved stays where it is when another
    // topic is shown.
    if (!isVisible())
        placeInsideScreen();
    show();
    raise();
    activateWindow();
    return true;
}

void CHelpWindow::placeInsideScreen()
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* place = owner ? owner->screen() : screen();
    if (!place)
        return;
    // The window manager adds a frame around the window: keep room for it inside the free area.
    const QRect free = place->availableGeometry();
    const QSize frame(16, 40);
    // Shrinking comes first so that qBound() gets a lower limit no greater than its upper one. On
    // a free area of 800 by 600 at 0,0, a window of 760 by 600 becomes 760 by 560, and with the
    // frame 776 by 600. Its left edge may then lie from 0 to 24, and its top must be 0.
    // QRect::right() is left plus width minus 1, hence the added 1.
    resize(size().boundedTo(free.size() - frame));
    QRect wanted(QPoint(), size() + frame);
    wanted.moveCenter(owner ? owner->frameGeometry().center() : free.center());
    wanted.moveLeft(qBound(free.left(), wanted.left(), free.right() + 1 - wanted.width()));
    wanted.moveTop(qBound(free.top(), wanted.top(), free.bottom() + 1 - wanted.height()));
    move(wanted.topLeft());
}

void CHelpWindow::followLink(const QUrl& link)
{
    HelpTopic::Page page;
    QString error;
    if (!HelpTopic::resolveLink(m_folder, link, m_page, &page, &error)) {
        qWarning().noquote() << "Help link refused:" << error;
        // A refused link is only logged; the current page stays on display.
        return;
    }
    showPage(page);
}

void CHelpWindow::showPage(const HelpTopic::Page& page)
{
    QUrl url = QUrl::fromLocalFile(page.filePath);
    if (!page.fragment.isEmpty())
        url.setFragment(page.fragment);
    m_page = page.filePath;
    m_browser->setSource(url);
    setWindowTitle(m_browser->documentTitle());
}

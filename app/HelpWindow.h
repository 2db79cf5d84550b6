#pragma once

#include "app/HelpTopic.h"

#include <QString>
#include <QWidget>

class CHelpBrowser;
class QUrl;

// The program's help window: one top-level window showing a page of the help folder of the
// current language. Topics and the links followed inside pages go through HelpTopic, so the
// window never shows anything outside the folder; a refused topic or link is logged and the
// window keeps what it showed. The window title is the page's title.
class CHelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    void setHelpFolder(const QString& folder);
    QString helpFolder() const { return m_folder; }

    // Shows the topic (empty: contents) and brings the window to the top; false, with
    // errorText, when the topic is refused (nothing changes then).
    bool showTopic(const QString& topic, QString* errorText = nullptr);
    // The page shown, canonical; empty before the first.
    QString currentPage() const { return m_page; }
    CHelpBrowser* browser() const { return m_browser; }

private:
    void followLink(const QUrl& link);
    // Sizes and moves the window, frame included, into the free area of its owner's screen,
    // centred on the owner.
    void placeInsideScreen();
    void showPage(const HelpTopic::Page& page);

    QString m_folder;
    QString m_page;
    CHelpBrowser* m_browser = nullptr;
};

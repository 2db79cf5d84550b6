#pragma once

#include <QString>
#include <QTextBrowser>

// The text browser of the help window. It follows no link and loads no resource by itself:
// clicked links go to linkRequested() for the help window to resolve, and a page's pictures
// and style sheets load only from files inside the help folder.
class CHelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit CHelpBrowser(QWidget* parent = nullptr);

    void setHelpFolder(const QString& folder) { m_folder = folder; }
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString m_folder;
};

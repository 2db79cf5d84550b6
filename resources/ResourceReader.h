#pragma once

#include "resources/BundleContents.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// Reads the files of one language bundle: "layout.json" (menus, accelerators, templates and
// picture files, the same for every language) and "language.json" (the string table and the
// texts the layout names). The root is a folder or a registered resource root (":/name").
//
// Any fault of the files is an error: bad JSON (with its line), a wrong or unknown entry, an
// unknown control kind or style, a text or string a template names that the language lacks,
// a picture file that is not there. The error text names the file and the entry.
class CResourceReader
{
public:
    bool read(const QString& root, BundleContents& contents, QString* errorText);

private:
    bool readDocument(const QString& fileName, QJsonObject& document);
    bool readLanguage(const QJsonObject& document, BundleContents& contents);
    bool readPictures(const QJsonObject& layout, BundleContents& contents);
    bool readMenus(const QJsonValue& value, BundleContents& contents);
    bool readMenuItems(const QJsonValue& value, const QString& where, QVector<MenuItem>& items);
    bool readAccelerators(const QJsonValue& value, BundleContents& contents);
    bool readDialogs(const QJsonValue& value, BundleContents& contents);
    bool readDialog(const QJsonObject& object, const QString& where, DialogTemplate& dialog);
    bool readControl(const QJsonValue& value, const QString& where, DialogControl& control);

    bool checkKeys(const QJsonObject& object, const QStringList& allowed, const QString& where);
    bool readId(const QString& key, const QString& where, int& id);
    bool readInt(const QJsonValue& value, const QString& where, int min, int max, int& result);
    bool readStyles(const QJsonValue& value, const QStringList& known, const QString& where,
                    QStringList& styles);
    bool resolveText(const QJsonValue& key, const QString& where, QString& text);
    bool resolveString(const QJsonValue& id, const QString& where, QString& text);
    bool fail(const QString& where, const QString& problem);

    QString m_root;
    QString m_fileName; ///< the file being read, for error texts
    QString m_error;
    QHash<QString, QString> m_texts;
    const BundleContents* m_contents = nullptr;
};

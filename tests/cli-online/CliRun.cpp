/*
 * Starts quillon-cli for the online tests and turns what a run leaves behind, JSON on standard
 * output or a program file on disk, into values that two runs can be compared by.
 */
#include "CliRun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

CCliResult runCli(const QStringList& arguments, const QString& folder)
{
    return runProgram(QStringLiteral(QUILLON_BIN_DIR "/quillon-cli"), arguments, folder, 60000);
}

std::string programBlocks(const CCliResult& program)
{
    const QJsonArray blocks =
        QJsonDocument::fromJson(program.out.toUtf8()).object().value("blocks").toArray();
    return QJsonDocument(blocks).toJson(QJsonDocument::Compact).toStdString();
}

QMap<int, int> programFileValues(const QString& path)
{
    QMap<int, int> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    QTextStream in(&file);
    // A group line holds for the p lines after it: group 84 followed by p 04 gives register 84 ×
    // 100 + 4 = 8404.
    int group = 0;
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char('\t'));
        if (fields.size() >= 2 && fields[0] == QLatin1String("group"))
            group = fields[1].toInt();
        else if (fields.size() == 3 && fields[0] == QLatin1String("p"))
            values.insert(group * 100 + fields[1].toInt(), fields[2].toInt());
    }
    return values;
}

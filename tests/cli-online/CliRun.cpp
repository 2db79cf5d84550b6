#include "CliRun.h"

#include <QFile>
#include <QProcess>
#include <QTextStream>

std::string CCliResult::describe() const
{
    return QStringLiteral("exit %1\nstdout: %2\nstderr: %3")
        .arg(exitCode)
        .arg(out, err)
        .toStdString();
}

CCliResult runCli(const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(QUILLON_BIN_DIR "/quillon-cli"), arguments);
    CCliResult result;
    if (!process.waitForStarted(5000)) {
        result.err = process.errorString();
        return result;
    }
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

QMap<int, int> programFileValues(const QString& path)
{
    QMap<int, int> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    QTextStream in(&file);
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

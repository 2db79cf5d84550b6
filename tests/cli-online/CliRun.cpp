/*
 * Runs the command-line tool as a child process and turns its outputs and the program file it
 * saves into values that tests can compare.
 */
#include "CliRun.h"

#include "support/ChildProcess.h"

#include <QFile>
#include <QTextStream>

std::string CCliResult::describe() const
{
    // The two outputs go in through one arg call, so a %1 printed by the tool is not taken for a
    // placeholder.
    return QStringLiteral("exit %1\nstdout: %2\nstderr: %3")
        .arg(exitCode)
        .arg(out, err)
        .toStdString();
}

CCliResult runCli(const QStringList& arguments, const QString& folder)
{
    const CProgramRun run =
        runProgram(QStringLiteral(QUILLON_BIN_DIR "/quillon-cli"), arguments, folder, 60000);
    CCliResult result;
    result.exitCode = run.exitCode;
    result.out = run.out;
    result.err = run.err;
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
    // A group line applies to the p lines after it: group 84 and then index 04 give register 8404.
    // Other lines are skipped.
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char('\t'));
        if (fields.size() >= 2 && fields[0] == QLatin1String("group"))
            group = fields[1].toInt();
        else if (fields.size() == 3 && fields[0] == QLatin1String("p"))
            values.insert(group * 100 + fields[1].toInt(), fields[2].toInt());
    }
    return values;
}

// quillon-cli: the commands live in quillon-cli-commands; this file only starts them. "export"
// draws pictures and is handed to quillon-export, so that this program loads no GUI library.

#include "CliCommands.h"
#include "CliContext.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <vector>

#include <unistd.h>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLON_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (argc > 1 && std::strcmp(argv[1], "export") == 0) {
        const QByteArray program = QFile::encodeName(exportProgramPath());
        std::vector<char*> arguments{const_cast<char*>("quillon-export")};
        arguments.insert(arguments.end(), argv + 2, argv + argc);
        arguments.push_back(nullptr);
        ::execv(program.constData(), arguments.data());
        CCliContext context(QStringList(), out, err);
        return context.fail(QStringLiteral("export: %1 cannot be started: %2")
                                .arg(exportProgramPath(), QString::fromLocal8Bit(
                                                              std::strerror(errno))));
    }
    return runCli(QCoreApplication::arguments().mid(1), out, err);
}

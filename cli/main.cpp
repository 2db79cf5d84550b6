// quillon-cli: the commands live in quillon-cli-commands; this file only starts them. "export"
// draws pictures and is handed to quillon-export, so that this program loads no GUI library.
// No application object is made: no command needs an event loop, and making one (the C
// library's locale, the event dispatcher) is a good part of a bus command's start.

#include "CliCommands.h"
#include "CliContext.h"

#include "texts/Texts.h"
#include "zdrbo32/OutputFile.h"

#include <QFile>
#include <QTextStream>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

int main(int argc, char* argv[])
{
    COutputFile::failWritesPastSizeLimit();
    QTextStream out(stdout);
    QTextStream err(stderr);
    // --verbose before export reaches quillon-export as the rule that --verbose sets.
    const int command = argc > 1 && std::strcmp(argv[1], "--verbose") == 0 ? 2 : 1;
    if (argc > command && std::strcmp(argv[command], "export") == 0) {
        if (command == 2)
            ::setenv("QT_LOGGING_RULES", "quillon.*.debug=true", 0);
        const QByteArray program = QFile::encodeName(exportProgramPath());
        std::vector<char*> arguments{const_cast<char*>("quillon-export")};
        arguments.insert(arguments.end(), argv + command + 1, argv + argc);
        arguments.push_back(nullptr);
        ::execv(program.constData(), arguments.data());
        CCliContext context(QStringList(), out, err);
        return context.fail(CTexts::text("cli.exportNotStarted")
                                .arg(exportProgramPath(), CTexts::systemError(errno)));
    }
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return runCli(arguments, out, err);
}

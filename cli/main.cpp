// quillon-cli: scripted work on AP programs and a look at what the model reads.
// Each command group lives in its own file; this file only dispatches.

#include "BusOptions.h"
#include "CliContext.h"
#include "DescriptionCommand.h"
#include "ExportCommand.h"
#include "OnlineCommands.h"
#include "ProgramCommands.h"
#include "ValueCommands.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

struct Command
{
    const char* name;
    int (*run)(CCliContext&);
    const char* synopsis;
};

const Command kCommands[] = {
    {"description", runDescription, "description FILE [--language 0|1]"},
    {"new", runNew, "new --family taldor|mirelt [--force] OUT.ap"},
    {"get", runGet, "get FILE.ap REGISTER... | get --online [BUS] REGISTER..."},
    {"set", runSet,
     "set FILE.ap REGISTER VALUE [REGISTER VALUE...] | set --online [BUS] REGISTER VALUE..."},
    {"program", runProgram,
     "program FILE.ap|--online [BUS] [--description FILE] [--language 0|1] [--text]"},
    {"scan", runScan, "scan [BUS]"},
    {"upload", runUpload, "upload [BUS] OUT.ap"},
    {"download", runDownload, "download [BUS] [--application] FILE.ap"},
    {"export", runExport,
     "export FILE.ap OUT.png|OUT.pdf|OUT.svg [--description FILE] [--language 0|1]"},
};

} // namespace

int main(int argc, char* argv[])
{
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString name = arguments.isEmpty() ? QString() : arguments.takeFirst();
    CCliContext context(arguments, out, err);
    for (const Command& command : kCommands) {
        if (name == QLatin1String(command.name))
            return command.run(context);
    }
    QStringList synopses;
    for (const Command& command : kCommands)
        synopses << QStringLiteral("quillon-cli ") + QLatin1String(command.synopsis);
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        out << synopses.join(QLatin1Char('\n')) << '\n'
            << "BUS: " << CBusOptions::synopsis() << '\n';
        return CCliContext::Success;
    }
    return context.fail(QStringLiteral("unknown command \"%1\"; one of: %2")
                            .arg(name, synopses.join(QStringLiteral(" | "))));
}

#include "EditorCommandLine.h"
#include "QuillonApp.h"

#include "zdrbo32/OutputFile.h"

#include <QStandardPaths>

#include <cstdio>

namespace {

// Help and version on standard output; true when the command line asked for one of them.
bool answered(const CEditorCommandLine& line, const QString& name)
{
    if (line.action == CEditorCommandLine::Action::Help)
        std::fputs(qPrintable(CEditorCommandLine::helpText(name)), stdout);
    else if (line.action == CEditorCommandLine::Action::Version)
        std::printf("%s\n", qPrintable(CEditorCommandLine::versionText(name)));
    else
        return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    COutputFile::failWritesPastSizeLimit();
    // --help and --version answer without a window system.
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    const QString name = CEditorCommandLine::programName(raw);
    if (answered(CEditorCommandLine::parse(raw), name))
        return CEditorCommandLine::SuccessExit;

    CQuillonApp application(argc, argv);
    // The application object has taken the window system's options out of the arguments.
    const CEditorCommandLine line = CEditorCommandLine::parse(application.arguments());
    if (answered(line, name))
        return CEditorCommandLine::SuccessExit;
    if (line.action == CEditorCommandLine::Action::Refused) {
        std::fprintf(stderr, "%s\n", qPrintable(line.error));
        return CEditorCommandLine::RefusedExit;
    }
    CStartOptions options;
    options.useCommandLine = false;
    options.recoveryFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!line.file.isEmpty())
        options.arguments = QStringList{line.file};
    if (!application.startUp(options))
        return CEditorCommandLine::RefusedExit;
    return application.exec();
}

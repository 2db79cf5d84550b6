// quillon-export: the "export" command of quillon-cli, which draws with the editor's widgets.

#include "ExportCommand.h"

#include "zdrbo32/OutputFile.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    COutputFile::failWritesPastSizeLimit();
    // Headless unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runExportProgram(QCoreApplication::arguments().mid(1), out, err);
}

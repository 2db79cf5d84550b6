// The editor with scripted prompts that opens a program, changes one value and keeps running
// until it is killed: the process a recovery test crashes.
//   recovery-edit-child CONFIG_FOLDER PROGRAM RECOVERY_FOLDER REGISTER VALUE
#include "app/QuillonApp.h"
#include "app/QuillonDoc.h"
#include "panels/ScriptedPrompts.h"

#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <cstdio>

int main(int argc, char** argv)
{
    CQuillonApp application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 6) {
        std::fputs("usage: recovery-edit-child CONFIG_FOLDER PROGRAM RECOVERY_FOLDER REGISTER "
                   "VALUE\n",
                   stderr);
        return 2;
    }
    CScriptedPrompts prompts;
    CStartOptions options;
    options.programPath = arguments.at(1) + QStringLiteral("/TaldorQuillon");
    options.programsFolder = QStringLiteral(QUILLON_BIN_DIR);
    options.arguments = QStringList{arguments.at(2)};
    options.useCommandLine = false;
    options.showWindow = false;
    options.prompts = &prompts;
    options.recoveryFolder = arguments.at(3);
    if (!application.startUp(options) || !application.document()->target())
        return 3;
    CQuillonDoc* document = application.document();
    CParameter* parameter =
        CParameterGroup::FindChildByRegister(document->target()->GetRootGroup(), arguments.at(4));
    if (!parameter || !document->program().access().setValueText(parameter, arguments.at(5), false))
        return 4;
    std::puts("edited");
    std::fflush(stdout);
    return application.exec();
}

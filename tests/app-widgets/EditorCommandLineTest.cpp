/*
 * Checks the editor's command line at two levels. The first test hands argument lists straight to
 * the parser and compares the resulting action, file and message. The second starts the two built
 * programs as child processes and checks the exit code and both output streams, so it also covers
 * the path from main to the parser.
 */
#include "app/EditorCommandLine.h"

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

namespace {

using Action = CEditorCommandLine::Action;

struct CLineCase
{
    // The first entry is the program's name, as in argv, and the options and file follow it.
    QStringList arguments;
    Action action;
    const char* file;  // the file to open when the action is Run
    const char* error; // part of the message when refused
};

TEST(EditorCommandLine, ParsesHelpVersionAndOneFile)
{
    // Two rows show precedence: after "--" the word "-odd.ap" is a file and not an option, and
    // "-h" after "a.ap" gives Help with an empty file.
    const CLineCase cases[] = {
        {{"/opt/q/TaldorQuillon"}, Action::Run, "", ""},
        {{"TaldorQuillon", "a.ap"}, Action::Run, "a.ap", ""},
        {{"TaldorQuillon", "--", "-odd.ap"}, Action::Run, "-odd.ap", ""},
        {{"TaldorQuillon", "--help"}, Action::Help, "", ""},
        {{"TaldorQuillon", "a.ap", "-h"}, Action::Help, "", ""},
        {{"TaldorQuillon", "--version"}, Action::Version, "", ""},
        {{"TaldorQuillon", "--bogus"}, Action::Refused, "", "TaldorQuillon: "},
        {{"MireltQuillon", "a.ap", "b.ap"}, Action::Refused, "", "one program file at most"},
    };
    for (const CLineCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CEditorCommandLine line = CEditorCommandLine::parse(c.arguments);
        EXPECT_EQ(line.action, c.action) << line.error.toStdString();
        EXPECT_EQ(line.file, QString::fromUtf8(c.file));
        // An empty expected part is contained in any string, so for accepted lines the next check
        // does the work: the message is empty unless the action is Refused.
        EXPECT_TRUE(line.error.contains(QString::fromUtf8(c.error))) << line.error.toStdString();
        EXPECT_EQ(line.error.isEmpty(), c.action != Action::Refused);
    }
}

// The programs answer --help and --version without a window system, and refuse what they do
// not know with exit code 2 before any window opens.
TEST(EditorCommandLine, TheProgramsAnswerWithoutAWindowSystem)
{
    for (const char* name : {"TaldorQuillon", "MireltQuillon"}) {
        SCOPED_TRACE(name);
        const auto run = [name](const QStringList& arguments) {
            CChildProcess::Options options;
            // With both variables gone neither X11 nor Wayland can be reached, even when the test
            // itself runs on a desktop.
            options.unset = QStringList{"DISPLAY", "WAYLAND_DISPLAY"};
            options.environment = QStringList{"QT_QPA_PLATFORM=offscreen"};
            const CProgramRun r = runProgram(
                QStringLiteral(QUILLON_BIN_DIR "/") + QLatin1String(name), arguments, options);
            return std::make_tuple(r.exitCode, r.out, r.err);
        };
        const auto [helpCode, help, helpErr] = run({"--help"});
        EXPECT_EQ(helpCode, 0) << helpErr.toStdString();
        EXPECT_EQ(help, CEditorCommandLine::helpText(QLatin1String(name)));
        // Comparing with helpText() alone would also pass if that text lost a section, so the
        // essential parts are looked for by themselves.
        for (const char* part : {"Usage: ", "[FILE.ap]", "--version", "Exit codes:", "  0  ",
                                 "  2  a refused option or usage"})
            EXPECT_TRUE(help.contains(part)) << part << "\n" << help.toStdString();

        const auto [versionCode, version, versionErr] = run({"--version"});
        EXPECT_EQ(versionCode, 0);
        EXPECT_EQ(version, QLatin1String(name) + QStringLiteral(" " QUILLON_VERSION "\n"));

        const auto [badCode, badOut, bad] = run({"--bogus"});
        EXPECT_EQ(badCode, 2);
        EXPECT_TRUE(badOut.isEmpty());
        // The last line is the editor's (Qt may warn about the environment before it).
        const QString last = bad.trimmed().section(QLatin1Char('\n'), -1);
        EXPECT_TRUE(last.startsWith(QLatin1String(name) + QStringLiteral(": Unknown option")))
            << bad.toStdString();
    }
}

} // namespace

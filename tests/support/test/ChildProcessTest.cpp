/*
 * Starts real processes to check how child processes are run by the support code, with POSIX calls
 * and /proc as the judge. runProgram covers the one-shot case, giving exit code, output and errors
 * together, while CChildProcess is driven step by step with start, readLine, write and
 * waitForExit. The last test forks a copy of the test process, lets it crash and polls with isGone
 * until the process it had started is gone.
 */
#include "support/ChildProcess.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// True once the process is gone: reaped, or a zombie nobody has reaped yet.
bool isGone(pid_t pid)
{
    // Signal 0 delivers nothing and only checks that the process exists. Any error but ESRCH, such
    // as EPERM, means it still exists.
    if (::kill(pid, 0) != 0)
        return errno == ESRCH;
    // kill() also succeeds for a zombie, so the state letter after the command name in parentheses
    // decides, as in "(sleep) Z ".
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
}

} // namespace

TEST(ChildProcess, OutputsExitCodeAndTimeOut)
{
    const CProgramRun run =
        runProgram(QStringLiteral("sh"), {"-c", "echo out; echo err >&2; exit 3"});
    EXPECT_EQ(run.exitCode, 3) << run.describe();
    EXPECT_EQ(run.out, "out\n");
    EXPECT_EQ(run.err, "err\n");

    // A program that cannot be started is reported as exit code 127, the code shells use for a
    // command not found.
    EXPECT_EQ(runProgram(QStringLiteral("/nonexistent/program"), {}).exitCode, 127);

    CChildProcess slow;
    QString error;
    ASSERT_TRUE(
        slow.start(QStringLiteral("sh"), {"-c", "echo ready; read line; echo $line"}, &error));
    QString line;
    ASSERT_TRUE(slow.readLine(&line, 10000));
    EXPECT_EQ(line, "ready");
    // -1 means still running after 50 ms; this wait must leave the child alive, since the next
    // lines still talk to it.
    EXPECT_EQ(slow.waitForExit(50), -1) << "it waits for its input";
    ASSERT_TRUE(slow.write("echoed\n"));
    ASSERT_TRUE(slow.readLine(&line, 10000));
    EXPECT_EQ(line, "echoed");
    EXPECT_EQ(slow.waitForExit(10000), 0);
}

// The program's variables are the test's, less what is unset, with what is set replacing the
// test's own value; it runs in the folder it is given.
TEST(ChildProcess, EnvironmentAndFolder)
{
    ::setenv("QUILLON_CHILD_KEPT", "kept", 1);
    ::setenv("QUILLON_CHILD_SET", "test", 1);
    ::setenv("QUILLON_CHILD_UNSET", "test", 1);
    CChildProcess::Options options;
    options.workingDirectory = QStringLiteral("/");
    options.environment = QStringList{"QUILLON_CHILD_SET=child", "QUILLON_CHILD_NEW=new"};
    options.unset = QStringList{"QUILLON_CHILD_UNSET"};
    // exec puts sleep in the shell's place, so the process killed after 1500 ms is the sleep
    // itself. What was printed before that must still be in run.out.
    const CProgramRun run = runProgram(
        QStringLiteral("sh"),
        {"-c", "pwd; env | grep ^QUILLON_CHILD_ | sort; echo timed; exec sleep 60"}, options, 1500);
    ::unsetenv("QUILLON_CHILD_KEPT");
    ::unsetenv("QUILLON_CHILD_SET");
    ::unsetenv("QUILLON_CHILD_UNSET");
    EXPECT_EQ(run.out, "/\nQUILLON_CHILD_KEPT=kept\nQUILLON_CHILD_NEW=new\nQUILLON_CHILD_SET=child\n"
                       "timed\n");
    EXPECT_EQ(run.exitCode, -1) << "killed at its time-out";
}

// A test that crashes runs no destructor; the kernel still ends what it started.
TEST(ChildProcess, DiesWithTheTestEvenWhenTheTestCrashes)
{
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t test = ::fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        ::close(channel[0]);
        // Lives in the forked copy only; abort() below skips its destructor, so nothing in this
        // process ends the sleep.
        CChildProcess child;
        QString error;
        const bool started = child.start(QStringLiteral("sleep"), {"600"}, &error);
        const pid_t pid = started ? child.pid() : -1;
        if (::write(channel[1], &pid, sizeof pid) != sizeof pid)
            ::_exit(1);
        std::abort();
    }
    ::close(channel[1]);
    pid_t child = -1;
    // With the write end closed here, a copy that dies before writing gives a read of 0 bytes
    // instead of a hang.
    ASSERT_EQ(::read(channel[0], &child, sizeof child), ssize_t(sizeof child));
    ::close(channel[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(test, &status, 0), test);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);
    ASSERT_GT(child, 0);
    bool gone = false;
    // The end is not immediate: up to 500 looks 10 ms apart, about 5 s.
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = isGone(child);
        if (!gone)
            ::usleep(10000);
    }
    EXPECT_TRUE(gone) << "the child of the crashed test still runs";
    // Keeps a failed run from leaving a ten-minute sleep behind.
    if (!gone)
        ::kill(child, SIGKILL);
}

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <sys/types.h>

// A program a test starts and talks to through pipes. It is started with fork and exec rather
// than QProcess, whose start hides the test's own threads from ThreadSanitizer, and it dies with
// the test process even when the test crashes or is killed (the kernel sends it SIGKILL when
// the thread that started it ends), so no simulator or socat outlives its test. It is stopped
// by its own process id, never by name.
class CChildProcess
{
public:
    enum Channel
    {
        Output,
        Errors
    };
    struct Options
    {
        QString workingDirectory; // empty: the test's own
        bool mergeErrors = false; // standard error goes to the Output channel
        QStringList environment;  // "NAME=VALUE", replacing the test's own NAME
        QStringList unset;        // names of the test's variables the program does not get
    };

    CChildProcess() = default;
    ~CChildProcess() { stop(); }
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // Starts the program (a path, or a name looked up in PATH). False with *error when it
    // cannot be started; a program that cannot be executed ends at once with exit code 127.
    bool start(const QString& program, const QStringList& arguments, QString* error,
               const Options& options);
    bool start(const QString& program, const QStringList& arguments, QString* error)
    {
        return start(program, arguments, error, Options());
    }
    bool isRunning();
    pid_t pid() const { return m_pid; }

    // The next line of the channel without its line end, waiting up to timeoutMs. False when
    // none came in that time or the program ended without one (what came is kept).
    bool readLine(QString* line, int timeoutMs, Channel channel = Output);
    // Everything the channel has given so far and not yet read.
    QByteArray readAll(Channel channel = Output);

    // Writes to the program's standard input; closeInput ends it.
    bool write(const QByteArray& bytes);
    void closeInput();

    // Waits up to timeoutMs for the end; the exit code, or -1 when it did not end in time or
    // was ended by a signal.
    int waitForExit(int timeoutMs);
    // SIGTERM, then SIGKILL after graceMs; the exit code as waitForExit, -1 when it was killed.
    int stop(int graceMs = 5000);
    // SIGKILL at once, as a drive that loses power.
    void kill();

private:
    // Reads what the pipes hold, waiting up to timeoutMs for something to come.
    void pump(int timeoutMs);
    void reap(bool block);
    void closePipes();

    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    int m_errors = -1;
    QByteArray m_buffers[2];
    bool m_ended = false;
    int m_exitCode = -1;
};

// What one run of a program gave: its exit code (-1 when it did not end in time or crashed) and
// both outputs.
struct CProgramRun
{
    int exitCode = -1;
    QString out;
    QString err;

    // For the failure messages of tests.
    std::string describe() const;
};

// Copies the built program of that name into the folder with the drive databases it finds
// beside itself, as a portable folder holds them; the copy's path, empty when a copy failed.
QString copyProgramWithDatabases(const QString& name, const QString& folder);

// Runs the program with nothing on its standard input until it ends, at most timeoutMs (then it
// is killed).
CProgramRun runProgram(const QString& program, const QStringList& arguments,
                       const CChildProcess::Options& options, int timeoutMs = 60000);
// The same in the folder (empty: the test's own).
CProgramRun runProgram(const QString& program, const QStringList& arguments,
                       const QString& folder = QString(), int timeoutMs = 60000);

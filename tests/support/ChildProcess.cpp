/*
 * Runs a program as a child process with pipes on its standard streams and keeps what it writes in
 * one buffer per channel. After start has forked, pump alone reads the pipes and reap alone
 * collects the exit status; reading, waiting and stopping are built on these two. A closed
 * descriptor is -1, and so is the process id after stop. runProgram puts the steps together for a
 * program that gets no input and is waited for.
 */
#include "ChildProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QList>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace {

// The NUL-terminated copies that exec needs, made before the fork: after it, in the child of a
// program with threads, only async-signal-safe calls are allowed.
class CArgumentVector
{
public:
    void add(const QByteArray& text) { m_texts.push_back(text); }
    // The pointers lead into the stored texts, so they hold only while this object lives and
    // nothing more is added. The null at the end is what tells exec where the list stops.
    char** pointers()
    {
        m_pointers.clear();
        for (QByteArray& text : m_texts)
            m_pointers.push_back(text.data());
        m_pointers.push_back(nullptr);
        return m_pointers.data();
    }

private:
    std::vector<QByteArray> m_texts;
    std::vector<char*> m_pointers;
};

// The variable's name: what stands before its "=".
QByteArray nameOf(const QByteArray& variable)
{
    // "LANG=C" and a bare "LANG" both give "LANG", so entries to set and entries to unset compare
    // alike.
    const qsizetype equals = variable.indexOf('=');
    return equals < 0 ? variable : variable.left(equals);
}

// The -1 makes a second call harmless: the number may by then belong to another open file.
void closeDescriptor(int* fd)
{
    if (*fd >= 0)
        ::close(*fd);
    *fd = -1;
}

} // namespace

bool CChildProcess::start(const QString& program, const QStringList& arguments, QString* error,
                          const Options& options)
{
    // The buffers are cleared after stop, because stop still reads the last output of the previous
    // program into them.
    stop();
    m_buffers[Output].clear();
    m_buffers[Errors].clear();
    m_ended = false;
    m_exitCode = -1;

    CArgumentVector argv;
    argv.add(QFile::encodeName(program));
    for (const QString& argument : arguments)
        argv.add(argument.toLocal8Bit());
    // A name given twice would reach the program with the test's value first, which is the one
    // getenv finds: what the options set or unset leaves the test's own out.
    QList<QByteArray> replaced;
    for (const QString& variable : options.environment + options.unset)
        replaced.append(nameOf(variable.toLocal8Bit()));
    CArgumentVector envp;
    for (char** variable = environ; *variable; ++variable) {
        const QByteArray inherited(*variable);
        if (!replaced.contains(nameOf(inherited)))
            envp.add(inherited);
    }
    // Only the variables to set are added back; those to unset were left out above and stay out.
    for (const QString& variable : options.environment)
        envp.add(variable.toLocal8Bit());
    const QByteArray folder = QFile::encodeName(options.workingDirectory);
    const QByteArray file = QFile::encodeName(program);
    char** argvPointers = argv.pointers();
    char** envPointers = envp.pointers();

    // A write to a program that has ended must fail, not end the test.
    static const bool ignoresBrokenPipes = [] { return ::signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();
    Q_UNUSED(ignoresBrokenPipes);
    // Close-on-exec keeps the pipe ends out of the started program, apart from the copies that
    // dup2 makes as its standard streams. If it inherited the write end of its own input, it would
    // never see that input end.
    int input[2];
    int output[2];
    int errors[2];
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0 ||
        ::pipe2(errors, O_CLOEXEC) != 0) {
        *error = QStringLiteral("no pipe for %1: %2").arg(program, qt_error_string(errno));
        return false;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        *error = QStringLiteral("cannot start %1: %2").arg(program, qt_error_string(errno));
        for (int fd : {input[0], input[1], output[0], output[1], errors[0], errors[1]})
            ::close(fd);
        return false;
    }
    if (pid == 0) {
        // Dies with the test, also when the test crashed before it could stop it; a test that
        // ended between the fork and here is already gone.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        ::dup2(options.mergeErrors ? output[1] : errors[1], STDERR_FILENO);
        // A failure here or in exec happens after the fork, when start reports success all the
        // same: it shows only as exit code 127. The folder is changed first, so a relative program
        // path with a slash is looked up from there.
        if (!folder.isEmpty() && ::chdir(folder.constData()) != 0)
            ::_exit(127);
        ::signal(SIGPIPE, SIG_DFL);
        ::execvpe(file.constData(), argvPointers, envPointers);
        ::_exit(127);
    }
    // The child's ends are closed here, since a write end left open in this process would keep the
    // output pipes from ever reporting their end.
    m_pid = pid;
    ::close(input[0]);
    ::close(output[1]);
    ::close(errors[1]);
    m_input = input[1];
    m_output = output[0];
    m_errors = errors[0];
    // Reading must not block, because pump reads until nothing is left. The input pipe stays
    // blocking, so write waits while it is full.
    for (int fd : {m_output, m_errors})
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return true;
}

// Waits up to the timeout for output on either pipe and moves all that is there into the buffers.
// With both pipes closed it returns at once, so a caller's loop needs a pause of its own.
void CChildProcess::pump(int timeoutMs)
{
    pollfd descriptors[2];
    int count = 0;
    for (int fd : {m_output, m_errors}) {
        if (fd >= 0)
            descriptors[count++] = {fd, POLLIN, 0};
    }
    if (count == 0)
        return;
    if (::poll(descriptors, nfds_t(count), timeoutMs) <= 0)
        return;
    for (int i = 0; i < count; ++i) {
        if (!descriptors[i].revents)
            continue;
        // Found by descriptor and not by index: once the output pipe is closed, the errors pipe
        // stands at index 0.
        int* fd = descriptors[i].fd == m_output ? &m_output : &m_errors;
        QByteArray& buffer = m_buffers[fd == &m_output ? Output : Errors];
        char bytes[4096];
        for (;;) {
            const ssize_t got = ::read(*fd, bytes, sizeof bytes);
            if (got > 0) {
                buffer.append(bytes, qsizetype(got));
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got == 0 || errno != EAGAIN)
                closeDescriptor(fd); // the program closed it, or ended
            break;
        }
    }
}

// The status can be collected only once, so m_ended guards against a second waitpid. A program
// ended by a signal gets -1, which no normal exit code can be.
void CChildProcess::reap(bool block)
{
    if (m_pid < 0 || m_ended)
        return;
    int status = 0;
    const pid_t done = ::waitpid(m_pid, &status, block ? 0 : WNOHANG);
    if (done != m_pid)
        return;
    m_ended = true;
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool CChildProcess::isRunning()
{
    reap(false);
    return m_pid >= 0 && !m_ended;
}

// Takes one line out of the buffer, without its line end: from "a\r\nb" it gives "a" and leaves
// "b". An unfinished last line is not returned, but stays for readAll. The buffer is searched
// before the deadline is checked, so a line already there is found even with a timeout of 0.
bool CChildProcess::readLine(QString* line, int timeoutMs, Channel channel)
{
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray& buffer = m_buffers[channel];
    for (;;) {
        const qsizetype end = buffer.indexOf('\n');
        if (end >= 0) {
            QByteArray text = buffer.left(end);
            buffer.remove(0, end + 1);
            if (text.endsWith('\r'))
                text.chop(1);
            *line = QString::fromLocal8Bit(text);
            return true;
        }
        const int fd = channel == Output ? m_output : m_errors;
        if (fd < 0 || deadline.hasExpired())
            return false;
        pump(int(std::min<qint64>(deadline.remainingTime(), 100)));
    }
}

// Takes what has arrived so far without waiting. The swap empties the buffer, so the next call
// gives only newer bytes.
QByteArray CChildProcess::readAll(Channel channel)
{
    pump(0);
    QByteArray bytes;
    bytes.swap(m_buffers[channel]);
    return bytes;
}

// The pipe may take only part of the bytes, so the loop goes on from where it stopped. False means
// that the input is closed or that the program no longer reads it.
bool CChildProcess::write(const QByteArray& bytes)
{
    qsizetype written = 0;
    while (m_input >= 0 && written < bytes.size()) {
        const ssize_t n =
            ::write(m_input, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        written += n;
    }
    return written == bytes.size();
}

void CChildProcess::closeInput()
{
    closeDescriptor(&m_input);
}

// Gives the exit code, or -1 both when the time runs out and when a signal ended the program;
// isRunning tells the two apart.
int CChildProcess::waitForExit(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The pipes are read while waiting, so that a program with much to say never blocks.
    while (isRunning() && !deadline.hasExpired()) {
        // Short slices let the loop notice an exit while a pipe is quiet or still held open. With
        // both pipes closed pump would not wait, hence the sleep.
        if (m_output >= 0 || m_errors >= 0)
            pump(int(std::min<qint64>(deadline.remainingTime(), 20)));
        else
            ::usleep(2000);
    }
    if (!m_ended)
        return -1;
    // What it wrote before its end; a program of its own that it left running may hold the
    // pipes open, so this waits only a moment for them to close.
    const QDeadlineTimer drained(1000);
    while ((m_output >= 0 || m_errors >= 0) && !drained.hasExpired())
        pump(20);
    return m_exitCode;
}

// Asks with SIGTERM, waits for the grace time, then uses SIGKILL and reports -1. Without a program
// it returns the last exit code, so it may be called again.
int CChildProcess::stop(int graceMs)
{
    if (m_pid < 0)
        return m_exitCode;
    if (isRunning()) {
        ::kill(m_pid, SIGTERM);
        if (waitForExit(graceMs) < 0 && isRunning()) {
            ::kill(m_pid, SIGKILL);
            reap(true);
            m_exitCode = -1;
        }
    }
    // Saves the remaining output before the pipes close, so readAll still has it after stop.
    pump(0);
    closePipes();
    m_pid = -1;
    return m_exitCode;
}

// Leaves the pipes open and the process id set, so the output can still be read; stop does the
// rest.
void CChildProcess::kill()
{
    if (isRunning()) {
        ::kill(m_pid, SIGKILL);
        reap(true);
    }
}

void CChildProcess::closePipes()
{
    closeDescriptor(&m_input);
    closeDescriptor(&m_output);
    closeDescriptor(&m_errors);
}

std::string CProgramRun::describe() const
{
    return QStringLiteral("exit %1\nstdout: %2\nstderr: %3")
        .arg(exitCode)
        .arg(out, err)
        .toStdString();
}

// QFile::copy does not overwrite, so none of the three files may be in the folder yet. If one copy
// fails the result is an empty string.
QString copyProgramWithDatabases(const QString& name, const QString& folder)
{
    const QDir from(QStringLiteral(QUILLON_BIN_DIR));
    const QDir to(folder);
    for (const QString& file : {name, QStringLiteral("taldor.drivedb"),
                                QStringLiteral("mirelt.drivedb")})
        if (!QFile::copy(from.filePath(file), to.filePath(file)))
            return QString();
    return to.filePath(name);
}

CProgramRun runProgram(const QString& program, const QStringList& arguments, const QString& folder,
                       int timeoutMs)
{
    CChildProcess::Options options;
    options.workingDirectory = folder;
    return runProgram(program, arguments, options, timeoutMs);
}

CProgramRun runProgram(const QString& program, const QStringList& arguments,
                       const CChildProcess::Options& options, int timeoutMs)
{
    CChildProcess process;
    CProgramRun run;
    QString error;
    if (!process.start(program, arguments, &error, options)) {
        run.err = error;
        return run;
    }
    // Closed at once, so a program that reads its input sees the end instead of waiting for the
    // timeout.
    process.closeInput();
    run.exitCode = process.waitForExit(timeoutMs);
    // After a timeout this ends the program with almost no grace; after a death by signal it only
    // cleans up. The output read so far stays in the buffers for the lines below.
    if (run.exitCode < 0)
        process.stop(0);
    run.out = QString::fromUtf8(process.readAll(CChildProcess::Output));
    run.err = QString::fromUtf8(process.readAll(CChildProcess::Errors));
    return run;
}

/*
 * Carries one command from its raw arguments to its messages and exit code. parseOptions comes
 * first: it splits the arguments into positional ones and a table of options, which takeOption and
 * takeFlag then empty entry by entry. Failures, warnings and progress go to stderr, so stdout
 * holds just the command's result.
 */
#include "CliContext.h"

#include "texts/Texts.h"
#include "drivelink/OfflineTarget.h"

#include "model/Configuration.h"
#include "zdrbo32/DataFolders.h"
#include "zdrbo32/Target.h"
#include "zdrcom32/CommunicationFacade.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

// Both streams are kept as references and must outlive the context.
CCliContext::CCliContext(const QStringList& arguments, QTextStream& out, QTextStream& err)
    : m_arguments(arguments), m_out(out), m_err(err)
{}

namespace {
// The text as one line: line breaks and the blanks around them become one blank.
QString oneLine(const QString& text)
{
    QString line = text.trimmed();
    line.replace(QRegularExpression(QStringLiteral("\\s*[\\r\\n]+\\s*")), QStringLiteral(" "));
    return line;
}
} // namespace

int CCliContext::fail(const QString& text, ExitCode code)
{
    // Output already written leaves before the message, so the two keep their order on a shared
    // terminal.
    m_out.flush();
    m_err << "quillon-cli: " << oneLine(text) << Qt::endl;
    return code;
}

void CCliContext::warn(const QString& text)
{
    m_out.flush();
    m_err << "quillon-cli: warning: " << oneLine(text) << Qt::endl;
}

void CCliContext::progress(const QString& line)
{
    m_err << line << '\n';
    // The timer restarts at a flush, not at each line: of lines at 0, 40 and 120 ms the first
    // leaves at once, the second waits and the third takes it along.
    if (m_progressSent.isValid() && m_progressSent.elapsed() < 100)
        return;
    m_err.flush();
    m_progressSent.start();
}

int CCliContext::usage(const QString& synopsis)
{
    return fail(CTexts::text("cli.usage").arg(synopsis));
}

void CCliContext::useConfiguredLanguage()
{
    CConfiguration configuration(DataFolders::programPath(),
                                 CConfiguration::Defaults::KeptInMemory);
    configuration.ReadFile(nullptr);
    useLanguageOf(configuration);
}

void CCliContext::useLanguageOf(CConfiguration& configuration)
{
    const QString languageFile = configuration.GetLanguageFile();
    CTarget::SetResourceHandle(languageFile);
    CCommunicationFacade::SetResourceHandle(languageFile);
}

bool CCliContext::parseOptions(const CCommandOptions& options, QString* error)
{
    // Parsed into a local first, so a refused command line leaves the context's arguments and
    // options as they were.
    CParsedArguments parsed;
    if (!parseCommandArguments(options, m_arguments, &parsed, error))
        return false;
    m_arguments = parsed.positional;
    m_options = parsed.options;
    return true;
}

bool CCliContext::takeOption(const QString& name, QString* value)
{
    const auto found = m_options.constFind(name);
    if (found == m_options.constEnd())
        return false;
    *value = *found;
    // Erasing ends the iterator's life, so the value is copied out before.
    m_options.erase(found);
    return true;
}

bool CCliContext::takeFlag(const QString& name)
{
    return m_options.remove(name) > 0;
}

QString CCliContext::workingDirectory() const
{
    return QDir::currentPath();
}

QString CCliContext::defaultDescriptionPath(const QString& family) const
{
    const QString name = family + QStringLiteral("Quillon.txt");
    const QString path =
        DataFolders::find(name, QStringList{workingDirectory()} + DataFolders::searchFolders());
    // The result counts only if it is an existing file; otherwise the caller gets "".
    return QFileInfo(path).isFile() ? path : QString();
}

std::unique_ptr<CTarget> CCliContext::openProgram(const QString& path, int* exitCode)
{
    QString error;
    std::unique_ptr<CTarget> target = openOfflineTarget(path, workingDirectory(), &error);
    // The path is put in front unless the error names it already. *exitCode is written on failure
    // alone.
    if (!target)
        *exitCode = fail(error.contains(path) ? error : path + QStringLiteral(": ") + error);
    return target;
}

bool CCliContext::parseRegister(const QString& text, int* registerNumber)
{
    static const QRegularExpression plain(QStringLiteral("^[0-9]{3,5}$"));
    static const QRegularExpression dotted(QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,2})$"));
    if (plain.match(text).hasMatch()) {
        *registerNumber = text.toInt();
        // The last two digits are the index and may not be 00: 8400 is refused, although
        // *registerNumber holds it by then.
        return *registerNumber % 100 != 0;
    }
    const QRegularExpressionMatch m = dotted.match(text);
    if (!m.hasMatch())
        return false;
    const int group = m.captured(1).toInt();
    const int index = m.captured(2).toInt();
    // 84.9 and 84.09 both give 84 * 100 + 9 = 8409, while 84.0 is refused.
    if (group < 1 || index < 1)
        return false;
    *registerNumber = group * 100 + index;
    return true;
}

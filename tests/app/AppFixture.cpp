/*
 * Prepares one test's temporary folder with a configuration file and sample programs, and builds
 * start options that point the editor at it.
 */
#include "AppFixture.h"

#include <QFile>

void CAppFixture::writeConfiguration(const Settings& settings) const
{
    QFile file(path(QStringLiteral("czdr2.ini")));
    // Truncate lets a test write the configuration again without remains of a longer earlier one.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The values go in by number, not by place in the text: the call with three strings fills %2,
    // %3 and %4, so device lands in the last line.
    const QString text =
        QStringLiteral("[Startup]\nStartInOnlineMode=%1\n[Environment]\nWorkingDirectory=%2\n"
                       "[Resource]\nLanguage=%3\n[ActiveBusSettings]\nBaudRate=9600\n"
                       "ByteSize=8\nCommPort=1\nFlowControl=0\nParity=0\nStopBits=2\n"
                       "TimeOut=%5\nFirstNode=%6\nLastNode=%7\nRetries=1\nPramixSeries=0\n"
                       "Device=%4\n")
            .arg(settings.startOnline)
            .arg(settings.workingDirectory, settings.language, settings.device)
            .arg(settings.timeOut)
            .arg(settings.firstNode)
            .arg(settings.lastNode);
    file.write(text.toUtf8());
}

CStartOptions CAppFixture::options(const QString& programName) const
{
    CStartOptions options;
    options.programPath = path(programName);
    options.programsFolder = QStringLiteral(QUILLON_BIN_DIR);
    options.useCommandLine = false;
    options.showWindow = false;
    options.prompts = &m_prompts;
    return options;
}

QString CAppFixture::copySample(const QString& name) const
{
    const QString copy = path(name);
    // QFile::copy() does not overwrite, so an earlier copy has to go first.
    QFile::remove(copy);
    QFile::copy(QStringLiteral(QUILLON_DATA_DIR "/samples/") + name, copy);
    // The copy takes over the sample's permissions, which may be read-only; tests need to save to
    // it.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

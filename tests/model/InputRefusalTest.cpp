/*
 * Hands four file readers things that are not proper input and expects a refusal with the path in
 * the message. Two tables drive this: one wraps each reader in the same call shape, the other
 * makes each kind of bad input, and the first test runs every pair. The second test calls
 * CInputFile directly and probes its size limit to the byte.
 */
#include "model/DescriptionFile.h"

#include "zdrbo32/DriveDatabase.h"
#include "zdrbo32/IniFile.h"
#include "zdrbo32/InputFile.h"
#include "zdrbo32/ProgramFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// One reader of the program's files: true when it took the file; *error otherwise.
struct Reader
{
    const char* name;
    std::function<bool(const QString& path, QString* error)> read;
};

const Reader kReaders[] = {
    {"program file",
     [](const QString& path, QString* error) {
         CProgramContents contents;
         return CProgramFile::read(path, &contents, error);
     }},
    {"description file",
     [](const QString& path, QString* error) {
         CDescriptionFile description;
         return description.Load(path, error);
     }},
    {"drive database",
     [](const QString& path, QString* error) {
         CDriveDatabase database;
         return database.load(path, error);
     }},
    {"configuration file",
     [](const QString& path, QString* error) {
         CIniFile ini;
         ini.SetPath(path);
         // ReadFile takes no error argument; the message is fetched from the object before it goes
         // out of scope.
         const bool read = ini.ReadFile();
         *error = ini.GetLastError();
         return read;
     }},
};

// What is not one of the program's files, made in a folder of the test's own.
struct Input
{
    const char* name;
    std::function<QString(const QTemporaryDir& dir)> make;
};

const Input kInputs[] = {
    {"endless device", [](const QTemporaryDir&) { return QStringLiteral("/dev/zero"); }},
    {"FIFO without writer",
     [](const QTemporaryDir& dir) {
         const QString path = dir.filePath(QStringLiteral("fifo"));
         // Opening a FIFO for reading normally waits until a writer appears, and none does here,
         // so a reader that simply opened it would hang the test.
         EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         return path;
     }},
    {"folder", [](const QTemporaryDir& dir) { return dir.path(); }},
    {"oversized sparse file",
     [](const QTemporaryDir& dir) {
         const QString path = dir.filePath(QStringLiteral("huge"));
         QFile file(path);
         EXPECT_TRUE(file.open(QIODevice::WriteOnly));
         // Only the length is set: 1 GiB, 64 times the 16 MB limit.
         EXPECT_TRUE(file.resize(1024LL * 1024 * 1024)); // no block of it is written
         return path;
     }},
};

} // namespace

// Each reader refuses at once, without blocking or reading, and names the file.
TEST(InputRefusal, EveryReaderRefusesWhatIsNotARegularFileOfSensibleSize)
{
    for (const Input& input : kInputs) {
        // A new folder for each input, alive until every reader has tried it.
        QTemporaryDir dir;
        const QString path = input.make(dir);
        for (const Reader& reader : kReaders) {
            SCOPED_TRACE(std::string(reader.name) + " on " + input.name);
            QString error;
            EXPECT_FALSE(reader.read(path, &error));
            EXPECT_TRUE(error.contains(path)) << error.toStdString();
        }
    }
}

TEST(InputRefusal, TheSizeLimitIsInclusiveAndTheReasonIsNamed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sparse"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file stays open here and its length is changed in place; the reader opens it by path and
    // sees the new size.
    ASSERT_TRUE(file.resize(CInputFile::kMaxBytes));
    QByteArray bytes;
    QString error;
    EXPECT_TRUE(CInputFile::read(path, &bytes, &error)) << error.toStdString();
    EXPECT_EQ(bytes.size(), CInputFile::kMaxBytes);

    ASSERT_TRUE(file.resize(CInputFile::kMaxBytes + 1));
    EXPECT_FALSE(CInputFile::read(path, &bytes, &error));
    // The read before had filled bytes, so this shows that a refusal empties it.
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("larger than 16 MB"))) << error.toStdString();

    // A folder, a missing file and excess size each give a different reason.
    EXPECT_FALSE(CInputFile::read(dir.path(), &bytes, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("not a regular file"))) << error.toStdString();
    EXPECT_FALSE(CInputFile::read(dir.filePath(QStringLiteral("none")), &bytes, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot be opened"))) << error.toStdString();
}

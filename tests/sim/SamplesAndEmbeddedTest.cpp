/*
 * Tests simulated drives inside the test process in three ways: the sample programs are loaded and
 * run directly, a drive is read through the bus library's "sim" device, and small program files
 * written on the spot are offered to a test drive. Programs are started or switched by writing
 * register 8301, and the result is read back from the drive's registers, above all the status bits
 * of 8401. The direct tests move the drive's clock by hand, so they need no waiting.
 */
#include "TestDrive.h"

#include "sim/EmbeddedDrive.h"
#include "sim/SimulatedDrive.h"
#include "zdrcom32/BusError.h"
#include "zdrcom32/CommunicationFacade.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every sample program loads into the drive of its family and runs without a fault: its
// pointers and output signals name parameters the drive has.
TEST(Samples, RunWithoutFaultInTheirDrive)
{
    const QDir samples(QStringLiteral(QUILLON_DATA_DIR "/samples"));
    const QStringList files = samples.entryList({QStringLiteral("*.ap")}, QDir::Files);
    // An empty folder skips the test, since a loop over no files would pass without checking
    // anything.
    if (files.isEmpty())
        GTEST_SKIP() << "no sample programs";
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = samples.filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The word "Mirelt" anywhere in the file selects that family and everything else counts as
        // Taldor, so a Taldor sample must not mention it.
        const QString family = file.readAll().contains("Mirelt") ? "mirelt" : "taldor";
        QString error;
        auto drive = CSimulatedDrive::create(family, QStringLiteral(QUILLON_DATA_DIR), &error);
        ASSERT_TRUE(drive) << error.toStdString();
        ASSERT_TRUE(drive->loadProgram(path, &error)) << error.toStdString();
        ASSERT_EQ(drive->write(8301, {1}), 0);
        // The drive takes its time from the caller: 201 calls, 10 ms apart, cover two seconds of
        // drive time without sleeping.
        const auto start = CSimulatedDrive::Clock::now();
        for (int ms = 0; ms <= 2000; ms += 10)
            drive->advanceTo(start + std::chrono::milliseconds(ms));
        EXPECT_EQ(drive->store().value(8401) & 8, 0) << "faulted at " << drive->store().value(8402);
        EXPECT_TRUE(drive->engine().isRunning());
    }
}

// The device "sim" of the bus library reaches the drive running inside this process: a drive
// of the family asked for, running that family's sample; asking for the other family replaces
// it.
TEST(EmbeddedDrive, AnswersThroughTheBusLibrary)
{
    struct Case
    {
        const char* family;
        const char* driveName;
    };
    // Taldor comes twice so that the drive is replaced in both directions, the last time by a
    // family that was already used.
    const Case cases[] = {{"Taldor", "Taldor TD400"}, {"Mirelt", "Mirelt MX600"},
                          {"Taldor", "Taldor TD400"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        installEmbeddedDrive(QString::fromLatin1(c.family));
        CBusSettings settings;
        settings.SetDevice(QStringLiteral("sim"));
        settings.SetTimeOut(300);
        settings.SetRetries(0);
        QString error;
        std::shared_ptr<CModbusPort> port = CCommunicationFacade::OpenPort(settings, &error);
        ASSERT_TRUE(port) << error.toStdString();
        QByteArray identification;
        CBusError busError;
        ASSERT_TRUE(port->reportServerId(1, &identification, &busError));
        EXPECT_TRUE(identification.endsWith(c.driveName)) << identification.toStdString();
        // In the answer to report server id the byte after the id is the run indicator, 0xFF for
        // on. The cast matters: as a signed char it would compare as -1.
        EXPECT_EQ(quint8(identification[1]), 0xFF) << "the sample program runs";
        quint16 status = 0;
        ASSERT_TRUE(port->readRegisters(1, 8401, 1, &status, &busError));
        EXPECT_EQ(status & 1, 1);
        EXPECT_EQ(status & 8, 0) << "no fault";
        EXPECT_FALSE(port->readRegisters(2, 8401, 1, &status, &busError)) << "node 1 only";
        // The port is let go before the library is shut down, and both happen in each round, so
        // the next one opens its port anew.
        port.reset();
        CCommunicationFacade::DeInit();
    }
    installEmbeddedDrive();
}

namespace {
// Writes program.ap into the folder and returns its path, which is good only while the folder
// object lives. The count in the end line comes from the caller and is not worked out here, so
// that a case can give a wrong one.
QString programFile(const QTemporaryDir& folder, const QByteArray& setName,
                    const QByteArray& records, int count)
{
    const QString path = folder.filePath(QStringLiteral("program.ap"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write("quillon-ap\t1\nset\t" + setName + "\n" + records + "end\t" +
               QByteArray::number(count) + "\n");
    return path;
}
} // namespace

TEST(LoadProgram, RefusesWhatTheDriveCannotTakeAndKeepsThePassCodeOut)
{
    struct Case
    {
        const char* name;
        QByteArray setName;
        QByteArray records;
        int count;
        const char* error; // empty: loads
    };
    // The end line counts the "p" records and not the group lines: this block has 3, the case with
    // the pass code 1 + 3 = 4, and the damaged file claims 5.
    const QByteArray block = "group\t84\tAP blocks\np\t04\t1\np\t05\t7\np\t08\t4096\n";
    const Case cases[] = {
        {"another model", "DC600 Mirelt MX600", block, 3, "model 600"},
        {"a value out of range", "DC400 Taldor TD400", "group\t83\tAP control\np\t06\t99\n", 1,
         "83.06"},
        {"a damaged file", "DC400 Taldor TD400", block, 5, "line"},
        {"a pass code in the file is not taken", "DC400 Taldor TD400",
         "group\t83\tAP control\np\t05\t1234\n" + block, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        // A new drive for each case, so the zero expected in 8404 after a refusal cannot be spoilt
        // by an earlier load.
        std::unique_ptr<CSimulatedDrive> drive = makeTestDrive();
        ASSERT_TRUE(drive);
        QString error;
        const bool loaded =
            drive->loadProgram(programFile(folder, c.setName, c.records, c.count), &error);
        EXPECT_EQ(loaded, QByteArray(c.error).isEmpty()) << error.toStdString();
        if (!loaded) {
            EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
            EXPECT_EQ(drive->store().value(8404), 0) << "nothing of the file was taken";
            continue;
        }
        EXPECT_EQ(drive->store().value(8404), 1);
        // The file's record 05 of group 83 is register 8305: its 1234 must not get there, although
        // the rest of the file is loaded.
        EXPECT_EQ(drive->store().value(8305), 0);
        EXPECT_EQ(drive->store().value(8401) & 16, 0) << "not protected";
        // Writing 3 to 8301 brings the 7 of the block's record 05 into 8409, which shows that the
        // block itself was taken.
        ASSERT_EQ(drive->write(8301, {3}), 0);
        EXPECT_EQ(drive->store().value(8409), 7);
    }
}

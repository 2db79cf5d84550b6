#include "sim/EmbeddedDrive.h"
#include "sim/SimulatedDrive.h"
#include "zdrcom32/BusError.h"
#include "zdrcom32/CommunicationFacade.h"

#include <QDir>

#include <gtest/gtest.h>

// Every sample program loads into the drive of its family and runs without a fault: its
// pointers and output signals name parameters the drive has.
TEST(Samples, RunWithoutFaultInTheirDrive)
{
    const QDir samples(QStringLiteral(QUILLON_DATA_DIR "/samples"));
    const QStringList files = samples.entryList({QStringLiteral("*.ap")}, QDir::Files);
    if (files.isEmpty())
        GTEST_SKIP() << "no sample programs";
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = samples.filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString family = file.readAll().contains("Mirelt") ? "mirelt" : "taldor";
        QString error;
        auto drive = CSimulatedDrive::create(family, QStringLiteral(QUILLON_DATA_DIR), &error);
        ASSERT_TRUE(drive) << error.toStdString();
        ASSERT_TRUE(drive->loadProgram(path, &error)) << error.toStdString();
        ASSERT_EQ(drive->write(8301, {1}), 0);
        const auto start = CSimulatedDrive::Clock::now();
        for (int ms = 0; ms <= 2000; ms += 10)
            drive->advanceTo(start + std::chrono::milliseconds(ms));
        EXPECT_EQ(drive->store().value(8401) & 8, 0) << "faulted at " << drive->store().value(8402);
        EXPECT_TRUE(drive->engine().isRunning());
    }
}

// The device "sim" of the bus library reaches the drive running inside this process.
TEST(EmbeddedDrive, AnswersThroughTheBusLibrary)
{
    installEmbeddedDrive();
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
    EXPECT_TRUE(identification.endsWith("Taldor TD400"));
    EXPECT_EQ(quint8(identification[1]), 0xFF) << "the sample program runs";
    quint16 status = 0;
    ASSERT_TRUE(port->readRegisters(1, 8401, 1, &status, &busError));
    EXPECT_EQ(status & 1, 1);
    EXPECT_FALSE(port->readRegisters(2, 8401, 1, &status, &busError)) << "node 1 only";
    CCommunicationFacade::DeInit();
}

#pragma once

#include "DriveModel.h"
#include "ProgramEngine.h"
#include "RegisterStore.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <chrono>
#include <memory>

// One simulated drive: its family's drive database, the register values, the AP program and
// the motor model, with the register reads and writes a Modbus server asks of it. Time moves
// only through advanceTo, so tests can run it without a clock.
class CSimulatedDrive
{
public:
    using Clock = std::chrono::steady_clock;

    // Loads the family's database (taldor or mirelt, any case) found by CDriveDatabase::locate
    // in `folder`. Null with *error set when it is missing or invalid.
    static std::unique_ptr<CSimulatedDrive> create(const QString& family, const QString& folder,
                                                   QString* error);
    // Takes a database already loaded.
    explicit CSimulatedDrive(std::unique_ptr<CDriveDatabase> database);

    const CDriveDatabase& database() const { return *m_database; }
    CRegisterStore& store() { return m_store; }
    CProgramEngine& engine() { return m_engine; }

    // Reads `count` registers from `first`; a CModbusException code (2 when any register of the
    // range is missing).
    int read(int first, int count, QVector<quint16>* values) const;
    // Writes the registers from `first` in address order, all or nothing: on any refusal every
    // value and the program state are as before. `local` as in CProgramEngine::write.
    int write(int first, const QVector<quint16>& values, bool local = false);

    // The program values of a ".ap" file (read through the parameter library); registers the
    // database does not have (the header group) are skipped. A value the parameter does not
    // take, or a file that cannot be read, fails with *error naming it; nothing is changed then.
    bool loadProgram(const QString& path, QString* error);

    // The data of the report-server-id answer after its byte count.
    QByteArray identification() const;

    // Runs the program cycles and motor steps due up to `now`. The first call sets the clock
    // and the motor's state at rest. The drive is seen only through requests and panel commands, so
    // it is brought up to date before each of them and needs no clock of its own in between.
    void advanceTo(Clock::time_point now);

private:
    std::unique_ptr<CDriveDatabase> m_database;
    CRegisterStore m_store;
    CProgramEngine m_engine;
    CDriveModel m_model;
    bool m_started = false;
    Clock::time_point m_nextCycle;
    Clock::time_point m_nextMotorStep;
};

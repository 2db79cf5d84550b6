#pragma once

#include "sim/SimulatedDrive.h"

#include "zdrbo32/DriveDatabase.h"

#include <cstdlib>
#include <memory>

// A fresh simulated drive of the Taldor family for each input, so that every run starts from
// the same state and a crash repeats from its input alone; the database is read once. Its
// clock moves only when the target says.
class CFuzzDrive
{
public:
    CFuzzDrive() : m_drive(std::make_unique<CDriveDatabase>(database())) {}

    CSimulatedDrive& drive() { return m_drive; }
    // Lets 3 ms pass: a running program runs its cycles, the motor model moves.
    void tick()
    {
        m_now += std::chrono::milliseconds(3);
        m_drive.advanceTo(m_now);
    }

private:
    static const CDriveDatabase& database()
    {
        static const CDriveDatabase loaded = [] {
            CDriveDatabase d;
            QString error;
            if (!d.load(QStringLiteral(QUILLON_DATA_DIR "/taldor.drivedb"), &error))
                std::abort();
            return d;
        }();
        return loaded;
    }

    CSimulatedDrive m_drive;
    CSimulatedDrive::Clock::time_point m_now{};
};

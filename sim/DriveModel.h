#pragma once

class CRegisterStore;
struct CParameterSpec;

// The motor and converter around the AP program, over the parameters with a role in the drive
// database: the speed follows the speed reference through a ramp while the control word's run
// bit is set, the current follows the acceleration and the load, and the status word's ready,
// running and forward bits follow the control word. Parameters without a role are left alone.
class CDriveModel
{
public:
    // The store must outlive the model.
    explicit CDriveModel(CRegisterStore* store);

    // Moves the measured values on by `ms` milliseconds.
    void advance(double ms);

private:
    CRegisterStore* m_store;
    const CParameterSpec* m_statusWord;
    const CParameterSpec* m_controlWord;
    const CParameterSpec* m_speed;
    const CParameterSpec* m_speedReference;
    const CParameterSpec* m_current;
    const CParameterSpec* m_torque;
    double m_speedValue = 0; // in the speed reference's units
    double m_speedScale = 1; // largest speed reference, for the ramp and the load

    // The largest magnitude of a parameter, in raw units.
    static double maximumOf(const CParameterSpec* spec);
};

/*
 * Simulates a motor that follows the control word and the speed reference, and writes the
 * resulting measurements and status bits back to the store. The registers are looked up by role
 * once, in the constructor; a role the database lacks is skipped. advance() has to be called
 * regularly with the time passed, as the speed is carried from call to call.
 */
#include "DriveModel.h"

#include "RegisterStore.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kRampSeconds = 2.0; // standstill to the largest reference
constexpr int kRunBit = 0x0001;
constexpr int kReverseBit = 0x0002;
constexpr int kReadyBit = 0x0001;
constexpr int kRunningBit = 0x0002;
constexpr int kForwardBit = 0x0004;
} // namespace

CDriveModel::CDriveModel(CRegisterStore* store)
    : m_store(store), m_statusWord(store->database().findRole("status-word")),
      m_controlWord(store->database().findRole("control-word")),
      m_speed(store->database().findRole("speed")),
      m_speedReference(store->database().findRole("speed-ref")),
      m_current(store->database().findRole("current")),
      m_torque(store->database().findRole("torque"))
{
    // At least 1, because advance() divides by the scale and by a step derived from it.
    m_speedScale = std::max(1.0, maximumOf(m_speedReference ? m_speedReference : m_speed));
}

double CDriveModel::maximumOf(const CParameterSpec* spec)
{
    if (!spec)
        return 0;
    // A measured value without a range is rated at 100.0 in its own units (100 % and so on).
    if (spec->minimum == 0 && spec->maximum == 0)
        return 100.0 * std::pow(10.0, spec->decimals);
    int low = 0;
    int high = 0;
    CRegisterStore::limits(*spec, &low, &high);
    return std::max(std::abs(low), std::abs(high));
}

void CDriveModel::advance(double ms)
{
    const int control = m_controlWord ? m_store->value(m_controlWord->registerNumber()) : 0;
    const bool run = control & kRunBit;
    const bool reverse = control & kReverseBit;
    double target = 0;
    if (run && m_speedReference) {
        target = std::abs(m_store->number(m_speedReference->registerNumber()));
        target = reverse ? -target : target;
    }
    const double before = m_speedValue;
    // With a scale of 1500 and 100 ms the step is 75, so full speed takes 20 calls. The speed is
    // kept unrounded, so short calls with steps below one unit still add up.
    const double step = m_speedScale * ms / 1000.0 / kRampSeconds;
    if (target > m_speedValue)
        m_speedValue = std::min(target, m_speedValue + step);
    else
        m_speedValue = std::max(target, m_speedValue - step);
    // The part of the possible step that was used: 1 while ramping, 0 at constant speed. Without
    // the check a call with 0 ms would divide zero by zero.
    const double acceleration = ms > 0 ? std::abs(m_speedValue - before) / step : 0;

    if (m_speed)
        m_store->setNumber(m_speed->registerNumber(), int(std::lround(m_speedValue)));
    // Load torque grows with the speed; accelerating adds most of the rated current.
    const double load = run ? 0.1 + 0.2 * std::abs(m_speedValue) / m_speedScale : 0;
    // Steady full speed gives 0.3, and ramping adds up to 0.6. With a maximum of 1000 the current
    // then reads 240 when steady. Braking after a stop still draws current, although the load is
    // 0.
    const double share = std::min(1.0, load + 0.6 * acceleration);
    if (m_current)
        m_store->setNumber(m_current->registerNumber(),
                           int(std::lround(share * maximumOf(m_current) * 0.8)));
    if (m_torque) {
        // The torque turns negative as soon as reverse is commanded, while the speed may still be
        // positive and falling.
        const double sign = m_speedValue < 0 || (reverse && run) ? -1 : 1;
        m_store->setNumber(m_torque->registerNumber(),
                           int(std::lround(sign * share * maximumOf(m_torque) * 0.8)));
    }
    if (m_statusWord) {
        // Read, changed and written back, so that the other status bits survive. The direction bit
        // follows the command, not the actual speed.
        int status = m_store->value(m_statusWord->registerNumber());
        status |= kReadyBit;
        status = run ? status | kRunningBit : status & ~kRunningBit;
        status = !reverse ? status | kForwardBit : status & ~kForwardBit;
        m_store->setValue(m_statusWord->registerNumber(), static_cast<quint16>(status));
    }
}

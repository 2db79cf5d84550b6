/*
 * Serves register reads and writes for one drive, loads a saved program into it and moves its
 * motor and program through time. The engine and the motor model work on the same register store,
 * so a request, a program cycle and a motor step see each other's values. Reads go straight to the
 * store, while writes go through the engine, which may refuse them. advanceTo first runs the motor
 * steps that are due and then the program cycles, and it must run before a request that is to see
 * current values.
 */
#include "SimulatedDrive.h"

#include "ModbusException.h"

#include "texts/Texts.h"
#include "model/ApModel.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <QRegularExpression>

#include <algorithm>

namespace {
// The model moves in equal steps however irregular the calls are: 35 ms after the first call,
// three steps run and the remaining 5 ms count towards the next.
constexpr std::chrono::milliseconds kMotorStep(10);
// After a longer pause (a stopped process) the motor takes one big step and the program
// skips the cycles it missed, instead of racing through them.
constexpr std::chrono::seconds kLongestCatchUp(10);
} // namespace

std::unique_ptr<CSimulatedDrive> CSimulatedDrive::create(const QString& family,
                                                         const QString& folder, QString* error)
{
    // The database's own spelling replaces the caller's, so locate gets the same name for any mix
    // of upper and lower case.
    QString name;
    for (const QString& known : CDriveDatabase::families()) {
        if (known.compare(family, Qt::CaseInsensitive) == 0)
            name = known;
    }
    if (name.isEmpty()) {
        *error = CTexts::text("sim.unknownFamily").arg(family);
        return nullptr;
    }
    const QString path = CDriveDatabase::locate(name, folder);
    if (path.isEmpty()) {
        *error = CTexts::text("sim.noDatabase").arg(name);
        return nullptr;
    }
    auto database = std::make_unique<CDriveDatabase>();
    if (!database->load(path, error))
        return nullptr;
    return std::make_unique<CSimulatedDrive>(std::move(database));
}

// Members are initialised in the order the class declares them. The store is built from
// *m_database, and the engine and model from the store, so that order must stay, and the database
// must not be null.
CSimulatedDrive::CSimulatedDrive(std::unique_ptr<CDriveDatabase> database)
    : m_database(std::move(database)), m_store(*m_database), m_engine(&m_store), m_model(&m_store)
{}

int CSimulatedDrive::read(int first, int count, QVector<quint16>* values) const
{
    values->clear();
    // A missing register ends the read with the earlier values already in the list: with 100 and
    // 101 present and 102 missing, two values remain. Callers must go by the returned code. A
    // count of 0 gives None and an empty list.
    for (int r = first; r < first + count; ++r) {
        if (!m_store.contains(r))
            return CModbusException::IllegalAddress;
        values->append(m_store.value(r));
    }
    return CModbusException::None;
}

int CSimulatedDrive::write(int first, const QVector<quint16>& values, bool local)
{
    // The whole range is checked first, so a missing register is reported before the engine has
    // seen any value.
    for (int i = 0; i < values.size(); ++i) {
        if (!m_store.contains(first + i))
            return CModbusException::IllegalAddress;
    }
    // The engine can still refuse a value halfway. If the third of three is refused, the first two
    // have already been taken, so both the registers and the engine's state are put back.
    const auto savedValues = m_store.snapshot();
    const CProgramEngine::State savedState = m_engine.state();
    for (int i = 0; i < values.size(); ++i) {
        const int result = m_engine.write(first + i, values[i], local);
        if (result != CModbusException::None) {
            m_store.restore(savedValues);
            m_engine.restore(savedState);
            return result;
        }
    }
    return CModbusException::None;
}

bool CSimulatedDrive::loadProgram(const QString& path, QString* error)
{
    std::unique_ptr<CParameterGroup> root = CTarget::LoadRestoredParameterSet(path, error);
    if (!root)
        return false;
    // The set name starts with the drive kind's letters and the model number ("DC400 …").
    static const QRegularExpression kSetName(QStringLiteral("^[A-Za-z]+(\\d+)"));
    // "DC400 …" gives 400 to compare with the database's model number. A name that does not fit
    // the pattern skips the check and the load goes on.
    const QRegularExpressionMatch match = kSetName.match(root->GetName());
    if (match.hasMatch() && match.captured(1).toInt() != m_database->modelNumber) {
        *error = CTexts::text("sim.otherModel")
                     .arg(path, match.captured(1))
                     .arg(m_database->modelNumber)
                     .arg(m_database->driveName);
        return false;
    }
    std::vector<std::pair<int, quint16>> values;
    std::vector<CParameter*> parameters;
    root->collectParameters(&parameters, false);
    for (CParameter* parameter : parameters) {
        if (m_store.contains(parameter->GetRegister()))
            values.emplace_back(parameter->GetRegister(), parameter->GetValue());
    }
    // The mode, command and pass code are the drive's state, not the program's.
    static const int kState[] = {apmodel::kModeRegister,   apmodel::kEditCommandRegister,
                                 apmodel::kPassCodeRegister, apmodel::kStatusRegister,
                                 apmodel::kFaultedRegister,  apmodel::kCurrentBlockRegister};
    quint16 mode = 0;
    // Values are collected here and reach the drive only after the last one has been checked,
    // which keeps a refused file from changing anything. If a register occurs twice, the later
    // value wins.
    std::map<int, quint16> accepted;
    for (const auto& [r, value] : values) {
        if (std::find(std::begin(kState), std::end(kState), r) != std::end(kState)) {
            if (r == apmodel::kModeRegister)
                mode = value;
            continue;
        }
        const CParameterSpec* spec = m_store.spec(r);
        // An unacceptable value in a read-only register does not refuse the file.
        if (!CRegisterStore::accepts(*spec, value) && !spec->isReadOnly()) {
            *error = CTexts::text("sim.valueRefused")
                         .arg(path)
                         .arg(spec->group)
                         .arg(spec->index, 2, 10, QLatin1Char('0'))
                         .arg(value);
            return false;
        }
        accepted[r] = value;
    }
    // Loaded as in edit, then the program runs when the file was saved running.
    write(apmodel::kModeRegister, {apmodel::ModeEdit}, true);
    // These values go directly into the store, past the engine's write. Read-only registers keep
    // the drive's own values, except the block registers, which are taken from the file.
    for (const auto& [r, value] : accepted) {
        if (!m_store.spec(r)->isReadOnly() || apmodel::isBlockRegister(r))
            m_store.setValue(r, value);
    }
    // Only a saved start mode starts the program; any other saved mode, edit included, ends in
    // stop.
    const quint16 start = mode == apmodel::ModeStart ? apmodel::ModeStart : apmodel::ModeStop;
    write(apmodel::kModeRegister, {start}, true);
    return true;
}

QByteArray CSimulatedDrive::identification() const
{
    QByteArray data;
    const QStringList firmware = m_database->firmware.split(QLatin1Char('.'));
    data.append(char(m_database->kind));
    data.append(char(m_engine.isRunning() ? 0xFF : 0x00));
    // Both 16-bit numbers go out high byte first: model number 400 (0x0190) becomes 0x01, 0x90.
    data.append(char(m_database->modelCode >> 8));
    data.append(char(m_database->modelCode & 0xFF));
    data.append(char(m_database->modelNumber >> 8));
    data.append(char(m_database->modelNumber & 0xFF));
    // Firmware "2.5" gives the bytes 2 and 5; without a dot the second byte is 0.
    data.append(char(firmware.value(0).toInt()));
    data.append(char(firmware.value(1).toInt()));
    data.append(m_database->driveName.toLatin1());
    return data;
}

void CSimulatedDrive::advanceTo(Clock::time_point now)
{
    if (!m_started) {
        m_started = true;
        m_nextCycle = now;
        m_nextMotorStep = now + kMotorStep;
        m_model.advance(0); // the status word says "ready" from the start, not 10 ms later
    }
    if (now - m_nextMotorStep > kLongestCatchUp) {
        m_model.advance(std::chrono::duration<double, std::milli>(now - m_nextMotorStep).count());
        m_nextMotorStep = now + kMotorStep;
    }
    while (m_nextMotorStep <= now) {
        m_model.advance(double(kMotorStep.count()));
        m_nextMotorStep += kMotorStep;
    }
    const double period = m_engine.periodMs();
    if (!m_engine.isRunning() || period <= 0) {
        // While nothing runs, the next cycle moves along with the clock. A program started later
        // therefore begins at once, without a backlog from the time it stood still.
        m_nextCycle = now;
        return;
    }
    const auto step = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(period));
    if (now - m_nextCycle > kLongestCatchUp)
        m_nextCycle = now;
    // A cycle may stop the program, so this is tested before each one. The step was worked out
    // above, so a period changed by a cycle counts from the next call.
    while (m_nextCycle <= now && m_engine.isRunning()) {
        m_engine.runCycle();
        m_nextCycle += step;
    }
}

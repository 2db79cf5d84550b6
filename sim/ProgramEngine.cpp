/*
 * Interprets writes to the program's control registers and runs its blocks over the register
 * store. A session begins with the first start or step and ends on stop, edit or a fault; within
 * it, the cursor remembers where the cycle stands, so that stepping, halting at a breakpoint and
 * resuming fit together. Each block reads its inputs from registers, executes, stores its output
 * and may copy it to a destination, where later blocks of the same cycle already see it. The
 * status register is rebuilt from the state after a write that reaches its register's action and
 * after each cycle.
 */
#include "ProgramEngine.h"

#include "ModbusException.h"
#include "RegisterStore.h"
#include "model/ApModel.h"
#include "model/BlockShift.h"
#include "zdrbo32/DataType.h"

#include <algorithm>
#include <cstdlib>

namespace {
using namespace apmodel;

constexpr int kMode = kModeRegister;
constexpr int kCommand = kEditCommandRegister;
constexpr int kOperand = kOperandRegister;
constexpr int kTimeLevel = kTimeLevelRegister;
constexpr int kPassCode = kPassCodeRegister;
constexpr int kBreakpoint = kBreakpointRegister;
constexpr int kStatus = kStatusRegister;
constexpr int kFaultedParameter = kFaultedRegister;
constexpr int kCurrentBlock = kCurrentBlockRegister;
constexpr int kBlocks = kBlockCount;

int signalRegister(int block)
{
    return outputSignalRegister(block);
}

// Results never go to the control and status parameters: they would act as commands.
bool isForbiddenDestination(int r)
{
    // Register numbers carry the parameter in their last two digits, so 8305 / 100 gives group 83.
    return r / 100 == kControlGroup || (r >= kStatus && r <= kCurrentBlock);
}

bool hasBitOutput(int type)
{
    switch (type) {
    case CBlockExecutor::And:
    case CBlockExecutor::Or:
    case CBlockExecutor::Xor:
    case CBlockExecutor::SR:
    case CBlockExecutor::TON:
    case CBlockExecutor::TOF:
    case CBlockExecutor::Compare:
    case CBlockExecutor::Trigger:
        return true;
    default:
        return false;
    }
}
} // namespace

CProgramEngine::CProgramEngine(CRegisterStore* store) : m_store(store)
{
    // Both registers are cleared here because writes to them are consumed by the engine and not
    // stored, so they go on reading 0.
    m_store->setValue(kPassCode, 0);
    m_store->setValue(kCommand, 0);
    updateStatus();
}

// Replaces the engine's own memory only. Registers changed in the store since the state was copied
// keep their values, so a caller that takes back a write has to put those back separately.
void CProgramEngine::restore(const State& state)
{
    m_state = state;
}

// The time level is an index into the table: level 3 gives 50 ms. A level outside 0 to 4 counts as
// off.
double CProgramEngine::periodMs() const
{
    static const double kPeriods[] = {0, 2, 10, 50, 250};
    const int level = m_store->value(kTimeLevel);
    return level >= 0 && level <= 4 ? kPeriods[level] : 0;
}

// The mode register alone does not decide: an open session rules out editing. Choosing edit mode
// ends the session, which makes both conditions hold.
bool CProgramEngine::isEditing() const
{
    return !m_state.session && m_store->value(kMode) == ModeEdit;
}

// The checks go from the general to the particular, and the first that fails decides the exception
// code. A local write passes the read-only check but still needs edit mode and an unprotected
// program for a program register.
int CProgramEngine::write(int r, quint16 value, bool local)
{
    const CParameterSpec* spec = m_store->spec(r);
    if (!spec)
        return CModbusException::IllegalAddress;
    if (!CRegisterStore::accepts(*spec, value))
        return CModbusException::IllegalValue;
    if (spec->isReadOnly() && !local)
        return CModbusException::IllegalValue;
    if (isProgramRegister(r) && (!isEditing() || m_state.protectedProgram))
        return CModbusException::Refused;

    int result = CModbusException::None;
    if (r == kMode) {
        result = command(value);
    } else if (r == kCommand) {
        result = editCommand(value);
    } else if (r == kPassCode) {
        m_state.passEntry = value; // kept here only; the register keeps reading 0
    } else if (r >= kStatus && r <= kCurrentBlock) {
        // the drive's own status; a local write changes nothing
    } else {
        m_store->setValue(r, value);
    }
    // Needed even when the command was refused or its blocks faulted, since both running and
    // faulted may have changed in between.
    updateStatus();
    return result;
}

// Starts from the first block with cleared block memories and gives each output its starting
// value. Blocks are prepared in order, so an input that points to the output of an earlier block
// reads that block's fresh starting value.
void CProgramEngine::beginSession()
{
    m_state.session = true;
    m_state.halted = false;
    m_state.faulted = false;
    m_state.cursor = 0;
    m_store->setValue(kFaultedParameter, 0);
    for (int block = 1; block <= kBlocks; ++block) {
        const int b = typeRegister(block);
        const int type = m_store->value(b);
        m_state.memory[block - 1] = CBlockMemory{};
        std::array<int, 3> in{};
        // Read quietly, with 0 for a pointer to no parameter: a fault here would end the session
        // while it is being set up. The bad pointer faults when its block runs.
        for (int k = 1; k <= 3; ++k) {
            if (!readInput(block, k, type, &in[k - 1], true))
                in[k - 1] = 0;
        }
        const int previous = static_cast<qint16>(m_store->value(b + RoleOutput));
        m_store->setValue(b + RoleOutput,
                          static_cast<quint16>(CBlockExecutor::startOutput(type, in, previous)));
    }
}

// Leaves the faulted flag alone, so a fault stays visible in the status after a stop or an edit;
// beginSession clears it.
void CProgramEngine::endSession()
{
    m_state.session = false;
    m_state.running = false;
    m_state.halted = false;
    m_state.cursor = 0;
}

int CProgramEngine::command(quint16 mode)
{
    switch (mode) {
    case ModeStop:
    case ModeEdit:
        endSession();
        m_store->setValue(kCurrentBlock, 0);
        m_store->setValue(kMode, mode);
        return CModbusException::None;
    case ModeStart: // or go on past the breakpoint that halted it
        // After a breakpoint the session is still open, so the program goes on from the cursor
        // with its timers and outputs intact. After a stop or a fault it begins again at block 1.
        if (!m_state.session)
            beginSession();
        m_store->setValue(kMode, mode);
        m_state.running = true;
        return CModbusException::None;
    case ModeSingleCycle: // one whole cycle: the rest of the current one
    case ModeSingleStep:  // one used block
        if (!m_state.session)
            beginSession();
        m_state.running = false;
        // The mode is stored before the blocks run, because a fault among them sets it to ModeStop
        // and that must remain.
        m_store->setValue(kMode, mode);
        runBlocks(mode == ModeSingleCycle ? -1 : 1, false);
        return CModbusException::None;
    default:
        return CModbusException::IllegalValue;
    }
}

int CProgramEngine::editCommand(quint16 commandValue)
{
    const int operand = m_store->value(kOperand);
    switch (commandValue) {
    case EditNone:
        return CModbusException::None;
    case EditInsert:   // an empty block at the operand
    case EditDelete: { // the operand's block, kWholeProgram every block
        if (!isEditing() || m_state.protectedProgram)
            return CModbusException::Refused;
        if (operand < 1 || operand > (commandValue == EditInsert ? kBlocks : kWholeProgram))
            return CModbusException::IllegalValue;
        // The whole program is copied into a table, shifted there and written back, so that no
        // block is overwritten before it has been moved. The output signals are copied separately
        // because they lie in registers of their own.
        CBlockTable table{};
        for (int block = 1; block <= kBlocks; ++block) {
            for (int field = RoleType; field < RoleOutputSignal; ++field)
                table[block - 1][field] = m_store->value(typeRegister(block) + field);
            table[block - 1][CBlockShift::OutputSignal] = m_store->value(signalRegister(block));
        }
        if (commandValue == EditInsert)
            CBlockShift::insertBlock(table, operand);
        else if (operand == kWholeProgram)
            table = CBlockTable{};
        else
            CBlockShift::removeBlock(table, operand);
        for (int block = 1; block <= kBlocks; ++block) {
            for (int field = RoleType; field < RoleOutputSignal; ++field)
                m_store->setValue(typeRegister(block) + field, table[block - 1][field]);
            m_store->setValue(signalRegister(block), table[block - 1][CBlockShift::OutputSignal]);
        }
        return CModbusException::None;
    }
    case EditProtect: // with the code just written to 83.05
        if (m_state.protectedProgram)
            return CModbusException::Refused;
        m_state.protectedProgram = true;
        // The code is taken from the last write to the pass code register. With 1234 written
        // there, 1234 becomes the code and the entry returns to 0.
        m_state.passCode = m_state.passEntry;
        m_state.passEntry = 0;
        return CModbusException::None;
    case EditUnprotect: { // only the right code opens it
        // Compared before the entry is cleared. The entry is used up by a wrong try too, so the
        // code has to be written again before each attempt.
        const bool right = m_state.passEntry == m_state.passCode;
        m_state.passEntry = 0;
        if (!m_state.protectedProgram)
            return CModbusException::None;
        if (!right)
            return CModbusException::Refused;
        m_state.protectedProgram = false;
        m_state.passCode = 0;
        return CModbusException::None;
    }
    default:
        return CModbusException::IllegalValue;
    }
}

void CProgramEngine::runCycle()
{
    // With the time level off, the program stays marked as running but its blocks stand still
    // until a level with a period is chosen.
    if (m_state.running && periodMs() > 0)
        runBlocks(-1, true);
    updateStatus();
}

// Does the work of cycles, single cycles and steps. Empty blocks are passed over without counting,
// so a step always aims at the next used block. With the cursor at 5, a single cycle runs blocks 6
// to 16 and then returns the cursor to 0.
void CProgramEngine::runBlocks(int count, bool honourBreakpoint)
{
    // A cycle that a step completed is over: the next command starts a new one.
    if (m_state.cursor >= kBlocks)
        m_state.cursor = 0;
    const int breakpoint = m_store->value(kBreakpoint);
    int done = 0;
    // At most 16 positions are visited in one call, which ends a step through a program with no
    // used block.
    for (int visited = 0; visited < kBlocks; ++visited) {
        if (count >= 0 && done == count)
            return;
        if (m_state.cursor >= kBlocks) {
            if (count < 0)
                break;          // the rest of the cycle has run
            m_state.cursor = 0; // a step goes on with the first block of the next cycle
        }
        const int block = m_state.cursor + 1;
        // Checked before the block is known to be used, so an empty block can halt the program
        // too. With the breakpoint at 5 the cursor stays at 4, and the next start finds halted set
        // and runs block 5 instead of stopping there again.
        if (honourBreakpoint && block == breakpoint && !m_state.halted) {
            m_state.running = false;
            m_state.halted = true;
            m_store->setValue(kMode, ModeStop);
            m_store->setValue(kCurrentBlock, static_cast<quint16>(block));
            return;
        }
        // Cleared once the marked block is passed, so that the breakpoint works again in the next
        // cycle.
        m_state.halted = false;
        ++m_state.cursor;
        if (m_store->value(typeRegister(block)) == 0)
            continue;
        // Only a step reports the block it runs; whole cycles leave the register as it is.
        if (count > 0)
            m_store->setValue(kCurrentBlock, static_cast<quint16>(block));
        // The fault has already ended the session and reset the cursor, so there is nothing left
        // to tidy here.
        if (!runBlock(block))
            return;
        ++done;
    }
    if (count < 0)
        m_state.cursor = 0;
}

// An input is a constant, an unconnected pointer (0) or a register number whose minus sign inverts
// what is read. Constants are handled first because their value may be 0 or match no register.
// With -120 and 300 in register 120, a number input gets -300; a bit input gets 1 where the
// selected bit is 0.
bool CProgramEngine::readInput(int block, int input, int type, int* value, bool quiet)
{
    const int b = typeRegister(block);
    const quint16 attribute = m_store->value(b + RoleAttribute);
    const int raw = static_cast<qint16>(m_store->value(b + input));
    const bool constant = constantFlag(attribute, input);
    const bool bit = CBlockExecutor::isBitInput(type, input);
    const int shift = bitNumber(attribute, input);
    if (constant) {
        *value = bit ? (static_cast<quint16>(raw) >> shift) & 1 : raw;
        return true;
    }
    if (raw == 0) {
        *value = CBlockExecutor::unconnectedValue(type);
        return true;
    }
    const int target = std::abs(raw);
    if (!m_store->contains(target)) {
        if (!quiet)
            fault(block, b + input);
        return false;
    }
    if (bit) {
        const int v = (m_store->value(target) >> shift) & 1;
        *value = raw < 0 ? 1 - v : v;
    } else {
        // Negating -32768 gives 32768, which does not fit in 16 signed bits, so it is held at
        // 32767.
        const int v = m_store->number(target);
        *value = raw < 0 ? std::min(-v, 32767) : v;
    }
    return true;
}

// Copies a block's result to the register its output signal names; 0 means no destination and a
// negative number inverts the result. A missing or forbidden target faults the program with the
// signal's own register as the culprit.
bool CProgramEngine::writeDestination(int block, int type, int output)
{
    const int pointer = static_cast<qint16>(m_store->value(signalRegister(block)));
    if (pointer == 0)
        return true;
    const int target = std::abs(pointer);
    if (!m_store->contains(target) || isForbiddenDestination(target)) {
        fault(block, signalRegister(block));
        return false;
    }
    int value = output;
    if (pointer < 0)
        value = hasBitOutput(type) ? 1 - (output != 0) : std::min(-output, 32767);
    // A word without a range (a control word, a bit pattern) takes the 16 bits as they are;
    // a number is held inside its parameter's range.
    const CParameterSpec* spec = m_store->spec(target);
    // An output of -1 becomes 65535 in such a word, but 0 in an unsigned parameter with a range
    // from 0 to 1000.
    if (!isSignedDataType(spec->dataType) && spec->minimum == 0 && spec->maximum == 0)
        m_store->setValue(target, static_cast<quint16>(value & 0xFFFF));
    else
        m_store->setNumber(target, value);
    return true;
}

// The three inputs are read before anything is written, so a bad pointer leaves the block's output
// and memory untouched. Blocks get the time level's period as elapsed time even when stepped by
// hand.
bool CProgramEngine::runBlock(int block)
{
    const int b = typeRegister(block);
    const int type = m_store->value(b);
    std::array<int, 3> in{};
    for (int k = 1; k <= 3; ++k) {
        if (!readInput(block, k, type, &in[k - 1]))
            return false;
    }
    const int previous = static_cast<qint16>(m_store->value(b + RoleOutput));
    int output = 0;
    if (!CBlockExecutor::execute(type, in, previous, periodMs(), &m_state.memory[block - 1],
                                 &output)) {
        fault(block, b + 3); // input 3 is the divisor
        return false;
    }
    // Stored before the destination is tried, so the block's own output is up to date even if the
    // destination then faults.
    m_store->setValue(b + RoleOutput, static_cast<quint16>(static_cast<qint16>(output)));
    return writeDestination(block, type, output);
}

// Records the block and the parameter at fault and stops the program. The status register follows
// later, when write or runCycle calls updateStatus.
void CProgramEngine::fault(int block, int parameter)
{
    endSession();
    m_state.faulted = true;
    m_store->setValue(kFaultedParameter, static_cast<quint16>(parameter));
    m_store->setValue(kCurrentBlock, static_cast<quint16>(block));
    m_store->setValue(kMode, ModeStop);
}

void CProgramEngine::updateStatus()
{
    quint16 status = 0;
    if (m_state.running)
        status |= StatusRunning;
    if (isEditing())
        status |= StatusEditing;
    if (m_state.faulted)
        status |= StatusFaulted;
    if (m_state.protectedProgram)
        status |= StatusProtected;
    m_store->setValue(kStatus, status);
}

/*
 * Derives the pin images and block marks from a decoded program. pinStates takes two passes: the
 * first sets the inputs and notes which blocks serve as sources, the second sets the outputs from
 * those notes, because a block's consumers may come after it in the list.
 */
#include "model/PinStates.h"

#include "model/ApModel.h"
#include "model/DecodedProgram.h"

// users is -1 when it was not counted, hence the test for above 0 rather than for non-zero.
bool outputConnected(const CDecodedBlock& block)
{
    return block.outputSignal > 0 || block.users > 0;
}

CPinStates pinStates(const CDecodedProgram& program, const ConnectionPick& pick)
{
    CPinStates pins;
    std::array<bool, 16> used{};
    std::array<int, 16> consumers{};
    for (const CDecodedBlock& block : program.blocks) {
        if (block.n < 1 || block.n > apmodel::kBlockCount)
            continue;
        CBlockPins& own = pins[block.n - 1];
        bool counted[16] = {};
        for (const CDecodedInput& in : block.inputs) {
            if (in.k < 1 || in.k > apmodel::kInputCount)
                continue;
            const bool picked = pick.targetBlock == block.n && pick.targetInput == in.k;
            own.inputs[in.k - 1] = in.inUse || picked ? CPinImage::Connected : CPinImage::Open;
            // Source 17 stands for no block and drops out here, which also keeps the array index
            // in range.
            if (!in.inUse || in.sourceBlock < 1 || in.sourceBlock > apmodel::kBlockCount)
                continue;
            used[in.sourceBlock - 1] = true;
            // A consumer counts once, however many of its inputs the source feeds.
            if (block.inUse && !counted[in.sourceBlock - 1]) {
                counted[in.sourceBlock - 1] = true;
                ++consumers[in.sourceBlock - 1];
            }
        }
    }
    for (const CDecodedBlock& block : program.blocks) {
        if (block.n < 1 || block.n > apmodel::kBlockCount)
            continue;
        const int i = block.n - 1;
        CPinImage image = CPinImage::Open;
        // A source feeding only blocks that are not in use is Connected, not Used.
        if (used[i])
            image = consumers[i] > 0 ? CPinImage::Used : CPinImage::Connected;
        else if (pick.sourceBlock == block.n)
            image = CPinImage::Connected;
        // This comes last so that it overrides the images chosen above.
        if (outputConnected(block))
            image = CPinImage::Used;
        pins[i].output = image;
    }
    return pins;
}

CBlockMark blockMark(const CDecodedProgram& program, int n, bool online, int stepBlock)
{
    if (!online)
        return CBlockMark::None;
    // Stepping is tested first and wins when the same block also holds the breakpoint; 0 means no
    // block for both.
    if (stepBlock != 0 && stepBlock == n)
        return CBlockMark::Stepping;
    const int breakpoint = program.controlValue(QString::number(apmodel::kBreakpointRegister));
    return breakpoint != 0 && breakpoint == n ? CBlockMark::Breakpoint : CBlockMark::None;
}

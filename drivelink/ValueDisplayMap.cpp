/*
 * Keeps two maps behind one lock: per block number a receiver with its parameters, and per block
 * number a shown flag. Registration fills the first map and resets the flag, so setValueDisplay
 * has to follow it for a block to stay shown. shownBlocks joins both maps and hands out copies, so
 * callers work on them without holding the lock.
 */
#include "ValueDisplayMap.h"

#include "model/ApModel.h"

#include "zdrbo32/Parameter.h"

#include <algorithm>

namespace {

bool validBlock(int n)
{
    return n >= 1 && n <= apmodel::kBlockCount;
}

} // namespace

bool CValueDisplayMap::registerBlockValue(QObject* receiver, CParameter* parameter, int n)
{
    if (!validBlock(n))
        return false;
    QMutexLocker locker(&m_lock);
    Block& block = m_blocks[n];
    block.number = n;
    // A new registration hides the block until setValueDisplay raises the flag again. A null
    // parameter gets this far too, but leaves the list and the receiver as they are.
    m_flags[n] = false;
    if (!parameter)
        return true;
    auto byRegister = [](const CParameter* a, const CParameter* b) {
        return a->GetRegister() < b->GetRegister();
    };
    // Finds the first entry whose register is not below the new one: with registers 10 and 30
    // held, 20 goes in before 30, which keeps the list sorted.
    auto at =
        std::lower_bound(block.parameters.begin(), block.parameters.end(), parameter, byRegister);
    if (at != block.parameters.end() && (*at)->GetRegister() == parameter->GetRegister()) {
        // The same register of another tree: the target was replaced, the old one may be gone.
        *at = parameter;
        block.receiver = receiver;
        return true;
    }
    block.parameters.insert(at, parameter);
    block.receiver = receiver;
    return true;
}

void CValueDisplayMap::setValueDisplay(int n, bool shown)
{
    if (!validBlock(n))
        return;
    QMutexLocker locker(&m_lock);
    m_flags[n] = shown;
}

bool CValueDisplayMap::valueDisplay(int n) const
{
    QMutexLocker locker(&m_lock);
    // A block without a flag counts as hidden, and asking adds no entry.
    return m_flags.value(n, false);
}

void CValueDisplayMap::clear()
{
    QMutexLocker locker(&m_lock);
    m_blocks.clear();
    m_flags.clear();
}

std::vector<CValueDisplayMap::Block> CValueDisplayMap::shownBlocks() const
{
    QMutexLocker locker(&m_lock);
    std::vector<Block> shown;
    // setValueDisplay can set a flag for a block that was never registered; such a block is
    // skipped.
    for (auto it = m_flags.cbegin(); it != m_flags.cend(); ++it)
        if (it.value() && m_blocks.contains(it.key()))
            shown.push_back(m_blocks.value(it.key()));
    return shown;
}

std::vector<CParameter*> CValueDisplayMap::parameters(int n) const
{
    QMutexLocker locker(&m_lock);
    return m_blocks.value(n).parameters;
}

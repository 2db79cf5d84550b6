/*
 * Records the two ends of a connection as they are picked. The idle numbers serve twice, as the
 * unpicked mark and as the excluded upper bound of the range checks, so changing one also changes
 * which picks are accepted. Source and target are independent and may be picked in either order.
 */
#include "model/ConnectionPick.h"

bool ConnectionPick::pickSourceBlock(int block)
{
    if (block < 1 || block >= kIdleBlock)
        return false;
    sourceBlock = block;
    sourceConstant = kIdleConstant;
    sourceStorage = kIdleStorage;
    return true;
}

bool ConnectionPick::pickSourceConstant(int constant)
{
    if (constant < 1 || constant >= kIdleConstant)
        return false;
    sourceBlock = kIdleBlock;
    sourceConstant = constant;
    sourceStorage = kIdleStorage;
    return true;
}

bool ConnectionPick::pickSourceStorage(int row)
{
    if (row < 1 || row >= kIdleStorage)
        return false;
    sourceBlock = kIdleBlock;
    sourceConstant = kIdleConstant;
    sourceStorage = row;
    return true;
}

bool ConnectionPick::pickTarget(int block, int input)
{
    // Both numbers are checked before either is stored, so a refused pick cannot leave half a
    // target.
    if (block < 1 || block >= kIdleBlock || input < 1 || input > 3)
        return false;
    targetBlock = block;
    targetInput = input;
    return true;
}

bool ConnectionPick::hasSource() const
{
    return sourceBlock != kIdleBlock || sourceConstant != kIdleConstant ||
           sourceStorage != kIdleStorage;
}

void ConnectionPick::reset()
{
    sourceBlock = kIdleBlock;
    sourceConstant = kIdleConstant;
    sourceStorage = kIdleStorage;
    targetBlock = kIdleBlock;
    targetInput = 0;
}

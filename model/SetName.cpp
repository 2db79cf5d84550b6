/*
 * Reads a drive type and a model number from the text of a name alone, each -1 when nothing fits.
 */
#include "SetName.h"

#include "zdrbo32/NumberText.h"

int driveTypeOfSetName(const QString& name)
{
    const QString kind = name.left(2).toUpper();
    if (kind == QLatin1String("AC"))
        return 1;
    if (kind == QLatin1String("DC"))
        return 2;
    return -1;
}

int modelNumberOfSetName(const QString& name)
{
    for (int i = 0; i < name.size(); ++i) {
        // The rest of the name is passed on, so "DC400 X" hands over "400 X".
        if (name[i] >= QLatin1Char('0') && name[i] <= QLatin1Char('9'))
            return wtoiNumber(name.mid(i));
    }
    return -1;
}

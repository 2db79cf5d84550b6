/*
 * Walks the description file's pointer registers and records, for those the target holds, whether
 * they refer to the given output. The values are the local ones, since no read is made here. A
 * missing register lowers the result but does not stop the walk, so the list may be partly filled
 * on false.
 */
#include "OutputUsers.h"

#include "ParameterAccess.h"

#include "model/ApModel.h"
#include "model/DecodedProgram.h"
#include "model/DescriptionFile.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"

bool collectOutputUsers(const CParameterAccess& access, CTarget* target,
                        const CDescriptionFile* description, int outputRegister,
                        QVector<COutputUser>* users)
{
    users->clear();
    QList<quint16> registers;
    if (!description || !description->GetOutputSignalPointers(&registers))
        return false;
    CParameterGroup* root = rootGroup(target);
    bool ok = true;
    for (quint16 reg : registers) {
        CParameter* parameter = access.findParameter(root, QString::number(reg));
        if (!parameter) {
            ok = false;
            continue;
        }
        COutputUser user;
        user.parameter = parameter;
        // The cast restores the sign of a 16-bit value: a stored 57127 becomes -8409, which can
        // then be matched as the negative of register 8409.
        const int value = qint16(parameter->GetValue());
        user.pointsToOutput = pointsToOutput(root, reg, value, outputRegister);
        blockInputOfRegister(reg, &user.block, &user.input);
        users->append(user);
    }
    return ok;
}

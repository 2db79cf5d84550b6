/*
 * Turns the register values of a parameter tree into plain structures that can be compared, listed
 * and shown without the tree. CDecodedProgram::decode builds the blocks first, then makes a second
 * pass that counts who points to each block output, then reads the fixed-role parameters and the
 * header texts. The single-block path, decodeBlock, can also run alone. Absent registers travel
 * along in one shared list while their fields keep neutral values. controlValue and
 * unresolvedPointers work on the stored result, so they need an earlier decode.
 */
#include "DecodedProgram.h"

#include "ApModel.h"
#include "DescriptionFile.h"
#include "HeaderBlock.h"
#include "InputText.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"

namespace {

// A register that is not found still gives an entry, with its text set and present false, so the
// result of decodeValues keeps one element per requested register, in the same order.
CDecodedValue decodeValue(CParameterGroup* root, const QString& reg, QStringList* missing)
{
    CDecodedValue value;
    value.registerText = reg;
    const CParameter* p = CParameterGroup::FindChildByRegister(root, reg);
    if (!p) {
        missing->append(reg);
        return value;
    }
    value.present = true;
    value.secret = p->IsSecret();
    // The number of a secret parameter is replaced here, so callers that read only value see 0.
    value.value = value.secret ? 0 : p->GetSignedValue();
    value.valueText = p->GetStringValue(); // "****" for a secret
    return value;
}

QList<CDecodedValue> decodeValues(CParameterGroup* root, const QStringList& registers,
                                  QStringList* missing)
{
    QList<CDecodedValue> values;
    for (const QString& reg : registers)
        values.append(decodeValue(root, reg, missing));
    return values;
}

// The online value of input k: the value of the parameter its pointer names.
void decodeInputValue(CParameterGroup* root, const CParameter* input, bool hasAttribute,
                      CDecodedInput* in)
{
    // The constant flag and the bit number come from the attribute word. Without that word they
    // mean nothing, so valueFound stays false.
    if (!input || !hasAttribute)
        return;
    // This must come before the lookup: a constant's number is no register, and looking it up
    // could show the value of an unrelated parameter.
    if (in->constant) {
        in->valueFound = true;
        return;
    }
    QString number = input->GetStringValue();
    if (number == QLatin1String("0")) {
        in->valueFound = true;
        in->valueText = number;
        return;
    }
    // The minus sign marks an inverted pointer and is no part of the register: "-8409" is looked
    // up as 8409. The value shown is that of the parameter itself, without the inversion.
    number.remove(QLatin1Char('-'));
    const CParameter* pointed = CParameterGroup::FindChildByRegister(root, number);
    if (!pointed)
        return;
    in->valueFound = true;
    // A bit input shows one bit of the word: with the value 20 and bit 2, 20 >> 2 is 5 and 5 & 1
    // gives "1".
    in->valueText = in->wordInput ? pointed->GetStringValue()
                                  : QString::number((pointed->GetValue() >> in->bit) & 1);
}

// The users of every block output, counted over the description file's pointer parameters.
void countOutputUsers(CParameterGroup* root, const CDescriptionFile* description,
                      QList<CDecodedBlock>* blocks)
{
    // Returning early leaves users at -1 in the blocks, which tells "not counted" from a true
    // count of 0.
    QList<quint16> registers;
    if (!description || !description->GetOutputSignalPointers(&registers))
        return;
    int users[apmodel::kBlockCount] = {};
    for (quint16 reg : registers) {
        const CParameter* p = CParameterGroup::FindChildByRegister(root, QString::number(reg));
        // One absent register ends the count for every block, since a partial count would look
        // like a real one. Nothing has been written to the blocks at this point.
        if (!p)
            return;
        const int value = static_cast<qint16>(p->GetValue());
        const int block = apmodel::sourceBlock(value);
        // kNoSourceBlock must be ruled out first: it is one past the last block, so it would index
        // beyond the end of users.
        if (block == apmodel::kNoSourceBlock ||
            !pointsToOutput(root, reg, value, apmodel::outputRegister(block)))
            continue;
        ++users[block - 1];
    }
    for (CDecodedBlock& block : *blocks)
        if (block.n >= 1 && block.n <= apmodel::kBlockCount)
            block.users = users[block.n - 1];
}

} // namespace

bool CDecodedInput::operator==(const CDecodedInput& o) const
{
    return k == o.k && present == o.present && value == o.value && constant == o.constant &&
           bit == o.bit && wordInput == o.wordInput && inUse == o.inUse &&
           sourceBlock == o.sourceBlock && text == o.text && valueText == o.valueText &&
           valueFound == o.valueFound;
}

// users takes part in the comparison, so a block from decodeBlock alone, with -1, differs from the
// same block once a whole decode has counted its users.
bool CDecodedBlock::operator==(const CDecodedBlock& o) const
{
    return n == o.n && present == o.present && type == o.type && typeName == o.typeName &&
           inUse == o.inUse && attribute == o.attribute && output == o.output &&
           outputSignal == o.outputSignal && outputText == o.outputText && users == o.users &&
           inputs == o.inputs;
}

bool blockInputOfRegister(int registerNumber, int* block, int* input)
{
    // The offset counts from the type register of block 1. For 8405 it is 1, so the division gives
    // block 1 and the remainder gives input 1.
    const int offset = registerNumber - apmodel::kTypeRegister;
    if (offset < 0 || offset >= apmodel::kBlockCount * apmodel::kBlockRegisterStride)
        return false;
    // The role doubles as the input number, which holds as long as the input roles are numbered 1
    // to 3. Both outputs are left untouched when the answer is false.
    const int role = offset % apmodel::kBlockRegisterStride;
    if (role < apmodel::RoleInput1 || role > apmodel::RoleInput3)
        return false;
    *block = offset / apmodel::kBlockRegisterStride + 1;
    *input = role;
    return true;
}

bool pointsToOutput(CParameterGroup* root, int registerNumber, int value, int outputRegister)
{
    // An output register of 0 is refused, since otherwise an unconnected pointer, whose value is
    // 0, would match it.
    if (outputRegister == 0 || (value != outputRegister && value != -outputRegister))
        return false;
    int block = 0;
    int k = 0;
    // Registers other than block inputs have no constant flag, so the matching value settles it.
    if (!blockInputOfRegister(registerNumber, &block, &k))
        return true;
    // Subtracting k leads back to the block's type register, and the attribute role is counted
    // from there. If the attribute is absent, the input is taken as a pointer.
    const CParameter* attribute = CParameterGroup::FindChildByRegister(
        root, QString::number(registerNumber - k + apmodel::RoleAttribute));
    return !(attribute && apmodel::constantFlag(attribute->GetValue(), k));
}

CDecodedBlock decodeBlock(CParameterGroup* root, int n, const CDescriptionFile* description,
                          QStringList* missing)
{
    using namespace apmodel;
    const QStringList numbers = blockParameterNumbers(n);
    const CParameter* p[BlockRoleCount] = {};
    CDecodedBlock block;
    block.n = n;
    block.present = true;
    // The lookups of all roles finish before any value is read, because each input below also
    // needs the type and the attribute.
    for (int role = 0; role < BlockRoleCount; ++role) {
        p[role] = CParameterGroup::FindChildByRegister(root, numbers[role]);
        if (!p[role]) {
            block.present = false;
            if (missing)
                missing->append(numbers[role]);
        }
    }
    const quint16 a = p[RoleAttribute] ? p[RoleAttribute]->GetValue() : 0;
    if (p[RoleType]) {
        block.type = p[RoleType]->GetValue();
        block.typeName = p[RoleType]->GetStringValue();
        block.inUse = block.type != 0;
    }
    block.attribute = a;
    block.output = p[RoleOutput] ? p[RoleOutput]->GetSignedValue() : 0;
    block.outputText = p[RoleOutput] ? p[RoleOutput]->GetStringValue() : QString();
    // The word is stored unsigned, so the sign of an inverted pointer returns through the cast:
    // 63435 becomes -2101.
    block.outputSignal =
        p[RoleOutputSignal] ? static_cast<qint16>(p[RoleOutputSignal]->GetValue()) : 0;
    for (int k = 1; k <= kInputCount; ++k) {
        // This relies on the three input roles following the type role directly.
        const CParameter* input = p[RoleType + k];
        CDecodedInput in;
        in.k = k;
        in.present = input != nullptr;
        in.value = input ? static_cast<qint16>(input->GetValue()) : 0;
        in.constant = constantFlag(a, k);
        in.bit = bitNumber(a, k);
        in.wordInput = isWordInput(description, block.type, k);
        in.inUse = input && inputInUse(static_cast<qint16>(in.value), a, k);
        // A constant may happen to equal a block's output register, so it must not be taken for a
        // link to that block.
        in.sourceBlock = in.constant ? kNoSourceBlock : sourceBlock(in.value);
        in.text = inputPointerText(root, input, p[RoleAttribute], p[RoleType], k, description);
        // Runs last because it reads the constant, wordInput and bit fields set above.
        decodeInputValue(root, input, p[RoleAttribute] != nullptr, &in);
        block.inputs.append(in);
    }
    return block;
}

void CDecodedProgram::decode(CParameterGroup* root, const CDescriptionFile* description)
{
    *this = CDecodedProgram();
    name = root ? root->GetName() : QString();
    for (int n = 1; n <= apmodel::kBlockCount; ++n)
        blocks.append(decodeBlock(root, n, description, &missing));
    // Needs the complete block list, since it writes each count into the block with that number.
    countOutputUsers(root, description, &blocks);
    constants = decodeValues(root, apmodel::constantRegisters(), &missing);
    dataStorage = decodeValues(root, apmodel::dataStorageRegisters(), &missing);
    control =
        decodeValues(root, apmodel::controlRegisters() + apmodel::statusRegisters(), &missing);
    // Without the header group its registers are not reported as missing, and the map stays empty.
    if (headerblock::findGroup(root)) {
        const QStringList registers = apmodel::headerRegisters();
        // The index also selects how many lines the field has, so the register list must keep the
        // field order that headerFieldLines expects.
        for (int field = 0; field < registers.size(); ++field) {
            const CParameter* p = CParameterGroup::FindChildByRegister(root, registers[field]);
            if (!p) {
                missing.append(registers[field]);
                continue;
            }
            header.insert(registers[field], apmodel::headerLines(headerblock::text(p),
                                                                 apmodel::headerFieldLines(field)));
        }
    }
}

// A result of 0 can mean a real zero, a secret value, an absent parameter or a register outside
// the control list.
int CDecodedProgram::controlValue(const QString& registerText) const
{
    for (const CDecodedValue& value : control)
        if (value.registerText == registerText)
            return value.present ? value.value : 0;
    return 0;
}

QStringList CDecodedProgram::unresolvedPointers(CParameterGroup* root) const
{
    QStringList unresolved;
    auto check = [&](const QString& where, int value) {
        // The sign is dropped for the lookup but kept in the message, as in "84.05 -> -9999".
        const int reg = value < 0 ? -value : value;
        if (reg != 0 && !CParameterGroup::FindChildByRegister(root, QString::number(reg)))
            unresolved << QStringLiteral("%1 -> %2").arg(where).arg(value);
    };
    for (const CDecodedBlock& block : blocks) {
        const QList<int> registers = apmodel::blockRegisters(block.n);
        for (const CDecodedInput& in : block.inputs) {
            // Inputs of a block without a type are passed over, while the output signal below is
            // checked for every block.
            if (block.inUse && !in.constant)
                check(apmodel::displayTextOfRegister(registers[in.k]), in.value);
        }
        check(apmodel::displayTextOfRegister(registers[apmodel::RoleOutputSignal]),
              block.outputSignal);
    }
    return unresolved;
}

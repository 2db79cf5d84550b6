/*
 * Turns edits of a program into parameter writes followed by one change notification. The block
 * edits look up their parameters by block and role, work out the new values and which blocks are
 * touched, and pass both to writeValues, which writes through the access layer. Offline, that
 * layer reports back through markModified, which raises the state and history signals.
 */
#include "drivelink/ProgramDocument.h"

#include "drivelink/LinkContext.h"

#include "model/ApModel.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/Target.h"

namespace {

// No document: offline, and an offline write has no document to mark.
class COfflineState final : public CLinkState
{
public:
    bool isOnline() const override { return false; }
    void markModified() override {}
};

} // namespace

CParameterAccess accessOf(CProgramDocument* document)
{
    if (document)
        return document->access();
    // Static because the returned access is used after this function ends; every caller without a
    // document shares these two objects.
    static COfflineState offline;
    static const CLinkContext silent;
    return CParameterAccess(offline, silent);
}

CProgramDocument::CProgramDocument(const CLinkContext& context, QObject* parent)
    : QObject(parent), m_context(context)
{
    setObjectName(QStringLiteral("CProgramDocument"));
}

CProgramDocument::~CProgramDocument() = default;

void CProgramDocument::storeTarget(std::unique_ptr<CTarget> target)
{
    // The assignment deletes the old target before the signal goes out, so a slot of targetChanged
    // must drop its old parameter pointers without following them; target() already answers the
    // new one.
    m_target = std::move(target);
    emit targetChanged();
}

void CProgramDocument::setOnlineFlag(int online)
{
    m_online = online ? 1 : 0;
    emit stateChanged();
}

void CProgramDocument::setModified(bool modified)
{
    m_modified = modified;
    emit stateChanged();
}

void CProgramDocument::markModified()
{
    setModified(true);
    emit localValuesWritten();
}

void CProgramDocument::nameNextEdit(int stringId, const QString& replace)
{
    m_editName = {stringId, replace};
}

std::pair<int, QString> CProgramDocument::takeEditName()
{
    // Reading and resetting in one step keeps a name from sticking to a later edit.
    return std::exchange(m_editName, {0, QString()});
}

bool CProgramDocument::writeValues(const std::vector<CValueWrite>& writes,
                                   const CProgramChange& change)
{
    if (writes.empty())
        return true;
    const CParameterAccess layer = access();
    bool ok = true;
    for (const CValueWrite& write : writes) {
        // A null parameter counts as a failed write and ends the batch like a refused value.
        ok = write.parameter && layer.setValueText(write.parameter, write.text, write.numeric);
        if (!ok)
            break;
    }
    emit programChanged(change);
    return ok;
}

CParameter* CProgramDocument::blockParameter(int block, int role)
{
    const QStringList numbers = apmodel::blockParameterNumbers(block);
    if (role < 0 || role >= numbers.size())
        return nullptr;
    // Starts as null, so a lookup that sets nothing answers null.
    CParameter* parameter = nullptr;
    access().findDriveParameter(m_target.get(), numbers.at(role), &parameter);
    return parameter;
}

bool CProgramDocument::connectInput(int block, int input, int pointer, quint16 attribute)
{
    if (input < 1 || input > apmodel::kInputCount)
        return false;
    // Relies on the input roles being consecutive: input 3 is RoleInput1 + 2.
    CParameter* pointerParameter = blockParameter(block, apmodel::RoleInput1 + input - 1);
    CParameter* attributeParameter = blockParameter(block, apmodel::RoleAttribute);
    if (!pointerParameter || !attributeParameter)
        return false;
    // Collected before the write, while the parameter still holds the old pointer. The qint16 cast
    // gives the stored word its sign, so 65036 is taken as -500, the same form as the new pointer.
    // Moving an input from one block's output to another's therefore names three blocks: its own,
    // the old source and the new one.
    CProgramChange change = CProgramChange::block(block, CProgramChange::Outputs);
    // The block whose output the input leaves or takes shows its pin anew.
    for (int value : {int(qint16(pointerParameter->GetValue())), pointer}) {
        const int source = apmodel::sourceBlock(value);
        if (source != apmodel::kNoSourceBlock)
            change |= CProgramChange::block(source);
    }
    // The pointer goes first; if it is refused, the attribute word is not sent and keeps matching
    // the old connection.
    return writeValues({{pointerParameter, QString::number(pointer)},
                        {attributeParameter, QString::number(attribute)}},
                       change);
}

bool CProgramDocument::disconnectInput(int block, int input)
{
    if (input < 1 || input > apmodel::kInputCount)
        return false;
    CParameter* attribute = blockParameter(block, apmodel::RoleAttribute);
    if (!attribute)
        return false;
    // The new attribute word is derived from the current one, so the bits of the block's other
    // inputs have to be read before writing.
    return connectInput(block, input, 0,
                        apmodel::attributeAfterDisconnect(attribute->GetValue(), input));
}

bool CProgramDocument::setBlockType(int block, const QString& typeText)
{
    CParameter* type = blockParameter(block, apmodel::RoleType);
    if (!type)
        return false;
    return writeValues({{type, typeText, false}},
                       CProgramChange::block(block, CProgramChange::Outputs));
}

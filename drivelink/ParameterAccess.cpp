/*
 * Sits between the user interface and the parameter tree: it finds parameters, reads and writes
 * them according to the online flag, checks entered values, and prepares texts for lists and
 * choosers. Offline, reads and writes that are not forced report success without a transfer, and
 * the tree's values stand. Entered values pass through a check into storeWord(), which sets,
 * writes and rolls back. Link and lookup failures mostly go to the error storage, while refused
 * plain values are shown to the user.
 */
#include "ParameterAccess.h"

#include "LinkContext.h"
#include "ValueCheck.h"

#include "model/DescriptionFile.h"
#include "resources/ResourceIds.h"
#include "zdrbo32/ShownValue.h"

#include "texts/Texts.h"
#include "zdrbo32/DataType.h"
#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/NumberText.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <map>

namespace {

QString groupIndexOf(const CParameter* parameter)
{
    return parameter->GetParent() ? parameter->GetParent()->GetIndex() : QString();
}

} // namespace

QString CParameterAccess::notFoundText(int id, const QString& registerText) const
{
    return m_context
        .text(id)
        .replace(QLatin1String("REPLACE"), registerText);
}

void CParameterAccess::warn(const QString& text) const
{
    m_context.interaction().message(text, CUserInteraction::Icon::Exclamation);
}

// The description file's name, or the parameter's own.
QString CParameterAccess::candidateName(const CParameter* parameter, quint16 reg,
                                        const CandidateName& name) const
{
    // The caller's name function goes first; without one, or when it returns an empty text,
    // shownName() decides.
    const QString text = name ? name(reg) : QString();
    return text.isEmpty() ? shownName(m_context.descriptionFile(), parameter) : text;
}

// findDriveParameter() also succeeds without a tree and then leaves null, so the pointer is tested
// too. True therefore means that *parameter can be used.
bool CParameterAccess::lookUp(CTarget* target, quint16 reg, CParameter** parameter) const
{
    *parameter = nullptr;
    return findDriveParameter(target, QString::number(reg), parameter) && *parameter;
}

// The limit is cut to a whole raw number before it is formatted with the parameter's decimals.
QString limitText(const CParameter* parameter, double raw)
{
    return parameter ? shownvalue::text(int(raw), parameter->GetDecimals()) : QString();
}

bool CParameterAccess::isOnline() const
{
    return m_state.isOnline();
}

CParameterGroup* rootGroup(CTarget* target)
{
    return target ? target->GetRootGroup() : nullptr;
}

// Unlike findDriveParameter(), a miss is reported by null alone, and the text goes to the error
// storage.
CParameter* CParameterAccess::findParameter(CParameterGroup* group,
                                            const QString& registerText) const
{
    CParameter* parameter = CParameterGroup::FindChildByRegister(group, registerText);
    if (!parameter)
        CErrorStorage::AddError(notFoundText(ResourceId::ParameterNotFound, registerText));
    return parameter;
}

// A missing target or root group is not an error here: the result is true with *parameter null and
// no text stored. Callers that need the parameter must test the pointer as well.
bool CParameterAccess::findDriveParameter(CTarget* target, const QString& registerText,
                                          CParameter** parameter) const
{
    *parameter = nullptr;
    CParameterGroup* root = rootGroup(target);
    if (!root)
        return true;
    *parameter = CParameterGroup::FindChildByRegister(root, registerText);
    if (*parameter)
        return true;
    CErrorStorage::AddError(notFoundText(ResourceId::HeaderParameterNotFound, registerText));
    return false;
}

// Looks at the direct children of the root and compares the index as text, so "83" does not match
// an index written differently.
CParameterGroup* findGroup(CTarget* target, const QString& groupIndex)
{
    CParameterGroup* root = rootGroup(target);
    if (!root)
        return nullptr;
    const std::vector<CParameterSet*>* children = root->GetChildren();
    if (!children)
        return nullptr;
    for (CParameterSet* child : *children)
        if (child->IsGroup() && child->GetIndex() == groupIndex)
            return static_cast<CParameterGroup*>(child);
    return nullptr;
}

QString lastErrorText(const CParameterSet* set)
{
    return set ? set->GetLastError(0) : QString();
}

// With force 1 the parameter is read even offline. Any other value makes an offline call succeed
// without reading, so true does not prove that the value came from the drive.
bool CParameterAccess::readParameter(CParameterSet* set, int force) const
{
    if (!set)
        return false;
    if (!isOnline() && force != 1)
        return true;
    if (set->Read())
        return true;
    CErrorStorage::AddError(set->GetLastError(1));
    return false;
}

// Mode 0 passes over a read-only parameter and reports success; any other mode attempts the write.
// In both modes an offline call with force 0 returns true with nothing sent.
bool CParameterAccess::writeParameter(CParameterSet* set, int force, int mode) const
{
    if (!set)
        return false;
    if (mode != 0) {
        if (!isOnline() && force == 0)
            return true;
    } else {
        // IsGroup() has to come first, because the cast is valid just for a set that is not a
        // group.
        const bool readOnly = !set->IsGroup() && static_cast<CParameter*>(set)->IsReadOnly();
        if (readOnly || (!isOnline() && force == 0))
            return true;
    }
    if (set->Write())
        return true;
    CErrorStorage::AddError(set->GetLastError(0));
    return false;
}

// A failed read gives 0, which may also be a real value, so the result has to be checked before
// *value is used. A null parameter fails before it is dereferenced. Offline, *value is what the
// tree holds.
bool CParameterAccess::readValue(CParameter* parameter, int* value) const
{
    const bool ok = readParameter(parameter, 0);
    *value = ok ? parameter->GetValue() : 0;
    return ok;
}

// Offline the answer is true before the group is looked up, so a group missing from the tree shows
// up just online.
bool CParameterAccess::readGroup(CTarget* target, int group) const
{
    if (!target)
        return false;
    if (!isOnline())
        return true;
    CParameterGroup* found = findGroup(target, QString::number(group));
    if (!found) {
        CErrorStorage::AddError(CTexts::text("access.groupNotFound").arg(group));
        return false;
    }
    if (found->Read())
        return true;
    CErrorStorage::AddError(found->GetLastError(1));
    return false;
}

// A failure does not end the loop: the remaining parameters are still read, and the result is
// false if one or more failed. A null entry counts as a failure. An empty text is added to the
// error storage after each failed entry.
bool CParameterAccess::readParameters(const std::vector<CParameter*>& list, int force) const
{
    if (!isOnline() && force != 1)
        return true;
    bool ok = true;
    for (CParameter* parameter : list)
        if (!readParameter(parameter, force)) {
            CErrorStorage::AddError(QString());
            ok = false;
        }
    return ok;
}

// Goes on after a failure like readParameters(), so some parameters may have been written when it
// returns false. In mode 0, read-only entries count as successes.
bool CParameterAccess::writeParameters(const std::vector<CParameter*>& list, int force,
                                       int mode) const
{
    if (!isOnline() && force != 1)
        return true;
    bool ok = true;
    for (CParameter* parameter : list)
        if (!writeParameter(parameter, force, mode)) {
            CErrorStorage::AddError(QString());
            ok = false;
        }
    return ok;
}

void CParameterAccess::showRefusal(const CParameter* parameter, const CValueCheck& check) const
{
    // Group index and parameter index are joined without a dot: "83" and "01" give "8301".
    const QString number = groupIndexOf(parameter) + parameter->GetIndex();
    QString message;
    switch (check.verdict) {
    case ValueVerdict::Accepted:
        return;
    case ValueVerdict::InvalidU8:
        message = m_context.text(ResourceId::InvalidValueU8);
        break;
    case ValueVerdict::InvalidS16:
        message = m_context.text(ResourceId::InvalidValueS16);
        break;
    case ValueVerdict::InvalidU16:
        message = m_context.text(ResourceId::InvalidValueU16);
        break;
    case ValueVerdict::UnknownDataType:
        message = m_context.text(ResourceId::UnknownDataType);
        break;
    default: // out of range, not a number, beyond 16 bits
        message = m_context.text(ResourceId::InvalidValue);
        message.replace(QLatin1String("REPLACE"), number);
        break;
    }
    // A secret's value is never named in a message.
    const QString shown =
        parameter->IsSecret() ? QStringLiteral("****") : QString::number(qint64(check.value));
    message.replace(QLatin1String("REPLACE_VALUE"), shown);
    message.replace(QLatin1String("REPLACE_PARAM"), number);
    // For a secret the reason is held back along with the value.
    m_context.interaction().refusedValue(message, parameter->IsSecret() ? QString() : check.reason);
}

// Sets the tree first, because Write() takes no value of its own, and puts the old word back if
// the write fails. The tree then does not show a word that was not accepted. Mode 1 keeps a
// read-only parameter from being skipped as if it had been written.
bool CParameterAccess::storeWord(CParameter* parameter, int word) const
{
    const quint16 old = parameter->GetValue();
    if (!parameter->SetValue(word, false)) {
        CErrorStorage::AddError(lastErrorText(parameter));
        return false;
    }
    // A refused write has already left the library's text in the error storage.
    const bool written = writeParameter(parameter, 0, 1);
    if (!written) {
        parameter->SetValue(int(old), false);
    } else if (!isOnline()) {
        // Offline the word exists in the document alone, so the document has to be marked
        // modified. Online it has gone to the drive instead.
        m_state.markModified();
    }
    return written;
}

// A refused value-list entry leaves its reason in the error storage, while any other refused value
// is shown to the user at once. In both cases the parameter stays as it was.
bool CParameterAccess::setCheckedValue(CParameter* parameter, const CValueCheck& check) const
{
    if (!parameter)
        return false;
    if (check.accepted())
        return storeWord(parameter, check.word);
    if (parameter->IsValueList())
        CErrorStorage::AddError(check.reason);
    else
        showRefusal(parameter, check);
    return false;
}

bool CParameterAccess::setValueText(CParameter* parameter, const QString& text, bool numeric) const
{
    if (!parameter)
        return false;
    if (parameter->IsValueList() && numeric) {
        // A number of the program's own (a command, a code, a pointer): any 16-bit word.
        int value = wtoiNumber(text);
        // A number outside the unchecked range keeps its low 16 bits: 70000 becomes 70000 - 65536
        // = 4464.
        if (!dataTypeRange(DataTypeUnchecked).contains(value))
            value &= 0xFFFF;
        return storeWord(parameter, value);
    }
    return setCheckedValue(parameter, checkValueText(parameter, text));
}

// Plain values take the path of setValueText() with its check and message. For a value list the
// entered text is first turned into a word, and a text that fits no entry ends up in the error
// storage without a message.
bool CParameterAccess::applyEditText(CParameter* parameter, const QString& editText) const
{
    if (!parameter)
        return false;
    if (!parameter->IsValueList())
        return setValueText(parameter, editText, false);
    // The description file's names of the values first, then the parameter's own list.
    const QString reg = QString::number(parameter->GetRegister());
    const CDescriptionFile* file = m_context.descriptionFile();
    int named = 0;
    CValueCheck check;
    // A name found in the description file is accepted as it stands, without checkValueText(). The
    // parameter's own check comes in when the file has no names for the register or does not know
    // this one.
    if (file && file->HasValueNames(reg) && file->GetValueOfName(reg, editText, &named)) {
        check.verdict = ValueVerdict::Accepted;
        check.word = named;
    } else {
        check = checkValueText(parameter, editText);
    }
    if (!check.accepted()) {
        CErrorStorage::AddError(check.reason);
        return false;
    }
    if (parameter->SetValue(check.word, false) && parameter->Write())
        return true;
    CErrorStorage::AddError(lastErrorText(parameter));
    return false;
}

// The description file's name for the value wins, then the parameter's own text. The bare number
// is the last resort, and is used just for registers that have names in the file.
QString CParameterAccess::valueText(const CParameter* parameter, const QString& registerText) const
{
    if (!parameter)
        return QString();
    const CDescriptionFile* file = m_context.descriptionFile();
    if (file && file->HasValueNames(registerText)) {
        bool found = false;
        const QString name = file->GetValueName(registerText, parameter->GetValue(), &found);
        if (found)
            return name;
        const QString text = parameter->GetStringValue();
        return text.isEmpty() ? QString::number(parameter->GetValue()) : text;
    }
    return parameter->GetStringValue();
}

// Fills the chooser from the value the tree holds and reads nothing from the drive. It returns
// false without a parameter, or for a value list in which nothing can be selected.
bool CParameterAccess::fillValueChooser(CParameter* parameter, CValueChooser* chooser) const
{
    *chooser = CValueChooser();
    if (!parameter) {
        CErrorStorage::AddError(CTexts::text("access.noParameter"));
        return false;
    }
    const QString reg = QString::number(parameter->GetRegister());
    const QString current = valueText(parameter, reg);
    bool ok = true;
    if (parameter->IsValueList()) {
        if (parameter->IsValueListAndValueParameter()) {
            warn(CTexts::text("access.mixedValueList"));
            chooser->kind = CValueChooser::EditableList;
        } else {
            chooser->kind = CValueChooser::DropDownList;
        }
        std::map<int, QString> names;
        const CDescriptionFile* file = m_context.descriptionFile();
        // The map is ordered by value, so the entries appear in ascending order of value. Their
        // place in the list is not the value itself: values 0, 5 and 9 land at 0, 1 and 2.
        if (file && file->GetValueNames(reg, &names)) {
            for (const auto& entry : names)
                chooser->entries << entry.second;
        } else {
            for (const CValueListEntry& entry : parameter->GetValueList())
                if (entry.text != QLatin1String("#excl#"))
                    chooser->entries << entry.text;
        }
        // indexOf() gives -1 when the current text is not among the entries.
        chooser->selected = int(chooser->entries.indexOf(current));
        // A current value outside the list is added at the end, so the chooser still shows what
        // the parameter holds. With three entries it becomes the fourth, at index 3.
        if (chooser->selected < 0 && !current.isEmpty()) {
            chooser->entries << current;
            chooser->selected = int(chooser->entries.size()) - 1;
        }
        // This point is reached with -1 just when the current text is empty and matches no entry.
        // The kind and entries are reset, yet the labels below are still filled in.
        if (chooser->selected < 0) {
            *chooser = CValueChooser();
            // The error list sets the bullet of each entry itself.
            CErrorStorage::AddError(m_context.text(ResourceId::ValueListNotFound)
                                        .replace(QLatin1String("REPLACE"), reg));
            ok = false;
        }
    } else {
        chooser->kind = CValueChooser::Edit;
        chooser->editText = current;
    }
    chooser->currentLabel = QStringLiteral("%1 %2").arg(current, parameter->GetUnit());
    chooser->minimumLabel = limitText(parameter, parameter->GetMinValue());
    chooser->maximumLabel = limitText(parameter, parameter->GetMaxValue());
    return ok;
}

// An empty name from the description file counts as none, so the parameter's own name is used.
QString shownName(const CDescriptionFile* description, const CParameter* parameter)
{
    if (!parameter)
        return QString();
    const QString described =
        description ? description->GetParameterName(quint16(parameter->GetRegister())) : QString();
    return described.isEmpty() ? parameter->GetName() : described;
}

QString parameterRowText(const CParameter* parameter, const QString& name)
{
    return QStringLiteral("%1.%2 %3")
        .arg(groupIndexOf(parameter), 2)
        .arg(parameter->GetIndex(), name);
}

// The row and the parameter at the same position belong together, because both are appended for
// each register found. An empty register list clears out but leaves rows as they were, and counts
// as success. The wait window is closed on both paths.
bool CParameterAccess::fillParameterRows(CTarget* target, const QList<quint16>& registers,
                                         QVector<CParameterRow>* rows,
                                         std::vector<CParameter*>* out) const
{
    m_context.interaction().showWait(
        m_context.text(ResourceId::UploadingParameterList));
    out->clear();
    bool ok = true;
    if (!registers.isEmpty()) {
        rows->clear();
        ok = lookUpAll(target, registers, out, [&](CParameter* parameter, quint16 reg) {
            rows->append({parameterRowText(parameter, candidateName(parameter, reg, {})),
                          valueText(parameter, QString::number(reg))});
        });
    }
    m_context.interaction().closeWait();
    return ok;
}

// Appends to out without clearing it, which is left to the callers. A register that is not found
// is skipped and turns the result false, but the rest are still looked up. found() runs right
// after the append, so lists filled by it stay in step with out.
bool CParameterAccess::lookUpAll(
    CTarget* target, const QList<quint16>& registers, std::vector<CParameter*>* out,
    const std::function<void(CParameter*, quint16)>& found) const
{
    bool ok = true;
    for (quint16 reg : registers) {
        CParameter* parameter = nullptr;
        if (!lookUp(target, reg, &parameter)) {
            ok = false;
            continue;
        }
        out->push_back(parameter);
        found(parameter, reg);
    }
    return ok;
}

// With no registers it returns false and leaves both lists untouched; otherwise they are cleared
// and filled in step. False can therefore also mean that some candidates are missing while the
// others are usable.
bool CParameterAccess::fillInputCandidates(CTarget* target, const QList<quint16>& registers,
                                           QStringList* rows, std::vector<CParameter*>* out,
                                           const CandidateName& name) const
{
    if (registers.isEmpty())
        return false;
    rows->clear();
    out->clear();
    return lookUpAll(target, registers, out, [&](CParameter* parameter, quint16 reg) {
        rows->append(parameterRowText(parameter, candidateName(parameter, reg, name)));
    });
}

// Also edits the caller's register list: registers that are not found are removed, so that row i
// describes registers[i] afterwards. The result is then false, though the remaining rows are
// valid.
bool CParameterAccess::fillOutputCandidates(CTarget* target, QList<quint16>* registers,
                                            QStringList* rows, const CandidateName& name) const
{
    rows->clear();
    m_context.interaction().showWait(QString());
    bool ok = true;
    for (int i = 0; i < registers->size();) {
        const quint16 reg = registers->at(i);
        CParameter* parameter = nullptr;
        if (!lookUp(target, reg, &parameter)) {
            // The index stays put after a removal, because the next register has moved into this
            // place. With {8401, 9999, 8402} and 9999 missing, i remains 1 and meets 8402 next.
            registers->removeAt(i);
            ok = false;
            continue;
        }
        CParameterGroup* group = parameter->GetParent();
        // Creating a group's children may take time online, so it is announced with the group's
        // name. Groups already initialized, and offline ones, skip this step.
        if (group && !group->IsChildrenInitialized() && isOnline()) {
            m_context.interaction().showWait(
                m_context.text(ResourceId::CreatingGroup)
                    .replace(QLatin1String("REPLACE"),
                             group->GetIndex() + QStringLiteral(" - ") + group->GetName()));
            // Called for its effect of setting up the children; the returned list is not needed.
            group->GetChildren();
            m_context.interaction().closeWait();
        }
        const QString unit = parameter->GetUnit();
        rows->append(QStringLiteral("%1.%2 %3 %4")
                         .arg(group ? group->GetIndex() : m_context.text(ResourceId::NotAvailable),
                              parameter->GetIndex(), candidateName(parameter, reg, name),
                              unit.isEmpty() ? QString() : QStringLiteral("[%1]").arg(unit)));
        ++i;
    }
    m_context.interaction().closeWait();
    return ok;
}

// Changes the type in the tree and writes nothing to the drive. Nested groups are passed over, and
// a missing or empty group gives false with no text in the error storage.
bool setGroupType(CTarget* target, const QString& groupIndex, int type)
{
    CParameterGroup* group = findGroup(target, groupIndex);
    if (!group)
        return false;
    const std::vector<CParameterSet*>* children = group->GetChildren();
    if (!children || children->empty())
        return false;
    for (CParameterSet* child : *children)
        if (!child->IsGroup())
            static_cast<CParameter*>(child)->SetType(type);
    return true;
}

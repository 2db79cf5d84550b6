/*
 * Compares two parameter trees and lists their differences as rows with a text before and a text
 * after. compareParameterSets decodes both trees with the same description file and passes
 * matching pieces to the compare functions, which append to one shared CDifferenceList. That list
 * drops a row whose two texts are equal, so a caller can hand over a pair without comparing it
 * first. Rows come in a fixed order: blocks, time level, constants, data storage, header fields,
 * then the remaining parameters, from which isProgramPart takes out the program's own.
 */
#include "ProgramCompare.h"

#include "ApModel.h"
#include "DecodedProgram.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace {

using Section = CProgramDifference::Section;
using Aspect = CProgramDifference::Aspect;

// Stands for whatever one side lacks. When both sides lack it the two texts are equal, and add
// drops the row.
const QString kAbsent = QStringLiteral("-");

class CDifferenceList
{
public:
    void add(Section section, Aspect aspect, int index, int block, int registerNumber,
             const QString& where, const QString& before, const QString& after)
    {
        // The texts decide, not the raw values: a difference that does not show in the text yields
        // no row. compareBlock works around this for inputs.
        if (before == after)
            return;
        CProgramDifference d;
        d.section = section;
        d.aspect = aspect;
        d.index = index;
        d.block = block;
        d.registerText = apmodel::displayTextOfRegister(registerNumber);
        d.where = where;
        d.before = before;
        d.after = after;
        m_list.append(d);
    }
    // Moves the rows out instead of copying them, so call it last.
    QList<CProgramDifference> take() { return std::move(m_list); }

private:
    QList<CProgramDifference> m_list;
};

// An input as its block shows it; an input the block's type hides shows its raw word.
QString inputText(const CDecodedInput& in)
{
    // The order of the tests matters. The decoded text wins if there is one. Without it, a pointer
    // of 0 reads as unconnected while a constant 0 still shows as "C0", and a pointer of -8409
    // shows as "-8409".
    if (!in.present)
        return kAbsent;
    if (!in.text.isEmpty())
        return in.text;
    if (!in.constant && in.value == 0)
        return unconnectedText();
    return (in.constant ? QStringLiteral("C") : QString()) + QString::number(in.value);
}

bool inputsDiffer(const CDecodedInput& a, const CDecodedInput& b)
{
    // Compares the stored words and not the shown texts, so a change in an input without display
    // text is found too.
    if (a.present != b.present || a.value != b.value || a.constant != b.constant)
        return true;
    // A word input's bit number is no part of the input: it shows as the attribute.
    return (!a.wordInput || !b.wordInput) && a.bit != b.bit;
}

// Input k's constant flag and bit number in the attribute word.
quint16 inputAttributeBits(int k)
{
    // Bit 11 + k is the constant flag, and the four bits from 4 * (k - 1) hold the bit number.
    // Input 1 gives 0x100F, input 2 gives 0x20F0 and input 3 gives 0x4F00.
    return static_cast<quint16>((1u << (11 + k)) | (0xFu << (4 * (k - 1))));
}

QString signalText(int signal)
{
    // 0 is no destination. For a negative signal the minus is put in front by hand and the
    // register is looked up by its positive number, so -8409 reads "-84.09".
    if (signal == 0)
        return unconnectedText();
    return (signal < 0 ? QStringLiteral("-") : QString()) +
           apmodel::displayTextOfRegister(signal < 0 ? -signal : signal);
}

QString blockWhere(int n, const QString& what)
{
    return QStringLiteral("Block %1 %2").arg(n).arg(what);
}

// Adds the rows of one block, in the order type, inputs, attribute, destination, users and output.
// Both arguments must be the same block number, since number and registers are taken from the
// first.
void compareBlock(const CDecodedBlock& a, const CDecodedBlock& b, bool all, CDifferenceList* list)
{
    const int n = a.n;
    const QList<int> registers = apmodel::blockRegisters(n);
    list->add(Section::Program, Aspect::BlockType, 0, n, registers[apmodel::RoleType],
              blockWhere(n, QStringLiteral("type")), a.present ? a.typeName : kAbsent,
              b.present ? b.typeName : kAbsent);
    // Collects the attribute bits that belong to inputs found different, so that the attribute
    // comparison below does not report the same change twice.
    quint16 explained = 0;
    for (int k = 1; k <= apmodel::kInputCount; ++k) {
        const CDecodedInput& ia = a.inputs[k - 1];
        const CDecodedInput& ib = b.inputs[k - 1];
        if (!inputsDiffer(ia, ib))
            continue;
        explained |= inputAttributeBits(k);
        QString before = inputText(ia);
        QString after = inputText(ib);
        // Equal texts would make add drop the row although the stored values differ, so the raw
        // value is appended to both, as in "none (5)" and "none (7)".
        if (before == after) { // same text, another encoding (an input the type hides)
            before += QStringLiteral(" (%1)").arg(ia.value);
            after += QStringLiteral(" (%1)").arg(ib.value);
        }
        list->add(Section::Program, Aspect::BlockInput, k, n, registers[k],
                  blockWhere(n, QStringLiteral("input %1").arg(k)), before, after);
    }
    const auto attributeText = [](int attribute) {
        // The mask keeps 16 bits, so a negative int still prints as four digits: -1 becomes
        // 0xffff.
        return QStringLiteral("0x%1").arg(attribute & 0xFFFF, 4, 16, QLatin1Char('0'));
    };
    // If input 1 differs, 0x100F is masked out, and attributes 0x1003 and 0x0005 compare as equal
    // because both leave 0. The row, when there is one, shows the full words, including the masked
    // bits.
    if ((a.attribute & ~explained) != (b.attribute & ~explained))
        list->add(Section::Program, Aspect::BlockAttribute, 0, n, registers[apmodel::RoleAttribute],
                  blockWhere(n, QStringLiteral("attribute")), attributeText(a.attribute),
                  attributeText(b.attribute));
    list->add(Section::Program, Aspect::BlockOutputDestination, 0, n,
              registers[apmodel::RoleOutputSignal],
              blockWhere(n, QStringLiteral("output destination")), signalText(a.outputSignal),
              signalText(b.outputSignal));
    // A negative count on either side is not a usable number, so there is no row then.
    if (a.users >= 0 && b.users >= 0)
        list->add(Section::Program, Aspect::BlockOutputUsers, 0, n, registers[apmodel::RoleOutput],
                  blockWhere(n, QStringLiteral("output users")), QString::number(a.users),
                  QString::number(b.users));
    // The output's own value is compared just on request, in the same way as compareOthers treats
    // read-only parameters.
    if (all)
        list->add(Section::Program, Aspect::BlockOutput, 0, n, registers[apmodel::RoleOutput],
                  blockWhere(n, QStringLiteral("output")), a.outputText, b.outputText);
}

QString valueText(const CDecodedValue& v)
{
    return v.present ? v.valueText : kAbsent;
}

void compareValues(Section section, Aspect aspect, const QList<CDecodedValue>& a,
                   const QList<CDecodedValue>& b, const QString& what, CDifferenceList* list)
{
    // Pairs the entries by position and stops at the shorter list. Register and label come from
    // the first list, so both must hold the same registers in the same order. The row index counts
    // from 1.
    for (int i = 0; i < a.size() && i < b.size(); ++i) {
        const int reg = a[i].registerText.toInt();
        list->add(
            section, aspect, i + 1, 0, reg,
            QStringLiteral("%1 %2 %3").arg(apmodel::displayTextOfRegister(reg), what).arg(i + 1),
            valueText(a[i]), valueText(b[i]));
    }
}

QString headerText(const CDecodedProgram& program, const QString& reg)
{
    // A field that is not there shows as absent, while a field that holds nothing but empty lines
    // shows as "(empty)", so the two remain distinguishable.
    if (!program.header.contains(reg))
        return kAbsent;
    QStringList lines = program.header.value(reg);
    // Empty lines at the end are dropped, so they alone make no difference. "Fan", "Hall" and an
    // empty line become "Fan / Hall".
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.isEmpty() ? QStringLiteral("(empty)") : lines.join(QStringLiteral(" / "));
}

// A parameter's value in its unit with its decimals; a value-list text stands alone.
QString shownValue(const CParameter* p)
{
    if (!p)
        return kAbsent;
    const QString text = p->GetStringValue();
    // Without this test a parameter that has no unit would end in a stray space.
    if (p->IsValueList() || p->GetUnit().isEmpty())
        return text;
    return text + QLatin1Char(' ') + p->GetUnit();
}

// The registers the program's own comparison covers, the pass code and the edit command.
bool isProgramPart(int reg)
{
    using namespace apmodel;
    // Built once, on the first call, and reused, as this function runs for each parameter pair.
    // The registers come from apmodel and do not depend on the trees compared.
    static const QSet<int> fixed = [] {
        // The edit command and the pass code are compared nowhere else here, so their place in
        // this set keeps them out of the result entirely.
        QSet<int> set{kEditCommandRegister, kPassCodeRegister, kTimeLevelRegister};
        for (const QStringList& list :
             {constantRegisters(), dataStorageRegisters(), headerRegisters()})
            for (const QString& text : list)
                set.insert(text.toInt());
        for (int n = 1; n <= kBlockCount; ++n)
            set.insert(outputSignalRegister(n));
        return set;
    }();
    return isBlockRegister(reg) || fixed.contains(reg);
}

void compareOthers(CParameterGroup* first, CParameterGroup* second, bool all, CDifferenceList* list)
{
    std::vector<CParameter*> a;
    std::vector<CParameter*> b;
    first->collectParameters(&a, false);
    second->collectParameters(&b, false);
    // Indexes the second tree by register so that each lookup is direct. If a register occurs
    // twice, the later parameter replaces the earlier one.
    QHash<int, CParameter*> inSecond;
    for (CParameter* p : b)
        inSecond.insert(p->GetRegister(), p);
    std::vector<std::pair<CParameter*, CParameter*>> pairs;
    QSet<int> seen;
    for (CParameter* p : a) {
        // The lookup gives null when the second tree lacks the register, which shownValue later
        // turns into the absent mark.
        pairs.emplace_back(p, inSecond.value(p->GetRegister()));
        seen.insert(p->GetRegister());
    }
    // Parameters found just in the second tree follow at the end, with null as their first half.
    for (CParameter* p : b)
        if (!seen.contains(p->GetRegister()))
            pairs.emplace_back(nullptr, p);
    for (const auto& [pa, pb] : pairs) {
        // At least one half of a pair is set, so p is never null here.
        const CParameter* p = pa ? pa : pb;
        // Being secret on one side is enough to skip the pair, because a row would show the values
        // of both.
        if (isProgramPart(p->GetRegister()) || (pa && pa->IsSecret()) || (pb && pb->IsSecret()))
            continue;
        // A read-only parameter on either side is left out unless all is set.
        if (!all && ((pa && pa->IsReadOnly()) || (pb && pb->IsReadOnly())))
            continue;
        list->add(Section::Other, Aspect::Parameter, 0, 0, p->GetRegister(),
                  p->GetNumberText() + QLatin1Char(' ') + p->GetName(), shownValue(pa),
                  shownValue(pb));
    }
}

} // namespace

// A row reads like "Block 3 input 2: C1500 → 84.09".
QString CProgramDifference::text() const
{
    return where + QStringLiteral(": ") + before + QStringLiteral(" → ") + after;
}

bool CProgramDifference::operator==(const CProgramDifference& other) const
{
    return section == other.section && block == other.block && registerText == other.registerText &&
           where == other.where && before == other.before && after == other.after;
}

// Shared by inputs and output destinations, so both show the same word when nothing is connected.
QString unconnectedText()
{
    return QStringLiteral("none");
}

QString sectionName(CProgramDifference::Section section)
{
    // Other leaves the switch and reaches the final return, which also catches a value without a
    // case. A new section therefore needs its own case here and in sectionKey, or it passes as
    // "Other parameters".
    switch (section) {
    case Section::Program:
        return QStringLiteral("Program");
    case Section::Constants:
        return QStringLiteral("Constants");
    case Section::DataStorage:
        return QStringLiteral("Data storage");
    case Section::Header:
        return QStringLiteral("Header");
    case Section::Other:
        break;
    }
    return QStringLiteral("Other parameters");
}

QString sectionKey(CProgramDifference::Section section)
{
    switch (section) {
    case Section::Program:
        return QStringLiteral("program");
    case Section::Constants:
        return QStringLiteral("constants");
    case Section::DataStorage:
        return QStringLiteral("dataStorage");
    case Section::Header:
        return QStringLiteral("header");
    case Section::Other:
        break;
    }
    return QStringLiteral("other");
}

QList<CProgramDifference> compareParameterSets(CParameterGroup* first, CParameterGroup* second,
                                               const CDescriptionFile* description, bool all)
{
    // A missing tree gives an empty list, the same result as two equal sets.
    if (!first || !second)
        return {};
    CDecodedProgram a;
    CDecodedProgram b;
    a.decode(first, description);
    b.decode(second, description);
    CDifferenceList list;
    for (int i = 0; i < a.blocks.size() && i < b.blocks.size(); ++i)
        compareBlock(a.blocks[i], b.blocks[i], all, &list);
    // Finds a control value by its register text. A register that the decoded program does not
    // hold shows as absent.
    const auto control = [](const CDecodedProgram& p, const QString& reg) {
        for (const CDecodedValue& v : p.control)
            if (v.registerText == reg)
                return valueText(v);
        return kAbsent;
    };
    const QString timeLevel = QString::number(apmodel::kTimeLevelRegister);
    list.add(Section::Program, Aspect::TimeLevel, 0, 0, apmodel::kTimeLevelRegister,
             apmodel::displayTextOfRegister(apmodel::kTimeLevelRegister) +
                 QStringLiteral(" Time level"),
             control(a, timeLevel), control(b, timeLevel));
    compareValues(Section::Constants, Aspect::Constant, a.constants, b.constants,
                  QStringLiteral("Constant"), &list);
    compareValues(Section::DataStorage, Aspect::DataStorageRow, a.dataStorage, b.dataStorage,
                  QStringLiteral("Data storage"), &list);
    // Only the editor keeps a header: a drive's set has none to compare.
    const QStringList headers = apmodel::headerRegisters();
    // If either side has no header fields at all, the loop condition below is false from the start
    // and no header row is made.
    const bool bothHeaders = !a.header.isEmpty() && !b.header.isEmpty();
    // The index stored for a header field counts from 0, unlike the rows of compareValues.
    for (int field = 0; bothHeaders && field < headers.size(); ++field)
        list.add(Section::Header, Aspect::HeaderField, field, 0, headers[field].toInt(),
                 apmodel::displayTextOfRegister(headers[field].toInt()) + QLatin1Char(' ') +
                     apmodel::headerFieldName(field),
                 headerText(a, headers[field]), headerText(b, headers[field]));
    compareOthers(first, second, all, &list);
    return list.take();
}

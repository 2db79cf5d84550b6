/*
 * Checks a decoded block program against the parameter tree it came from and returns a list of
 * findings. checkProgram builds a short-lived checker, whose constructor first reads where the
 * data storage pointers point, because the destination check and the user check both need it. Its
 * run method then walks the blocks in use, tests destination, inputs and output users, and sorts
 * each block's findings by severity. The time level check for the whole program comes last. The
 * checks append to one shared list, and two small helpers sum up such a list.
 */
#include "ProgramCheck.h"

#include "ApModel.h"
#include "DecodedProgram.h"
#include "DescriptionFile.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>

namespace {

// What a block type does with each of its inputs, as the drive computes the types: N needed
// (the type cannot work without it), O optional (an unconnected input reads a neutral 0, or 1
// for AND), I ignored. D marks the divisor and T a time, both needed, where a constant 0
// cannot be meant.
struct CTypeInputs
{
    const char* name;
    const char* inputs;
};

// Each string holds one letter per input, in input order. inputRole indexes it with k - 1 and no
// range check, so a new row needs exactly three letters. For TON, "NTO" makes input 2 the time.
constexpr CTypeInputs kTypeInputs[] = {
    {"ADD", "NNO"},     {"SUB", "NNO"},    {"MULDIV", "NND"}, {"ABS", "NND"},     {"MAX", "NNO"},
    {"MIN", "NNO"},     {"LIMIT", "NNN"},  {"AND", "NNO"},    {"OR", "NNO"},      {"XOR", "NNO"},
    {"SR", "NNO"},      {"TON", "NTO"},    {"TOF", "NTI"},    {"COMPARE", "NNO"}, {"SWITCH", "NNN"},
    {"COUNT", "NON"},   {"FILTER", "NNI"}, {"RAMP", "NNN"},   {"SQWAVE", "TNO"},  {"BITSET", "NON"},
    {"TRIGGER", "NII"}, {"PI", "NNO"},
};

// The role letter of input k of the type named; 'O' for a type the table does not know, so
// that nothing is claimed about it.
char inputRole(const QString& typeName, int k)
{
    for (const CTypeInputs& type : kTypeInputs) {
        if (typeName.compare(QLatin1String(type.name), Qt::CaseInsensitive) == 0)
            return type.inputs[k - 1];
    }
    return 'O';
}

// The lookup goes by the register number as decimal text, such as "8409". The result can be null,
// so test it before use.
CParameter* parameterOf(CParameterGroup* root, int registerNumber)
{
    return CParameterGroup::FindChildByRegister(root, QString::number(registerNumber));
}

// Integer division by 100 leaves the group number: 8306 gives 83. The second test adds a run of
// single registers outside that group, both ends included.
bool isControlParameter(int registerNumber)
{
    return registerNumber / 100 == apmodel::kControlGroup ||
           (registerNumber >= apmodel::kStatusRegister &&
            registerNumber <= apmodel::kCurrentBlockRegister);
}

// Splits the number into group and index: 1905 is index 5 of group 19. Index 0 and indexes above
// the row count are refused.
bool isDataStorageRegister(int registerNumber)
{
    return registerNumber / 100 == apmodel::kDataStorageGroup && registerNumber % 100 >= 1 &&
           registerNumber % 100 <= apmodel::kDataStorageCount;
}

class CChecker
{
public:
    CChecker(CParameterGroup* root, const CDecodedProgram& program,
             const CDescriptionFile* description)
        : m_root(root), m_program(program)
    {
        // Pointer values are signed 16-bit words in which a minus means inverted. A stored 63635
        // becomes -1901, then 1901, so an inverted pointer matches the same register as a plain
        // one. Pointers the drive lacks are left out, and without a description file the map stays
        // empty, which turns off the checks based on it.
        QList<quint16> pointers;
        if (description && description->GetDataStoragePointers(&pointers)) {
            for (quint16 reg : pointers) {
                if (CParameter* p = parameterOf(root, reg))
                    m_dataStoragePointers.insert(reg, std::abs(qint16(p->GetValue())));
            }
        }
    }

    QList<CProgramFinding> run()
    {
        for (const CDecodedBlock& block : m_program.blocks) {
            if (!block.inUse)
                continue;
            // Marks where this block's findings begin, so that the sort below leaves earlier
            // blocks alone and the list stays in block order.
            const int first = m_findings.size();
            checkDestination(block);
            for (const CDecodedInput& in : block.inputs)
                checkInput(block, in);
            checkUsers(block);
            // The enum runs Error, Warning, Note, so ascending order puts errors first. A stable
            // sort keeps findings of equal severity in the order the checks added them:
            // destination, inputs 1 to 3, then users.
            std::stable_sort(m_findings.begin() + first, m_findings.end(),
                             [](const CProgramFinding& a, const CProgramFinding& b) {
                                 return a.severity < b.severity;
                             });
        }
        checkTimeLevel();
        return m_findings;
    }

private:
    void add(CProgramFinding::Rule rule, CProgramFinding::Severity severity, QList<int> blocks,
             QList<int> registers, int input = 0, const QString& typeName = QString())
    {
        CProgramFinding finding;
        finding.rule = rule;
        finding.severity = severity;
        finding.blocks = std::move(blocks);
        finding.registers = std::move(registers);
        finding.input = input;
        finding.typeName = typeName;
        m_findings.append(finding);
    }

    void checkDestination(const CDecodedBlock& block)
    {
        // The sign only inverts the signal, so the register number is taken without it. 0 means
        // that the block writes to no parameter.
        const int destination = std::abs(block.outputSignal);
        if (destination == 0)
            return;
        const int n = block.n;
        CParameter* target = parameterOf(m_root, destination);
        // Missing, control and read-only are tested in this order and each one returns, so a
        // destination gets at most one of these findings and the later tests can rely on an
        // existing, writable parameter.
        if (!target || !target->IsDriveParameter()) {
            add(CProgramFinding::MissingDestination, CProgramFinding::Error, {n}, {destination});
            return;
        }
        if (isControlParameter(destination)) {
            add(CProgramFinding::ControlDestination, CProgramFinding::Error, {n}, {destination});
            return;
        }
        if (target->IsReadOnly()) {
            add(CProgramFinding::ReadOnlyDestination, CProgramFinding::Error, {n}, {destination});
            return;
        }
        // Looking only at lower block numbers reports each pair once, at the later block. If
        // blocks 2, 5 and 9 write one register, block 5 yields {5, 2} and block 9 yields {9, 2}
        // and {9, 5}.
        for (const CDecodedBlock& other : m_program.blocks) {
            if (other.inUse && other.n < n && std::abs(other.outputSignal) == destination) {
                add(CProgramFinding::SharedDestination, CProgramFinding::Error, {n, other.n},
                    {destination});
            }
        }
        // The destination may itself be a pointer that connects a data storage row. This can be
        // reported in addition to a shared destination.
        const auto pointer = m_dataStoragePointers.constFind(destination);
        if (pointer != m_dataStoragePointers.constEnd() && isDataStorageRegister(*pointer)) {
            add(CProgramFinding::DataStorageDestination, CProgramFinding::Error, {n},
                {destination, *pointer});
        }
    }

    void checkInput(const CDecodedBlock& block, const CDecodedInput& in)
    {
        const int n = block.n;
        const char role = inputRole(block.typeName, in.k);
        if (!in.inUse) {
            if (role == 'N' || role == 'D' || role == 'T')
                add(CProgramFinding::UnconnectedInput, CProgramFinding::Warning, {n}, {}, in.k,
                    block.typeName);
            return;
        }
        // Stops here, so a bad source on an input the type ignores is not reported as well.
        if (role == 'I') {
            add(CProgramFinding::IgnoredInput, CProgramFinding::Note, {n}, {}, in.k,
                block.typeName);
            return;
        }
        // A constant's value is a number, not a register, so it must not reach the source lookup
        // below. Zero matters just for the divisor and time roles.
        if (in.constant) {
            if (in.value == 0 && role == 'D')
                add(CProgramFinding::ZeroDivisor, CProgramFinding::Warning, {n}, {}, in.k,
                    block.typeName);
            if (in.value == 0 && role == 'T')
                add(CProgramFinding::ZeroTime, CProgramFinding::Warning, {n}, {}, in.k,
                    block.typeName);
            return;
        }
        const int source = std::abs(in.value);
        CParameter* read = parameterOf(m_root, source);
        if (!read || !read->IsDriveParameter()) {
            add(CProgramFinding::MissingSource, CProgramFinding::Error, {n}, {source}, in.k);
            return;
        }
        // The source is an ordinary drive parameter, not a block output, so the order of the
        // blocks plays no part.
        if (in.sourceBlock == apmodel::kNoSourceBlock)
            return;
        // Block numbers start at 1 and list indexes at 0. The empty test comes before the order
        // test, so an unused later block is reported as empty and not as later.
        if (!m_program.blocks.value(in.sourceBlock - 1).inUse) {
            add(CProgramFinding::EmptySource, CProgramFinding::Error, {n, in.sourceBlock}, {source},
                in.k);
        } else if (in.sourceBlock >= n) {
            add(CProgramFinding::LaterSource, CProgramFinding::Note, {n, in.sourceBlock}, {source},
                in.k);
        }
    }

    // Looks for any reader of the output and returns at the first one found: a destination of its
    // own, a connected input of a block in use (its own inputs count too), a data storage pointer,
    // or the decoded user count. A count of 0 or below proves no reader, so the note is added.
    void checkUsers(const CDecodedBlock& block)
    {
        if (block.outputSignal != 0)
            return;
        const int output = apmodel::outputRegister(block.n);
        for (const CDecodedBlock& other : m_program.blocks) {
            for (const CDecodedInput& in : other.inputs) {
                if (other.inUse && in.inUse && !in.constant && std::abs(in.value) == output)
                    return;
            }
        }
        for (int pointsAt : m_dataStoragePointers) {
            if (pointsAt == output)
                return;
        }
        if (block.users > 0)
            return;
        add(CProgramFinding::UnusedOutput, CProgramFinding::Note, {block.n}, {output});
    }

    // Belongs to no block, so the finding's block list is empty. It applies just in start mode
    // with the time level at 0; a tree without the time level parameter gives no finding.
    void checkTimeLevel()
    {
        if (m_program.controlValue(QString::number(apmodel::kModeRegister)) != apmodel::ModeStart)
            return;
        CParameter* timeLevel = parameterOf(m_root, apmodel::kTimeLevelRegister);
        if (timeLevel && timeLevel->GetValue() == 0)
            add(CProgramFinding::TimeLevelOff, CProgramFinding::Warning, {},
                {apmodel::kTimeLevelRegister, apmodel::kModeRegister});
    }

    CParameterGroup* m_root;
    // Held by reference, so the program must outlive the checker.
    const CDecodedProgram& m_program;
    // Each data storage pointer's register and the register its value selects (unsigned).
    QHash<int, int> m_dataStoragePointers;
    QList<CProgramFinding> m_findings;
};

} // namespace

// The lists compare in order, so {5, 2} and {2, 5} count as different findings.
bool CProgramFinding::operator==(const CProgramFinding& other) const
{
    return rule == other.rule && severity == other.severity && blocks == other.blocks &&
           registers == other.registers && input == other.input && typeName == other.typeName;
}

// Without a tree nothing can be looked up, and the empty result looks the same as that of a
// program with no findings.
QList<CProgramFinding> checkProgram(CParameterGroup* root, const CDecodedProgram& program,
                                    const CDescriptionFile* description)
{
    if (!root)
        return {};
    return CChecker(root, program, description).run();
}

// An empty list gives false.
bool hasErrorOrWarning(const QList<CProgramFinding>& findings)
{
    return std::any_of(findings.begin(), findings.end(), [](const CProgramFinding& f) {
        return f.severity != CProgramFinding::Note;
    });
}

int countOf(const QList<CProgramFinding>& findings, CProgramFinding::Severity severity)
{
    return int(
        std::count_if(findings.begin(), findings.end(),
                      [severity](const CProgramFinding& f) { return f.severity == severity; }));
}

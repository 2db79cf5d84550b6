#include "EditCommands.h"

#include "BusOptions.h"
#include "CliContext.h"
#include "DescriptionOptions.h"
#include "EditTarget.h"

#include "drivelink/ValueCheck.h"
#include "model/ApModel.h"
#include "model/BlockEdit.h"
#include "model/ConnectionEdit.h"
#include "model/DescriptionFile.h"
#include "texts/Texts.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

namespace {

using connectionedit::Kind;
using connectionedit::Refusal;

const QString kTarget = QStringLiteral("FILE.ap|--online [BUS]");
const QString kDescription = QStringLiteral(" [--description FILE] [--language 0|1]");

// A whole number lo … hi; false when the text is anything else.
bool parseNumber(const QString& text, int lo, int hi, int* number)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < lo || value > hi)
        return false;
    *number = value;
    return true;
}

// What every edit command shares: the target (file or drive), the description file options
// and the fixed failure texts.
class CEdit
{
public:
    CEdit(CCliContext& context, const QString& synopsis)
        : m_context(context), m_synopsis(synopsis), m_target(context)
    {}

    // Takes --online with its bus options and the description options; false after a message.
    bool takeOptions()
    {
        if (!m_target.takeOptions())
            return false;
        bool missingValue = false;
        m_descriptionOptions = std::make_unique<CDescriptionOptions>(m_context, &missingValue);
        if (missingValue) {
            usage();
            return false;
        }
        return m_descriptionOptions->checkLanguage();
    }
    // After the command's own options: the file path, then exactly `count` arguments left.
    bool takePositionals(int count, QStringList* positionals)
    {
        if (!m_target.takePath() || m_context.arguments().size() != count) {
            usage();
            return false;
        }
        for (const QString& argument : m_context.arguments()) {
            if (argument.startsWith(QLatin1String("--")) && argument.size() > 2 &&
                !argument.at(2).isDigit()) {
                m_context.fail(CTexts::text("cli.unknownOptionUsage")
                                   .arg(argument, m_synopsis));
                return false;
            }
        }
        *positionals = m_context.arguments();
        return true;
    }
    int usage() { return m_context.usage(m_synopsis); }
    int fail(const QString& text) { return m_context.fail(text); }

    bool block(const QString& text, int* n)
    {
        if (parseNumber(text, 1, apmodel::kBlockCount, n))
            return true;
        fail(CTexts::text("cli.notABlock").arg(text));
        return false;
    }
    bool open() { return m_target.open(); }
    // The description file named, or the program's family's; false after a message.
    bool loadDescription()
    {
        return m_descriptionOptions->load(*m_target.target(), &m_description, &m_hasDescription);
    }
    const CDescriptionFile* description() const
    {
        return m_hasDescription ? &m_description : nullptr;
    }
    CEditTarget& target() { return m_target; }

    // Block n's type word for a type name of its value list (ADD, ton) or a code of it.
    bool typeWord(int n, const QString& text, quint16* word)
    {
        const CParameter* type =
            m_target.parameter(blockedit::fieldRegister(n, CBlockShift::Type));
        if (!type)
            return false;
        const CValueCheck check = checkValueText(type, text);
        if (!check.accepted()) {
            fail(check.reason);
            return false;
        }
        *word = quint16(check.word);
        return true;
    }

    int finish() { return m_target.finish() ? CCliContext::Success : failed(); }
    // The exit code of the failure just reported.
    int failed() const { return m_target.exitCode(); }

private:
    CCliContext& m_context;
    QString m_synopsis;
    CEditTarget m_target;
    std::unique_ptr<CDescriptionOptions> m_descriptionOptions;
    CDescriptionFile m_description;
    bool m_hasDescription = false;
};

QString refusalText(Refusal refusal, const QString& what)
{
    switch (refusal) {
    case Refusal::InvalidBit:
        return CTexts::text("cli.bitRange");
    case Refusal::InvalidValue:
        return CTexts::text("cli.notWholeNumber").arg(what);
    case Refusal::NotACandidate:
        return what;
    case Refusal::NoConstantOutput:
        return CTexts::text("cli.outputNoConstant");
    case Refusal::None:
        break;
    }
    return QString();
}

// --parameter REG / --constant V / --advanced V / --undefined, with --bit and --inverted: the
// request of the connection dialog. False after a message.
bool takeRequest(CCliContext& context, bool withConstant, bool withBit,
                 connectionedit::Request* request, bool* bitGiven, bool* missingValue)
{
    bool& missing = *missingValue;
    QString reg;
    QString constant;
    QString advanced;
    const bool isParameter = context.takeOption(QStringLiteral("--parameter"), &reg, &missing);
    // An output takes no constant: given one, it is refused with the choices it has.
    const bool isConstant = context.takeOption(QStringLiteral("--constant"), &constant, &missing);
    const bool isAdvanced = context.takeOption(QStringLiteral("--advanced"), &advanced, &missing);
    const bool isUndefined = context.takeFlag(QStringLiteral("--undefined"));
    *bitGiven = withBit && context.takeOption(QStringLiteral("--bit"), &request->bitText, &missing);
    request->inverted = context.takeFlag(QStringLiteral("--inverted"));
    if (missing)
        return false;
    if (int(isParameter) + int(isConstant) + int(isAdvanced) + int(isUndefined) != 1 ||
        (isConstant && !withConstant)) {
        context.fail(CTexts::text("cli.giveOneOf")
                         .arg(withConstant ? QStringLiteral("--parameter, --constant, "
                                                            "--advanced or --undefined")
                                           : QStringLiteral("--parameter, --advanced or "
                                                            "--undefined")));
        return false;
    }
    if ((isConstant || isUndefined) && (request->inverted || *bitGiven)) {
        context.fail(CTexts::text("cli.bitWithParameter"));
        return false;
    }
    if (isParameter) {
        request->kind = Kind::Parameter;
        if (!CCliContext::parseRegister(reg, &request->registerNumber)) {
            context.fail(CTexts::text("cli.notARegister").arg(reg));
            return false;
        }
    } else if (isConstant) {
        request->kind = Kind::Constant;
        request->valueText = constant;
    } else if (isAdvanced) {
        request->kind = Kind::Advanced;
        request->valueText = advanced;
    } else {
        request->kind = Kind::Undefined;
    }
    return true;
}

// The registers of a candidate list that the program's parameter set holds, as the dialog
// lists them.
QList<quint16> heldCandidates(CEditTarget& target, const QList<quint16>& registers)
{
    QList<quint16> held;
    for (quint16 reg : registers)
        if (CParameterGroup* root = target.target()->GetRootGroup();
            CParameterGroup::FindChildByRegister(root, QString::number(reg)))
            held << reg;
    return held;
}

// The blocks' move of an insert or remove: the drive's edit command at position online, the
// moved words of block n's operation code offline.
bool moveBlocks(CEdit& edit, const CBlockTable& table, int code, int n, int command,
                int position)
{
    if (edit.target().online())
        return edit.target().blockCommand(command, position);
    QList<blockedit::Write> writes;
    return blockedit::offlineShift(table, code, n, &writes) && edit.target().store(writes);
}

} // namespace

int runInsert(CCliContext& context)
{
    CEdit edit(context, QStringLiteral("insert ") + kTarget +
                            QStringLiteral(" (--before N | --after N) [--type T] [--yes]") +
                            kDescription);
    if (!edit.takeOptions())
        return edit.failed();
    bool missing = false;
    QString before;
    QString after;
    QString type;
    const bool isBefore = context.takeOption(QStringLiteral("--before"), &before, &missing);
    const bool isAfter = context.takeOption(QStringLiteral("--after"), &after, &missing);
    const bool typed = context.takeOption(QStringLiteral("--type"), &type, &missing);
    const bool yes = context.takeFlag(QStringLiteral("--yes"));
    QStringList positionals;
    if (missing || isBefore == isAfter || !edit.takePositionals(0, &positionals))
        return missing || isBefore == isAfter ? edit.usage() : edit.failed();
    int n = 0;
    if (!edit.block(isBefore ? before : after, &n))
        return edit.failed();
    const int code = isBefore ? blockedit::InsertBefore : blockedit::InsertAfter;
    const int position = blockedit::insertPosition(code, n);
    if (position == 0)
        return edit.fail(CTexts::text("cli.noBlockAfter16"));
    CBlockTable table{};
    quint16 typeWord = 0;
    if (!edit.open() || !edit.loadDescription() || !edit.target().readBlockTable(&table) ||
        (typed && !edit.typeWord(position, type, &typeWord)))
        return edit.failed();
    if (blockedit::insertErasesBlock16(table) && !yes)
        return edit.fail(CTexts::text("cli.insertErases16"));
    const int typeRegister = blockedit::fieldRegister(position, CBlockShift::Type);
    if (!moveBlocks(edit, table, code, n, apmodel::EditInsert, position))
        return edit.failed();
    if (typed && !edit.target().store({{typeRegister, typeWord}}))
        return edit.failed();
    return edit.finish();
}

int runRemove(CCliContext& context)
{
    CEdit edit(context, QStringLiteral("remove ") + kTarget + QStringLiteral(" N") + kDescription);
    QStringList positionals;
    if (!edit.takeOptions() || !edit.takePositionals(1, &positionals))
        return edit.failed();
    int n = 0;
    CBlockTable table{};
    if (!edit.block(positionals.at(0), &n) || !edit.open() || !edit.loadDescription() ||
        !edit.target().readBlockTable(&table))
        return edit.failed();
    return moveBlocks(edit, table, blockedit::Remove, n, apmodel::EditDelete, n)
               ? edit.finish()
               : edit.failed();
}

int runType(CCliContext& context)
{
    CEdit edit(context, QStringLiteral("type ") + kTarget + QStringLiteral(" N T") + kDescription);
    QStringList positionals;
    if (!edit.takeOptions() || !edit.takePositionals(2, &positionals))
        return edit.failed();
    int n = 0;
    quint16 word = 0;
    if (!edit.block(positionals.at(0), &n) || !edit.open() || !edit.loadDescription() ||
        !edit.typeWord(n, positionals.at(1), &word))
        return edit.failed();
    if (!edit.target().store({{blockedit::fieldRegister(n, CBlockShift::Type), word}}))
        return edit.failed();
    return edit.finish();
}

int runConnect(CCliContext& context)
{
    CEdit edit(context, QStringLiteral("connect ") + kTarget +
                            QStringLiteral(" N K (--parameter REG [--bit B] [--inverted] | "
                                           "--constant V | --advanced V [--bit B] [--inverted] "
                                           "| --undefined)") +
                            kDescription);
    if (!edit.takeOptions())
        return edit.failed();
    connectionedit::Request request;
    bool bitGiven = false;
    bool missing = false;
    if (!takeRequest(context, true, true, &request, &bitGiven, &missing))
        return missing ? edit.usage() : edit.failed();
    QStringList positionals;
    if (!edit.takePositionals(2, &positionals))
        return edit.failed();
    int n = 0;
    int k = 0;
    if (!edit.block(positionals.at(0), &n))
        return edit.failed();
    if (!parseNumber(positionals.at(1), 1, apmodel::kInputCount, &k))
        return edit.fail(
            CTexts::text("cli.notAnInput").arg(positionals.at(1)));
    CBlockTable table{};
    if (!edit.open() || !edit.loadDescription() || !edit.target().readBlockTable(&table))
        return edit.failed();
    if (table[n - 1][CBlockShift::Type] == 0)
        return edit.fail(CTexts::text("cli.blockEmpty").arg(n));
    QList<quint16> inputSignals;
    if (request.kind == Kind::Parameter) {
        const CDescriptionFile* description = edit.description();
        if (!description || !description->GetInputSignals(&inputSignals))
            return edit.fail(CTexts::text("cli.noInputSignals"));
        inputSignals = heldCandidates(edit.target(), inputSignals);
        // As the dialog does for a new choice: the bit the description file keeps with it.
        if (!bitGiven)
            request.bitText = QString::number(
                description->GetInputSignalBit(quint16(request.registerNumber)));
    }
    const int inputRegister = blockedit::fieldRegister(n, CBlockShift::Input1 + k - 1);
    const int attributeRegister = blockedit::fieldRegister(n, CBlockShift::Attribute);
    connectionedit::InputWrite write;
    const Refusal refusal =
        connectionedit::inputWrite(request, table[n - 1][CBlockShift::Attribute], k,
                                                         inputSignals, &write);
    if (refusal != Refusal::None)
        return edit.fail(refusalText(
            refusal, request.kind == Kind::Parameter
                         ? CTexts::text("cli.notAnInputSignal")
                               .arg(apmodel::displayTextOfRegister(request.registerNumber))
                         : QStringLiteral("\"%1\"").arg(request.valueText)));
    // The input word as its parameter checks a typed value (a constant's range).
    CParameter* input = edit.target().parameter(inputRegister);
    if (!input)
        return edit.failed();
    const CValueCheck check = checkValueText(input, write.inputText);
    if (!check.accepted())
        return edit.fail(check.reason);
    if (!edit.target().store({{inputRegister, quint16(check.word)},
                              {attributeRegister, write.attribute}}))
        return edit.failed();
    return edit.finish();
}

int runOutput(CCliContext& context)
{
    CEdit edit(context, QStringLiteral("output ") + kTarget +
                            QStringLiteral(" N (--parameter REG [--inverted] | --advanced V "
                                           "[--inverted] | --undefined)") +
                            kDescription);
    if (!edit.takeOptions())
        return edit.failed();
    connectionedit::Request request;
    bool bitGiven = false;
    bool missing = false;
    if (!takeRequest(context, false, false, &request, &bitGiven, &missing))
        return missing ? edit.usage() : edit.failed();
    QStringList positionals;
    int n = 0;
    if (!edit.takePositionals(1, &positionals) || !edit.block(positionals.at(0), &n) ||
        !edit.open() || !edit.loadDescription())
        return edit.failed();
    QList<quint16> destinations;
    if (request.kind == Kind::Parameter) {
        const CDescriptionFile* description = edit.description();
        if (!description || !description->GetOutputDestinations(&destinations))
            return edit.fail(CTexts::text("cli.noOutputDestinations"));
        destinations = heldCandidates(edit.target(), destinations);
    }
    QString text;
    const Refusal refusal = connectionedit::outputWrite(request, destinations, &text);
    if (refusal != Refusal::None)
        return edit.fail(refusalText(
            refusal, request.kind == Kind::Parameter
                         ? CTexts::text("cli.notAnOutputDestination")
                               .arg(apmodel::displayTextOfRegister(request.registerNumber))
                         : QStringLiteral("\"%1\"").arg(request.valueText)));
    const int signalRegister = blockedit::fieldRegister(n, CBlockShift::OutputSignal);
    CParameter* signal = edit.target().parameter(signalRegister);
    if (!signal)
        return edit.failed();
    const CValueCheck check = checkValueText(signal, text);
    if (!check.accepted())
        return edit.fail(check.reason);
    if (!edit.target().store({{signalRegister, quint16(check.word)}}))
        return edit.failed();
    return edit.finish();
}

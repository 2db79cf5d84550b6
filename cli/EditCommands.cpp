/*
 * Runs the five edits of a block program (insert, remove, change type, connect an input, pick an
 * output) on a program file or on the connected drive. Each command takes its options out of the
 * context's arguments, then checks the positionals, and only then opens the target, so a malformed
 * command line ends before a file or the bus is touched. CEdit carries the state they share: the
 * target, the description file and the usage text. The steps are chained with ||, so the first
 * failure, already reported by the step itself, ends the command with that step's exit code.
 * Offline the change stays in memory until finish() saves it; online it is in the drive once the
 * edit call returns.
 */
#include "EditCommands.h"

#include "BusOptions.h"
#include "CliContext.h"
#include "DescriptionOptions.h"
#include "EditTarget.h"

#include "drivelink/OperationValidation.h"
#include "drivelink/ValueCheck.h"
#include "model/ApModel.h"
#include "model/BlockEdit.h"
#include "model/ConnectionEdit.h"
#include "model/DescriptionFile.h"
#include "texts/Texts.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/Target.h"

namespace {

using connectionedit::Kind;
using connectionedit::Refusal;

const QString kTarget = QStringLiteral("FILE.ap|--online [BUS]");
const QString kDescription = QStringLiteral(" [--description FILE] [--language 0|1]");

// A whole number lo … hi; false when the text is anything else.
bool parseNumber(const QString& text, int lo, int hi, int* number)
{
    // toInt clears ok for text that is not a decimal integer and for one that overflows an int.
    // The result is stored only when it is in range: with 1 … 16, both "17" and "2x" return false
    // and leave *number as it was.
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
    // Only keeps the references and the usage text; the arguments are first looked at in
    // takeOptions(), which has to run before the other methods.
    CEdit(CCliContext& context, const QString& synopsis)
        : m_context(context), m_synopsis(synopsis), m_target(context)
    {}

    // Takes --online with its bus options and the description options; false after a message.
    bool takeOptions()
    {
        // The bus options leave the argument list here, before the description options are looked
        // for and before the command reads its own.
        if (!m_target.takeOptions())
            return false;
        m_descriptionOptions = std::make_unique<CDescriptionOptions>(m_context);
        return m_descriptionOptions->checkLanguage();
    }
    // After the command's own options: the file path, then exactly `count` arguments left.
    bool takePositionals(int count, QStringList* positionals)
    {
        // Offline the path is taken out first, so `count` covers only what follows it: "remove
        // prog.ap 3" leaves "3", one argument. Online no path is expected and the same count
        // applies. An option that no one has taken is still in the list and is counted too, which
        // is how an unknown option ends in the usage text.
        if (!m_target.takePath() || m_context.arguments().size() != count) {
            usage();
            return false;
        }
        *positionals = m_context.arguments();
        return true;
    }
    int usage() { return m_context.usage(m_synopsis); }
    int fail(const QString& text) { return m_context.fail(text); }

    bool block(const QString& text, int* n)
    {
        // Blocks are numbered from 1 on the command line, so 0 is refused like a number past the
        // last block.
        if (parseNumber(text, 1, apmodel::kBlockCount, n))
            return true;
        fail(CTexts::text("cli.notABlock").arg(text));
        return false;
    }
    bool open() { return m_target.open(); }
    // The description file named, or the program's family's; false after a message.
    bool loadDescription()
    {
        // Dereferences the target, so open() must have succeeded before; m_descriptionOptions
        // exists only after takeOptions().
        return m_descriptionOptions->load(*m_target.target(), &m_description, &m_hasDescription);
    }
    const CDescriptionFile* description() const
    {
        // Null tells the candidate search that there is no description, instead of handing it an
        // empty one.
        return m_hasDescription ? &m_description : nullptr;
    }
    CEditTarget& target() { return m_target; }

    // Whether block n's type takes the text (a type name of its value list, ADD or ton, or a
    // code of it), before an insert moves anything.
    bool checkType(int n, const QString& text)
    {
        // A missing type register has been reported by parameter() itself, so the null case
        // returns without a second message.
        const CParameter* type =
            m_target.parameter(blockedit::fieldRegister(n, CBlockShift::Type));
        if (!type)
            return false;
        // Only the text is checked here and nothing is stored; setType() does the change later.
        const CValueCheck check = checkValueText(type, text);
        if (!check.accepted())
            fail(check.reason);
        return check.accepted();
    }

    // Success is returned only after the target's own finish(), so a file that could not be saved
    // makes the whole command fail.
    int finish() { return m_target.finish() ? CCliContext::Success : failed(); }
    // The exit code of the failure just reported.
    int failed() const { return m_target.exitCode(); }

private:
    // Held by reference: the context must outlive this object. Options taken through it disappear
    // for the later steps as well.
    CCliContext& m_context;
    QString m_synopsis;
    // Its exit code starts at 2, the code of a refusal. Failures reported straight through the
    // context, as by block(), usage() or takeRequest(), do not change it, so failed() returns 2
    // for them.
    CEditTarget m_target;
    // Null until takeOptions() has taken the bus options.
    std::unique_ptr<CDescriptionOptions> m_descriptionOptions;
    CDescriptionFile m_description;
    bool m_hasDescription = false;
};

// Turns a refusal of the connection rules into the message to print. What `what` must hold depends
// on the case: for NotACandidate it is the finished message, for InvalidValue only the quoted text
// that goes into one, and the other cases ignore it.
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
    // Reached for None only; both callers test for None first and print nothing then.
    return QString();
}

// --parameter REG / --constant V / --advanced V / --undefined, with --bit and --inverted: the
// request of the connection dialog. False after a message.
bool takeRequest(CCliContext& context, bool withConstant, bool withBit,
                 connectionedit::Request* request, bool* bitGiven)
{
    // All the choices are taken before any is judged, so that two given together are seen as a
    // conflict and none is left behind to be counted as a positional.
    QString reg;
    QString constant;
    QString advanced;
    const bool isParameter = context.takeOption(QStringLiteral("--parameter"), &reg);
    // An output takes no constant: given one, it is refused with the choices it has.
    const bool isConstant = context.takeOption(QStringLiteral("--constant"), &constant);
    const bool isAdvanced = context.takeOption(QStringLiteral("--advanced"), &advanced);
    const bool isUndefined = context.takeFlag(QStringLiteral("--undefined"));
    *bitGiven = withBit && context.takeOption(QStringLiteral("--bit"), &request->bitText);
    // Without withBit the --bit option above is not taken: it stays in the arguments, and
    // takePositionals() then answers with the usage text.
    request->inverted = context.takeFlag(QStringLiteral("--inverted"));
    // The four flags add up to the number of choices given: "--parameter R --undefined" makes 2
    // and no choice at all makes 0, and both are refused. A lone --constant makes 1 and needs the
    // second test to be refused for an output.
    if (int(isParameter) + int(isConstant) + int(isAdvanced) + int(isUndefined) != 1 ||
        (isConstant && !withConstant)) {
        context.fail(CTexts::text("cli.giveOneOf")
                         .arg(withConstant ? QStringLiteral("--parameter, --constant, "
                                                            "--advanced or --undefined")
                                           : QStringLiteral("--parameter, --advanced or "
                                                            "--undefined")));
        return false;
    }
    // A bit and an inversion apply to a signal that is read or written, so they go with
    // --parameter and --advanced only.
    if ((isConstant || isUndefined) && (request->inverted || *bitGiven)) {
        context.fail(CTexts::text("cli.bitWithParameter"));
        return false;
    }
    if (isParameter) {
        request->kind = Kind::Parameter;
        // The register only has to parse here. Whether it is a possible choice is decided later
        // against the candidates, which need the opened program.
        if (!CCliContext::parseRegister(reg, &request->registerNumber)) {
            context.fail(CTexts::text("cli.notARegister").arg(reg));
            return false;
        }
    } else if (isConstant) {
        request->kind = Kind::Constant;
        // The text goes on as typed; connectionedit judges it and answers with a Refusal.
        request->valueText = constant;
    } else if (isAdvanced) {
        request->kind = Kind::Advanced;
        request->valueText = advanced;
    } else {
        request->kind = Kind::Undefined;
    }
    return true;
}

} // namespace

// Moves the blocks to make room, then gives the new block its type when --type was given.
int runInsert(CCliContext& context)
{
    CEdit edit(context, QStringLiteral("insert ") + kTarget +
                            QStringLiteral(" (--before N | --after N) [--type T] [--yes]") +
                            kDescription);
    if (!edit.takeOptions())
        return edit.failed();
    QString before;
    QString after;
    QString type;
    const bool isBefore = context.takeOption(QStringLiteral("--before"), &before);
    const bool isAfter = context.takeOption(QStringLiteral("--after"), &after);
    const bool typed = context.takeOption(QStringLiteral("--type"), &type);
    const bool yes = context.takeFlag(QStringLiteral("--yes"));
    // Equal means both or neither were given; exactly one has to say where the block goes.
    if (isBefore == isAfter)
        return edit.usage();
    QStringList positionals;
    int n = 0;
    if (!edit.takePositionals(0, &positionals) || !edit.block(isBefore ? before : after, &n))
        return edit.failed();
    // The same code goes to allow() and to moveBlocks(), so the insert codes of blockedit must
    // mean the same to the operation check.
    const int code = isBefore ? blockedit::InsertBefore : blockedit::InsertAfter;
    // Position is the number the new block will have, 0 when there is no place for one. That is
    // known from the arguments alone, so it is refused before the target is opened.
    const int position = blockedit::insertPosition(code, n);
    if (position == 0)
        return edit.fail(CTexts::text("cli.noBlockAfter16"));
    // The type text is checked before the move, because online the move changes the drive at once
    // and a bad type found afterwards would leave an untyped block there. The type is set after
    // the move, since `position` belongs to the new block only then. `yes` answers in advance the
    // question that allow() would otherwise refuse on.
    if (!edit.open() || !edit.loadDescription() || !edit.target().allow(code, yes) ||
        (typed && !edit.checkType(position, type)) || !edit.target().moveBlocks(code, n) ||
        (typed && !edit.target().setType(position, type)))
        return edit.failed();
    return edit.finish();
}

// Goes through one chain of steps; the operation check must pass before the blocks move.
int runRemove(CCliContext& context)
{
    CEdit edit(context, QStringLiteral("remove ") + kTarget + QStringLiteral(" N") + kDescription);
    QStringList positionals;
    int n = 0;
    // The description is not used by the removal itself, but one that fails to load still ends the
    // command before anything changes.
    if (!edit.takeOptions() || !edit.takePositionals(1, &positionals) ||
        !edit.block(positionals.at(0), &n) || !edit.open() || !edit.loadDescription() ||
        !edit.target().allow(opcheck::RemoveBlock) ||
        !edit.target().moveBlocks(blockedit::Remove, n))
        return edit.failed();
    return edit.finish();
}

// Sets the type of an existing block. No separate type check is needed as in runInsert():
// setType() is the only change, so its refusal leaves nothing half done.
int runType(CCliContext& context)
{
    CEdit edit(context, QStringLiteral("type ") + kTarget + QStringLiteral(" N T") + kDescription);
    QStringList positionals;
    int n = 0;
    if (!edit.takeOptions() || !edit.takePositionals(2, &positionals) ||
        !edit.block(positionals.at(0), &n) || !edit.open() || !edit.loadDescription() ||
        !edit.target().allow(opcheck::ChangeType) ||
        !edit.target().setType(n, positionals.at(1)))
        return edit.failed();
    return edit.finish();
}

// Works out the complete write for input K of block N first and stores it as the last step, so the
// refusals on the way leave the program as it was.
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
    QStringList positionals;
    int n = 0;
    int k = 0;
    if (!takeRequest(context, true, true, &request, &bitGiven) ||
        !edit.takePositionals(2, &positionals) || !edit.block(positionals.at(0), &n))
        return edit.failed();
    // K counts from 1, like the block number.
    if (!parseNumber(positionals.at(1), 1, apmodel::kInputCount, &k))
        return edit.fail(CTexts::text("cli.notAnInput").arg(positionals.at(1)));
    CEditTarget& target = edit.target();
    // The check codes of the inputs must be consecutive: k = 1 gives ConnectInput1 itself, k = 2
    // the code after it.
    if (!edit.open() || !edit.loadDescription() || !target.allow(opcheck::ConnectInput1 + k - 1))
        return edit.failed();
    // The type tells whether the block is in use; the attribute's present value goes into the
    // calculation of the write below.
    const CParameter* type = target.parameter(blockedit::fieldRegister(n, CBlockShift::Type));
    const CParameter* attribute =
        type ? target.parameter(blockedit::fieldRegister(n, CBlockShift::Attribute)) : nullptr;
    // Also covers a missing type register, which left attribute null; parameter() has reported
    // either case.
    if (!attribute)
        return edit.failed();
    // Type 0 marks an empty block, which has no inputs to connect.
    if (type->GetValue() == 0)
        return edit.fail(CTexts::text("cli.blockEmpty").arg(n));
    // Stays empty for the other kinds, which are not picked from a list.
    QList<quint16> inputSignals;
    if (request.kind == Kind::Parameter) {
        const CDescriptionFile* description = edit.description();
        // Fails when no description names an input signal, so past this point `description` can be
        // used without a null test.
        if (!target.candidates(true, description, &inputSignals))
            return edit.failed();
        // As the dialog does for a new choice: the bit the description file keeps with it.
        if (!bitGiven)
            request.bitText = QString::number(
                description->GetInputSignalBit(quint16(request.registerNumber)));
    }
    connectionedit::InputWrite write;
    // Only calculates: the result goes into `write`, and the program is not changed before
    // storeInput().
    const Refusal refusal =
        connectionedit::inputWrite(request, attribute->GetValue(), k, inputSignals, &write);
    // For a parameter the complete message is passed, since NotACandidate prints it as it is; for
    // the other kinds the typed text in quotes is passed.
    if (refusal != Refusal::None)
        return edit.fail(refusalText(
            refusal, request.kind == Kind::Parameter
                         ? CTexts::text("cli.notAnInputSignal")
                               .arg(apmodel::displayTextOfRegister(request.registerNumber))
                         : QStringLiteral("\"%1\"").arg(request.valueText)));
    return target.storeInput(n, k, write) ? edit.finish() : edit.failed();
}

// Follows the pattern of runConnect() without constant, bit or input number. The request is turned
// into the text of one output signal, which is then stored.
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
    QStringList positionals;
    int n = 0;
    CEditTarget& target = edit.target();
    // Offline the editor edits an output without the operation check.
    if (!takeRequest(context, false, false, &request, &bitGiven) ||
        !edit.takePositionals(1, &positionals) || !edit.block(positionals.at(0), &n) ||
        !edit.open() || !edit.loadDescription() ||
        (target.online() && !target.allow(opcheck::PickOutput)))
        return edit.failed();
    // Filled for a parameter only, as with the inputs.
    QList<quint16> destinations;
    if (request.kind == Kind::Parameter) {
        if (!target.candidates(false, edit.description(), &destinations))
            return edit.failed();
    }
    QString text;
    // `text` is stored only when the rules returned None.
    const Refusal refusal = connectionedit::outputWrite(request, destinations, &text);
    if (refusal != Refusal::None)
        return edit.fail(refusalText(
            refusal, request.kind == Kind::Parameter
                         ? CTexts::text("cli.notAnOutputDestination")
                               .arg(apmodel::displayTextOfRegister(request.registerNumber))
                         : QStringLiteral("\"%1\"").arg(request.valueText)));
    return target.storeOutput(n, text) ? edit.finish() : edit.failed();
}

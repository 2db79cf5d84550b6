/*
 * Renders a decoded program as JSON or as a readable listing, and makes new program files. For the
 * first, runProgram has a CProgramSource open a file or the drive, decodes the tree it yields
 * together with the description, and prints the result of programJson or programText. For the
 * second, runNew turns a family name into a database, has a builder and director make a parameter
 * tree from it, and saves that tree. Both commands stop at the first failure and return its exit
 * code.
 */
#include "ProgramCommands.h"

#include "CliContext.h"
#include "DescriptionOptions.h"
#include "DriveSession.h"
#include "OnlineCommands.h"
#include "ProgramSource.h"

#include "model/ApModel.h"
#include "model/DecodedProgram.h"
#include "model/DescriptionFile.h"
#include "model/HeaderBlock.h"
#include "texts/Texts.h"

#include "zdrbo32/DriveBuilder.h"
#include "zdrbo32/DriveDatabase.h"
#include "zdrbo32/OnlineTarget.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"
#include "zdrbo32/TargetDirector.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The JSON type tells the cases apart: null for a value that is not present, a string for a
// secret, and a number otherwise. A stored 0 is therefore never mistaken for a missing value.
QJsonValue valueJson(const CDecodedValue& v)
{
    if (!v.present)
        return QJsonValue();
    return v.secret ? QJsonValue(v.valueText) : QJsonValue(v.value);
}

// An array keeps the order of the list; an object keyed by register would lose it, because
// QJsonObject sorts its keys.
QJsonArray valuesJson(const QList<CDecodedValue>& values)
{
    QJsonArray array;
    for (const CDecodedValue& v : values) {
        QJsonObject object;
        object.insert(QStringLiteral("register"), v.registerText);
        object.insert(QStringLiteral("value"), valueJson(v));
        array.append(object);
    }
    return array;
}

// Gives the raw number, not the formatted text, except for a secret, which shows its text.
// programText adds the formatted text itself where it differs.
QString valueCell(const CDecodedValue& v)
{
    if (!v.present)
        return QStringLiteral("-");
    return v.secret ? v.valueText : QString::number(v.value);
}

// A constant's or data storage value as it is typed: in its unit with its decimals.
QString shownCell(const CDecodedValue& v)
{
    return v.present ? v.valueText : QStringLiteral("-");
}

// Joins the values into one line as register=value pairs, two spaces apart. An empty list gives an
// empty string, so the caller's label then stands alone.
QString valueRow(const QList<CDecodedValue>& values)
{
    QStringList cells;
    for (const CDecodedValue& v : values)
        cells << apmodel::displayTextOfRegister(v.registerText.toInt()) + QLatin1Char('=') +
                     shownCell(v);
    return cells.join(QStringLiteral("  "));
}

} // namespace

// Unlike the listing, this keeps blocks and inputs that are not in use and marks them with their
// inUse flag, so a reader of the JSON has to filter them itself.
QJsonObject programJson(const CDecodedProgram& program)
{
    QJsonArray blocks;
    for (const CDecodedBlock& block : program.blocks) {
        QJsonArray inputs;
        for (const CDecodedInput& in : block.inputs) {
            QJsonObject input;
            input.insert(QStringLiteral("k"), in.k);
            input.insert(QStringLiteral("value"), in.value);
            input.insert(QStringLiteral("constant"), in.constant);
            input.insert(QStringLiteral("bit"), in.bit);
            input.insert(QStringLiteral("inUse"), in.inUse);
            input.insert(QStringLiteral("sourceBlock"), in.sourceBlock);
            input.insert(QStringLiteral("text"), in.text);
            inputs.append(input);
        }
        QJsonObject object;
        object.insert(QStringLiteral("n"), block.n);
        object.insert(QStringLiteral("type"), block.type);
        object.insert(QStringLiteral("typeName"), block.typeName);
        object.insert(QStringLiteral("inUse"), block.inUse);
        object.insert(QStringLiteral("attribute"), block.attribute);
        object.insert(QStringLiteral("output"), block.output);
        object.insert(QStringLiteral("outputSignal"), block.outputSignal);
        object.insert(QStringLiteral("inputs"), inputs);
        blocks.append(object);
    }
    QJsonObject header;
    // Each header field becomes an array of its lines, with empty lines at the end kept; only the
    // listing trims them.
    for (auto it = program.header.constBegin(); it != program.header.constEnd(); ++it)
        header.insert(it.key(), QJsonArray::fromStringList(it.value()));
    QJsonObject control;
    // The register text is the key here, so if a register occurred twice the later value would
    // replace the earlier one.
    for (const CDecodedValue& v : program.control)
        control.insert(v.registerText, valueJson(v));

    QJsonObject object;
    object.insert(QStringLiteral("name"), program.name);
    object.insert(QStringLiteral("blocks"), blocks);
    object.insert(QStringLiteral("constants"), valuesJson(program.constants));
    object.insert(QStringLiteral("dataStorage"), valuesJson(program.dataStorage));
    object.insert(QStringLiteral("header"), header);
    object.insert(QStringLiteral("control"), control);
    return object;
}

QString programText(const CDecodedProgram& program)
{
    QString text;
    QTextStream out(&text);
    out << "Program " << program.name << '\n';
    for (const CDecodedValue& v : program.control) {
        out << "  " << apmodel::displayTextOfRegister(v.registerText.toInt()) << ' '
            << valueCell(v);
        // The formatted text follows in brackets only when it says more than the raw number: 125
        // with the text 12.5 prints as "125 (12.5)", but 125 with the text 125 prints once. A
        // secret is left out because valueCell has already printed its text.
        if (v.present && !v.secret && v.valueText != QString::number(v.value))
            out << " (" << v.valueText << ')';
        out << '\n';
    }
    for (const CDecodedBlock& block : program.blocks) {
        if (!block.inUse)
            continue;
        out << "Block " << block.n << ": " << block.typeName << "  output "
            << apmodel::displayTextOfRegister(apmodel::outputRegister(block.n)) << " = "
            << block.output;
        // An output signal of 0 means that there is no target to show, so the arrow is omitted.
        if (block.outputSignal != 0)
            out << " -> " << apmodel::displayTextOfRegister(block.outputSignal);
        out << '\n';
        for (const CDecodedInput& in : block.inputs) {
            // An input that is not in use still gets its line, with a dash, so the IN numbers of a
            // block stay complete.
            out << "  IN" << in.k << ' ' << (in.inUse ? in.text : QStringLiteral("-"));
            // The source block is named only for a used input that is not a constant and does come
            // from a block; kNoSourceBlock marks the ones that do not.
            if (in.inUse && !in.constant && in.sourceBlock != apmodel::kNoSourceBlock)
                out << "  (block " << in.sourceBlock << ')';
            out << '\n';
        }
    }
    out << "Constants     " << valueRow(program.constants) << '\n';
    out << "Data storage  " << valueRow(program.dataStorage) << '\n';
    const QStringList registers = apmodel::headerRegisters();
    // The index counts from 0 and serves both the register list and headerFieldName, so the two
    // must keep the same order.
    for (int field = 0; field < registers.size(); ++field) {
        if (!program.header.contains(registers[field]))
            continue;
        QStringList lines = program.header.value(registers[field]);
        // Only empty lines at the end go: "A", "", "B", "" becomes "A", "", "B", and the gap in
        // the middle survives the join. The list is a copy, so the decoded program stays as it
        // was.
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        // A field width stays set on a QTextStream until it is changed, so it goes back to 0
        // before the value, which would otherwise be padded too. The 14 columns match the width of
        // the two labels written above.
        out << qSetFieldWidth(14) << Qt::left << apmodel::headerFieldName(field)
            << qSetFieldWidth(0) << lines.join(QStringLiteral(" / ")) << '\n';
    }
    return text;
}

int runProgram(CCliContext& context)
{
    const QString synopsis =
        QStringLiteral("program FILE.ap|--online [BUS] [--description FILE] [--language 0|1] "
                       "[--text]");
    // --online: the program read straight from the drive on the bus.
    CProgramSource source(context);
    // Has to be taken before argumentsFit counts what is left: with "FILE.ap --text" the flag
    // would otherwise count as a second argument.
    const bool asText = context.takeFlag(QStringLiteral("--text"));
    bool reported = false;
    // When the source has already reported a refused option, only the exit code is returned; the
    // usage text is for a wrong number of arguments.
    if (!source.argumentsFit(&reported))
        return reported ? int(CCliContext::BadInput) : context.usage(synopsis);
    if (const int code = source.open(); code != CCliContext::Success)
        return code;

    CDecodedProgram program;
    // The target and the description belong to source, which must stay alive while they are
    // decoded. The description may be null here.
    program.decode(source.target()->GetRootGroup(), source.description());
    if (asText)
        context.out() << programText(program);
    else
        context.out() << QJsonDocument(programJson(program)).toJson(QJsonDocument::Indented);
    return CCliContext::Success;
}

int runNew(CCliContext& context)
{
    const QString synopsis = QStringLiteral("new --family taldor|mirelt [--force] OUT.ap");
    QString familyText;
    context.takeOption(QStringLiteral("--family"), &familyText);
    const bool force = context.takeFlag(QStringLiteral("--force"));
    // A missing --family and an empty one both end here, which is why the result of takeOption is
    // not looked at.
    if (familyText.isEmpty() || context.arguments().size() != 1)
        return context.usage(synopsis);
    QString family;
    // Case is ignored in the comparison, but family takes the spelling of the known list, so the
    // lookup and the messages below use that one and not what was typed.
    for (const QString& known : CDriveDatabase::families()) {
        if (known.compare(familyText, Qt::CaseInsensitive) == 0)
            family = known;
    }
    if (family.isEmpty())
        return context.fail(
            CTexts::text("cli.unknownFamily").arg(familyText));
    const QString path = context.arguments().first();
    // Tested before the database is looked up, so a refused path costs no further work.
    if (QFileInfo::exists(path) && !force)
        return context.fail(path + CTexts::text("cli.alreadyExists"));

    const QString databasePath = CDriveDatabase::locate(family, context.workingDirectory());
    CDriveDatabase database;
    QString error;
    if (databasePath.isEmpty())
        return context.fail(CTexts::text("cli.noDatabase").arg(family));
    if (!database.load(databasePath, &error))
        return context.fail(error);
    // The set name says what the drive is: kind letters, model number and the drive's name.
    const QString setName =
        QStringLiteral("DC%1 %2").arg(database.modelNumber).arg(database.driveName);
    CDriveBuilder builder(database.kind, database.modelNumber, context.workingDirectory(), setName);
    CTargetDirector director(&builder);
    // The director runs the builder's steps, so the target can be fetched only after this has
    // succeeded.
    if (!director.Construct())
        return context.fail(director.GetErrorMessage());
    std::unique_ptr<CTarget> target = builder.GetTarget();
    if (!target)
        return context.fail(CTexts::text("cli.noTarget").arg(family));
    // Must come before the save, so that the new file contains the header group even if the built
    // tree came without it.
    headerblock::ensureGroup(target->GetRootGroup());
    // The path is put in front only when the message does not name it already, so that it is not
    // printed twice.
    if (!CTarget::SaveRestoredParameterSet(target->GetRootGroup(), path, &error))
        return context.fail(error.contains(path) ? error : path + QStringLiteral(": ") + error);
    return CCliContext::Success;
}

/*
 * Reads and changes values in a parameter tree by register number. printValues and setValues work
 * on a tree they are given and neither open nor save anything; runGet and runSet parse the
 * arguments, open the program file and then print or save. With --online both commands hand over
 * to their online counterparts at once. Registers are parsed before the file is opened, and the
 * file is saved only after setValues has accepted every pair.
 */
#include "ValueCommands.h"

#include "CliContext.h"
#include "OnlineCommands.h"

#include "drivelink/ValueCheck.h"
#include "model/ApModel.h"
#include "model/HeaderBlock.h"
#include "texts/Texts.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

namespace {

// Callers have to test the result for null, which stands for a register that the tree does not
// have.
CParameter* find(CTarget* target, int reg)
{
    return CParameterGroup::FindChildByRegister(target->GetRootGroup(), QString::number(reg));
}

QString notFound(int reg)
{
    return CTexts::text("cli.parameterNotFound").arg(apmodel::displayTextOfRegister(reg));
}

} // namespace

// All or nothing: lines is assigned only once every register has been found, and stays untouched
// on failure. A register asked for twice gives two lines.
bool printValues(CTarget* target, const QList<int>& registers, QStringList* lines, QString* error)
{
    QStringList result;
    for (int reg : registers) {
        const CParameter* p = find(target, reg);
        if (!p) {
            *error = notFound(reg);
            return false;
        }
        QString text;
        if (apmodel::isHeaderRegister(reg))
            text = headerblock::text(p);
        else
            text = p->GetStringValue(); // in its unit with its decimals; a secret is "****"
        result << p->GetNumberText() + QLatin1Char('\t') + text;
    }
    *lines = result;
    return true;
}

// The pointers added to changed belong to the tree and are valid only as long as it is. A register
// given twice passes both checks and is set twice, so the later value stands and its pointer is
// listed twice.
bool setValues(CTarget* target, const QList<QPair<int, QString>>& values,
               std::vector<CParameter*>* changed, QString* error)
{
    // Pass 1 checks everything against the tree as it is; only pass 2 changes it.
    struct Change
    {
        int reg = 0;
        int word = 0;
        QString headerText;
    };
    QList<Change> changes;
    for (const auto& [reg, text] : values) {
        Change change;
        change.reg = reg;
        if (apmodel::isHeaderRegister(reg)) {
            // The last two digits are the field's number within its group: a register ending in 07
            // gives field 7.
            const int field = reg % 100;
            CParameter* p = find(target, reg);
            // A missing field is made only together with the whole missing group.
            const bool creatable = !headerblock::findGroup(target->GetRootGroup()) && field >= 1 &&
                                   field <= apmodel::kHeaderFieldCount;
            if (!p && !creatable) {
                *error = notFound(reg);
                return false;
            }
            // Header fields are free text, so they skip the read-only, secret and value checks
            // below and are stored as text instead of a word.
            change.headerText = headerblock::fieldTextOf(text);
            changes << change;
            continue;
        }
        const CParameter* p = find(target, reg);
        if (!p) {
            *error = notFound(reg);
            return false;
        }
        if (p->IsReadOnly()) {
            *error = CTexts::text("cli.readOnly").arg(p->GetNumberText());
            return false;
        }
        if (p->IsSecret()) {
            *error = CTexts::text("cli.passCodeInFile")
                         .arg(p->GetNumberText());
            return false;
        }
        // The parameter itself decides how the text is read, so the same text can give different
        // words for different parameters.
        const CValueCheck check = checkValueText(p, text);
        if (!check.accepted()) {
            *error = check.reason;
            return false;
        }
        change.word = check.word; // 12.5 of a one-decimal parameter is the word 125
        changes << change;
    }
    for (const Change& change : changes) {
        if (apmodel::isHeaderRegister(change.reg)) {
            headerblock::ensureGroup(target->GetRootGroup());
            // Looked up only after ensureGroup, since in pass 1 the field may not have existed
            // yet.
            CParameter* p = find(target, change.reg);
            headerblock::setText(p, change.headerText);
            changed->push_back(p);
            continue;
        }
        // Not tested for null, because pass 1 has found this register and nothing since then
        // removes parameters.
        CParameter* p = find(target, change.reg);
        if (!p->SetValue(change.word, false)) {
            // The check above and the library disagree: nothing may be half-changed.
            *error = p->GetLastError();
            return false;
        }
        changed->push_back(p);
    }
    return true;
}

int runGet(CCliContext& context)
{
    if (context.takeFlag(QStringLiteral("--online")))
        return runGetOnline(context);
    const QStringList& args = context.arguments();
    if (args.size() < 2)
        return context.usage(QStringLiteral("get FILE.ap REGISTER..."));
    QList<int> registers;
    for (const QString& text : args.mid(1)) {
        int reg = 0;
        if (!CCliContext::parseRegister(text, &reg))
            return context.fail(
                CTexts::text("cli.notARegister").arg(text));
        registers << reg;
    }
    int code = CCliContext::Success;
    std::unique_ptr<CTarget> target = context.openProgram(args.first(), &code);
    if (!target)
        return code;
    QStringList lines;
    QString error;
    // The lines are collected first, so one missing register means that no values are printed at
    // all.
    if (!printValues(target.get(), registers, &lines, &error))
        return context.fail(args.first() + QStringLiteral(": ") + error);
    for (const QString& line : lines)
        context.out() << line << '\n';
    return CCliContext::Success;
}

int runSet(CCliContext& context)
{
    if (context.takeFlag(QStringLiteral("--online")))
        return runSetOnline(context);
    const QStringList& args = context.arguments();
    // The file plus complete pairs is always an odd count: 3 is one pair and 5 is two, while 4
    // means a register without its value.
    if (args.size() < 3 || args.size() % 2 == 0)
        return context.usage(QStringLiteral("set FILE.ap REGISTER VALUE [REGISTER VALUE...]"));
    QList<QPair<int, QString>> values;
    // Starts behind the file name and steps over pairs. With 5 arguments i is 1 and 3, so args[i +
    // 1] ends at index 4, the last one; the odd count checked above keeps it in range.
    for (int i = 1; i < args.size(); i += 2) {
        int reg = 0;
        if (!CCliContext::parseRegister(args[i], &reg))
            return context.fail(
                CTexts::text("cli.notARegister").arg(args[i]));
        values.append({reg, args[i + 1]});
    }
    const QString path = args.first();
    int code = CCliContext::Success;
    std::unique_ptr<CTarget> target = context.openProgram(path, &code);
    if (!target)
        return code;
    std::vector<CParameter*> changed;
    QString error;
    // On failure this returns before the save, so the file on disk stays as it was, whatever has
    // happened to the tree in memory.
    if (!setValues(target.get(), values, &changed, &error))
        return context.fail(path + QStringLiteral(": ") + error +
                            CTexts::text("cli.nothingChanged"));
    // Writes back to the path that was read, so the program file is updated in place.
    if (!CTarget::SaveRestoredParameterSet(target->GetRootGroup(), path, &error))
        return context.fail(error.contains(path) ? error : path + QStringLiteral(": ") + error);
    return CCliContext::Success;
}

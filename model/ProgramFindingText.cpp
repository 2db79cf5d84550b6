#include "ProgramFindingText.h"

#include "ApModel.h"

#include "texts/Texts.h"

#include <iterator>

namespace {

struct CRuleTexts
{
    CProgramFinding::Rule rule;
    const char* key;
};

// The message keys are "check.<key>" (what) and "check.<key>.reason" (why).
constexpr CRuleTexts kRules[] = {
    {CProgramFinding::SharedDestination, "sharedDestination"},
    {CProgramFinding::DataStorageDestination, "dataStorageDestination"},
    {CProgramFinding::ReadOnlyDestination, "readOnlyDestination"},
    {CProgramFinding::MissingDestination, "missingDestination"},
    {CProgramFinding::ControlDestination, "controlDestination"},
    {CProgramFinding::MissingSource, "missingSource"},
    {CProgramFinding::EmptySource, "emptySource"},
    {CProgramFinding::UnconnectedInput, "unconnectedInput"},
    {CProgramFinding::IgnoredInput, "ignoredInput"},
    {CProgramFinding::LaterSource, "laterSource"},
    {CProgramFinding::ZeroDivisor, "zeroDivisor"},
    {CProgramFinding::ZeroTime, "zeroTime"},
    {CProgramFinding::TimeLevelOff, "timeLevelOff"},
    {CProgramFinding::UnusedOutput, "unusedOutput"},
};

// The message of the finding's rule (key suffix ".reason" for why, "" for what) with its
// placeholders filled. Every rule's messages take the same ones and use those they need: %1
// the block, %2 the input, %3 the first register, %4 the other block, %5 the second register,
// %6 the block type's name.
QString filled(const CProgramFinding& f, const char* suffix)
{
    QString key = QStringLiteral("check.") + programfinding::ruleKey(f.rule);
    // A block that reads its own output has texts of their own.
    if (f.rule == CProgramFinding::LaterSource && f.blocks.value(0) == f.blocks.value(1))
        key += QStringLiteral("Own");
    QString text = CTexts::text(key + QLatin1String(suffix), CTexts::language());
    const QString values[] = {QString::number(f.blocks.value(0)),
                              QString::number(f.input),
                              apmodel::displayTextOfRegister(f.registers.value(0)),
                              QString::number(f.blocks.value(1)),
                              apmodel::displayTextOfRegister(f.registers.value(1)),
                              f.typeName};
    // Only %1 … %6 occur, so no placeholder is the start of another.
    for (int i = 0; i < int(std::size(values)); ++i)
        text.replace(QLatin1Char('%') + QString::number(i + 1), values[i]);
    return text;
}

} // namespace

namespace programfinding {

QString severityKey(CProgramFinding::Severity severity)
{
    switch (severity) {
    case CProgramFinding::Error:
        return QStringLiteral("error");
    case CProgramFinding::Warning:
        return QStringLiteral("warning");
    case CProgramFinding::Note:
        break;
    }
    return QStringLiteral("note");
}

QString severityText(CProgramFinding::Severity severity)
{
    switch (severity) {
    case CProgramFinding::Error:
        return CTexts::text("check.severity.error");
    case CProgramFinding::Warning:
        return CTexts::text("check.severity.warning");
    case CProgramFinding::Note:
        break;
    }
    return CTexts::text("check.severity.note");
}

QString ruleKey(CProgramFinding::Rule rule)
{
    for (const CRuleTexts& r : kRules) {
        if (r.rule == rule)
            return QString::fromLatin1(r.key);
    }
    return QString();
}

QString whatText(const CProgramFinding& finding)
{
    return filled(finding, "");
}

QString reasonText(const CProgramFinding& finding)
{
    return filled(finding, ".reason");
}

QString lineText(const CProgramFinding& finding)
{
    return CTexts::text("check.line")
        .arg(severityText(finding.severity), whatText(finding), reasonText(finding));
}

} // namespace programfinding

/*
 * Stores header texts as value list entries of parameters in group 600 of the tree. ensureGroup
 * creates the group and its fields once, fieldText and fieldTextOf bring typed or joined text into
 * the stored form, and setText writes a text exactly as given, without that cleaning.
 */
#include "HeaderBlock.h"

#include "ApModel.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"

namespace headerblock {

CParameterGroup* findGroup(CParameterGroup* root)
{
    return root ? root->FindGroup(QStringLiteral("600")) : nullptr;
}

CParameterGroup* ensureGroup(CParameterGroup* root)
{
    if (!root)
        return nullptr;
    if (CParameterGroup* existing = findGroup(root))
        return existing;
    auto* group = new CParameterGroup(root, QStringLiteral("Header block"), QStringLiteral("600"));
    root->AddChild(group);
    const QStringList registers = apmodel::headerRegisters();
    for (int field = 0; field < apmodel::kHeaderFieldCount; ++field) {
        const QVector<CValueListEntry> list{{1, QStringLiteral(" ")}};
        // The index has two digits, so field 0 becomes "01" and field 10 becomes "11".
        auto* parameter =
            new CParameter(group, QStringLiteral("%1").arg(field + 1, 2, 10, QLatin1Char('0')),
                           apmodel::headerFieldName(field), registers[field].toInt(), 3, 1.0, 1.0,
                           1, QString(), 8, list, 1);
        parameter->SetValue(1, false);
        group->AddChild(parameter);
    }
    return group;
}

QString fieldText(const QStringList& lines)
{
    const QString mark = apmodel::headerLineMark();
    QStringList cleaned;
    // Tabs and ";" go first, so a line mark that only forms once they are removed still cuts the
    // line.
    for (QString line : lines) {
        line.remove(QLatin1Char('\t'));
        line.remove(QLatin1Char(';'));
        const int at = line.indexOf(mark);
        cleaned << (at < 0 ? line : line.left(at));
    }
    // Only a single empty line becomes " "; two empty lines are kept as one line mark.
    if (cleaned.size() <= 1 && (cleaned.isEmpty() || cleaned.first().isEmpty()))
        return QStringLiteral(" ");
    return cleaned.join(mark);
}

QString fieldTextOf(const QString& joined)
{
    QString text = joined;
    // Dropping carriage returns first makes a CR LF pair count as one line end.
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), apmodel::headerLineMark());
    return fieldText(text.split(apmodel::headerLineMark()));
}

QString text(const CParameter* field)
{
    return field ? field->GetStringValue() : QString();
}

void setText(CParameter* field, const QString& text)
{
    if (!field)
        return;
    QVector<CValueListEntry> list = field->GetValueList();
    list.clear();
    // The entry's number must equal the value set below, as the value selects the text.
    list.append({1, text});
    field->SetValueList(list);
    field->SetValue(1, false);
}

} // namespace headerblock

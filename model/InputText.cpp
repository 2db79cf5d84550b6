/*
 * Builds the text shown for a block input from its value and its block's attribute and type. The
 * attribute tells whether the input is in use, constant and which bit it takes; isWordInput
 * decides whether that bit matters.
 */
#include "InputText.h"

#include "ApModel.h"
#include "DescriptionFile.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"

bool isWordInput(const CDescriptionFile* description, int typeCode, int k)
{
    return !description || description->IsWordInput(static_cast<quint16>(typeCode), k);
}

QString inputPointerText(CParameterGroup* root, const CParameter* input,
                         const CParameter* attribute, const CParameter* type, int k,
                         const CDescriptionFile* description)
{
    if (!input || !attribute || !type || type->GetValue() == 0)
        return QString();
    const quint16 a = attribute->GetValue();
    if (!apmodel::inputInUse(static_cast<qint16>(input->GetValue()), a, k))
        return QString();
    const int bit = apmodel::bitNumber(a, k);
    const bool word = isWordInput(description, type->GetValue(), k);
    if (apmodel::constantFlag(a, k)) {
        if (word)
            return QStringLiteral("C") + input->GetStringValue();
        // Value 10 with bit 3 gives (10 >> 3) & 1 = 1, shown as "C1.3".
        return QStringLiteral("C%1.%2").arg((input->GetValue() >> bit) & 1).arg(bit);
    }
    const QString valueText = input->GetStringValue();
    QString number = valueText;
    // The minus only marks inversion, so it is removed for the register search and put back
    // afterwards: "-8409" is looked up as "8409".
    const bool inverted = number.contains(QLatin1Char('-'));
    number.remove(QLatin1Char('-'));
    const CParameter* pointed = CParameterGroup::FindChildByRegister(root, number);
    if (!pointed || !pointed->GetParent())
        return valueText;
    QString text = apmodel::displayText(pointed->GetParent()->GetIndex(), pointed->GetIndex());
    if (inverted)
        text.prepend(QLatin1Char('-'));
    if (description && !word)
        text += QStringLiteral(".%1").arg(bit);
    return text;
}

/*
 * Judges a text typed for a parameter and hands the verdict, the raw number, the word to store and
 * the reason back in one CValueCheck; nothing is stored here. checkValueText reads the text once
 * and then takes one of two paths: checkListValue for the names of a list, or the numeric checks.
 * On the numeric path the parameter's own limits are asked first, and the data type decides only
 * where both limits are 0. The one CValueCheck is filled on the way, so a refusal still carries
 * what had been read by then.
 */
#include "ValueCheck.h"

#include "texts/Texts.h"

#include "zdrbo32/ShownValue.h"

#include "zdrbo32/DataType.h"
#include "zdrbo32/NumberText.h"
#include "zdrbo32/Parameter.h"

namespace {

// The check comes by value and keeps its number and word. A caller must ask accepted() before it
// uses word, which can be other than 0 in a refused check.
CValueCheck refuse(CValueCheck check, ValueVerdict verdict, const QString& reason)
{
    check.verdict = verdict;
    check.reason = reason;
    return check;
}

// A raw range limit in the parameter's unit.
QString shownLimit(double raw, int decimals)
{
    return shownvalue::text(int(raw), decimals);
}

QString numberOf(const CParameter* p)
{
    return p->GetNumberText();
}

// One name of the list (its own spelling first, then in any case, as the library matches
// names), or a number that the list takes; number: the text is a decimal number.
CValueCheck checkListValue(const CParameter* p, CValueCheck check, const QString& text, bool number)
{
    const QVector<CValueListEntry> list = p->GetValueList();
    // The whole list is searched in exact spelling before case is ignored. With the entries "on" =
    // 1 and "ON" = 2, a typed "ON" gives 2, although "on" comes first.
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (const CValueListEntry& entry : list) {
            if (entry.text.compare(text, cs) == 0) {
                check.verdict = ValueVerdict::Accepted;
                check.value = entry.value;
                check.word = entry.value;
                return check;
            }
        }
    }
    // Names go first: an entry named "5" wins over one whose value is 5. The number is compared as
    // typed, not scaled by the parameter's decimals.
    if (number) {
        check.value = check.normalizedText.toDouble();
        for (const CValueListEntry& entry : list) {
            if (entry.value == check.value) {
                check.verdict = ValueVerdict::Accepted;
                check.word = entry.value;
                return check;
            }
        }
    }
    QStringList names;
    for (const CValueListEntry& entry : list)
        names << entry.text;
    return refuse(check, ValueVerdict::UnknownName,
                  CTexts::text(number ? "value.numberNotInList" : "value.nameNotInList")
                      .arg(text, numberOf(p), names.join(QStringLiteral(", "))));
}

} // namespace

CValueCheck checkValueText(const CParameter* p, const QString& text)
{
    CValueCheck check;
    // Filled before the null test, so the caller has this text even without a parameter. The
    // verdict then stays at its default, NoParameter.
    check.normalizedText = text;
    check.normalizedText.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!p) {
        check.reason = CTexts::text("value.noParameter").arg(text);
        return check;
    }
    // The text is read once: a number in the parameter's unit, or else a name of its list.
    const int decimals = p->GetDecimals();
    qint64 raw = 0;
    const shownvalue::Reading reading = shownvalue::read(text, decimals, &raw);
    const bool number = reading != shownvalue::Reading::NotANumber;
    // A parameter that takes names and plain values sends only non-numbers to the list. A typed
    // "7" goes on to the range check there, even if 7 is also the value of an entry.
    if ((p->IsValueList() && !p->IsValueListAndValueParameter()) ||
        (p->IsValueListAndValueParameter() && !number))
        return checkListValue(p, check, text, number);
    if (!number) {
        return refuse(
            check, ValueVerdict::NotANumber,
            CTexts::text("value.notANumber").arg(text, numberOf(p)));
    }
    // Ranges and words are raw.
    const double min = p->GetMinValue();
    const double max = p->GetMaxValue();
    const QString rangeReason = CTexts::text("value.outsideRange")
                              .arg(text.trimmed(), shownLimit(min, decimals),
                                   shownLimit(max, decimals), numberOf(p));
    // The text is a number, but it gave no usable raw value, for example 1.25 for a parameter with
    // one decimal. The value is therefore the number as typed, 1.25, and word stays 0.
    if (reading == shownvalue::Reading::NotTaken) {
        check.value = check.normalizedText.trimmed().toDouble();
        return refuse(check, ValueVerdict::OutOfRange,
                      decimals > 0
                          ? rangeReason + CTexts::text(decimals == 1 ? "value.oneDecimal"
                                                                     : "value.decimals")
                                              .arg(decimals)
                          : rangeReason + CTexts::text("value.wholeNumbers"));
    }
    check.value = double(raw);
    // The bounds cover signed and unsigned 16-bit words and keep the cast to int in range. Raw
    // 70000 gives the word 65535, but the checks below use value, still 70000, so the clamping
    // cannot make it pass.
    check.word = int(qBound(qint64(-32768), raw, qint64(65535)));
    const double v = check.value;
    // Both limits belong to the range. Where both are 0, a typed 0 is accepted here and never
    // reaches the data type table.
    if (min <= v && v <= max) {
        check.verdict = ValueVerdict::Accepted;
        return check;
    }
    // One limit other than 0 means that the parameter has a range, and failing it is final.
    if (min != 0 || max != 0)
        return refuse(check, ValueVerdict::OutOfRange, rangeReason);
    struct
    {
        int dataType;
        ValueVerdict verdict;
        const char* kind;
    } const kTypes[] = {{DataTypeU8, ValueVerdict::InvalidU8, "U8"},
                        {DataTypeS16, ValueVerdict::InvalidS16, "S16"},
                        {DataTypeUnchecked, ValueVerdict::NotAWord, "16-bit"},
                        {DataTypeU16, ValueVerdict::InvalidU16, "U16"}};
    // The row of the data type decides either way; the loop runs out only for a type without a
    // row. The raw value counts: 3.00 with two decimals is 300, too much for U8.
    for (const auto& type : kTypes) {
        if (type.dataType != p->GetDataType())
            continue;
        const DataTypeRange range = dataTypeRange(type.dataType);
        if (range.contains(v)) {
            check.verdict = ValueVerdict::Accepted;
            return check;
        }
        return refuse(check, type.verdict,
                      CTexts::text("value.outsideDataType")
                          .arg(text, QLatin1String(type.kind), dtoa(range.low, 0),
                               dtoa(range.high, 0), numberOf(p)));
    }
    return refuse(check, ValueVerdict::UnknownDataType,
                  CTexts::text("value.unknownDataType")
                      .arg(numberOf(p))
                      .arg(p->GetDataType()));
}

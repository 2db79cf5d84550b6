/*
 * Runs typed text, register lookups and drive writes through the parameter access object of a
 * running editor's document. The typed-value test is table driven: each row goes to setValueText
 * on a parameter built by hand, and the effect is read back from the parameter, the document's
 * modified flag and the recorded prompts. The other two tests use targets the editor itself
 * opened, first the sample file offline and then the embedded drive online. Their failures arrive
 * through CErrorStorage, which is reached by static calls and so outlives a single step; it is
 * cleared wherever a later step should start without old messages.
 */
#include "AppTests.h"

#include "app/MainFrame.h"
#include "app/QuillonDoc.h"
#include "drivelink/ParameterAccess.h"
#include "resources/ResourceIds.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <QTest>

using Kind = CScriptedPrompts::Kind;

void CParameterAccessTest::typedValues_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");  // -1: refused, the old value 7 stays
    QTest::addColumn<int>("message"); // string shown when refused

    // The parameter has no decimals, yet "2,0" is accepted as 2: the comma counts as a decimal
    // sign and the digit behind it is zero, so nothing is lost.
    QTest::newRow("comma decimal in range") << 0.0 << 10.0 << 8 << "2,0" << 2 << 0;
    // More decimals than the parameter has (none) are refused, never cut to 1.
    QTest::newRow("decimal of a whole parameter")
        << 0.0 << 10.0 << 8 << "1,5" << -1 << ResourceId::InvalidValue;
    QTest::newRow("above range") << 0.0 << 10.0 << 8 << "11" << -1 << ResourceId::InvalidValue;
    QTest::newRow("no number") << 0.0 << 10.0 << 8 << "abc" << -1 << ResourceId::InvalidValue;
    // With minimum and maximum both 0 the limit comes from the data type instead, and the refusal
    // uses that type's own message. 65536 is one more than 16 unsigned bits can hold.
    QTest::newRow("U16 above 65535")
        << 0.0 << 0.0 << 8 << "65536" << -1 << ResourceId::InvalidValueU16;
    QTest::newRow("U8 above 255") << 0.0 << 0.0 << 1 << "256" << -1 << ResourceId::InvalidValueU8;
    // One below the smallest signed 16-bit value, -32768.
    QTest::newRow("S16 below range")
        << 0.0 << 0.0 << 2 << "-32769" << -1 << ResourceId::InvalidValueS16;
    // A negative number is kept as its 16-bit pattern: 65536 - 8409 = 57127, which is what
    // GetValue returns.
    QTest::newRow("inverted pointer as 16 bits") << 0.0 << 0.0 << 2 << "-8409" << 57127 << 0;
    // 40000 is above the signed limit of 32767, but type 4 takes it without a type check.
    QTest::newRow("unchecked type") << 0.0 << 0.0 << 4 << "40000" << 40000 << 0;
    // Even a harmless 5 is refused here, so the type alone decides, and the message says so.
    QTest::newRow("unknown data type")
        << 0.0 << 0.0 << 3 << "5" << -1 << ResourceId::UnknownDataType;
}

void CParameterAccessTest::typedValues()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(int, dataType);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(int, message);

    QVERIFY(start({}));
    CParameterGroup group(nullptr, QStringLiteral("Test"), QStringLiteral("85"));
    auto* parameter = new CParameter(&group, QStringLiteral("01"), QStringLiteral("Constant"), 8501,
                                     1, minimum, maximum, 1, QString(), dataType, {}, 0);
    group.AddChild(parameter);
    // Seeds the value and the actual value with 7. A refused row must still find 7 in GetValue,
    // and GetActualValue must stay 7 in accepted rows too, because an offline edit does not touch
    // it.
    parameter->setDriveValue(7);

    // Offline: stored locally, nothing written, the document modified.
    const bool accepted =
        app().document()->program().access().setValueText(parameter, typed, false);
    // The stored column also carries the verdict: -1 means refusal, any other number means
    // acceptance.
    QCOMPARE(accepted, stored >= 0);
    QCOMPARE(int(parameter->GetValue()), stored >= 0 ? stored : 7);
    QCOMPARE(parameter->GetActualValue(), quint16(7));
    QCOMPARE(app().document()->IsModified(), accepted);
    const QStringList shown = prompts().texts(Kind::InvalidInput);
    if (accepted) {
        QVERIFY(shown.isEmpty());
    } else {
        QCOMPARE(shown.size(), 1);
        // The resource text holds a placeholder for the parameter number, filled in here as the
        // editor is expected to do. Comparing 12 characters covers the start of the message and
        // leaves out whatever follows, such as limits that differ from row to row.
        QString expected = text(message);
        expected.replace(QStringLiteral("REPLACE_PARAM"), QStringLiteral("8501"));
        QCOMPARE(shown.first().left(12), expected.left(12));
    }
}

void CParameterAccessTest::lookupsWithoutTargetAndMissingRegisters()
{
    QVERIFY(start({}));
    // A pointer that is neither null nor valid shows that the lookup itself resets the result to
    // null. It is compared but not dereferenced.
    CParameter* found = reinterpret_cast<CParameter*>(1);
    QVERIFY(app().document()->program().access().findDriveParameter(nullptr, QStringLiteral("8401"),
                                                                    &found));
    QVERIFY(!found);
    QVERIFY(!CErrorStorage::IsError());
    // Unlike the lookup, which succeeds with an empty result, reading a group without a target
    // reports failure.
    QVERIFY(!app().document()->program().access().readGroup(nullptr, 84));

    QVERIFY(app().openFile(fixture().copySample()));
    CTarget* target = app().document()->target();
    // With a target, an unknown register is an error: the call fails and leaves one message for
    // the user.
    QVERIFY(!app().document()->program().access().findDriveParameter(target, QStringLiteral("9999"),
                                                                     &found));
    QCOMPARE(CErrorStorage::GetErrorArray(),
             QStringList{QStringLiteral("Parameter 9999 not found from drive.\n\n"
                                        "Unable to use the specified parameter.")});
    CErrorStorage::ClearErrorArray();

    // A missing output candidate leaves the caller's list.
    QList<quint16> registers{8501, 9999, 1101};
    // The call returns false because of 9999, yet it still does its work for the other two: the
    // list shrinks from three registers to two in the same order, and each remaining one gets a
    // row.
    QStringList rows;
    QVERIFY(!app().document()->program().access().fillOutputCandidates(target, &registers, &rows));
    QCOMPARE(registers, (QList<quint16>{8501, 1101}));
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows.first().startsWith(QStringLiteral("85.01 ")));
    CErrorStorage::ClearErrorArray();

    // Both lists are filled in step, so an index into the rows also finds the parameter behind
    // that row.
    QVector<CParameterRow> listRows;
    std::vector<CParameter*> listParameters;
    QVERIFY(app().document()->program().access().fillParameterRows(target, {8301, 8304}, &listRows,
                                                                   &listParameters));
    QCOMPARE(listRows.size(), 2);
    QCOMPARE(listParameters.size(), size_t(2));
    QVERIFY(listRows.at(1).name.startsWith(QStringLiteral("83.04 ")));
    QVERIFY(app().document()->program().access().readGroup(target, 84)); // offline: nothing to read
    QVERIFY(setGroupType(target, QStringLiteral("84"), 1));
    QVERIFY(!setGroupType(target, QStringLiteral("98"), 1));
    QVERIFY(!app().document()->program().access().fillInputCandidates(target, {}, &rows,
                                                                      &listParameters));
}

void CParameterAccessTest::onlineRefusedWriteKeepsOldValue()
{
    CAppFixture::Settings settings;
    settings.startOnline = 1;
    QVERIFY(start(settings));
    CQuillonDoc* document = app().document();
    QCOMPARE(document->onlineFlag(), 1);
    // The embedded drive runs its program: block parameters refuse writes outside edit.
    CParameter* type = CParameterGroup::FindChildByRegister(document->target()->GetRootGroup(),
                                                            QStringLiteral("8404"));
    QVERIFY(type);
    // The write below must really change something: an old value of 1 asks for 2, any other asks
    // for 1. An unchanged value could not show that the old one was kept.
    const quint16 old = type->GetValue();
    QVERIFY(!app().document()->program().access().setValueText(
        type, QString::number(old == 1 ? 2 : 1), true));
    QCOMPARE(type->GetValue(), old);
    QVERIFY(!document->IsModified());
    // The reason for the refusal is left in the error storage, so the caller can show it after
    // seeing false.
    QVERIFY(CErrorStorage::IsError());
    QVERIFY(!CErrorStorage::GetErrorArray().first().isEmpty());
}

/*
 * Checks the map from blocks to the parameters polled for them, and the arithmetic that turns a
 * register number into a block and an input. The first test works on offline sample trees, so no
 * drive is needed, and follows one map through registering, showing, replacing and clearing. The
 * second runs once for each row of its data function.
 */
#include "ControlsFixture.h"

#include "drivelink/OutputUsers.h"
#include "drivelink/ValueDisplayMap.h"
#include "tests/panels/WidgetTestSupport.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/Target.h"

#include <QTest>

// The polling registration of the block values and the block input registers.
class CValueDisplayMapTest : public QObject
{
    Q_OBJECT

private slots:
    void registration()
    {
        auto target = openSample();
        QVERIFY(target);
        CValueDisplayMap map;
        QObject receiver;
        CParameter* output = parameterOf(target.get(), 8409);
        CParameter* input = parameterOf(target.get(), 8405);
        QVERIFY(map.registerBlockValue(&receiver, output, 1));
        QVERIFY(map.registerBlockValue(&receiver, input, 1));
        QVERIFY(map.registerBlockValue(&receiver, output, 1)); // held once
        // Blocks run from 1 to 16, so 17 is refused.
        QVERIFY(!map.registerBlockValue(&receiver, input, 17));
        // Input 8405 comes before output 8409 although the output was registered first, so the
        // result does not follow the order of registration.
        QCOMPARE(map.parameters(1), (std::vector<CParameter*>{input, output}));

        QVERIFY(map.shownBlocks().empty()); // nothing shown: nothing polled
        map.setValueDisplay(1, true);
        const std::vector<CValueDisplayMap::Block> shown = map.shownBlocks();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown.front().number, 1);
        QCOMPARE(shown.front().receiver.data(), &receiver);

        // A new target's parameter of the same register takes the old one's place.
        auto replaced = openSample();
        CParameter* newOutput = parameterOf(replaced.get(), 8409);
        QVERIFY(map.registerBlockValue(&receiver, newOutput, 1));
        QCOMPARE(map.parameters(1), (std::vector<CParameter*>{input, newOutput}));

        // Registering again (a new binding) clears the flag; clear() forgets everything.
        QVERIFY(map.registerBlockValue(&receiver, output, 1));
        QVERIFY(!map.valueDisplay(1));
        map.setValueDisplay(1, true);
        map.clear();
        QVERIFY(map.shownBlocks().empty());
        QVERIFY(map.parameters(1).empty());
    }

    void blockInputs_data()
    {
        QTest::addColumn<int>("reg");
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("input");
        // A block takes six registers from 8404 on: type, three inputs, attribute, output. Input 3
        // of block 2 is therefore 8404 + 6 + 3 = 8413, and block 16 ends with its output at 8499.
        QTest::newRow("block 1 input 1") << 8405 << 1 << 1;
        QTest::newRow("block 2 input 3") << 8413 << 2 << 3;
        QTest::newRow("block 16 input 3") << 8497 << 16 << 3;
        QTest::newRow("a type") << 8410 << 0 << 0;
        QTest::newRow("an attribute") << 8408 << 0 << 0;
        QTest::newRow("an output") << 8499 << 0 << 0;
        QTest::newRow("past the blocks") << 8501 << 0 << 0;
        QTest::newRow("a drive pointer") << 1202 << 0 << 0;
    }
    void blockInputs()
    {
        QFETCH(int, reg);
        QFETCH(int, block);
        QFETCH(int, input);
        int b = 0;
        int k = 0;
        // A row with block 0 expects a refusal, and then both results must be 0 as well.
        QCOMPARE(blockInputOfRegister(reg, &b, &k), block != 0);
        QCOMPARE(b, block);
        QCOMPARE(k, input);
    }
};

namespace {
const bool s_registered = WidgetTest::add<CValueDisplayMapTest>();
}

#include "ValueDisplayMapTest.moc"

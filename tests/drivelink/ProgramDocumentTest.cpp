// The program document without any window: its edits write through the access layer, keep
// offline values local, mark the document modified and end in one change notification.
#include "drivelink/ProgramDocument.h"
#include "drivelink/LinkContext.h"
#include "drivelink/OfflineTarget.h"
#include "model/ApModel.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the messages the edits show; questions answer No.
class CRecordingInteraction : public CUserInteraction
{
public:
    // Kept in the order shown, so a test can tell a refusal that was explained from a silent one.
    QStringList messages;
    void showWait(const QString&) override {}
    void raiseWait() override {}
    void closeWait() override {}
    void message(const QString& text, Icon) override { messages << text; }
    Answer ask(const QString&, bool) override { return Answer::No; }
    void showErrorList() override {}
};

// Each test gets its own document holding the offline sample, and an empty list of changes. The
// interaction is declared before the context and the context before the document, so each outlives
// what was set up with it.
class ProgramDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The error list is static, so entries left by another test in the same process have to go
        // before this one starts.
        CErrorStorage::ClearErrorArray();
        context.setInteraction(&interaction);
        QString error;
        std::unique_ptr<CTarget> target = openOfflineTarget(
            QStringLiteral(QUILLON_DATA_DIR "/samples/brake-release.ap"), QString(), &error);
        ASSERT_TRUE(target) << error.toStdString();
        // The target is stored before the recorder is connected, so nothing that storing it may
        // signal ends up in the list of changes.
        document.storeTarget(std::move(target));
        QObject::connect(&document, &CProgramDocument::programChanged,
                         [this](const CProgramChange& change) { changes.push_back(change); });
    }
    void TearDown() override { CErrorStorage::ClearErrorArray(); }

    // Takes the register as a plain number, 8501 for 85.01, and searches the tree the document
    // holds at that moment. It needs a stored target.
    CParameter* parameter(int reg)
    {
        return CParameterGroup::FindChildByRegister(document.target()->GetRootGroup(),
                                                    QString::number(reg));
    }
    int value(int reg) { return parameter(reg)->GetValue(); }

    CRecordingInteraction interaction;
    CLinkContext context;
    CProgramDocument document{context};
    std::vector<CProgramChange> changes;
};

TEST_F(ProgramDocumentTest, BatchIsKeptLocallyMarksModifiedAndNotifiesOnce)
{
    // Storing the target in SetUp must not count as an edit, or the check after the batch would
    // prove nothing.
    ASSERT_FALSE(document.isModified());
    EXPECT_TRUE(document.writeValues(
        {{parameter(8501), QStringLiteral("5")}, {parameter(8502), QStringLiteral("-7")}},
        CProgramChange::of(CProgramChange::Constants)));
    EXPECT_EQ(value(8501), 5);
    // The cast makes the comparison hold whether the value comes back as -7 or as its 16-bit word
    // 65529.
    EXPECT_EQ(qint16(value(8502)), -7);
    EXPECT_TRUE(document.isModified());
    ASSERT_EQ(changes.size(), 1u);
    // Compared for equality, not tested for a bit, so a change that named further parts would fail
    // here.
    EXPECT_EQ(changes.front().parts, unsigned(CProgramChange::Constants));
    EXPECT_TRUE(interaction.messages.isEmpty());

    // Nothing to write: no notification.
    EXPECT_TRUE(document.writeValues({}, CProgramChange::everything()));
    EXPECT_EQ(changes.size(), 1u);
}

// A batch is written in order and stops at the first refused value. What was written before stays,
// which is why the views still have to hear of a batch that failed.
TEST_F(ProgramDocumentTest, RefusedValueEndsTheBatchAndStillNotifies)
{
    // Read from the sample beforehand, to show later that the third entry was not written.
    const int before = value(1902);
    EXPECT_FALSE(document.writeValues({{parameter(8501), QStringLiteral("5")},
                                       {parameter(1901), QStringLiteral("40000")},
                                       {parameter(1902), QStringLiteral("7")}},
                                      CProgramChange::of(CProgramChange::DataStorage)));
    EXPECT_EQ(value(8501), 5);      // written before the refusal
    EXPECT_EQ(value(1902), before); // never reached
    // One message for the refused 40000, and none for the entry behind it.
    EXPECT_EQ(interaction.messages.size(), 1);
    EXPECT_EQ(changes.size(), 1u);

    // A missing parameter fails the same way, without a message of its own.
    EXPECT_FALSE(document.writeValues({{nullptr, QStringLiteral("1")}},
                                      CProgramChange::of(CProgramChange::Constants)));
    // Unlike the empty batch above, a batch whose only entry fails does notify.
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(ProgramDocumentTest, BlockEditsWriteTheBlockParametersAndNameTheBlocksTouched)
{
    // Block 3's input 1 reads block 2's output (8415); it moves to block 1's (8409).
    const quint16 attribute = apmodel::attributeAfterPointer(quint16(value(8420)), 1, 3);
    // Guards the starting point: if the sample were wired otherwise, the blocks expected below
    // would be wrong.
    ASSERT_EQ(value(8417), 8415);
    // The caller works out the new attribute word; the document writes it together with the
    // pointer.
    EXPECT_TRUE(document.connectInput(3, 1, apmodel::outputRegister(1), attribute));
    EXPECT_EQ(value(8417), 8409);
    EXPECT_EQ(value(8420), attribute);
    ASSERT_EQ(changes.size(), 1u);
    const CProgramChange& connected = changes.back();
    EXPECT_TRUE(connected.touches(CProgramChange::Outputs));
    // Three blocks are touched: block 3 was edited, block 2 lost a user of its output and block 1
    // gained one.
    for (int n = 1; n <= apmodel::kBlockCount; ++n)
        EXPECT_EQ(connected.touchesBlock(n), n <= 3) << "block " << n;

    // Input 3 holds an inverted data storage pointer: only block 3 changes.
    EXPECT_TRUE(document.disconnectInput(3, 3));
    EXPECT_EQ(value(8419), 0);
    // Derived from the attribute the connection wrote, not from the one in the sample, so the two
    // edits build on each other.
    EXPECT_EQ(value(8420), apmodel::attributeAfterDisconnect(attribute, 3));
    ASSERT_EQ(changes.size(), 2u);
    for (int n = 1; n <= apmodel::kBlockCount; ++n)
        EXPECT_EQ(changes.back().touchesBlock(n), n == 3) << "block " << n;

    EXPECT_TRUE(document.setBlockType(4, QStringLiteral("SUB")));
    // The type register of block 4 is 8404 + 3 * 6 = 8422, and the name SUB is stored there as 2.
    EXPECT_EQ(value(8422), 2);
    EXPECT_EQ(changes.size(), 3u);

    // Outside the block's inputs nothing is written or notified.
    EXPECT_FALSE(document.connectInput(3, 4, 8409, 0));
    // Inputs run from 1 to 3 and blocks from 1 to 16, so input 4 and block 17 are both refused.
    EXPECT_FALSE(document.disconnectInput(17, 1));
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_TRUE(document.isModified());
}

TEST_F(ProgramDocumentTest, TargetAndStateChangesAreSignalled)
{
    int targets = 0;
    int states = 0;
    QObject::connect(&document, &CProgramDocument::targetChanged, [&] { ++targets; });
    QObject::connect(&document, &CProgramDocument::stateChanged, [&] { ++states; });
    // Any flag other than 0 should read back as 1; 5 stands for such a value.
    document.setOnlineFlag(5);
    EXPECT_EQ(document.onlineFlag(), 1);
    EXPECT_TRUE(document.isOnline());
    document.setModified(true);
    // One signal for going online and one for the modified mark.
    EXPECT_EQ(states, 2);
    // Null is a valid argument and leaves the document without a target. The parameter helpers of
    // the fixture cannot be used after this.
    document.storeTarget(nullptr);
    EXPECT_EQ(targets, 1);
    EXPECT_EQ(document.target(), nullptr);
}

} // namespace

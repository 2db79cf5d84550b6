/*
 * Runs the parameter tree of the Taldor drive database against a target that logs transfers
 * instead of talking to a drive. Lookups start at the root group and create a group's children
 * when they are first needed; reads and writes go from a parameter or group to its target, which
 * may refuse them. The online state is static and shared by the whole process, so the fixture
 * switches it on before a test and off afterwards. Two tests add a second thread to check creation
 * of children and polling.
 */
#include "zdrbo32/DriveDatabase.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// ASSERT cannot be used in a function that returns a value, so a failed load is only recorded here
// and the database is returned regardless.
std::shared_ptr<const CDriveDatabase> taldor()
{
    auto db = std::make_shared<CDriveDatabase>();
    QString error;
    EXPECT_TRUE(db->load(CDriveDatabase::locate("Taldor"), &error)) << error.toStdString();
    return db;
}

// A target that records what reaches the drive, and can refuse it after scribbling values.
class CRecordingTarget : public CTarget
{
public:
    explicit CRecordingTarget(bool linked = false)
        : CTarget(taldor(), CDriveInfo(2, 3101, 400, "2.14", "Taldor TD400"), "DC400 Taldor TD400"),
          m_linked(linked)
    {}
    bool readParameters(const std::vector<CParameter*>& list, QString* error) override
    {
        return record(list, error, &reads);
    }
    bool writeParameters(const std::vector<CParameter*>& list, QString* error) override
    {
        return record(list, error, &writes);
    }
    bool IsLinked() const override { return m_linked; }

    std::vector<int> reads;
    std::vector<int> writes;
    bool refuse = false;

private:
    // Registers are logged and values changed before the refusal is decided, so a refused transfer
    // returns with its parameters already altered. The caller has to put the old values back, and
    // the tests below check that it does. The error text is set only on refusal.
    bool record(const std::vector<CParameter*>& list, QString* error, std::vector<int>* log)
    {
        for (CParameter* p : list) {
            log->push_back(p->GetRegister());
            p->setDriveValue(p->GetValue() + 7); // what a half-done transfer might leave
        }
        if (refuse)
            *error = "84.05: the drive refused the value";
        return !refuse;
    }
    bool m_linked;
};

class ParameterTree : public ::testing::Test
{
protected:
    void SetUp() override { CParameterSet::SetOnline(true); }
    void TearDown() override { CParameterSet::SetOnline(false); }
    // A lookup may create the children of the group it searches, so a test that checks for an
    // unopened group must do that before calling this.
    CParameter* find(const char* reg)
    {
        return CParameterGroup::FindChildByRegister(m_target.GetRootGroup(), reg);
    }
    CRecordingTarget m_target;
};

} // namespace

TEST_F(ParameterTree, GroupsMakeTheirChildrenOnFirstUse)
{
    CParameterGroup* root = m_target.GetRootGroup();
    EXPECT_EQ(root->GetName(), "DC400 Taldor TD400");
    EXPECT_EQ(root->GetIndex(), "");
    CParameterGroup* g84 = root->FindGroup("84");
    ASSERT_NE(g84, nullptr);
    EXPECT_EQ(g84->GetName(), "AP blocks");
    // FindGroup must leave the group unopened; it is GetChildren on the next line that creates the
    // parameters.
    EXPECT_FALSE(g84->IsChildrenInitialized());
    ASSERT_EQ(g84->GetChildren()->size(), 99u);
    EXPECT_TRUE(g84->IsChildrenInitialized());
    // Children stand in index order starting at 01, so position 8 holds index 09.
    auto* block1Output = static_cast<CParameter*>(g84->GetChildren()->at(8));
    EXPECT_EQ(block1Output->GetIndex(), "09");
    EXPECT_EQ(block1Output->GetParent(), g84);
    EXPECT_EQ(block1Output->GetTarget(), &m_target);
    EXPECT_TRUE(root->IsSaveable());

    // A lookup in a group nobody opened yet creates it too.
    CParameterGroup* g19 = root->FindGroup("19");
    EXPECT_FALSE(g19->IsChildrenInitialized());
    EXPECT_EQ(find("1912")->GetName(), "Data storage 12");
    EXPECT_TRUE(g19->IsChildrenInitialized());
}

TEST_F(ParameterTree, ChildrenAreMadeOnceWhenTwoThreadsAsk)
{
    // The fixture and its target are new for this test, so none of these groups has been opened
    // yet and both threads can meet at the first creation. Each thread writes its own element of
    // seen, and the two are compared only after the join.
    for (const char* index : {"84", "86", "19"}) {
        CParameterGroup* group = m_target.GetRootGroup()->FindGroup(index);
        size_t seen[2] = {0, 0};
        std::thread polling([&] { seen[0] = group->GetChildren()->size(); });
        seen[1] = group->GetChildren()->size();
        polling.join();
        EXPECT_EQ(seen[0], seen[1]) << index;
        EXPECT_EQ(seen[0], group->GetSpec()->parameters.size()) << index;
    }
}

// The polling worker stores what it read (or why it could not) while the user-interface thread
// shows the same parameter: the value stays one of the words written, the error one whole text.
TEST_F(ParameterTree, APolledParameterCanBeShownWhileTheWorkerStoresItsReads)
{
    CParameter* p = find("8409");
    ASSERT_NE(p, nullptr);
    const QString texts[] = {QStringLiteral("the drive did not answer"),
                             QStringLiteral("an answer failed its check")};
    // The loop below may look before the worker has stored anything, so this word and an empty
    // error also count as whole.
    const quint16 before = p->GetValue();
    // The count must stay even: the worker's last round is then 19999, an odd number, which leaves
    // 1000 and texts[1] behind for the checks after the join.
    constexpr int kRounds = 20000;
    std::thread polling([&] {
        for (int i = 0; i < kRounds; ++i) {
            p->setDriveValue(quint16(i % 2 ? 1000 : 2000));
            p->SetLastError(texts[i % 2], true);
        }
    });
    bool whole = true;
    for (int i = 0; i < kRounds; ++i) {
        const quint16 value = p->GetValue();
        const QString error = p->GetLastError(1);
        whole = whole && (value == before || value == 1000 || value == 2000) &&
                (error.isEmpty() || error == texts[0] || error == texts[1]);
        // The text is not compared; the call is there so that formatting runs alongside the
        // worker's stores too.
        p->GetStringValue();
    }
    polling.join();
    EXPECT_TRUE(whole);
    EXPECT_EQ(p->GetValue(), 1000);
    EXPECT_EQ(p->GetActualValue(), 1000);
    EXPECT_EQ(p->GetLastError(1), texts[1]);
}

TEST_F(ParameterTree, FindChildByRegister)
{
    struct Case
    {
        const char* text;
        const char* number;
    };
    // Blanks around the digits are ignored, as " 8501 " shows.
    const Case cases[] = {{"8409", "84.09"}, {"1901", "19.01"},   {"8616", "86.16"},
                          {"8304", "83.04"}, {" 8501 ", "85.01"}, {"8499", "84.99"}};
    for (const Case& c : cases) {
        CParameter* p = find(c.text);
        ASSERT_NE(p, nullptr) << c.text;
        EXPECT_EQ(p->GetNumberText(), c.number);
    }
    // The dotted form 84.09 is what GetNumberText returns, but a lookup does not accept it. A
    // sign, letters or no text at all also give null rather than some parameter.
    for (const char* missing : {"8400", "1913", "60001", "84.09", "", "abc", "-8409", "0"})
        EXPECT_EQ(find(missing), nullptr) << missing;
    EXPECT_EQ(CParameterGroup::FindChildByRegister(nullptr, "8409"), nullptr);
    // Within a subtree only.
    EXPECT_EQ(
        CParameterGroup::FindChildByRegister(m_target.GetRootGroup()->FindGroup("19"), "8409"),
        nullptr);

    // The look-ups above made the index; a parameter added below afterwards is found, in the
    // group its register names, and not in another group.
    CParameterGroup* group = m_target.GetRootGroup()->FindGroup("19");
    ASSERT_NE(group, nullptr);
    const QVector<CValueListEntry> none;
    // The register, not the parent, decides where a search from the root looks: 1940 / 100 = 19
    // matches this group, while 7741 / 100 = 77 does not. A search that starts at the group itself
    // finds both.
    group->AddChild(new CParameter(group, "40", "Added", 1940, 3, 0, 10, 1, "", 8, none, 1));
    group->AddChild(new CParameter(group, "41", "Astray", 7741, 3, 0, 10, 1, "", 8, none, 1));
    ASSERT_NE(find("1940"), nullptr);
    EXPECT_EQ(find("1940")->GetName(), QStringLiteral("Added"));
    EXPECT_EQ(find("7741"), nullptr) << "77.41 lies in no group 77";
    EXPECT_EQ(CParameterGroup::FindChildByRegister(group, "7741")->GetName(),
              QStringLiteral("Astray"));
}

TEST_F(ParameterTree, ReadAndWriteGoThroughTheTarget)
{
    CParameter* type = find("8404");
    ASSERT_TRUE(type->Read());
    EXPECT_EQ(m_target.reads, std::vector<int>{8404});
    // The value was 0 and the target added 7. A successful read updates the local value and the
    // actual value together.
    EXPECT_EQ(type->GetValue(), 7);
    EXPECT_EQ(type->GetActualValue(), 7);

    // A group writes only what the drive takes: not the status and output registers.
    CParameterGroup* g84 = m_target.GetRootGroup()->FindGroup("84");
    ASSERT_TRUE(g84->Write());
    // Of 99 parameters, 3 status and 16 output registers stay out, which leaves 80. The first one
    // written is 8404, and 8409 is one of the outputs left out.
    EXPECT_EQ(m_target.writes.size(), 99u - 3u - 16u);
    EXPECT_EQ(m_target.writes.front(), 8404);
    EXPECT_TRUE(std::find(m_target.writes.begin(), m_target.writes.end(), 8409) ==
                m_target.writes.end());
    // Reading a group reads all of it.
    m_target.reads.clear();
    ASSERT_TRUE(g84->Read());
    EXPECT_EQ(m_target.reads.size(), 99u);
}

TEST_F(ParameterTree, FailedTransferKeepsTheLocalValues)
{
    CParameter* input = find("8405");
    // With false the value is set locally and nothing is sent, so the Write below is the first
    // transfer.
    ASSERT_TRUE(input->SetValue(-8415, false));
    m_target.refuse = true;
    EXPECT_FALSE(input->Write());
    // The target had already moved the value to -8415 + 7 = -8408 before it refused, so finding
    // -8415 shows that Write restored it.
    EXPECT_EQ(input->GetValue(), quint16(-8415));
    // Slot 0 holds the error of a write and slot 1 that of a read, so a failed write leaves slot 1
    // empty.
    EXPECT_EQ(input->GetLastError(0), "84.05: the drive refused the value");
    EXPECT_TRUE(input->GetLastError(1).isEmpty());

    CParameterGroup* g85 = m_target.GetRootGroup()->FindGroup("85");
    EXPECT_FALSE(g85->Read());
    EXPECT_EQ(g85->GetLastError(1), "84.05: the drive refused the value");
    // Each parameter was raised from 0 to 7 before the refusal, so a 0 here was put back.
    for (CParameterSet* c : *g85->GetChildren())
        EXPECT_EQ(static_cast<CParameter*>(c)->GetValue(), 0);

    // A write-through set that the drive refuses keeps the old value as well.
    EXPECT_FALSE(input->SetValue(5, true));
    EXPECT_EQ(input->GetValue(), quint16(-8415));
}

TEST_F(ParameterTree, OfflineAndHeaderStayLocal)
{
    CParameterGroup* root = m_target.GetRootGroup();
    auto* header = new CParameterGroup(root, "Header block", "600");
    root->AddChild(header);
    auto* field = new CParameter(header, "01", "Based on", 60001, 3, 1.0, 1.0, 1, "", 8, {{1, " "}},
                                 CParameter::ValueListOnly);
    header->AddChild(field);
    // A transfer that reached the target would now fail, so the true results below show that the
    // header's registers were never sent.
    m_target.refuse = true;
    EXPECT_TRUE(header->Read());
    EXPECT_TRUE(field->Write());
    EXPECT_TRUE(m_target.reads.empty());
    EXPECT_TRUE(m_target.writes.empty());
    EXPECT_EQ(find("60001"), field);

    // This target is not linked, so going offline is enough to keep transfers local, and they
    // still report success.
    CParameterSet::SetOnline(false);
    EXPECT_TRUE(find("8301")->Write());
    EXPECT_TRUE(root->Read());
    EXPECT_TRUE(m_target.writes.empty());
    EXPECT_TRUE(m_target.reads.empty());

    // Offline with an open bus link (upload and download of an offline program) does reach it.
    CRecordingTarget linked(true);
    CParameter* mode = CParameterGroup::FindChildByRegister(linked.GetRootGroup(), "8301");
    EXPECT_TRUE(mode->Write());
    EXPECT_EQ(linked.writes, std::vector<int>{8301});
}

TEST_F(ParameterTree, TreeWithoutTargetStaysLocal)
{
    // No target stands above this root, so Read and Write have nowhere to send to and count as
    // done.
    CParameterGroup root(nullptr, "DC400 test", QString());
    auto* g = new CParameterGroup(&root, "Data storage", "19");
    root.AddChild(g);
    CParameterSpec spec;
    spec.group = 19;
    spec.index = 1;
    spec.name = "D1";
    g->AddChild(new CParameter(g, spec, true));
    EXPECT_TRUE(root.Read());
    EXPECT_TRUE(root.Write());
    EXPECT_EQ(CParameterGroup::FindChildByRegister(&root, "1901")->GetName(), "D1");
    // This root has neither children nor a target and reports that it cannot be saved, unlike the
    // drive's root.
    CParameterGroup empty(nullptr, "empty", QString());
    EXPECT_FALSE(empty.IsSaveable());
}

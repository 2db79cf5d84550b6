#include "FakeDrive.h"
#include "OnlineFixture.h"

#include "drivelink/DriveCommand.h"
#include "drivelink/LinkContext.h"
#include "drivelink/ParameterAccess.h"
#include "drivelink/ProgramDownload.h"
#include "drivelink/TargetUpload.h"
#include "zdrbo32/DriveDatabase.h"

namespace {

// Lays out the eight fixed bytes: kind, stopped, model code and number with the high byte first,
// firmware 1.2. The name follows without padding.
QByteArray identification(int kind, int modelCode, int modelNumber, const QByteArray& name)
{
    QByteArray data;
    data.append(char(kind)).append(char(0));
    data.append(char(modelCode >> 8)).append(char(modelCode & 0xFF));
    data.append(char(modelNumber >> 8)).append(char(modelNumber & 0xFF));
    data.append(char(1)).append(char(2));
    return data + name;
}

// Drives whose answers the simulator never gives: odd identifications, values the drive
// overrides, single registers it refuses.
class FakeDriveTest : public OnlineTest
{
protected:
    // Replaces the base SetUp with its check for the simulator program, which these tests don't
    // use; the base TearDown still cleans up. The database is loaded here because taldor() and the
    // loops over its groups need it.
    void SetUp() override
    {
        CErrorStorage::ClearErrorArray();
        QString error;
        ASSERT_TRUE(m_taldor.load(CDriveDatabase::locate("Taldor", QUILLON_DATA_DIR), &error))
            << error.toStdString();
    }
    // A fake Taldor drive at node 2 that has every register of the database.
    std::unique_ptr<CFakeDrive> taldor()
    {
        auto drive = std::make_unique<CFakeDrive>(2, identification(2, m_taldor.modelCode,
                                                                    m_taldor.modelNumber,
                                                                    m_taldor.driveName.toLatin1()));
        // Tree and drive thus start from the same defaults, and a register that still holds its
        // default after a download was not changed.
        for (const CGroupSpec& g : m_taldor.groups)
            for (const CParameterSpec& p : g.parameters)
                drive->setRegister(p.registerNumber(), p.defaultValue);
        return drive;
    }
    CBusSettings bus(const CFakeDrive& drive)
    {
        // Nodes 1 and 3 of the scan don't answer, so the time-out is short and there are no
        // retries.
        return settings(QStringLiteral("tcp:127.0.0.1:%1").arg(drive.port()), 1, 3, 60, 0);
    }

    CDriveDatabase m_taldor;
};

TEST_F(FakeDriveTest, IdentificationsOfNoKnownDriveAreClearTexts)
{
    const struct
    {
        QByteArray identification;
        const char* message;
    } cases[] = {
        {identification(2, 3199, 500, "Other X1"),
         "The drive at node 2 (model code 3199, \"Other X1\") is of no known drive family"},
        {identification(1, 3101, 400, "Taldor TD400"),
         "Drive kind 1 is not supported; only DC drives (kind 2) are."},
        {QByteArray::fromHex("020c1d0190"), "The drive at node 2 sent an identification of only "
                                            "5 bytes"},
    };
    for (const auto& c : cases) {
        // Each case has its own drive and port, and DeInit ends the bus while that drive still
        // exists.
        CFakeDrive drive(2, c.identification);
        QString error;
        EXPECT_FALSE(connect(bus(drive), &error));
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(m_target, nullptr);
        CCommunicationFacade::DeInit();
    }
}

// A block command whose answer is lost is judged by what the drive then holds (here block 1 ADD
// and block 2 SUB before the remove of block 1): done when it holds the intended blocks, sent
// again only while it holds the old ones, a failure naming the blocks when it holds anything
// else. A refusal is the drive's answer: nothing is sent again.
TEST_F(FakeDriveTest, ALostAnswerToABlockCommandIsJudgedByWhatTheDriveHolds)
{
    using drivecommand::Outcome;
    using Registers = std::map<int, quint16>;
    const CFakeDrive::Effect removed = [](Registers& r) {
        r[8404] = 2;
        r[8410] = 0;
    };
    const CFakeDrive::Effect nothing = [](Registers&) {};
    const CFakeDrive::Effect twice = [](Registers& r) {
        r[8404] = 0;
        r[8410] = 0;
    };
    const struct
    {
        const char* name;
        CFakeDrive::Effect effect;
        int lostAnswers;
        Outcome outcome;
        int commandsSent;
        const char* error;
        quint16 block1;
    } cases[] = {
        {"ran", removed, 1, Outcome::Done, 1, "", 2},
        // (This drive only stores an answered command; it moves no blocks.)
        {"did not run, then answered", nothing, 1, Outcome::Done, 2, "", 1},
        {"never ran", nothing, 3, Outcome::Failed, 3,
         "The drive did not carry out 83.03 = 1, 83.02 = 2 in 3 attempts; nothing was changed.", 1},
        {"ran twice", twice, 1, Outcome::Failed, 1,
         "The answer to 83.03 = 1, 83.02 = 2 was lost, and the drive does not hold what the "
         "command leaves. Its blocks are now: 1 NOTUSED, 2 NOTUSED, 3 NOTUSED",
         0},
        {"refused", nullptr, 0, Outcome::Refused, 1, "83.02: the drive refused", 1},
    };
    struct COnline : CLinkState
    {
        bool isOnline() const override { return true; }
        void markModified() override {}
    } online;
    const CLinkContext silent;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CFakeDrive> drive = taldor();
        drive->setRegister(8404, 1);
        drive->setRegister(8410, 2);
        if (c.effect)
            drive->loseAnswers(8302, c.lostAnswers, c.effect);
        else
            drive->refuse(8302, 4);
        QString error;
        ASSERT_TRUE(connect(bus(*drive), &error)) << error.toStdString();
        CErrorStorage::ClearErrorArray();
        const CParameterAccess access(online, silent);
        EXPECT_EQ(drivecommand::blockCommand(access, m_target.get(), 2, 1), c.outcome);
        EXPECT_EQ(drive->requests(6) + drive->requests(16), 1 + c.commandsSent)
            << "the operand, then the command";
        const QString errors = CErrorStorage::GetErrorArray().join('\n');
        EXPECT_EQ(errors.isEmpty(), !*c.error) << errors.toStdString();
        EXPECT_TRUE(errors.contains(c.error)) << errors.toStdString();
        EXPECT_EQ(drive->value(8404), c.block1);
        EXPECT_EQ(parameter(8404)->GetValue(), c.block1) << "the target holds the drive's blocks";
        EXPECT_EQ(parameter(8302)->GetValue(), 0);
        m_target.reset();
        CCommunicationFacade::DeInit();
    }
}

TEST_F(FakeDriveTest, DownloadAllReportsEveryValueTheDriveDidNotTake)
{
    std::unique_ptr<CFakeDrive> drive = taldor();
    drive->ignoreWrites(8501);
    drive->ignoreWrites(1903);
    QString error;
    ASSERT_TRUE(connect(bus(*drive), &error)) << error.toStdString();
    ASSERT_TRUE(parameter(8501)->SetValue(321, false));
    ASSERT_TRUE(parameter(8502)->SetValue(322, false));
    ASSERT_TRUE(parameter(1903)->SetValue(77, false));
    EXPECT_FALSE(m_target->DownloadAll());
    const QStringList errors = CErrorStorage::GetErrorArray();
    EXPECT_EQ(errors,
              (QStringList{"19.03: read back 0 after writing 77: changed by another client?",
                           "85.01: read back 0 after writing 321: changed by another client?"}));
    EXPECT_EQ(parameter(8501)->GetLastError(), errors[1]);
    EXPECT_EQ(drive->value(8502), 322);
    // Read-only parameters and the command and pass code are never sent.
    for (const CGroupSpec& g : m_taldor.groups) {
        for (const CParameterSpec& p : g.parameters) {
            if (p.isReadOnly() || p.registerNumber() == 8302 || p.registerNumber() == 8305) {
                EXPECT_EQ(drive->value(p.registerNumber()), p.defaultValue) << p.registerNumber();
            }
        }
    }
}

// The download of the application (editor and quillon-cli alike): the program's groups only,
// never the command or the pass code of the stored program, and every value read back.
TEST_F(FakeDriveTest, DownloadOfTheApplicationSendsNoActionAndReportsWhatWasNotTaken)
{
    std::unique_ptr<CFakeDrive> drive = taldor();
    drive->ignoreWrites(1903);
    QString error;
    ASSERT_TRUE(connect(bus(*drive), &error)) << error.toStdString();
    ASSERT_TRUE(parameter(8301)->SetValue(1, false));
    EXPECT_TRUE(programdownload::putInEditMode(*parameter(8301)));
    EXPECT_FALSE(programdownload::putInEditMode(*parameter(8301))) << "already in edit";
    for (const auto& [reg, value] : {std::pair{8501, 321}, {1903, 77}})
        ASSERT_TRUE(parameter(reg)->SetValue(value, false)) << reg;
    // The actions and a parameter outside the program hold a value other than the drive's.
    for (int reg : {8302, 8305, 2201}) {
        const CParameterSpec* spec = m_taldor.find(reg);
        ASSERT_NE(spec, nullptr) << reg;
        const int other = spec->defaultValue == spec->maximum ? spec->minimum : spec->maximum;
        ASSERT_TRUE(parameter(reg)->SetValue(other, false)) << reg;
    }

    QStringList refused;
    EXPECT_FALSE(programdownload::write(*m_target, programdownload::Scope::Application, &refused));
    EXPECT_EQ(refused,
              QStringList{"19.03: read back 0 after writing 77: changed by another client?"});
    EXPECT_EQ(drive->value(8301), 2);
    EXPECT_EQ(drive->value(8501), 321);
    for (int untouched : {8302, 8305, 2201})
        EXPECT_EQ(drive->value(untouched), m_taldor.find(untouched)->defaultValue) << untouched;
}

TEST_F(FakeDriveTest, OneRefusedRegisterFailsAloneAndNamesItself)
{
    std::unique_ptr<CFakeDrive> drive = taldor();
    drive->refuse(8503, 3);
    QString error;
    ASSERT_TRUE(connect(bus(*drive), &error)) << error.toStdString();
    CParameterGroup* constants = group(85);
    std::vector<CParameter*> values;
    constants->collectParameters(&values, true);
    ASSERT_GE(values.size(), 4u);
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(values[i]->SetValue(int(10 + i), false));

    // The whole range is refused, so each register goes alone: only 85.03 fails.
    const int writesBefore = drive->requests(6);
    EXPECT_FALSE(constants->Write());
    EXPECT_EQ(parameter(8503)->GetLastError(), "85.03: the drive does not accept a value of the request (exception 03, illegal data value)");
    EXPECT_EQ(constants->GetLastError(), "85.03: the drive does not accept a value of the request (exception 03, illegal data value)");
    EXPECT_EQ(drive->requests(16), 1);
    EXPECT_EQ(drive->requests(6) - writesBefore, int(values.size()));
    EXPECT_EQ(drive->value(8501), 10);
    EXPECT_EQ(drive->value(8504), 13);

    // A read the same way.
    EXPECT_FALSE(constants->Read());
    EXPECT_EQ(parameter(8503)->GetLastError(1), "85.03: the drive does not accept a value of the request (exception 03, illegal data value)");
    EXPECT_TRUE(parameter(8504)->Read());
}

// The shared upload with a refused register in group 85: stopping there keeps the whole group
// at its old values and reads no later group; going on keeps what the drive gave, names the
// refused parameter and reads the rest. Either way each group is asked in one range request.
TEST_F(FakeDriveTest, AnUploadStopsAtARefusedGroupOrGoesOnPastIt)
{
    std::unique_ptr<CFakeDrive> drive = taldor();
    drive->refuse(8503, 2);
    drive->setRegister(8501, 111);
    drive->setRegister(8601, 222);
    QString error;
    ASSERT_TRUE(connect(bus(*drive), &error)) << error.toStdString();
    std::vector<CParameter*> parameters{parameter(8601), parameter(8501), parameter(8503),
                                        parameter(8502), nullptr,         parameter(8501)};
    for (const UploadFailure failure : {UploadFailure::StopAtGroup, UploadFailure::GoOn}) {
        const bool goOn = failure == UploadFailure::GoOn;
        for (int r : {8501, 8601})
            ASSERT_TRUE(parameter(r)->SetValue(7, false));
        const int readsBefore = drive->requests(3);
        std::vector<int> progress;
        QString failed;
        EXPECT_FALSE(uploadParameters(
            m_target.get(), parameters, failure,
            [&](const CParameterGroup& g, int at, int count) {
                progress.push_back(g.GetIndex().toInt() * 100 + at * 10 + count);
            },
            &failed));
        // Only the refused parameter is named, on one line.
        EXPECT_TRUE(failed.startsWith("85.03: ") && !failed.contains('\n')) << failed.toStdString();
        // Groups in the tree's order, each once: 85 (1 of 2), then 86 (2 of 2) when going on.
        const std::vector<int> groups =
            goOn ? std::vector<int>{8512, 8622} : std::vector<int>{8512};
        EXPECT_EQ(progress, groups);
        EXPECT_EQ(parameter(8501)->GetValue(), goOn ? 111 : 7) << goOn;
        EXPECT_EQ(parameter(8601)->GetValue(), goOn ? 222 : 7) << goOn;
        // 85.01 … 85.03 refused as a range, then one by one; 86.01 in one request.
        EXPECT_EQ(drive->requests(3) - readsBefore, goOn ? 1 + 3 + 1 : 1 + 3) << goOn;
    }
}

// A device that answers exception 4 to a write outside any state the program's rules know (not
// protected, not a block parameter) failed: the text says so, never that it refused the value.
TEST_F(FakeDriveTest, ExceptionFourIsADeviceFailureUnlessTheDriveStateRefusedTheValue)
{
    const struct
    {
        int code;
        const char* text;
    } cases[] = {
        {3, "85.03: the drive does not accept a value of the request (exception 03, illegal data "
            "value)"},
        {4, "85.03: the drive failed to carry out the request (exception 04, server device "
            "failure)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        std::unique_ptr<CFakeDrive> drive = taldor();
        drive->refuse(8503, c.code);
        QString error;
        ASSERT_TRUE(connect(bus(*drive), &error)) << error.toStdString();
        EXPECT_FALSE(parameter(8503)->SetValue(5, true));
        EXPECT_EQ(parameter(8503)->GetLastError().toStdString(), c.text);
    }
}

} // namespace

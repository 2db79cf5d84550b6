// The connection and the parameter access layer without any window: a recording host, frame
// and document stand for the application, the targets are real (program files, the embedded
// drive is not needed).
#include "drivelink/Connection.h"
#include "drivelink/ConnectionDocument.h"
#include "drivelink/ConnectionFrame.h"
#include "drivelink/LinkContext.h"
#include "drivelink/OfflineTarget.h"
#include "drivelink/ParameterAccess.h"
#include "drivelink/Polling.h"
#include "drivelink/ProgramDocument.h"
#include "resources/ResourceIds.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/ParameterSet.h"
#include "zdrbo32/Target.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Answer = CUserInteraction::Answer;

// Plays the user for the connection code: texts are recorded, and questions are answered from a
// queue. When the queue is empty the answer is the one that agrees to nothing, Cancel if the
// question offers it and No otherwise.
class CRecordingInteraction : public CUserInteraction
{
public:
    QStringList waits; // every text shown, in order
    // True from showWait until closeWait, so a test can see whether an operation left its wait
    // window open.
    bool waitShown = false;
    QStringList messages;
    QStringList questions;
    QVector<Answer> answers;
    // Counts the lists that had something to show; a call with no stored error is not counted.
    int errorLists = 0;

    void showWait(const QString& text) override
    {
        waits << text;
        waitShown = true;
    }
    void raiseWait() override {}
    void closeWait() override { waitShown = false; }
    void message(const QString& text, Icon) override { messages << text; }
    Answer ask(const QString& text, bool withCancel) override
    {
        questions << text;
        if (answers.isEmpty())
            return withCancel ? Answer::Cancel : Answer::No;
        return answers.takeFirst();
    }
    void showErrorList() override
    {
        if (CErrorStorage::IsError())
            ++errorLists;
        // Showing the list uses the errors up, so IsError afterwards speaks only of errors raised
        // later.
        CErrorStorage::ClearErrorArray();
    }
};

// Strings are "#id", so a test sees which string was used.
struct CRecordingContext : CLinkContext
{
    // Keeps the address of the interaction object, which therefore has to outlive the context.
    explicit CRecordingContext(CUserInteraction& interaction)
    {
        // For example, the text with id 21494 becomes "#21494".
        setTexts([](int id) { return QStringLiteral("#%1").arg(id); });
        setInteraction(&interaction);
    }
};

// Records the calls the tests ask about and ignores the rest. The two vectors keep each value in
// order, so showing a list and hiding it again reads as true, false.
class CRecordingFrame : public CConnectionFrame
{
public:
    QVector<bool> listShown;
    QVector<bool> statusEnabled;
    int binds = 0;
    int fills = 0;

    bool activeViewIsDiagram() const override { return true; }
    void showParameterList(bool show) override { listShown << show; }
    void fillParameterLists() override { ++fills; }
    void bindProgram() override { ++binds; }
    void unbindProgram() override {}
    void refreshBlockLooks() override {}
    void redrawFrame() override {}
    void enableStatus(bool enable) override { statusEnabled << enable; }
    void startStatusMonitoring(CTarget*) override {}
    NotifySink notifySink() override { return {}; }
};

// Wraps a real CProgramDocument, so target, flags and parameter access behave as in the editor,
// while saving, path and title are only recorded.
class CRecordingDocument : public CConnectionDocument
{
public:
    explicit CRecordingDocument(const CLinkContext& context) : held(context) {}

    CProgramDocument held;
    int saves = 0;
    // Start values that differ from what the connection sets, so a change shows.
    QString path = QStringLiteral("old.ap");
    QString title = QStringLiteral("old");

    CProgramDocument& program() override { return held; }
    // Counts the save and reports success without writing a file.
    bool saveToCurrentPath() override
    {
        ++saves;
        return true;
    }
    void setPathName(const QString& name) override { path = name; }
    void setTitle(const QString& text) override { title = text; }
};

QString sample(const char* name)
{
    return QStringLiteral(QUILLON_DATA_DIR "/samples/") + QLatin1String(name);
}

class ConnectionCore : public ::testing::Test
{
protected:
    // The error storage and the online state are static and shared by the tests of this process.
    // They are reset before and after each test so that neither a failed test nor an earlier one
    // leaks into the next.
    void SetUp() override
    {
        CErrorStorage::ClearErrorArray();
        CParameterSet::SetOnline(false);
    }
    void TearDown() override
    {
        CErrorStorage::ClearErrorArray();
        CParameterSet::SetOnline(false);
    }

    // The order of these members matters: the context needs the host, the connection needs frame,
    // polling and context, and the document needs the context. They are destroyed in reverse, so
    // each goes before what it refers to.
    CRecordingInteraction host;
    CRecordingContext context{host};
    CRecordingFrame frame;
    CPolling polling;
    CConnection connection{frame, polling, nullptr, context};
    CRecordingDocument document{context};
};

TEST_F(ConnectionCore, UploadShowsOneWaitTextAndClosesIt)
{
    QString error;
    // The error text is filled when the file cannot be loaded and is printed by the assertion
    // below.
    document.held.storeTarget(openOfflineTarget(sample("brake-release.ap"), QString(), &error));
    ASSERT_TRUE(document.held.target()) << error.toStdString();
    EXPECT_TRUE(connection.uploadAllParameters(document));
    ASSERT_FALSE(host.waits.isEmpty());
    EXPECT_EQ(host.waits.first(), QStringLiteral("#21494"));
    EXPECT_FALSE(host.waitShown);
    EXPECT_FALSE(CErrorStorage::IsError());
    // Without a target there is nothing to read.
    document.held.storeTarget(nullptr);
    // Having nothing to read counts as success, so callers need no check for a target first.
    EXPECT_TRUE(connection.uploadAllParameters(document));
}

TEST_F(ConnectionCore, OnlineWithoutConfigurationStaysOffline)
{
    document.held.setModified(true);
    // Going online would replace the edited program, so the switch asks first; this Yes leads to
    // exactly one save.
    host.answers = {Answer::Yes};
    connection.switchOnline(document, true, true);
    EXPECT_EQ(host.questions, QStringList{QStringLiteral("#21538")});
    EXPECT_EQ(document.saves, 1);
    EXPECT_EQ(document.held.onlineFlag(), 0);
    // The list is shown for the attempt and hidden again when it fails. The status, by contrast,
    // is only ever disabled, which is why its record holds a single false.
    EXPECT_EQ(frame.listShown, (QVector<bool>{true, false}));
    EXPECT_EQ(frame.statusEnabled, QVector<bool>{false});
    EXPECT_FALSE(document.held.isModified());
    EXPECT_FALSE(CParameterSet::IsOnline());
}

TEST_F(ConnectionCore, ModifiedProgramDeclinedIsNotSaved)
{
    document.held.setModified(true);
    // No means going on without saving, not giving up the switch: the flag is cleared even though
    // the edit was not written.
    host.answers = {Answer::No};
    connection.switchOnline(document, false, false);
    EXPECT_EQ(document.saves, 0);
    EXPECT_FALSE(document.held.isModified()); // every switch clears the flag
}

struct RefusedFile
{
    const char* name;
    // A null array means that no file is created at all.
    QByteArray content; // the file's bytes; "DC→AC": the sample with another drive kind
    // A part of the text the user must see, not the whole message.
    const char* message;
};

class RefusedFiles : public ConnectionCore, public ::testing::WithParamInterface<RefusedFile>
{
};

TEST_P(RefusedFiles, LeaveNoTargetTitledDriveNotAvailable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("refused.ap"));
    QByteArray content = GetParam().content;
    // The marker stands for content made at run time: the sample's bytes with one setting changed
    // from DC400 to AC400, which keeps the file readable but gives it a drive kind that is
    // refused.
    if (content == "DC→AC") {
        QFile file(sample("brake-release.ap"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        content = file.readAll().replace("set\tDC400", "set\tAC400");
    }
    // Tests for null and not for empty, so a row could also describe an existing file of zero
    // bytes.
    if (!content.isNull()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    EXPECT_FALSE(connection.openRestoredTarget(document, path));
    EXPECT_FALSE(document.held.target());
    // A refused file also clears the old path, to a single space, so the document no longer points
    // at the program it held before.
    EXPECT_EQ(document.path, QStringLiteral(" "));
    // The title is put together from two strings with a space between them.
    EXPECT_EQ(document.title, QStringLiteral("#21462 #21463"));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages.first().contains(QString::fromUtf8(GetParam().message)))
        << host.messages.first().toStdString();
    // The diagram is not bound, since there is no target to bind it to.
    EXPECT_EQ(frame.binds, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFiles,
    ::testing::Values(RefusedFile{"missing", QByteArray(), "refused.ap"},
                      RefusedFile{"not a program", QByteArray("hello\n"), "line 1"},
                      RefusedFile{"drive kind 1", QByteArray("DC→AC"), "kind 1"}),
    [](const ::testing::TestParamInfo<RefusedFile>& info) {
        // Google Test allows only letters, digits and underscores in a test name, so "not a
        // program" becomes "not_a_program". The names must stay different after this replacement.
        // The cast is needed because isalnum is undefined for negative char values.
        std::string name = info.param.name;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(ConnectionCore, OpenedFileIsOfflineAndBound)
{
    ASSERT_TRUE(connection.openRestoredTarget(document, sample("brake-release.ap")));
    ASSERT_TRUE(document.held.target());
    EXPECT_EQ(document.held.onlineFlag(), 0);
    EXPECT_EQ(frame.fills, 1);
    EXPECT_EQ(frame.binds, 1);
    // The polling keeps its root although it is stopped, so both are checked separately.
    EXPECT_TRUE(polling.hasPollingRoot());
    EXPECT_FALSE(polling.isRunning()); // started for the new target, stopped by the switch offline
    EXPECT_TRUE(CConnection::isSupportedDrive(document.held.target()));
    // A null target is a valid question and is answered with false.
    EXPECT_FALSE(CConnection::isSupportedDrive(nullptr));
}

TEST_F(ConnectionCore, ConnectionLossGoesOfflineWithoutQuestions)
{
    ASSERT_TRUE(connection.openRestoredTarget(document, sample("brake-release.ap")));
    // The target comes from a file; setting the flag by hand makes the document look online, so
    // the loss can be tested without a drive.
    document.held.setOnlineFlag(1);
    document.held.setModified(false);
    connection.onConnectionLost(&document);
    EXPECT_EQ(document.held.onlineFlag(), 0);
    EXPECT_FALSE(polling.isRunning());
    EXPECT_TRUE(host.questions.isEmpty());
    // The user is told once and not asked anything, as there is no longer a connection to decide
    // about.
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("#21532")});
    EXPECT_EQ(frame.statusEnabled.first(), false);
}

TEST_F(ConnectionCore, OfflineWritesStayLocalAndMarkModified)
{
    ASSERT_TRUE(connection.openRestoredTarget(document, sample("brake-release.ap")));
    CParameter* constant = nullptr;
    ASSERT_TRUE(document.held.access().findDriveParameter(document.held.target(),
                                                          QStringLiteral("8501"), &constant));
    ASSERT_TRUE(constant);
    EXPECT_TRUE(document.held.access().setValueText(constant, QStringLiteral("12"), false));
    EXPECT_EQ(constant->GetValue(), 12);
    EXPECT_TRUE(document.held.isModified());
    // Preset to a value the parameter does not have, so the 12 below must come from readValue.
    int value = -1;
    EXPECT_TRUE(
        document.held.access().readValue(constant, &value)); // offline: the local value, no read
    EXPECT_EQ(value, 12);
}

} // namespace

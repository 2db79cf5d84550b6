/*
 * Builds targets from drive databases and checks what comes out, including the messages when it
 * fails. A CDriveBuilder holds the request, a CTargetDirector runs Construct on it, and the result
 * is then fetched from the builder, or the reason for a failure from the director. The message
 * language and the lists of CErrorStorage are static and outlive a test, so the tests that change
 * them also put them back or clear them.
 */
#include "TestFiles.h"

#include "zdrbo32/DriveBuilder.h"
#include "zdrbo32/DriveDatabase.h"
#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"
#include "zdrbo32/TargetDirector.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <thread>

TEST(TargetDirector, ConstructsBothFamiliesOffline)
{
    struct Case
    {
        int model;
        int code;
        const char* firmware;
        const char* title;
        int groups;
    };
    const Case cases[] = {{400, 3101, "2.14", "Taldor TD400", 19},
                          {600, 3102, "1.07", "Mirelt MX600", 19}};
    for (const Case& c : cases) {
        // This name goes to the root group only; the title, code and firmware checked below have
        // to come from the drive database.
        const QString name = QStringLiteral("DC%1 my program").arg(c.model);
        CDriveBuilder builder(2, c.model, QString(), name);
        CTargetDirector director(&builder);
        ASSERT_TRUE(director.Construct()) << director.GetErrorMessage().toStdString();
        EXPECT_TRUE(director.GetErrorMessage().isEmpty());
        // GetTarget gives up ownership, so the target lives in this pointer and a second call
        // returns null.
        std::unique_ptr<CTarget> target = builder.GetTarget();
        ASSERT_TRUE(target);
        EXPECT_FALSE(builder.GetTarget()); // handed over once
        EXPECT_EQ(target->GetDriveInfo()->GetType(), 2);
        EXPECT_EQ(target->GetDriveInfo()->GetModelCode(), c.code);
        EXPECT_EQ(target->GetDriveInfo()->GetModelNumber(), c.model);
        EXPECT_EQ(target->GetDriveInfo()->GetFirmware(), c.firmware);
        EXPECT_EQ(target->GetTitle(), c.title);
        EXPECT_EQ(target->GetRootGroup()->GetName(), name);
        EXPECT_EQ(int(target->GetRootGroup()->GetChildren()->size()), c.groups);
        EXPECT_NE(CParameterGroup::FindChildByRegister(target->GetRootGroup(), "8499"), nullptr);
        EXPECT_EQ(target->GetRootGroup()->GetTarget(), target.get());
        // The offline target: transfers stay local, monitoring does nothing, and a download
        // that cannot reach a drive says so.
        CErrorStorage::ClearErrorArray();
        // The list was cleared just before, so the single text compared next can only come from
        // this download.
        EXPECT_FALSE(target->DownloadAll());
        EXPECT_EQ(CErrorStorage::GetErrorArray(), QStringList{"The drive is not connected."});
        CErrorStorage::ClearErrorArray();
        EXPECT_TRUE(target->StartMonitoring());
        target->StopMonitoring();
        EXPECT_FALSE(target->IsLinked());
    }
    // Without a set name the target names itself by kind, model number and drive name.
    CDriveBuilder builder(2, 600, QString(), QString());
    CTargetDirector director(&builder);
    ASSERT_TRUE(director.Construct());
    // The temporary pointer keeps the target alive until the comparison is finished, so the
    // group's name can be read from it directly.
    EXPECT_EQ(builder.GetTarget()->GetRootGroup()->GetName(), "DC600 Mirelt MX600");
}

TEST(TargetDirector, RefusesWhatItCannotBuild)
{
    // Here the fault comes right after the header line, before a drive record could tell which
    // family the file belongs to.
    QTemporaryDir broken;
    writeFile(broken, "taldor.drivedb", "quillon-drive-db\t1\nnonsense\n");
    // Broken after its drive record: passed over by that record alone, the file must still be
    // the error when no family matches, or when it is the one that matches.
    QTemporaryDir late;
    writeFile(late, "taldor.drivedb",
              "quillon-drive-db\t1\ndrive\tTaldor\t2\t3101\t400\t2.14\tTaldor TD400\nnonsense\n");
    const QString lateError = late.filePath("taldor.drivedb") + ", line 3: unknown record";
    struct Case
    {
        int kind;
        int model;
        QString folder;
        QString what;
    };
    // Model 42 appears twice: with no folder given, the message is that no family matches, but
    // with the late folder the broken file is named instead, since the missing family might have
    // been in it.
    const Case cases[] = {
        {1, 400, QString(), "Drive kind 1 is not supported"},
        {-1, -1, QString(), "Drive kind -1"},
        {2, 42, QString(), "No drive family has the model number 42"},
        {2, 400, broken.path(), broken.filePath("taldor.drivedb") + ", line 2: unknown record"},
        {2, 42, late.path(), lateError},
        {2, 400, late.path(), lateError},
    };
    for (const Case& c : cases) {
        CDriveBuilder builder(c.kind, c.model, c.folder, "DC42");
        CTargetDirector director(&builder);
        EXPECT_FALSE(director.Construct());
        EXPECT_TRUE(director.GetErrorMessage().contains(c.what))
            << director.GetErrorMessage().toStdString();
        // After a failed Construct the builder must hold no half-built target.
        EXPECT_FALSE(builder.GetTarget());
    }
    // A broken database of the other family does not stop this one.
    for (const QString& folder : {broken.path(), late.path()}) {
        // Both folders hold only a broken taldor.drivedb, so the database for model 600 has to be
        // found elsewhere, and the fault beside it must not count.
        CDriveBuilder builder(2, 600, folder, "DC600");
        CTargetDirector director(&builder);
        EXPECT_TRUE(director.Construct()) << director.GetErrorMessage().toStdString();
    }
}

TEST(TargetDirector, UsesTheDatabaseOfTheWorkingDirectory)
{
    QTemporaryDir dir;
    // Starting from the regular database keeps the copy loadable, and only one name differs.
    // Register 1102 shows that new name only if the copy in this folder was preferred; if the
    // phrase were not in the text, replace would change nothing and the last check would fail.
    QByteArray text = readFile(CDriveDatabase::locate("Taldor"));
    text.replace("Motor speed filtered", "Speed seen in this folder");
    writeFile(dir, "taldor.drivedb", text);
    CDriveBuilder builder(2, 400, dir.path(), "DC400");
    CTargetDirector director(&builder);
    ASSERT_TRUE(director.Construct());
    std::unique_ptr<CTarget> target = builder.GetTarget();
    EXPECT_EQ(CParameterGroup::FindChildByRegister(target->GetRootGroup(), "1102")->GetName(),
              "Speed seen in this folder");
}

TEST(LibraryMessages, LanguageByFileName)
{
    struct Case
    {
        const char* file;
        const char* text;
    };
    // Upper and lower case make no difference to the file name: ZDRGER.DLL and zdrger.dll both
    // give German.
    const Case cases[] = {{"ZDRGER.DLL", "Antriebsart 1 wird nicht unterstützt"},
                          {"zdreng.dll", "Drive kind 1 is not supported"},
                          {"zdrger.dll", "Antriebsart 1 wird nicht unterstützt"},
                          {"", "Drive kind 1 is not supported"}};
    for (const Case& c : cases) {
        CDriveBuilder::SetLanguageResourceFile(c.file);
        CDriveBuilder builder(1, 400, QString(), "AC400");
        CTargetDirector director(&builder);
        EXPECT_FALSE(director.Construct());
        // The expected text holds an umlaut in UTF-8, so it must be decoded as such before the
        // comparison.
        EXPECT_TRUE(director.GetErrorMessage().startsWith(QString::fromUtf8(c.text)))
            << c.file << ": " << director.GetErrorMessage().toStdString();
    }
    CDriveBuilder::SetLanguageResourceFile("zdrger.dll");
    QTemporaryDir dir;
    QString error;
    EXPECT_EQ(
        CTarget::LoadRestoredParameterSet(writeFile(dir, "a.ap", "quillon-ap\t1\nq\n"), &error),
        nullptr);
    EXPECT_TRUE(error.contains(", Zeile 2: unbekannter Datensatz")) << error.toStdString();
    // Other tests compare English texts, so the language is set back. The checks above are
    // EXPECTs, which do not leave the test, so a failed one still gets here.
    CDriveBuilder::SetLanguageResourceFile("zdreng.dll");
}

TEST(ErrorStorage, KeepsOrderAndSeparatesWarnings)
{
    // Earlier tests may have left entries in these shared lists, and the checks below compare
    // whole lists.
    CErrorStorage::ClearErrorArray();
    CErrorStorage::ClearWarningArray();
    EXPECT_FALSE(CErrorStorage::IsError());
    CErrorStorage::AddError("A");
    CErrorStorage::AddWarning("W");
    // A line break inside a text does not split it: it stays one entry in the list.
    CErrorStorage::AddError("B\nsecond line");
    EXPECT_TRUE(CErrorStorage::IsError());
    EXPECT_EQ(CErrorStorage::GetErrorArray(), QStringList({"A", "B\nsecond line"}));
    // Clearing the errors must leave the warning in place, as the two lists are emptied
    // separately.
    CErrorStorage::ClearErrorArray();
    EXPECT_FALSE(CErrorStorage::IsError());
    EXPECT_EQ(CErrorStorage::GetWarningArray(), QStringList({"W"}));
    CErrorStorage::ClearWarningArray();

    // Several threads add at once; nothing is lost and each thread's texts keep their order.
    std::vector<std::thread> threads;
    // Each thread captures t by value, as the loop goes on changing it while the threads run. An
    // entry such as "2 17" means thread 2, text 17.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i)
                CErrorStorage::AddError(QStringLiteral("%1 %2").arg(t).arg(i));
        });
    for (std::thread& t : threads)
        t.join();
    const QStringList all = CErrorStorage::GetErrorArray();
    // 4 threads with 500 texts each make 2000; a lost entry would already show here.
    ASSERT_EQ(all.size(), 2000);
    // Threads may interleave freely, so each has its own counter. Its numbers must run 0, 1, 2 and
    // so on, and a swapped or repeated text breaks that run.
    int next[4] = {0, 0, 0, 0};
    for (const QString& text : all) {
        const int t = text.section(' ', 0, 0).toInt();
        EXPECT_EQ(text.section(' ', 1, 1).toInt(), next[t]++);
    }
    CErrorStorage::ClearErrorArray();
}

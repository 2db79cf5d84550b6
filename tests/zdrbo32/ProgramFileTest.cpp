/*
 * Checks the text format in which a parameter tree is saved and read back. The fixture builds a
 * target without a drive, sets known values, adds a header group and saves the result, and most
 * tests then inspect, reload or damage that file. Reading goes two ways: LoadRestoredParameterSet
 * builds a new tree from the file alone, while LoadValues puts the values into a target that
 * already exists. Errors and warnings also land in the static CErrorStorage, which outlives a
 * single test, so it must be cleared before its contents are compared.
 */
#include "TestFiles.h"

#include "zdrbo32/DriveBuilder.h"
#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/ProgramFile.h"
#include "zdrbo32/Target.h"
#include "zdrbo32/TargetDirector.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Entry i here belongs to entry i of kHeaderTexts. Both arrays need exactly 11 entries, because
// addHeader and the restore test loop to a fixed 11.
const char* kHeaderNames[] = {"Based on",  "Customer",    "Cust.Doc.No",  "Date",
                              "Prepared",  "Approved",    "Project name", "Title",
                              "Doc. des.", "Resp. dept.", "Doc. No"};
// Texts that the file must carry unchanged: the two-character line mark, tabs, backslashes,
// a carriage return, non-ASCII letters and the blank of an empty field.
const char* kHeaderTexts[] = {"Motor 3 brake",
                              "Müller & Söhne\\nWerk Süd",
                              "C:\\temp\\new",
                              " ",
                              "A\tB",
                              "ÆØÅ €",
                              "line 1\\n\\nline 3",
                              "\\n\\n\\n",
                              "trailing \\",
                              "cr\rhere",
                              "x"};

// Builds a complete target with no connection to a drive. A failed Construct is reported with
// EXPECT_TRUE because the ASSERT macros of gtest only work in functions returning void. The
// builder and the director end with this function, so the target must not depend on them
// afterwards.
std::unique_ptr<CTarget> offlineTarget(int modelNumber = 400,
                                       const QString& name = "DC400 Taldor TD400")
{
    CDriveBuilder builder(2, modelNumber, QString(), name);
    CTargetDirector director(&builder);
    EXPECT_TRUE(director.Construct()) << director.GetErrorMessage().toStdString();
    return builder.GetTarget();
}

// Most callers use the result without a null check, so reg has to exist in the target's tree.
CParameter* find(CTarget* target, const char* reg)
{
    return CParameterGroup::FindChildByRegister(target->GetRootGroup(), reg);
}

// Adds group 600 with eleven parameters that no drive database supplies. Their registers follow
// the rule group * 100 + index, so 600 and "01" give 60001, and the last one is 60011.
void addHeader(CParameterGroup* root)
{
    auto* group = new CParameterGroup(root, "Header block", "600");
    root->AddChild(group);
    for (int i = 0; i < 11; ++i) {
        // The index is padded to two digits, "01" to "11". It has to agree with the register,
        // because saving refuses a parameter whose register does not match its place.
        auto* p = new CParameter(group, QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                                 kHeaderNames[i], 60001 + i, 3, 1.0, 1.0, 1, "", 8, {{1, " "}},
                                 CParameter::ValueListOnly);
        // Minimum and maximum are both 1, so 1 is the one value in range. The text sits in the
        // value list under that key, which is how a number parameter carries a string.
        p->SetValue(1, false);
        p->SetValueList({{1, QString::fromUtf8(kHeaderTexts[i])}});
        group->AddChild(p);
    }
}

// The value is an int so that negative numbers can be written as such. Parameters return 16 bits
// without sign, so comparisons cast first: -5 becomes 65531.
struct Value
{
    const char* reg;
    int value;
};
// The values cover both signs, the largest positive 16-bit number 32767, a bit pattern, and two
// entries that are later checked by their list texts (8304 and 8404).
const Value kValues[] = {{"8404", 17},   {"8405", -8409}, {"8406", 1901},  {"8408", 0x1005},
                         {"1901", -5},   {"8304", 3},     {"8510", 32767}, {"8601", -1201},
                         {"1201", 1450}, {"8301", 2}};

// Each test gets its own instance, and with it a new temporary folder, target and saved file. A
// test may therefore change m_target or overwrite the file without affecting the next one.
class ProgramFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The storage is static, so messages of an earlier test would otherwise be counted in this
        // one.
        CErrorStorage::ClearErrorArray();
        CErrorStorage::ClearWarningArray();
        m_target = offlineTarget();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a
        // half-prepared target.
        for (const Value& v : kValues)
            ASSERT_TRUE(find(m_target.get(), v.reg)->SetValue(v.value, false)) << v.reg;
        // This register is the pass code. The number is distinctive so that a search through the
        // whole file can prove it was not written.
        ASSERT_TRUE(find(m_target.get(), "8305")->SetValue(31337, false));
        addHeader(m_target->GetRootGroup());
        m_path = m_dir.filePath("program.ap");
        QString error;
        ASSERT_TRUE(CTarget::SaveRestoredParameterSet(m_target->GetRootGroup(), m_path, &error))
            << error.toStdString();
    }

    // The values of the target as one list, to see that a refused file changed nothing.
    static std::vector<quint16> snapshot(CTarget* target)
    {
        // The values are compared by position, and a parameter that was added or removed changes
        // the length. Only numbers are collected, so a changed value list text would not show
        // here.
        std::vector<CParameter*> all;
        target->GetRootGroup()->collectParameters(&all, false);
        std::vector<quint16> values;
        for (CParameter* p : all)
            values.push_back(p->GetValue());
        return values;
    }

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<CTarget> m_target;
};

} // namespace

// Pins the exact layout: one record per line with fields separated by tabs. A change that breaks
// this test also changes how files already saved are read.
TEST_F(ProgramFile, FileIsReadableText)
{
    const QString text = QString::fromUtf8(readFile(m_path));
    EXPECT_TRUE(text.startsWith("quillon-ap\t1\nset\tDC400 Taldor TD400\ngroup\t11\t"));
    EXPECT_TRUE(text.contains("\ngroup\t84\tAP blocks\np\t01\t0\n"));
    EXPECT_TRUE(text.contains("\np\t05\t57127\n")); // 84.05 = -8409
    EXPECT_TRUE(text.contains("\np\t05\t0\n"));     // the pass code is not saved
    EXPECT_FALSE(text.contains("31337"));
    // A parameter unknown to the drive database is written as an "x" record with its full
    // description, followed by a "v" record for each list entry. Drive parameters need only the
    // short "p" record with index and value.
    EXPECT_TRUE(text.contains("\ngroup\t600\tHeader block\nx\t01\t1\t3\t8\t1\t1\t0\t\tBased on\n"
                              "v\t1\tMotor 3 brake\n"));
    // The header text holds a backslash followed by the letter n, not a line break. The file
    // doubles the backslash, so reading cannot mistake the pair for an escaped newline.
    EXPECT_TRUE(text.contains("v\t1\tMüller & Söhne\\\\nWerk Süd\n"));
    EXPECT_TRUE(text.contains("v\t1\tA\\tB\n"));
    EXPECT_TRUE(text.contains("v\t1\tcr\\rhere\n"));
    // The last record counts the parameters: 312 from the database plus the 11 of the header give
    // 323. A reader can tell from it that nothing is missing.
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nend\t%1\n").arg(312 + 11)));
}

// No target or database is passed in here, so name, groups and registers must all come from the
// file.
TEST_F(ProgramFile, RestoreKeepsNameValuesAndHeader)
{
    QString error;
    std::unique_ptr<CParameterGroup> root = CTarget::LoadRestoredParameterSet(m_path, &error);
    ASSERT_TRUE(root) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(root->GetName(), "DC400 Taldor TD400");
    EXPECT_TRUE(root->IsSaveable());
    for (const Value& v : kValues) {
        CParameter* p = CParameterGroup::FindChildByRegister(root.get(), v.reg);
        ASSERT_NE(p, nullptr) << v.reg;
        EXPECT_EQ(p->GetValue(), quint16(v.value)) << v.reg;
        // The record type decides this: "p" records come back as drive parameters, "x" records do
        // not, as the header check below shows.
        EXPECT_TRUE(p->IsDriveParameter());
    }
    CParameterGroup* header = root->FindGroup("600");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetName(), "Header block");
    ASSERT_EQ(header->GetChildren()->size(), 11u);
    for (int i = 0; i < 11; ++i) {
        // The list holds pointers to the common base class. The cast is valid because group 600
        // contains parameters and no nested groups.
        auto* p = static_cast<CParameter*>(header->GetChildren()->at(i));
        EXPECT_EQ(p->GetRegister(), 60001 + i);
        EXPECT_EQ(p->GetName(), QString::fromUtf8(kHeaderNames[i]));
        EXPECT_EQ(p->GetType(), 3);
        EXPECT_FALSE(p->IsDriveParameter());
        EXPECT_EQ(p->GetStringValue(), QString::fromUtf8(kHeaderTexts[i])) << i;
    }
    // Saving the restored set again gives the same file.
    const QString again = m_dir.filePath("again.ap");
    ASSERT_TRUE(CTarget::SaveRestoredParameterSet(root.get(), again, &error));
    // Comparing the bytes also covers what the checks above leave out, such as the order of
    // groups, the escapes and the limits of the header parameters.
    EXPECT_EQ(readFile(again), readFile(m_path));
}

// Loads into a target built from the database, which has no header group at first. The load has to
// create group 600 from the "x" records and set the existing registers from the "p" records.
TEST_F(ProgramFile, LoadValuesIntoADatabaseTarget)
{
    std::unique_ptr<CTarget> fresh = offlineTarget();
    ASSERT_EQ(fresh->GetRootGroup()->FindGroup("600"), nullptr);
    QString error;
    ASSERT_TRUE(fresh->LoadValues(m_path, &error)) << error.toStdString();
    for (const Value& v : kValues)
        EXPECT_EQ(find(fresh.get(), v.reg)->GetValue(), quint16(v.value)) << v.reg;
    // The file stores just the number 3 for this register. The text "50 ms" comes from the value
    // list of the target itself.
    EXPECT_EQ(find(fresh.get(), "8304")->GetStringValue(), "50 ms");
    EXPECT_EQ(find(fresh.get(), "8404")->GetStringValue(), "FILTER");
    EXPECT_EQ(find(fresh.get(), "8305")->GetValue(), 0);
    ASSERT_NE(fresh->GetRootGroup()->FindGroup("600"), nullptr);
    EXPECT_EQ(find(fresh.get(), "60011")->GetStringValue(), "x");
    EXPECT_EQ(find(fresh.get(), "60002")->GetStringValue(), "Müller & Söhne\\nWerk Süd");

    // A second load sets the header's texts instead of adding a second group.
    find(fresh.get(), "60001")->SetValueList({{1, "changed"}});
    ASSERT_TRUE(fresh->LoadValues(m_path, &error));
    EXPECT_EQ(find(fresh.get(), "60001")->GetStringValue(), "Motor 3 brake");
    int headerGroups = 0;
    for (CParameterSet* g : *fresh->GetRootGroup()->GetChildren())
        headerGroups += g->GetIndex() == "600";
    EXPECT_EQ(headerGroups, 1);
    EXPECT_FALSE(CErrorStorage::IsWarning());
}

// A file from another drive family still loads. Registers the target does not have are skipped
// with one warning each, and the error list stays empty.
TEST_F(ProgramFile, RegistersTheTargetLacksAreWarnings)
{
    // The Mirelt drive has group 60 where the Taldor has 99, and fewer fieldbus words.
    std::unique_ptr<CTarget> mirelt = offlineTarget(600, "DC600 Mirelt MX600");
    QString error;
    ASSERT_TRUE(mirelt->LoadValues(m_path, &error)) << error.toStdString();
    EXPECT_FALSE(CErrorStorage::IsError());
    const QStringList warnings = CErrorStorage::GetWarningArray();
    // Four fieldbus words, starting with 50.13, and the eight parameters of group 99 have no
    // counterpart. The warnings follow the order of the file, so 99.08 comes last.
    ASSERT_EQ(warnings.size(), 4 + 8);
    EXPECT_TRUE(warnings.first().contains("50.13")) << warnings.first().toStdString();
    EXPECT_TRUE(warnings.first().startsWith(m_path + ", line "));
    EXPECT_TRUE(warnings.last().contains("99.08")) << warnings.last().toStdString();
    EXPECT_EQ(find(mirelt.get(), "8405")->GetValue(), quint16(-8409));
}

// Both ways of reading must refuse a damaged file with the same message, and LoadValues must leave
// the target untouched.
TEST_F(ProgramFile, RefusedFilesChangeNothing)
{
    const QString good = QString::fromUtf8(readFile(m_path));
    // Each case replaces the text `from` (first occurrence) of a good file by `to`.
    struct Case
    {
        const char* from;
        const char* to;
        const char* what;
    };
    const Case cases[] = {
        {"quillon-ap\t1", "quillon-ap\t2", "line 1: unsupported file version"},
        {"quillon-ap\t1", "something else", "line 1: not an AP program file"},
        {"set\tDC400 Taldor TD400\n", "", "no \"set\" record"},
        {"set\tDC400 Taldor TD400\n", "set\tDC400 Taldor TD400\nset\tagain\n",
         "line 3: a second \"set\""},
        {"set\tDC400 Taldor TD400\n", "set\tDC400\nx\t01\t1\t3\t8\t1\t1\t0\t\tA\n",
         "line 3: \"x\" before the first group"},
        {"p\t01\t0\n", "p\t01\t65536\n", "outside 0 … 65535"},
        {"p\t01\t0\n", "p\t01\t-1\n", "outside 0 … 65535"},
        {"p\t01\t0\n", "p\t01\tzero\n", "\"zero\" is not a number"},
        {"p\t01\t0\n", "p\t01\t0\np\t01\t5\n", "appears twice (first on line 4)"},
        {"p\t01\t0\n", "p\t01\n", "\"p\" needs 2 fields, found 1"},
        {"p\t01\t0\n", "p\t00\t0\n", "index 0 is outside 1 … 99"},
        {"p\t01\t0\n", "q\t01\t0\n", "unknown record \"q\""},
        {"p\t01\t0\n", "v\t1\tx\n", "\"v\" does not follow an \"x\" record"},
        {"group\t19\t", "group\t11\t", "group 11 appears twice"},
        {"v\t1\tMotor 3 brake", "v\t1\tMotor \\q", "a backslash that starts no escape"},
        {"v\t1\tMotor 3 brake", "v\t1\tMotor\xff", "not UTF-8 text"},
        {"x\t01\t1\t3\t8\t1\t1\t", "x\t01\t1\t3\t8\t2\t1\t", "min 2 is above max 1"},
        {"x\t01\t1\t3\t8\t", "x\t01\t1\t3\t3\t", "data type 3 is outside"},
        {"v\t1\tMotor 3 brake\n", "v\t1\tMotor 3 brake\nv\t1\tagain\n", "value 1 appears twice"},
        {"\nend\t", "\nend\t9", "\"end\" counts 9"},
        {"\nend\t", "\nend\tmany", "not a number"},
    };
    const std::vector<quint16> before = snapshot(m_target.get());
    for (const Case& c : cases) {
        QString text = good;
        const int at = text.indexOf(QString::fromUtf8(c.from));
        // Stops if the text to replace is not in the file, since the case would then not test the
        // damage it describes.
        ASSERT_GE(at, 0) << c.from;
        // The replacement is joined as raw bytes. Passing it through QString would turn the
        // invalid byte 0xff into a valid character, and the UTF-8 case would lose its point.
        QByteArray bytes = text.left(at).toUtf8() + QByteArray(c.to) +
                           text.mid(at + QString::fromUtf8(c.from).size()).toUtf8();
        const QString path = writeFile(m_dir, "bad.ap", bytes);
        QString error;
        EXPECT_EQ(CTarget::LoadRestoredParameterSet(path, &error), nullptr) << c.to;
        EXPECT_TRUE(error.startsWith(path + ", line ")) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.what))) << error.toStdString();
        // Cleared between the two calls so that the list afterwards holds exactly the one error
        // LoadValues adds.
        CErrorStorage::ClearErrorArray();
        QString loadError;
        EXPECT_FALSE(m_target->LoadValues(path, &loadError)) << c.to;
        EXPECT_EQ(loadError, error);
        EXPECT_EQ(CErrorStorage::GetErrorArray(), QStringList{error});
        // A wrong "end" count is found only after all parameter records have been read. Values may
        // therefore be applied only once the whole file has been checked.
        EXPECT_EQ(snapshot(m_target.get()), before) << c.to;
    }

    // These cases replace the complete contents. Their errors need not name a line, so only the
    // path is expected at the start.
    struct Whole
    {
        QByteArray bytes;
        const char* what;
    };
    // The first cut keeps every parameter line whole and removes just the "end" record; the second
    // stops halfway through the file. The last case starts like a PNG image and holds invalid
    // UTF-8, yet it must be reported as a foreign file rather than as bad text.
    const Whole wholes[] = {
        {QByteArray(), "the file is empty"},
        {"\n\n", "the file is empty"},
        {good.left(good.indexOf("\nend\t") + 1).toUtf8(), "truncated"},
        {good.left(good.size() / 2).toUtf8(), "truncated"},
        {"quillon-drive-db\t1\n", "not an AP program file"},
        {"\x89PNG\r\n\x1a\n\xff\xfe", "not an AP program file"},
    };
    for (const Whole& w : wholes) {
        const QString path = writeFile(m_dir, "bad.ap", w.bytes);
        QString error;
        EXPECT_EQ(CTarget::LoadRestoredParameterSet(path, &error), nullptr);
        EXPECT_TRUE(error.startsWith(path)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(w.what))) << error.toStdString();
    }
    QString error;
    EXPECT_EQ(CTarget::LoadRestoredParameterSet(m_dir.filePath("none.ap"), &error), nullptr);
    EXPECT_TRUE(error.contains("none.ap"));
}

// Damages a good file at random 400 times and checks what must hold for any input: no crash, an
// error text exactly when there is no result, and no partly loaded target.
TEST_F(ProgramFile, MutatedFilesNeverCrash)
{
    const QByteArray good = readFile(m_path);
    // The fixed seed makes a failure repeatable. The numbers are used directly with %, because the
    // standard distributions may give different results in different libraries.
    std::mt19937 random(20261218);
    const std::vector<quint16> before = snapshot(m_target.get());
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes = good;
        const int edits = 1 + int(random() % 4);
        // Removing or truncating can leave nothing, and the remainder by a size of zero below
        // would be undefined, so the edits stop there.
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            const int at = int(random() % bytes.size());
            switch (random() % 5) {
            case 0:
                bytes[at] = char(random() % 256);
                break;
            case 1:
                bytes.remove(at, 1 + int(random() % 40));
                break;
            case 2:
                // Picks a tab, a backslash or a newline, the characters that carry meaning in the
                // format.
                bytes.insert(at, "\t\\\n"[random() % 3]);
                break;
            case 3:
                bytes.truncate(at);
                break;
            default:
                // Copies up to 30 bytes to another place, which can produce repeated or misplaced
                // records.
                bytes.insert(at, bytes.mid(int(random() % bytes.size()), 30));
                break;
            }
        }
        const QString path = writeFile(m_dir, "fuzz.ap", bytes);
        QString error;
        std::unique_ptr<CParameterGroup> root = CTarget::LoadRestoredParameterSet(path, &error);
        EXPECT_EQ(root == nullptr, !error.isEmpty());
        // A new target for each round, because a file that is accepted changes the values and
        // would disturb the next comparison.
        std::unique_ptr<CTarget> target = offlineTarget();
        const std::vector<quint16> fresh = snapshot(target.get());
        if (!target->LoadValues(path, &error)) {
            ++refused;
            EXPECT_EQ(snapshot(target.get()), fresh);
        }
    }
    // Some edits leave a valid file, for example a changed letter in a name, so not all 400 are
    // refused. A much lower count would mean that damage goes unnoticed.
    EXPECT_GT(refused, 300);
    // The fixture's target was never loaded into, so a difference here would mean that separate
    // targets share state.
    EXPECT_EQ(snapshot(m_target.get()), before);
    CErrorStorage::ClearErrorArray();
    CErrorStorage::ClearWarningArray();
}

// Saving checks the tree before it touches the file: after each refusal the earlier contents must
// still be there.
TEST_F(ProgramFile, SaveRefusesWhatCannotBeRestored)
{
    const QByteArray old = readFile(m_path);
    QString error;
    EXPECT_FALSE(CTarget::SaveRestoredParameterSet(nullptr, m_path, &error));
    EXPECT_FALSE(error.isEmpty());

    // A parameter whose register does not match its place would come back as another one.
    CParameterGroup* header = m_target->GetRootGroup()->FindGroup("600");
    // Index 12 in group 600 calls for register 60012, but the parameter claims 8409.
    header->AddChild(new CParameter(header, "12", "Wrong", 8409, 3, 1, 1, 1, "", 8, {}, 0));
    error.clear();
    EXPECT_FALSE(CTarget::SaveRestoredParameterSet(m_target->GetRootGroup(), m_path, &error));
    EXPECT_TRUE(error.contains("8409")) << error.toStdString();
    EXPECT_EQ(readFile(m_path), old);

    CParameterGroup root(nullptr, "DC400", QString());
    auto* g = new CParameterGroup(&root, "G", "19");
    root.AddChild(g);
    // Both parameters fit their place, since 19 * 100 + 1 is 1901. What must be refused here is
    // the duplicate, which a reader would reject as well.
    g->AddChild(new CParameter(g, "01", "A", 1901, 1, 0, 0, 1, "", 8, {}, 0));
    g->AddChild(new CParameter(g, "01", "B", 1901, 1, 0, 0, 1, "", 8, {}, 0));
    EXPECT_FALSE(CTarget::SaveRestoredParameterSet(&root, m_path, &error));
    EXPECT_TRUE(error.contains("1901")) << error.toStdString();
    EXPECT_EQ(readFile(m_path), old);

    std::unique_ptr<CParameterGroup> restored = CTarget::LoadRestoredParameterSet(m_path, &error);
    ASSERT_TRUE(restored);
    EXPECT_FALSE(CTarget::SaveRestoredParameterSet(restored.get(),
                                                   m_dir.filePath("no/such/dir/x.ap"), &error));
    EXPECT_TRUE(error.contains("no/such/dir/x.ap")) << error.toStdString();
}

// Escaping must leave no raw tab, newline or carriage return, because these would split a field or
// a record, and unescaping must give back the same text.
TEST(ProgramFileText, EscapesRoundTrip)
{
    // The entry of two backslashes and a "t" catches an unescape that replaces one sequence after
    // another: it could turn the second backslash and the "t" into a tab.
    const char* texts[] = {"",         "plain", "a\\b",  "\\n", "tab\there",
                           "nl\nhere", "\r",    "\\\\t", "ü€😀"};
    for (const char* t : texts) {
        const QString text = QString::fromUtf8(t);
        const QString escaped = CProgramFile::escape(text);
        EXPECT_FALSE(escaped.contains('\t') || escaped.contains('\n') || escaped.contains('\r'));
        QString back;
        ASSERT_TRUE(CProgramFile::unescape(escaped, &back)) << t;
        EXPECT_EQ(back, text);
    }
    QString out;
    // A backslash must be followed by a known letter or another backslash. One at the end of the
    // text or before an "x" is an error and is not passed through.
    EXPECT_FALSE(CProgramFile::unescape("end\\", &out));
    EXPECT_FALSE(CProgramFile::unescape("\\x", &out));
}

/*
 * Checks the path from a drive's parameter tree to readable program text, and the files shipped
 * with it. The first tests put raw values into a simulated tree, decode it and compare pointer
 * texts, bits, constants and user counts. Others cover the header block texts and the drive type
 * found in a set name. The rest load the shipped description and sample files, match their
 * registers against built drives, and feed broken files to the loader to check its error messages.
 */
#include "ProgramTree.h"

#include "drivelink/OfflineTarget.h"
#include "model/ApModel.h"
#include "model/DecodedProgram.h"
#include "model/DescriptionFile.h"
#include "model/HeaderBlock.h"
#include "model/InputText.h"
#include "model/SetName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The description is loaded once and shared by the tests. `IsLoaded` is asked on each call, so
// after a failed load the next test tries again and reports it too. `EXPECT_TRUE` is used because
// `ASSERT_TRUE` cannot stand in a function that returns a value.
const CDescriptionFile& taldorDescription()
{
    static CDescriptionFile description;
    if (!description.IsLoaded()) {
        EXPECT_TRUE(description.Load(QStringLiteral(QUILLON_DATA_DIR "/TaldorQuillon.txt")));
    }
    return description;
}

// Block 1 with the given type, input 1 value and attribute; input 1's pointer text.
QString input1Text(CTarget* target, int type, int value, int attribute,
                   const CDescriptionFile* description)
{
    // Type, value and attribute are all needed for the text: the type decides between word and bit
    // input, the attribute gives the bit number and the constant flag.
    put(target, 8404, type);
    put(target, 8405, value);
    put(target, 8408, attribute);
    return inputPointerText(target->GetRootGroup(), parameterOf(target, 8405),
                            parameterOf(target, 8408), parameterOf(target, 8404), 1, description);
}

} // namespace

TEST(InputText, PointerAndConstantTexts)
{
    std::unique_ptr<CTarget> target = makeTaldorTarget();
    ASSERT_TRUE(target);
    const CDescriptionFile* d = &taldorDescription();
    // The type decides how input 1 reads: ADD takes a word, AND and TON take a bit.
    const int ADD = 1, AND = 8, TON = 12;
    struct
    {
        const char* what;
        int type;
        int value;
        // For input 1 the lowest hex digit is the bit number and 0x1000 marks a constant. With
        // value 8, 0x1003 picks bit 3, which is set, and gives "C1.3"; 0x1005 picks bit 5, which
        // is clear, and gives "C0.5".
        int attribute;
        const CDescriptionFile* description;
        // A register the drive has is shown as group and index, 8409 as "84.09". One it lacks
        // stays a plain number, so a dot in the text tells that the pointer was resolved.
        const char* text;
    } const cases[] = {
        {"pointer to block 1's output", ADD, 8409, 0, d, "84.09"},
        {"inverted pointer, word input", ADD, -8409, 0, d, "-84.09"},
        {"inverted pointer, bit input bit 5", AND, -8409, 0x0005, d, "-84.09.5"},
        {"bit input without description file", AND, -8409, 0x0005, nullptr, "-84.09"},
        {"pointer to a type parameter", ADD, 8410, 0, d, "84.10"},
        {"pointer to a register the drive lacks", ADD, 9999, 0, d, "9999"},
        {"inverted pointer to nothing", ADD, -9999, 0, d, "-9999"},
        {"word constant", ADD, 1500, 0x1000, d, "C1500"},
        {"negative word constant", ADD, -20, 0x1000, d, "C-20"},
        {"bit constant, bit 3 set", AND, 8, 0x1003, d, "C1.3"},
        {"bit constant, bit 5 clear", AND, 8, 0x1005, d, "C0.5"},
        {"bit constant without description: whole value", AND, 8, 0x1003, nullptr, "C8"},
        {"TON input 1 takes a bit", TON, 1301, 0x0002, d, "13.01.2"},
        {"not connected", ADD, 0, 0, d, ""},
        {"empty block", 0, 8409, 0, d, ""},
        {"constant flag of input 2 only", ADD, 0, 0x2000, d, ""},
    };
    // The cases share one target, but each sets type, value and attribute again, so none depends
    // on the one before.
    for (const auto& c : cases)
        EXPECT_EQ(input1Text(target.get(), c.type, c.value, c.attribute, c.description), c.text)
            << c.what;
    // A missing input parameter must give an empty text, like an input that is not connected.
    EXPECT_EQ(inputPointerText(target->GetRootGroup(), nullptr, parameterOf(target.get(), 8408),
                               parameterOf(target.get(), 8404), 1, d),
              "");
}

TEST(DecodedProgram, DecodesBlocksInputsAndFixedParameters)
{
    std::unique_ptr<CTarget> target = makeTaldorTarget();
    ASSERT_TRUE(target);
    // Block 2: AND of block 1's output (bit 0) and an inverted status bit 4; block 1 empty
    // but with leftovers in its inputs.
    put(target.get(), 8404, 0);
    put(target.get(), 8405, 1101);
    put(target.get(), 8410, 8);
    put(target.get(), 8411, 8409);
    put(target.get(), 8412, -1401);
    put(target.get(), 8413, 1);
    // The word is 0x4040: bit 0 for input 1, bit 4 for input 2, and input 3 a constant read at bit
    // 0. As 8413 holds 1, that constant becomes "C1.0".
    put(target.get(), 8414, 0x4000 | (4 << 4));
    put(target.get(), 8602, -1901);
    put(target.get(), 8501, -5);
    put(target.get(), 8305, 4711);
    CDecodedProgram program;
    // `decode` takes a snapshot of the tree. After later `put` calls it has to run again before
    // the program shows the new values.
    program.decode(target->GetRootGroup(), &taldorDescription());
    EXPECT_EQ(program.name, "DC400 Taldor TD400");
    ASSERT_EQ(program.blocks.size(), 16);
    EXPECT_TRUE(program.missing.isEmpty()) << program.missing.join(' ').toStdString();

    const CDecodedBlock& empty = program.blocks[0];
    EXPECT_FALSE(empty.inUse);
    EXPECT_TRUE(empty.inputs[0].inUse); // the input holds a value, but the block is empty
    EXPECT_EQ(empty.inputs[0].text, "");

    // Refers into `program.blocks`, so it is used only up to the next `decode`, which fills the
    // blocks anew.
    const CDecodedBlock& b = program.blocks[1];
    EXPECT_TRUE(b.present);
    EXPECT_TRUE(b.inUse);
    EXPECT_EQ(b.typeName, "AND");
    EXPECT_EQ(b.outputSignal, -1901);
    // Source blocks count from 1, while `program.blocks` counts from 0: register 8409 belongs to
    // block 1, found at index 0.
    EXPECT_EQ(b.inputs[0].sourceBlock, 1);
    EXPECT_EQ(b.inputs[0].text, "84.09.0");
    EXPECT_EQ(b.inputs[1].value, -1401);
    EXPECT_EQ(b.inputs[1].bit, 4);
    EXPECT_EQ(b.inputs[1].sourceBlock, apmodel::kNoSourceBlock);
    EXPECT_EQ(b.inputs[1].text, "-14.01.4");
    EXPECT_TRUE(b.inputs[2].constant);
    EXPECT_FALSE(b.inputs[2].wordInput);
    EXPECT_EQ(b.inputs[2].text, "C1.0");
    // Block 2's input 3 is a constant, so it has no source block whatever number it holds.
    EXPECT_EQ(b.inputs[2].sourceBlock, apmodel::kNoSourceBlock);

    EXPECT_EQ(program.constants.size(), 10);
    EXPECT_EQ(program.constants[0].value, -5);
    EXPECT_EQ(program.dataStorage.size(), 12);
    ASSERT_EQ(program.control.size(), 9);
    EXPECT_EQ(program.control[4].registerText, "8305");
    EXPECT_TRUE(program.control[4].secret); // the pass code never leaves as a number
    EXPECT_EQ(program.control[4].value, 0);
    EXPECT_EQ(program.control[4].valueText, "****");
    EXPECT_TRUE(program.header.isEmpty()); // no group 600 in a fresh drive tree
    EXPECT_TRUE(program.unresolvedPointers(target->GetRootGroup()).isEmpty());

    // The online values: a bit input shows the bit of what it points to, an inverted pointer
    // the value itself, a constant nothing.
    EXPECT_EQ(b.inputs[0].valueText, "0");
    EXPECT_TRUE(b.inputs[0].valueFound);
    EXPECT_EQ(b.inputs[2].valueText, "");
    EXPECT_TRUE(b.inputs[2].valueFound);
    EXPECT_EQ(b.outputText, "0");
    // Users of an output: block 2 input 1 points to block 1; a constant equal to an output
    // register is not a user; a pointer outside the blocks is (when the file lists it).
    EXPECT_EQ(program.blocks[0].users, 1);
    EXPECT_EQ(program.blocks[2].users, 0);
    // 0x5A is 90, binary 0101 1010. A word input on this output therefore shows "90", and a bit
    // input reading bit 0 shows "0".
    put(target.get(), 8409, 0x5A);
    put(target.get(), 8416, 1);
    put(target.get(), 8417, 8409);  // block 3 input 1: a word input on block 1
    put(target.get(), 8418, 8421);  // input 2 holds block 3's register as a constant
    // 0x2000 marks input 2 as a constant. Block 3 thus does not count as a user of itself, while
    // its input 1 raises block 1's count from 1 to 2.
    put(target.get(), 8420, 0x2000);
    program.decode(target->GetRootGroup(), &taldorDescription());
    EXPECT_EQ(program.blocks[0].users, 2);
    EXPECT_EQ(program.blocks[2].users, 0);
    EXPECT_EQ(program.blocks[2].inputs[0].valueText, "90");
    EXPECT_EQ(program.blocks[1].inputs[0].valueText, "0"); // bit 0 of 0x5A
    put(target.get(), 8411, 1401);
    put(target.get(), 8409, 0);
    // `decodeBlock` looks at a single block, so it cannot count users among the others and reports
    // -1 even with a description.
    EXPECT_EQ(decodeBlock(target->GetRootGroup(), 2, &taldorDescription()).users, -1);
    // Without the description file's list nothing is counted.
    program.decode(target->GetRootGroup(), nullptr);
    EXPECT_EQ(program.blocks[0].users, -1);

    // No parameter 9999 exists, so the input of block 2 is listed as unresolved. This works
    // without a description file, unlike the counting of users.
    put(target.get(), 8411, 9999);
    program.decode(target->GetRootGroup(), nullptr);
    EXPECT_EQ(program.unresolvedPointers(target->GetRootGroup()), QStringList({"84.11 -> 9999"}));
}

TEST(HeaderBlock, GroupAndFieldTexts)
{
    std::unique_ptr<CTarget> target = makeTaldorTarget();
    ASSERT_TRUE(target);
    CParameterGroup* root = target->GetRootGroup();
    // `findGroup` must not create the group. `ensureGroup` does so on its first call and returns
    // the same group on the second.
    EXPECT_EQ(headerblock::findGroup(root), nullptr);
    CParameterGroup* group = headerblock::ensureGroup(root);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(headerblock::ensureGroup(root), group);
    EXPECT_EQ(group->GetName(), "Header block");
    const QStringList registers = apmodel::headerRegisters();
    for (int field = 0; field < 11; ++field) {
        const CParameter* p = CParameterGroup::FindChildByRegister(root, registers[field]);
        ASSERT_NE(p, nullptr) << field;
        EXPECT_EQ(p->GetName(), apmodel::headerFieldName(field));
        // An empty field holds one blank rather than an empty string. `fieldText` gives the same
        // blank for no lines and for a single empty line.
        EXPECT_EQ(headerblock::text(p), " ");
        EXPECT_EQ(p->GetValue(), 1);
    }
    struct
    {
        // Lines are joined with a backslash and the letter n, not with a real line break, so three
        // empty lines give two separators. Tabs and semicolons are dropped, and a line that itself
        // contains the separator is cut there, because it would otherwise count as two lines.
        QStringList lines;
        QString text;
    } const cases[] = {
        {{""}, " "},
        {{}, " "},
        {{"Motor 3"}, "Motor 3"},
        {{"", "", ""}, "\\n\\n"},
        {{"a\tb;c", "cut\\nhere"}, "abc\\ncut"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(headerblock::fieldText(c.lines), c.text) << c.lines.join('|').toStdString();
    // Here the separators already in the text are kept, each real line break becomes a separator,
    // and the carriage return is dropped.
    EXPECT_EQ(headerblock::fieldTextOf("one\\ntwo\nthree\r\n"), "one\\ntwo\\nthree\\n");
    CParameter* title = CParameterGroup::FindChildByRegister(root, "60008");
    headerblock::setText(title, "Brake\\nrelease");
    EXPECT_EQ(headerblock::text(title), "Brake\\nrelease");
    EXPECT_EQ(title->GetValue(), 1);
}

TEST(SetName, DriveTypeAndModelNumber)
{
    struct
    {
        const char* name;
        int type;
        // The model is the first number after the two letters, so "DCx 7y" gives 7. Upper and
        // lower case are treated alike, and a name without known letters gives -1 for both
        // results.
        int model;
    } const cases[] = {{"DC 42", 2, 42},       {"dc42", 2, 42}, {"Dc400 Taldor TD400", 2, 400},
                       {"AC800 pump", 1, 800}, {"XY", -1, -1},  {"", -1, -1},
                       {"D", -1, -1},          {"DCx 7y", 2, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(driveTypeOfSetName(c.name), c.type) << c.name;
        EXPECT_EQ(modelNumberOfSetName(c.name), c.model) << c.name;
    }
}

TEST(ShippedFiles, DescriptionFilesLoadInBothEncodings)
{
    struct
    {
        const char* file;
        bool unicode;
        // The literal is UTF-8, so both files must produce the same name although their encodings
        // differ. The umlaut shows whether the file's bytes were decoded correctly.
        const char* germanName1301;
    } const cases[] = {{"TaldorQuillon.txt", true, "Digitaleingänge"},
                       {"MireltQuillon.txt", false, "Digitaleingänge"}};
    for (const auto& c : cases) {
        for (int language : {0, 1}) {
            CDescriptionFile d;
            // Index 0 selects English and 1 German. A fresh description is used for each language,
            // so nothing carries over from the previous pass.
            d.SetLanguageIndex(language);
            QString error;
            ASSERT_TRUE(d.Load(QString(QUILLON_DATA_DIR "/") + c.file, &error)) << c.file;
            EXPECT_EQ(d.IsUnicode(), c.unicode) << c.file;
            EXPECT_EQ(d.GetParameterName(1301),
                      language ? QString::fromUtf8(c.germanName1301) : "Digital inputs");
            for (int category : {0, 1, 2, 3, 5}) {
                int ms = 0;
                // `ms` starts at 0, so the check after it also shows that the call filled in a
                // value.
                EXPECT_TRUE(d.GetInterval(category, &ms)) << c.file << category;
                EXPECT_GT(ms, 0);
            }
            EXPECT_GE(d.GetDisplayedParameters().size(), 12);
            EXPECT_EQ(d.typeFlags().size(), 23); // every block type of the drive's list
            EXPECT_TRUE(d.IsWordInput(14, 1));   // COMPARE
            EXPECT_FALSE(d.IsWordInput(8, 3));   // AND
            EXPECT_FALSE(d.IsWordInput(12, 1));  // TON: bit, word, word
            EXPECT_TRUE(d.IsWordInput(12, 2));
            EXPECT_FALSE(d.IsWordInput(20, 3)); // BITSET
            QList<quint16> pointers;
            ASSERT_TRUE(d.GetOutputSignalPointers(&pointers));
            for (int n = 1; n <= 16; ++n) {
                // Any block input can be a pointer, so its register has to be listed here. The
                // loop below does the same for the sixteen outputs as possible sources.
                for (int k = 1; k <= 3; ++k)
                    EXPECT_TRUE(pointers.contains(apmodel::blockRegisters(n)[k]));
            }
            QList<quint16> inputs;
            ASSERT_TRUE(d.GetInputSignals(&inputs));
            for (int n = 1; n <= 16; ++n)
                EXPECT_TRUE(inputs.contains(apmodel::outputRegister(n)));
            EXPECT_EQ(inputs.count(1301), 8); // eight digital inputs, one register
            EXPECT_EQ(d.GetValueName("8304", 2), language ? "10 ms" : "10 ms");
            EXPECT_EQ(d.GetValueName("8301", 2), language ? "Bearbeiten" : "Edit");
        }
    }
}

TEST(ShippedFiles, DescriptionRegistersExistInTheDrive)
{
    struct
    {
        const char* file;
        int model;
    } const families[] = {{"TaldorQuillon.txt", 400}, {"MireltQuillon.txt", 600}};
    for (const auto& f : families) {
        // The first argument is the drive type, 2 for DC, as `driveTypeOfSetName` returns it. The
        // builder works from the data folder and hands over the finished target after `Construct`
        // has succeeded.
        CDriveBuilder builder(2, f.model, QUILLON_DATA_DIR, "DC test");
        CTargetDirector director(&builder);
        ASSERT_TRUE(director.Construct()) << director.GetErrorMessage().toStdString();
        std::unique_ptr<CTarget> target = builder.GetTarget();
        CDescriptionFile d;
        ASSERT_TRUE(d.Load(QString(QUILLON_DATA_DIR "/") + f.file));
        // Collects the registers from the description's lists into one. A register named in
        // several lists is checked more than once, which does no harm.
        QList<quint16> all = d.GetDisplayedParameters();
        QList<quint16> list;
        d.GetInputSignals(&list);
        all += list;
        d.GetOutputDestinations(&list);
        all += list;
        d.GetDataStoragePointers(&list);
        all += list;
        d.GetOutputSignalPointers(&list);
        all += list;
        for (quint16 reg : all)
            EXPECT_NE(parameterOf(target.get(), reg), nullptr) << f.file << " " << reg;
    }
}

TEST(ShippedFiles, SamplesLoadAndEveryPointerResolves)
{
    const QDir samples(QUILLON_DATA_DIR "/samples");
    const QStringList files = samples.entryList({"*.ap"}, QDir::Files, QDir::Name);
    // Without this lower limit an empty or misplaced folder would let the loop below pass without
    // checking a file.
    ASSERT_GE(files.size(), 3);
    EXPECT_TRUE(files.contains("brake-release.ap"));
    EXPECT_TRUE(files.contains("pi-speed-trim.ap"));
    for (const QString& file : files) {
        QString error;
        std::unique_ptr<CTarget> target =
            openOfflineTarget(samples.filePath(file), QUILLON_DATA_DIR, &error);
        ASSERT_TRUE(target) << file.toStdString() << ": " << error.toStdString();
        CDescriptionFile d;
        // The sample's own database names the family, which selects the matching description file.
        const QString family = target->GetDatabase()->family;
        ASSERT_TRUE(d.Load(QString(QUILLON_DATA_DIR "/") + family + "Quillon.txt"));
        CDecodedProgram program;
        program.decode(target->GetRootGroup(), &d);
        EXPECT_TRUE(program.missing.isEmpty()) << file.toStdString();
        EXPECT_TRUE(program.unresolvedPointers(target->GetRootGroup()).isEmpty())
            << file.toStdString() << ": "
            << program.unresolvedPointers(target->GetRootGroup()).join(", ").toStdString();
        // The drive's own pointer parameters (digital output sources and the like) too; the
        // block inputs, which may be constants, were checked above.
        QList<quint16> pointers;
        d.GetOutputSignalPointers(&pointers);
        for (quint16 reg : pointers) {
            // Integer division leaves the group number: 8411 / 100 is 84, a block input. Those are
            // skipped because a constant there could look like a pointer to a missing register.
            if (reg / 100 == 84)
                continue;
            // The raw word is read as signed, since a negative value is an inverted pointer. Its
            // sign is removed for the lookup below, and 0 means not connected.
            const int value = static_cast<qint16>(parameterOf(target.get(), reg)->GetValue());
            if (value != 0) {
                EXPECT_NE(parameterOf(target.get(), value < 0 ? -value : value), nullptr)
                    << file.toStdString() << " " << reg;
            }
        }
        int blocksInUse = 0;
        for (const CDecodedBlock& block : program.blocks) {
            blocksInUse += block.inUse;
            for (const CDecodedInput& in : block.inputs) {
                // A shown pointer text is a parameter number, never a raw register.
                if (block.inUse && in.inUse && !in.constant) {
                    EXPECT_TRUE(in.text.contains('.'))
                        << file.toStdString() << in.text.toStdString();
                }
            }
        }
        EXPECT_GE(blocksInUse, 3) << file.toStdString();
        // The loop below would pass on an empty map, so the number of header fields is fixed
        // first.
        ASSERT_EQ(program.header.size(), 11) << file.toStdString();
        for (auto it = program.header.constBegin(); it != program.header.constEnd(); ++it)
            EXPECT_FALSE(it.value().join("").isEmpty())
                << file.toStdString() << " " << it.key().toStdString();
    }
}

TEST(ShippedFiles, BrakeReleaseIsTheDocumentedProgram)
{
    QString error;
    std::unique_ptr<CTarget> target =
        openOfflineTarget(QUILLON_DATA_DIR "/samples/brake-release.ap", QUILLON_DATA_DIR, &error);
    ASSERT_TRUE(target) << error.toStdString();
    CDecodedProgram program;
    program.decode(target->GetRootGroup(), &taldorDescription());
    // Checks three blocks that work as a chain: the comparison feeds the timer, and the AND
    // combines its result with status bits.
    const QStringList types = {program.blocks[0].typeName, program.blocks[1].typeName,
                               program.blocks[2].typeName};
    EXPECT_EQ(types, QStringList({"COMPARE", "TON", "AND"}));
    EXPECT_EQ(program.blocks[0].inputs[0].text, "11.01");
    // The timer takes one bit, so the text ends in the bit number, here bit 0 of block 1's output.
    EXPECT_EQ(program.blocks[1].inputs[0].text, "84.09.0");
    EXPECT_EQ(program.blocks[1].inputs[2].text, "C1");
    EXPECT_EQ(program.blocks[2].inputs[1].text, "13.01.2");
    EXPECT_EQ(program.blocks[2].inputs[2].text, "-14.01.4");
    EXPECT_EQ(program.header.value("60008").size(), 4);
    EXPECT_EQ(parameterOf(target.get(), 1303)->GetSignedValue(), 8421); // DO1 = block 3
}

TEST(OfflineTarget, BadFilesAreRefusedWithTheirReason)
{
    QTemporaryDir dir;
    QFile sample(QUILLON_DATA_DIR "/samples/brake-release.ap");
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray good = sample.readAll();
    QByteArray foreign = good;
    // If the sample's text ever changed, `replace` would find nothing and the file would stay
    // valid. The case would then fail at the `EXPECT_FALSE` below instead of passing unnoticed.
    foreign.replace("set\tDC400 Taldor TD400", "set\tXY400 Taldor TD400");
    QByteArray unknownModel = good;
    unknownModel.replace("set\tDC400 Taldor TD400", "set\tDC999 Taldor TD400");
    QByteArray damaged = good;
    damaged.replace("p\t01\t30", "p\t01\tthirty");
    struct
    {
        const char* what;
        QByteArray bytes;
        // The wanted word ties the message to the cause: a place in the file for damaged content,
        // the drive kind or the model number for a wrong set name.
        const char* mention; // the error must name this
    } const cases[] = {
        {"truncated", good.left(good.size() / 2), "line"},
        {"damaged value", damaged, "line"},
        {"empty", QByteArray(), "empty"},
        {"foreign drive kind", foreign, "kind"},
        {"unknown model", unknownModel, "999"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString(c.what).replace(' ', '-') + ".ap");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // Closes the file so that its bytes are written out before `openOfflineTarget` reads it.
        file.close();
        QString error;
        EXPECT_FALSE(openOfflineTarget(path, QUILLON_DATA_DIR, &error)) << c.what;
        // The path belongs in the message whatever the reason, so that a user can tell which file
        // was refused.
        EXPECT_TRUE(error.contains(path)) << c.what << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(c.mention)) << c.what << ": " << error.toStdString();
    }
    QString error;
    // A file that does not exist takes the same route: no target, and an error that names the
    // file.
    EXPECT_FALSE(openOfflineTarget(dir.filePath("none.ap"), QUILLON_DATA_DIR, &error));
    EXPECT_TRUE(error.contains("none.ap"));
}

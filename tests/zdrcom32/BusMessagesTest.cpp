/*
 * Checks the bus message texts in English and German. The language is set once for the whole
 * library through CCommunicationFacade::SetResourceHandle, and CBusMessages then returns its texts
 * in that language. Tests that need a certain language therefore set it right before asking for a
 * text.
 */
#include "zdrcom32/BusMessages.h"
#include "zdrcom32/CommunicationFacade.h"
#include "zdrcom32/LanguageFile.h"

#include <gtest/gtest.h>

namespace {

class BusMessagesTest : public ::testing::Test
{
protected:
    // Runs even when a test has failed, so a test that stopped in German does not affect the ones
    // after it.
    void TearDown() override { CCommunicationFacade::SetResourceHandle("zdreng.dll"); }
};

TEST_F(BusMessagesTest, LanguageFileNameChoosesGermanInAnyCase)
{
    // 1 stands for German and 0 for English. Only the last part of the path counts, with either
    // kind of slash, and it must match completely: "zdrger.dll.bak" and "zdrgerman.dll" give
    // English.
    const struct
    {
        const char* file;
        int language;
    } cases[] = {
        {"zdrger.dll", 1},
        {"ZDRGER.DLL", 1},
        {"ZdrGer.Dll", 1},
        {"/opt/zdr/zdrger.dll", 1},
        {"C:\\Zdr\\zdrger.dll", 1},
        {"zdreng.dll", 0},
        {"", 0},
        {"zdrger.dll.bak", 0},
        {"zdrgerman.dll", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(languageOfFile(c.file), c.language) << c.file;
}

TEST_F(BusMessagesTest, EveryTextExistsInBothLanguagesAndDiffers)
{
    // TextCount is the upper bound of the text numbers, so a newly added text is covered without
    // changing this test.
    for (int id = 0; id < CBusMessages::TextCount; ++id) {
        CCommunicationFacade::SetResourceHandle("zdreng.dll");
        const QString english = CBusMessages::text(CBusMessages::Text(id));
        CCommunicationFacade::SetResourceHandle("zdrger.dll");
        const QString german = CBusMessages::text(CBusMessages::Text(id));
        EXPECT_FALSE(english.isEmpty()) << id;
        EXPECT_FALSE(german.isEmpty()) << id;
        EXPECT_NE(english, german) << id;
        // The placeholders a caller fills must be in both texts.
        for (const char* mark : {"%1", "%2"})
            EXPECT_EQ(english.contains(mark), german.contains(mark)) << id << mark;
    }
}

TEST_F(BusMessagesTest, ExceptionCodesBecomeReadableTexts)
{
    // Codes 1, 2, 3, 4 and 6 have their own wording. The last two rows show the fallback, which
    // has to include the number so that the code is not lost.
    const struct
    {
        int code;
        const char* english;
        const char* german;
    } cases[] = {
        {1, "illegal function", "unzulässige Funktion"},
        {2, "illegal data address", "unzulässige Datenadresse"},
        {3, "the drive refused the value", "der Antrieb hat den Wert abgelehnt"},
        {4, "server failure", "Gerätefehler"},
        {6, "busy", "beschäftigt"},
        {9, "unknown exception code 9", "unbekannten Ausnahmecode 9"},
        {200, "unknown exception code 200", "unbekannten Ausnahmecode 200"},
    };
    for (const auto& c : cases) {
        CCommunicationFacade::SetResourceHandle("zdreng.dll");
        EXPECT_TRUE(CBusMessages::exceptionText(c.code).contains(c.english)) << c.code;
        CCommunicationFacade::SetResourceHandle("zdrger.dll");
        EXPECT_TRUE(CBusMessages::exceptionText(c.code).contains(QString::fromUtf8(c.german)))
            << c.code;
    }
}

TEST_F(BusMessagesTest, PermissionTextNamesTheDialoutGroup)
{
    // Sets no language itself and relies on English being in force, which TearDown restores after
    // each test.
    const QString text = CBusMessages::text(CBusMessages::PermissionDenied).arg("/dev/ttyUSB0");
    EXPECT_TRUE(text.contains("/dev/ttyUSB0"));
    EXPECT_TRUE(text.contains("allowed to use it"));
    EXPECT_TRUE(text.contains("dialout"));
}

} // namespace

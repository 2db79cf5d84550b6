/*
 * Checks the bus messages in English and German: which language a resource file name selects, that
 * both languages offer each text, and how exception codes and the refused device are worded. The
 * language is process-wide and is set through CCommunicationFacade::SetResourceHandle, so the
 * tests switch it just before they ask for a text. The fixture sets the English file again after
 * each test, so no choice leaks into the next one.
 */
#include "zdrcom32/BusMessages.h"
#include "zdrcom32/CommunicationFacade.h"
#include "zdrcom32/LanguageFile.h"

#include <gtest/gtest.h>

namespace {

class BusMessagesTest : public ::testing::Test
{
protected:
    void TearDown() override { CCommunicationFacade::SetResourceHandle("zdreng.dll"); }
};

TEST_F(BusMessagesTest, LanguageFileNameChoosesGermanInAnyCase)
{
    // The paths show that only the last part of the name counts, after either kind of slash. The
    // last two rows rule out a match on the beginning of the name, and an empty name gives 0, as
    // the English file does.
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
    // Runs up to TextCount, so a text added to the enum before it is checked here without a change
    // to the test.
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
    // Known codes appear as two hex digits (10 as 0A), unknown ones in decimal (200). Code 8 has a
    // number but no meaning, and 9 counts as unknown although its neighbours are known. The German
    // rows for 10 and 11 hold only the beginning, which is enough because the check is contains().
    const struct
    {
        int code;
        const char* english;
        const char* german;
    } cases[] = {
        {1, "(exception 01, illegal function)", "(Ausnahme 01, unzulässige Funktion)"},
        {2, "(exception 02, illegal data address)", "(Ausnahme 02, unzulässige Datenadresse)"},
        {3, "(exception 03, illegal data value)", "(Ausnahme 03, unzulässiger Datenwert)"},
        {4, "(exception 04, server device failure)", "(Ausnahme 04, Gerätefehler)"},
        {5, "(exception 05, acknowledge)", "(Ausnahme 05, Bestätigung)"},
        {6, "(exception 06, server busy)", "(Ausnahme 06, Gerät beschäftigt)"},
        {7, "(exception 07, negative acknowledge)", "(Ausnahme 07, negative Bestätigung)"},
        {8, "(exception 08)", "(Ausnahme 08)"},
        {10, "(exception 0A, gateway path unavailable)", "(Ausnahme 0A, Gateway-Pfad"},
        {11, "(exception 0B, gateway target device failed to respond)", "(Ausnahme 0B, Gateway-Ziel"},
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
    // The test selects no language itself: the English words below rely on English being in force
    // when it starts.
    const QString text = CBusMessages::text(CBusMessages::PermissionDenied).arg("/dev/ttyUSB0");
    EXPECT_TRUE(text.contains("/dev/ttyUSB0"));
    EXPECT_TRUE(text.contains("allowed to use it"));
    EXPECT_TRUE(text.contains("dialout"));
}

} // namespace

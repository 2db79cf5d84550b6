/*
 * Tests how a drive's identification bytes become fields, and how the texts of the online messages
 * follow the chosen language. Parsing works on byte arrays built here, without a connection. The
 * language is process-wide state set through CTarget, so the text test switches it before each
 * lookup and ends in English.
 */
#include "zdrbo32/DriveIdentity.h"
#include "zdrbo32/OnlineMessages.h"
#include "zdrbo32/Target.h"
#include "zdrcom32/BusMessages.h"

#include <gtest/gtest.h>

namespace {

TEST(DriveIdentityTest, FieldsOfTheServerIdAnswer)
{
    // Kind 02, running ff, model code 0c1d = 3101, model number 0190 = 400, firmware 03 and 07,
    // then the name up to the end.
    const QByteArray data = QByteArray::fromHex("02ff0c1d01900307") + "Taldor TD400";
    CDriveIdentity id;
    QString error;
    ASSERT_TRUE(CDriveIdentity::parse(data, 3, &id, &error));
    EXPECT_EQ(id.node, 3);
    EXPECT_EQ(id.kind, 2);
    EXPECT_TRUE(id.running);
    EXPECT_EQ(id.modelCode, 3101);
    EXPECT_EQ(id.modelNumber, 400);
    EXPECT_EQ(id.firmware(), "3.7");
    EXPECT_EQ(id.name, "Taldor TD400");
}

TEST(DriveIdentityTest, PaddedStoppedAndShortAnswers)
{
    CDriveIdentity id;
    QString error;
    // The explicit length 6 keeps the zero bytes in the array; blanks and zeros after M2 must not
    // become part of the name.
    ASSERT_TRUE(CDriveIdentity::parse(
        QByteArray::fromHex("02000c1e00c80100") + QByteArray("M2  \0\0", 6), 7, &id, &error));
    EXPECT_FALSE(id.running);
    EXPECT_EQ(id.modelCode, 3102);
    EXPECT_EQ(id.name, "M2");
    // Eight bytes are the least that is accepted, with an empty name; seven fail.
    ASSERT_TRUE(CDriveIdentity::parse(QByteArray::fromHex("02000c1e00c80100"), 7, &id, &error));
    EXPECT_EQ(id.name, "");
    EXPECT_FALSE(CDriveIdentity::parse(QByteArray::fromHex("02000c1e00c801"), 7, &id, &error));
    EXPECT_EQ(error, "The drive at node 7 sent an identification of only 7 bytes");
}

TEST(OnlineMessagesTest, RegisterTexts)
{
    const struct
    {
        int reg;
        const char* text;
    } cases[] = {
        {8405, "84.05"}, {8301, "83.01"}, {1901, "19.01"}, {60011, "600.11"}, {101, "1.01"}};
    for (const auto& c : cases)
        EXPECT_EQ(COnlineMessages::registerText(c.reg), c.text);
}

TEST(OnlineMessagesTest, EveryTextInBothLanguagesAndOneLanguageForBothLibraries)
{
    for (int id = 0; id < COnlineMessages::TextCount; ++id) {
        CTarget::SetResourceHandle("zdreng.dll");
        const QString english = COnlineMessages::text(COnlineMessages::Text(id));
        CTarget::SetResourceHandle("ZDRGER.DLL");
        const QString german = COnlineMessages::text(COnlineMessages::Text(id));
        EXPECT_FALSE(english.isEmpty()) << id;
        EXPECT_FALSE(german.isEmpty()) << id;
        // A placeholder present in one language only would drop or misplace an argument.
        for (const char* mark : {"%1", "%2", "%3"})
            EXPECT_EQ(english.contains(mark), german.contains(mark)) << id << mark;
    }
    EXPECT_EQ(COnlineMessages::text(COnlineMessages::NoDriveAnswered),
              "Kein Antrieb hat auf %1 geantwortet (Knoten %2 … %3)");
    EXPECT_EQ(CBusMessages::language(), 1);
    // Tests that run later in this process compare with English texts.
    CTarget::SetResourceHandle("zdreng.dll");
    EXPECT_EQ(CBusMessages::language(), 0);
}

} // namespace

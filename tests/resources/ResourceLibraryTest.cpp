// Loading bundles, keeping two of them apart, and reporting what a bundle lacks.

#include "Bundles.h"

#include "resources/ResourceIds.h"

#include <QFile>
#include <QTemporaryDir>

TEST(ResourceLibrary, NamesTheBundleOfALanguage)
{
    EXPECT_EQ(CResourceLibrary::bundleFileName(0), "vexomE.rcc");
    EXPECT_EQ(CResourceLibrary::bundleFileName(1), "vexomG.rcc");
    CResourceLibrary library;
    // The returned name has no folder, so the caller puts one in front. Leaving out the error
    // argument is allowed.
    EXPECT_TRUE(
        library.load(QStringLiteral(QUILLON_BIN_DIR "/") + CResourceLibrary::bundleFileName(1)));
    EXPECT_EQ(library.locale(), "de");
}

TEST(ResourceLibrary, RefusesWhatIsNotABundle)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString notABundle = dir.filePath("vexomE.rcc");
    QFile file(notABundle);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no resource bundle\n");
    file.close();

    // A folder counts as "not found", just like a missing file. The third case exists and can be
    // opened, so it must be refused for its content.
    const struct
    {
        QString path;
        const char* error;
    } cases[] = {
        {dir.filePath("missing.rcc"), "not found"},
        {dir.path(), "not found"},
        {notABundle, "is not a resource bundle"},
    };
    // Each case gets a fresh library, so isLoaded() and verify() can't be answered by the case
    // before it.
    for (const auto& c : cases) {
        CResourceLibrary library;
        QString error;
        EXPECT_FALSE(library.load(c.path, &error)) << str(c.path);
        EXPECT_TRUE(error.contains(c.error)) << str(error);
        EXPECT_TRUE(error.contains(c.path)) << str(error);
        EXPECT_FALSE(library.isLoaded());
        // Without a bundle, verify() gives this single line and doesn't list each required
        // identifier as lacking.
        EXPECT_EQ(library.verify(), QStringList({"no resource bundle is loaded"}));
    }
}

TEST(ResourceLibrary, MissingIdentifiersAreReportedNeverEmpty)
{
    CResourceLibrary library;
    ASSERT_TRUE(library.load(englishBundlePath()));
    EXPECT_FALSE(library.hasString(21491));
    // The placeholder carries the number, so a missing text can be seen and traced. The other
    // kinds of resource answer with a null or empty value.
    EXPECT_EQ(library.string(21491), "[missing string 21491]");
    EXPECT_TRUE(library.dialogTemplate(137).isNull());
    EXPECT_TRUE(library.bitmap(144).isNull());
    EXPECT_TRUE(library.menu(129).isEmpty());
    EXPECT_TRUE(library.accelerators(129).isEmpty());
    EXPECT_TRUE(library.iconImages(130).isEmpty());
    library.string(21491); // a second miss is not listed twice
    // Misses are kept in the order of their first lookup, across all kinds. The second lookup of
    // string 21491 leaves six entries, not seven.
    EXPECT_EQ(library.missing(), QStringList({"string 21491", "dialog 137", "bitmap 144",
                                              "menu 129", "accelerators 129", "icon 130"}));
    // Lookups that succeed add nothing; the bundle still has all the program needs.
    library.string(ResourceId::Drive);
    EXPECT_EQ(library.missing().size(), 6);
    // missing() records what was asked for in vain, while verify() checks what the program
    // requires. The six misses above therefore don't make this bundle incomplete.
    EXPECT_EQ(library.verify(), QStringList());
}

TEST(ResourceLibrary, VerifyListsEverythingAnIncompleteBundleLacks)
{
    CResourceLibrary library;
    QString error;
    ASSERT_TRUE(library.load(INCOMPLETE_BUNDLE, &error)) << str(error);
    const QStringList lacking = library.verify();
    EXPECT_TRUE(lacking.contains("string 21452"));
    EXPECT_TRUE(lacking.contains("string 61550"));
    EXPECT_FALSE(lacking.contains("string 21462"));
    EXPECT_TRUE(lacking.contains("menu 128"));
    EXPECT_TRUE(lacking.contains("accelerators 128"));
    EXPECT_TRUE(lacking.contains("dialog 101"));
    EXPECT_FALSE(lacking.contains("dialog 138"));
    EXPECT_TRUE(lacking.contains("bitmap 143")) << "a picture that does not decode counts";
    EXPECT_TRUE(lacking.contains("icon 128"));
    // Two required strings are present, 21462 among them, hence - 2. The + 2 stands for menu 128
    // and accelerators 128, and the - 1 for dialog 138, which is there. All required bitmaps and
    // icons count as lacking. The exact total also catches entries that verify() should not list.
    const int expected = static_cast<int>(std::size(ResourceId::kRequiredStrings)) - 2 + 2 +
                         static_cast<int>(std::size(ResourceId::kRequiredDialogs)) - 1 +
                         static_cast<int>(std::size(ResourceId::kRequiredBitmaps)) +
                         static_cast<int>(std::size(ResourceId::kRequiredIcons));
    EXPECT_EQ(lacking.size(), expected);
    // The damaged picture doesn't stop the bundle from loading; it shows up when it is looked up,
    // as a null bitmap and an entry in missing().
    EXPECT_TRUE(library.bitmap(ResourceId::ErrorPicture).isNull());
    EXPECT_TRUE(library.missing().contains("bitmap 143"));
}

TEST(ResourceLibrary, TwoBundlesLoadedAtOnceNeverMix)
{
    CResourceLibrary english;
    CResourceLibrary german;
    ASSERT_TRUE(english.load(englishBundlePath()));
    ASSERT_TRUE(german.load(germanBundlePath()));
    // The same identifier is asked of both libraries, so an answer taken from the wrong bundle
    // shows at once.
    EXPECT_EQ(english.string(ResourceId::Drive), "Drive");
    EXPECT_EQ(german.string(ResourceId::Drive), "Antrieb");
    {
        // A second library on the same file, gone again, leaves the others untouched.
        CResourceLibrary again;
        ASSERT_TRUE(again.load(englishBundlePath()));
        EXPECT_EQ(again.string(ResourceId::Drive), "Drive");
    }
    german.unload();
    EXPECT_FALSE(german.isLoaded());
    EXPECT_EQ(english.string(ResourceId::Drive), "Drive");
    EXPECT_FALSE(english.bitmap(ResourceId::BodyNormal).isNull());
    EXPECT_EQ(english.verify(), QStringList());
    // After unload() the library can still be asked, and answers as for any missing string. 21462
    // is the number behind ResourceId::Drive.
    EXPECT_EQ(german.string(ResourceId::Drive), "[missing string 21462]");
}

TEST(ResourceLibrary, LoadingAnotherBundleReplacesTheFirst)
{
    CResourceLibrary library;
    ASSERT_TRUE(library.load(englishBundlePath()));
    library.string(1);
    library.string(99);
    // Exactly one of the two lookups must miss. Without a recorded miss, the later check that
    // loading clears the list would prove nothing.
    ASSERT_EQ(library.missing().size(), 1);
    ASSERT_TRUE(library.load(germanBundlePath()));
    EXPECT_EQ(library.locale(), "de");
    EXPECT_EQ(library.string(ResourceId::Block), "Baustein");
    EXPECT_TRUE(library.missing().isEmpty());
    // The failed load also drops the German bundle that was loaded before. Block, "Baustein" a
    // moment ago, now gives the placeholder.
    EXPECT_FALSE(library.load(QStringLiteral("/nonexistent/vexomE.rcc")));
    EXPECT_FALSE(library.isLoaded()) << "a failed load leaves nothing half loaded";
    EXPECT_EQ(library.string(ResourceId::Block), "[missing string 21464]");
}

// What the two packed bundles hold: the same identifiers in both, the system's own English
// texts, translated German texts that keep their placeholders, the menu, the accelerators,
// and pictures that decode at the size of the controls that show them.

#include "Bundles.h"

#include "resources/DialogUnits.h"
#include "resources/ResourceIds.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

// A template reduced to what must not differ between languages.
QStringList structureOf(const DialogTemplate& dialog)
{
    // The lines end up in one flat list, the dialog's own line first and then one per control in
    // template order, so two languages match only if their controls also come in the same order.
    QStringList lines;
    // Each arg() call fills the lowest numbered marker still left, so the calls must stay in
    // marker order. The caption is left out here because it is translated; the identifier test
    // compares whether it is empty.
    lines << QStringLiteral("%1x%2 %3 %4 %5")
                 .arg(dialog.size.width())
                 .arg(dialog.size.height())
                 .arg(dialog.fontName)
                 .arg(dialog.fontPointSize)
                 .arg(dialog.styles.join(','));
    // The rectangle is part of the line, so a translated text has to fit the same control size:
    // widening a control in one language alone makes the structures differ.
    for (const DialogControl& c : dialog.controls) {
        // The text is reduced to 0 or 1. Its wording may differ between languages, but a control
        // that is blank in one must be blank in the other. Styles are joined in their stored
        // order, so a different order counts as a difference.
        lines << QStringLiteral("%1 %2 %3,%4,%5,%6 %7 b%8 i%9 %10 text:%11")
                     .arg(c.id)
                     .arg(static_cast<int>(c.kind))
                     .arg(c.rect.x())
                     .arg(c.rect.y())
                     .arg(c.rect.width())
                     .arg(c.rect.height())
                     .arg(c.styles.join(','))
                     .arg(c.bitmapId)
                     .arg(c.iconId)
                     .arg(c.className)
                     .arg(c.text.isEmpty() ? 0 : 1);
    }
    return lines;
}

// Walks the menu depth first and appends one line per item to out, a parent before its children.
// The path gains one slash per level: empty for the menu bar, "/" for the items of a popup, "//"
// below that. This keeps the nesting visible in a flat list.
void collectStructure(const QVector<MenuItem>& items, const QString& path, QStringList& out)
{
    for (const MenuItem& item : items) {
        // Neither the label nor the shortcut's wording enters the line, just whether a shortcut
        // exists. An item such as Open, with its Ctrl+O, ends in k1 whatever the language calls
        // the key.
        out << QStringLiteral("%1 %2 p%3 s%4 g%5 k%6")
                   .arg(path)
                   .arg(item.commandId)
                   .arg(item.popup)
                   .arg(item.separator)
                   .arg(item.grayed)
                   .arg(item.shortcutText().isEmpty() ? 0 : 1);
        collectStructure(item.items, path + QLatin1Char('/'), out);
    }
}

// Starts the recursion with an empty path. The result can be compared between languages with a
// plain list comparison, which also covers the order of the items.
QStringList menuStructure(const CResourceLibrary& library)
{
    QStringList out;
    collectStructure(library.menu(ResourceId::MainMenu), QString(), out);
    return out;
}

// Takes both arguments as QString so that callers can pass a literal for the part to look for. The
// match is case sensitive and finds the part inside longer words too.
int count(const QString& text, const QString& part)
{
    return text.count(part);
}

} // namespace

TEST_F(BundlesTest, BothBundlesHaveEverythingTheProgramNeeds)
{
    // verify() returns a list, and an empty one is the passing result.
    EXPECT_EQ(english().verify(), QStringList());
    EXPECT_EQ(german().verify(), QStringList());
    EXPECT_EQ(english().locale(), "en");
    EXPECT_EQ(german().locale(), "de");
}

// Compares identifiers first and then contents, pairing the two languages by identifier for
// dialogs and by position for accelerators.
TEST_F(BundlesTest, GermanHasEveryIdentifierOfEnglishAndNoOther)
{
    EXPECT_EQ(english().stringIds(), german().stringIds());
    EXPECT_EQ(english().dialogIds(), german().dialogIds());
    EXPECT_EQ(english().bitmapIds(), german().bitmapIds());
    EXPECT_EQ(english().iconIds(), german().iconIds());
    // Menus are compared by their reduced lines, since the labels are expected to differ.
    EXPECT_EQ(menuStructure(english()), menuStructure(german()));

    // Walking the English identifiers is enough, because the lists of both languages were compared
    // above. Those checks do not stop the test, so a difference there still lets the dialogs be
    // compared.
    for (int id : english().dialogIds()) {
        const DialogTemplate en = english().dialogTemplate(id);
        const DialogTemplate de = german().dialogTemplate(id);
        EXPECT_EQ(structureOf(en), structureOf(de)) << "dialog " << id;
        // Captions are missing from structureOf(), so their presence is checked separately: both
        // have one or neither has.
        EXPECT_EQ(en.caption.isEmpty(), de.caption.isEmpty()) << "dialog " << id;
    }

    const QVector<Accelerator> en = english().accelerators(ResourceId::MainAccelerators);
    const QVector<Accelerator> de = german().accelerators(ResourceId::MainAccelerators);
    // This has to be an ASSERT: the loop below indexes both tables with the same i, and a shorter
    // German table would be read past its end.
    ASSERT_EQ(en.size(), de.size());
    for (int i = 0; i < en.size(); ++i) {
        // Entries are paired by position, so the two tables must list the same keys in the same
        // order, not merely hold the same set.
        EXPECT_EQ(en[i].key, de[i].key);
        EXPECT_EQ(en[i].commandId, de[i].commandId);
    }
}

TEST_F(BundlesTest, GermanTextsAreTranslatedAndKeepTheirPlaceholders)
{
    // Texts that read the same in both languages on purpose.
    const QSet<int> sameInBoth = {21465, 21468, 57344, 59138};
    // Counts the texts that differ between the languages, for the lower bound after the loop.
    int translated = 0;
    for (int id : english().stringIds()) {
        const QString en = english().string(id);
        const QString de = german().string(id);
        // Adds the string's number to the message of every check in this pass, as the checks
        // themselves do not name it.
        SCOPED_TRACE("string " + std::to_string(id));
        EXPECT_FALSE(de.trimmed().isEmpty());
        EXPECT_EQ(count(en, "REPLACE_VALUE"), count(de, "REPLACE_VALUE"));
        EXPECT_EQ(count(en, "REPLACE_PARAM"), count(de, "REPLACE_PARAM"));
        // This count includes the two longer placeholders, because they contain REPLACE. A text
        // with one REPLACE_VALUE and one bare REPLACE gives 1 above and 2 here, so a lost bare
        // placeholder is still noticed.
        EXPECT_EQ(count(en, "REPLACE"), count(de, "REPLACE"));
        // Line breaks can separate fields, not just lines of text. String 128 has six of them and
        // so seven fields, and a break added or lost in German would shift the fields after it.
        EXPECT_EQ(count(en, "\n"), count(de, "\n"));
        EXPECT_FALSE(de.contains("IDS_")) << str(de);
        // A German text equal to the English one is accepted only if its number is in sameInBoth.
        // A new string that needs no translation must be added there.
        if (en != de)
            ++translated;
        else
            EXPECT_TRUE(sameInBoth.contains(id)) << str(de);
    }
    // Keeps the loop from passing on a nearly empty string table.
    EXPECT_GT(translated, 140);
    // The registry file type of the document template is a name, not a text.
    EXPECT_EQ(english().string(128).section('\n', 4, 5), german().string(128).section('\n', 4, 5));
}

TEST_F(BundlesTest, EnglishTextsAreTheSystemsOwn)
{
    // Each text is compared whole, with its line breaks and spaces. In 21530, for example, the
    // space after the two line breaks is part of the expected text.
    const struct
    {
        int id;
        const char* text;
    } cases[] = {
        {21452, "\n\nThe Configuration file (czdr2.ini) for Zendric 2 not found. New "
                "configuration file with default settings will be created."},
        {21510, "Parameter REPLACE not found from drive.\n\nUnable to use the specified "
                "parameter."},
        {21530, "All the parameters data is not uploaded.\n\n Do you want to save AP program?"},
        {128, "Quillon for DC Drives\n\nTaldor\nQuillon Files (*.ap)\n.ap\n"
              "TaldorQuillon.Document\nTaldor Document"},
        {21472, "Invalid value: a whole number from 0 to 255 is allowed."},
        {21498, "You're entering Offline mode. In Offline mode you don't have access to "
                "parameters whose data you haven't uploaded. Do you want to upload all "
                "parameter data before entering to the offline mode."},
        {57344, "TaldorQuillon"},
        {57345, "Ready"},
        {59136, "EXT"},
        {61550, "Given value was invalid.\nPlease input valid value."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(english().string(c.id)), c.text) << "string " << c.id;
    // The wording of this string is left open; it just has to exist.
    EXPECT_FALSE(english().string(ResourceId::DriveNotSupported).isEmpty());
}

// Flattens the English menu into text lines, popups unindented and their items indented by two
// spaces, and compares the whole list. An item added, dropped, renamed or moved therefore fails
// until the expected list is changed too.
TEST_F(BundlesTest, MenuHoldsTheCommandsInOrder)
{
    const QVector<MenuItem> menu = english().menu(ResourceId::MainMenu);
    QStringList lines;
    for (const MenuItem& popup : menu) {
        EXPECT_TRUE(popup.popup);
        lines << popup.text;
        for (const MenuItem& item : popup.items) {
            // A separator becomes a bare dash, so its command number and text do not take part in
            // the comparison. The grayed mark is appended after the text.
            lines << (item.separator ? QStringLiteral("  -")
                                     : QStringLiteral("  %1 %2%3")
                                           .arg(item.commandId)
                                           .arg(item.text)
                                           .arg(item.grayed ? " (grayed)" : ""));
        }
    }
    // The texts are the raw ones: the ampersand stands before the mnemonic letter and the tab
    // divides the label from the shortcut.
    const QStringList expected = {
        "&File",
        "  57601 &Open...\tCtrl+O",
        "  57603 &Save\tCtrl+S",
        "  57604 Save &As...",
        "  32794 &Compare with File...",
        "  -",
        "  32783 &Print...\tCtrl+P",
        "  57609 Print Pre&view",
        "  -",
        "  57616 Recent File (grayed)",
        "  -",
        "  57665 E&xit\tCtrl+Q",
        "&Edit",
        "  57643 &Undo\tCtrl+Z",
        "  57644 &Redo\tCtrl+Y",
        "  -",
        "  32771 &Copy as bitmap\tCtrl+C",
        "  -",
        "  32796 C&heck Program",
        "&Drive",
        "  32775 &Upload",
        "  32776 Do&wnload All",
        "  32792 Download Application",
        "  32777 &Online",
        "  32778 O&ffline",
        "  32779 &Start Program",
        "  32789 S&top Program",
        "  32780 &Edit",
        "  32781 Single &Cycle",
        "  32782 S&ingle Step",
        "  32785 Set &Breakpoint",
        "  32786 &Protect Application",
        "  32787 U&nprotect Application",
        "  32788 &Delete Program",
        "  -",
        "  32795 Co&mpare with Drive",
        "  32793 T&rend...",
        "  32797 Bus Monitor...",
        "&Help",
        "  57664 &About...",
        "  32772 &Contents...",
    };
    EXPECT_EQ(lines, expected);
}

// A mnemonic has to be unique among the items shown together, not in the whole menu: C may serve
// Copy in one popup and Contents in another.
TEST_F(BundlesTest, MnemonicsAreUniqueWithinEachMenu)
{
    for (const CResourceLibrary* library : {&english(), &german()}) {
        const QVector<MenuItem> menu = library->menu(ResourceId::MainMenu);
        QVector<MenuItem> top = menu;
        // The first level is the menu bar itself; the loop below adds one level for the items of
        // each popup. Deeper submenus are not added.
        QVector<QVector<MenuItem>> levels = {top};
        for (const MenuItem& popup : menu)
            levels << popup.items;
        for (const QVector<MenuItem>& level : levels) {
            // Starts empty for each level, which is what allows the same letter in different
            // popups.
            QSet<QChar> seen;
            for (const MenuItem& item : level) {
                // Captures the character after the ampersand: "Pre&view" gives v and "O&ffline"
                // gives f.
                const QRegularExpressionMatch match =
                    QRegularExpression("&([^&])").match(item.label());
                // Items without a marked letter, such as separators or Download Application, take
                // no part.
                if (!match.hasMatch())
                    continue;
                // Lower case makes the comparison independent of the letter's case, so "E&xit"
                // would clash with another item marked "&X".
                const QChar key = match.captured(1).at(0).toLower();
                EXPECT_FALSE(seen.contains(key))
                    << str(library->locale()) << ": " << str(item.label()) << " repeats "
                    << str(QString(key));
                seen.insert(key);
            }
        }
    }
}

// Checks the English accelerator table literally, then looks up each entry's command in the menus
// of both languages.
TEST_F(BundlesTest, AcceleratorsSendTheCommandsWhoseMenuItemsShowThem)
{
    const QVector<Accelerator> table = english().accelerators(ResourceId::MainAccelerators);
    QStringList keys;
    for (const Accelerator& a : table) {
        // The command number follows the key, so the list below fixes both the bindings and their
        // order in the table.
        keys << QStringLiteral("%1 %2").arg(a.key.toString()).arg(a.commandId);
        EXPECT_TRUE(a.flags.contains("VIRTKEY") && a.flags.contains("NOINVERT"));
    }
    // Command 57644 appears twice because two keys send it.
    EXPECT_EQ(keys, QStringList({"Ctrl+C 32771", "Ctrl+Y 57644", "Ctrl+Z 57643",
                                 "Ctrl+Shift+Z 57644", "Ctrl+O 57601", "Ctrl+P 32783", "Ctrl+Q 57665",
                                 "Ctrl+S 57603"}));

    // Each accelerator's command shows a shortcut in both languages, and in English the
    // shortcut text is one of the command's keys (Redo has two: Ctrl+Y and Ctrl+Shift+Z).
    auto keysOf = [&table](int commandId) {
        // Gathers every key bound to one command. For 57644 that is Ctrl+Y and Ctrl+Shift+Z, and a
        // menu item showing either one is accepted for both entries.
        QList<QKeySequence> sequences;
        for (const Accelerator& a : table)
            if (a.commandId == commandId)
                sequences << a.key;
        return sequences;
    };
    for (const CResourceLibrary* library : {&english(), &german()}) {
        for (const Accelerator& a : table) {
            // Stays false when no menu item carries the command, so an accelerator without a menu
            // entry fails below.
            bool shown = false;
            for (const MenuItem& popup : library->menu(ResourceId::MainMenu)) {
                for (const MenuItem& item : popup.items) {
                    if (item.commandId != a.commandId)
                        continue;
                    shown = !item.shortcutText().isEmpty();
                    // The shortcut is parsed and compared with the table for English only. For
                    // German it is enough that some text is shown, since key names may be
                    // translated.
                    if (library == &english()) {
                        EXPECT_TRUE(keysOf(a.commandId)
                                        .contains(QKeySequence(item.shortcutText())))
                            << a.commandId;
                    }
                }
            }
            EXPECT_TRUE(shown) << str(library->locale()) << " command " << a.commandId;
        }
    }
}

TEST_F(BundlesTest, EveryPictureDecodesAtTheSizeOfItsControls)
{
    // Goes through all bitmap identifiers, so pictures that no dialog uses have to decode as well.
    for (int id : english().bitmapIds())
        EXPECT_FALSE(english().bitmap(id).isNull()) << "bitmap " << id;

    // Stated sizes.
    EXPECT_EQ(english().bitmap(ResourceId::ErrorPicture).size(), QSize(30, 30));
    // The pixel checks in a later test rely on this size: its last column is 148 and its last row
    // 15.
    EXPECT_EQ(english().bitmap(ResourceId::RowBackground).size(), QSize(149, 16));
    EXPECT_EQ(english().bitmap(ResourceId::DividedRowBackground).size(), QSize(149, 16));
    // 785 is four columns of 196 pixels plus one closing frame line, which puts the last column at
    // x = 784.
    EXPECT_EQ(english().bitmap(ResourceId::HeaderBackground).size(), QSize(785, 83));
    // The used output pin is five pixels taller than a pin.
    EXPECT_EQ(english().bitmap(ResourceId::OutputPinUsed).size(),
              english().bitmap(ResourceId::PinConnected).size() + QSize(0, 5));

    // Every other picture is stretched to its controls, so it is drawn at their pixel size.
    int checked = 0;
    for (int dialogId : english().dialogIds()) {
        for (const DialogControl& c : english().dialogTemplate(dialogId).controls) {
            // A control of another kind must not carry a picture number.
            if (c.kind != ControlKind::StaticBitmap) {
                EXPECT_EQ(c.bitmapId, 0);
                continue;
            }
            const QImage image = english().bitmap(c.bitmapId);
            // Control rectangles are stored in dialog units and have to be converted before they
            // can be compared with the image's pixels.
            const QSize pixels = DialogUnits::toPixels(c.rect.size());
            // The error picture has a fixed size and is exempt from the exact match: it has to fit
            // inside the control when both start at the same corner. It is not counted in checked.
            if (c.bitmapId == ResourceId::ErrorPicture) {
                EXPECT_TRUE(QRect(QPoint(), pixels).contains(QRect(QPoint(), image.size())));
                continue;
            }
            EXPECT_EQ(image.size(), pixels) << "bitmap " << c.bitmapId << " in " << dialogId;
            // Counts controls, not different pictures: one picture used by three controls adds
            // three. Adding or removing a picture control in a dialog therefore changes the total
            // expected below.
            ++checked;
        }
    }
    // 1218 on the form, 9 in a block, 11 and 13 in the panels, 2 in an output, the header.
    EXPECT_EQ(checked, 37);
}

TEST_F(BundlesTest, BlockPicturesDifferInTheirFrameColour)
{
    // 149 blue, 151 red, 152 red on black, 153 yellow: a pixel of the frame and of the field.
    const struct
    {
        int id;
        QRgb frame;
        QRgb field;
    } cases[] = {
        {ResourceId::BodyNormal, qRgb(0, 0, 255), qRgb(255, 255, 255)},
        {ResourceId::BodyBreakpoint, qRgb(255, 0, 0), qRgb(255, 255, 255)},
        {ResourceId::BodyStepping, qRgb(255, 0, 0), qRgb(0, 0, 0)},
        {ResourceId::BodyEmpty, qRgb(255, 200, 0), qRgb(255, 255, 255)},
    };
    for (const auto& c : cases) {
        const QImage image = english().bitmap(c.id);
        // The mask drops the alpha byte, so just red, green and blue are compared: qRgb(255, 200,
        // 0) becomes 0xffc800. Unlike the near() checks further down, the match is exact. The
        // point at x = 0 lies on the frame, the other inside it.
        EXPECT_EQ(image.pixel(0, 40) & 0xffffff, c.frame & 0xffffff) << "bitmap " << c.id;
        EXPECT_EQ(image.pixel(20, 60) & 0xffffff, c.field & 0xffffff) << "bitmap " << c.id;
    }
}

TEST_F(BundlesTest, IconsHaveTwoSizes)
{
    for (int id : {ResourceId::ApplicationIcon, ResourceId::DocumentIcon}) {
        QVector<QSize> sizes;
        for (const QImage& image : english().iconImages(id))
            sizes << image.size();
        // The order counts as well: the 16 pixel image must come before the 32 pixel one.
        EXPECT_EQ(sizes, QVector<QSize>({QSize(16, 16), QSize(32, 32)})) << "icon " << id;
        EXPECT_EQ(english().icon(id).availableSizes().size(), 2);
    }
}

// The version numbers are checked in English alone; the description must name the application in
// both languages.
TEST_F(BundlesTest, VersionBlockNamesTheApplication)
{
    EXPECT_EQ(english().version().fileVersion, "1.0.0.6");
    EXPECT_EQ(english().version().productVersion, "1.0.0.6");
    EXPECT_TRUE(english().version().description.contains("Quillon"));
    EXPECT_TRUE(german().version().description.contains("Quillon"));
}

// Needs no loaded bundle and so no fixture: it reads the two language files from the source tree
// as plain text.
TEST(BundleSources, NoIdentifierOrTextKeyIsWrittenTwice)
{
    // A JSON object keeps only one of two equal keys, so a string entered twice would silently
    // lose one text; the language files are therefore checked as written.
    for (const char* name : {"vexomE.json", "vexomG.json"}) {
        QFile file(QStringLiteral(QUILLON_SOURCE_DIR "/resources/bundle/") + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        // One set per file, since both files are expected to use the same keys.
        QSet<QString> keys;
        // Matches a quoted name at the start of a line, directly followed by a colon, so it finds
        // at most one key per line. Keep each key at the start of its own line, or this check does
        // not see it. Braces are not followed: the same name in two nested objects counts as a
        // repeat.
        const QRegularExpression key(QStringLiteral("^\\s*\"([^\"]+)\":"));
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QRegularExpressionMatch match = key.match(QString::fromUtf8(line));
            if (!match.hasMatch())
                continue;
            // Must run before the insert below, otherwise every key would be reported as its own
            // repeat.
            EXPECT_FALSE(keys.contains(match.captured(1)))
                << name << ": " << str(match.captured(1));
            keys.insert(match.captured(1));
        }
        // Shows that the pattern really matched; a changed file layout would otherwise leave
        // nothing to compare and still pass.
        EXPECT_GT(keys.size(), 200) << name;
    }
}

namespace {

// Compares the three colour channels separately and ignores alpha. The limit is inclusive: (48, 0,
// 0) still counts as black, (49, 0, 0) no longer does.
bool near(QRgb actual, QRgb expected)
{
    const int tolerance = 48;
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance &&
           qAbs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           qAbs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

} // namespace

TEST_F(BundlesTest, PicturesShowWhatTheirControlsNeed)
{
    const QRgb white = qRgb(255, 255, 255);
    const QRgb black = qRgb(0, 0, 0);
    const QRgb red = qRgb(255, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);
    const QRgb magenta = qRgb(255, 0, 255);
    // Points count from the top left corner. Some come in pairs that tell similar pictures apart:
    // (109, 8) is white in 154 but black in 155, where the rule stands. In the header, x = 100,
    // 300, 500 and 700 fall into columns 1 to 4, between the rules at 196, 392 and 588.
    const struct
    {
        int id;
        int x;
        int y;
        QRgb colour;
        const char* what;
    } cases[] = {
        {143, 15, 2, red, "error disc"},
        {143, 15, 15, white, "cross through the disc's centre"},
        {143, 0, 0, white, "outside the disc"},
        {147, 1, 1, magenta, "connected pin disc"},
        {147, 4, 3, white, "cross on the connected pin"},
        {148, 10, 0, blue, "line"},
        {148, 10, 1, blue, "line"},
        {150, 0, 0, white, "open pin field"},
        {150, 1, 1, red, "open pin cross"},
        {158, 1, 1, magenta, "used output pin disc"},
        {158, 3, 10, black, "used output pin stem"},
        {158, 0, 10, white, "beside the stem"},
        {154, 0, 0, black, "row frame"},
        {154, 148, 15, black, "row frame"},
        {154, 74, 8, white, "row field"},
        {154, 109, 8, white, "undivided row"},
        {155, 109, 8, black, "rule between number and value"},
        {155, 108, 8, white, "number cell"},
        {155, 120, 8, white, "value cell"},
        {157, 0, 40, black, "header outer frame"},
        {157, 784, 40, black, "header outer frame"},
        {157, 196, 40, black, "header column rule"},
        {157, 392, 40, black, "header column rule"},
        {157, 588, 40, black, "header column rule"},
        {157, 100, 16, black, "rule at 16 in column 1"},
        {157, 300, 16, black, "rule at 16 in column 2"},
        {157, 500, 16, white, "no rule at 16 in column 3"},
        {157, 100, 48, black, "rule at 48 in column 1"},
        {157, 300, 48, white, "no rule at 48 in column 2"},
        {157, 500, 48, black, "rule at 48 in column 3"},
        {157, 700, 48, black, "rule at 48 in column 4"},
        {157, 100, 66, black, "rule at 66 in column 1"},
        {157, 300, 66, white, "no rule at 66 in column 2"},
        {157, 100, 40, white, "blank field"},
    };
    for (const auto& c : cases) {
        const QImage image = english().bitmap(c.id);
        // An ASSERT, because a null image has no pixels to read; it ends the test, so the cases
        // after it are not reached.
        ASSERT_FALSE(image.isNull()) << c.id;
        EXPECT_TRUE(near(image.pixel(c.x, c.y), c.colour))
            << "bitmap " << c.id << " at " << c.x << "," << c.y << ": " << c.what;
    }

    // The rule at 32 is dashed: black and white alternate along it.
    const QImage header = english().bitmap(ResourceId::HeaderBackground);
    // Counts the black pixels of row 32 between the outer frame lines at 0 and 784, 783 pixels in
    // all. A solid rule would give 783 and a missing one close to none, so the bounds of 200 and
    // 600 exclude both.
    int black32 = 0;
    for (int x = 1; x < 784; ++x)
        black32 += near(header.pixel(x, 32), black) ? 1 : 0;
    EXPECT_GT(black32, 200);
    EXPECT_LT(black32, 600);
}

TEST_F(BundlesTest, GermanDialogAndMenuTextsAreTranslated)
{
    // Texts that read the same in German.
    const QSet<QString> sameInBoth = {"OK",
                                      "Status:",
                                      "Parameter",
                                      "Bit",
                                      "IN1",
                                      "IN2",
                                      "IN3",
                                      "OUT",
                                      "Name",
                                      "Signal",
                                      "&Online",
                                      "O&ffline",
                                      "Quillon für Taldor, Version %1"};
    // Collects every text left in English, so that one failure lists them all instead of stopping
    // at the first.
    QStringList untranslated;
    for (int id : english().dialogIds()) {
        const DialogTemplate en = english().dialogTemplate(id);
        const DialogTemplate de = german().dialogTemplate(id);
        // Captions have no list of exceptions: any caption that is not empty must differ.
        if (!en.caption.isEmpty() && en.caption == de.caption)
            untranslated << QStringLiteral("dialog %1 caption").arg(id);
        // Controls are paired by position, up to the shorter list, so unequal dialogs cannot cause
        // a read past the end. The equal count itself is checked by the identifier test.
        for (int i = 0; i < en.controls.size() && i < de.controls.size(); ++i) {
            const QString text = en.controls[i].text;
            // The comparison includes the ampersand, so an exception must be written exactly as in
            // the template: "&Online" does not cover "Online".
            if (!text.isEmpty() && text == de.controls[i].text && !sameInBoth.contains(text))
                untranslated << QStringLiteral("dialog %1: %2").arg(id).arg(text);
        }
    }
    const QVector<MenuItem> en = english().menu(ResourceId::MainMenu);
    const QVector<MenuItem> de = german().menu(ResourceId::MainMenu);
    for (int p = 0; p < en.size() && p < de.size(); ++p) {
        // The titles on the menu bar must all differ; sameInBoth is not consulted for them.
        if (en[p].text == de[p].text)
            untranslated << en[p].text;
        for (int i = 0; i < en[p].items.size() && i < de[p].items.size(); ++i) {
            // This is the full item text, including a tab and shortcut if there is one, so an
            // exception for such an item would have to contain them too.
            const QString text = en[p].items[i].text;
            if (!text.isEmpty() && text == de[p].items[i].text && !sameInBoth.contains(text))
                untranslated << text;
        }
    }
    EXPECT_EQ(untranslated, QStringList());
}

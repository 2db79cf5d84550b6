// The dialog and layout templates as the controls that copy them rely on: sizes, control
// rectangles in dialog units, kinds, styles, pictures and texts.

#include "Bundles.h"

#include "resources/DialogUnits.h"
#include "resources/ResourceIds.h"

namespace {

// One expected control. The rectangle is in dialog units as x, y, width and height, and bitmapId
// is 0 for a control without a picture.
struct ControlCase
{
    int id;
    ControlKind kind;
    QRect rect;
    int bitmapId;
};

// Checks only the controls that are listed, found by id, so their order doesn't matter. Controls
// beyond the list go unnoticed, which is why callers also compare the number of controls. A
// missing control ends this helper and skips the rest of its list, but the calling test goes on.
void expectControls(const DialogTemplate& dialog, const std::vector<ControlCase>& cases)
{
    for (const ControlCase& c : cases) {
        const DialogControl* control = dialog.control(c.id);
        ASSERT_NE(control, nullptr) << "dialog " << dialog.id << " control " << c.id;
        EXPECT_EQ(control->kind, c.kind) << "control " << c.id;
        EXPECT_EQ(control->rect, c.rect) << "control " << c.id;
        EXPECT_EQ(control->bitmapId, c.bitmapId) << "control " << c.id;
    }
}

// Gives "id text" for each control with a text, in template order. Comparing the whole list finds
// a lost, added, changed or reordered text in one check. Controls without a text are left out.
QStringList idsAndTexts(const DialogTemplate& dialog)
{
    QStringList out;
    for (const DialogControl& c : dialog.controls) {
        if (!c.text.isEmpty())
            out << QStringLiteral("%1 %2").arg(c.id).arg(c.text);
    }
    return out;
}

} // namespace

TEST_F(BundlesTest, EveryTemplateHasItsSizeAndTheDialogFont)
{
    const struct
    {
        int id;
        QSize size;
    } cases[] = {
        {100, {235, 55}},  {101, {682, 421}}, {103, {662, 16}},  {130, {220, 122}},
        {131, {220, 281}}, {132, {220, 187}}, {133, {220, 122}}, {134, {220, 350}},
        {135, {400, 220}}, {136, {480, 239}}, {138, {186, 58}},  {140, {272, 123}},
        {145, {85, 54}},   {156, {523, 51}},  {159, {220, 281}}, {160, {220, 74}},
        {162, {99, 99}},   {163, {99, 118}},  {164, {99, 19}},
    };
    for (const auto& c : cases) {
        const DialogTemplate dialog = english().dialogTemplate(c.id);
        EXPECT_EQ(dialog.id, c.id);
        EXPECT_EQ(dialog.size, c.size) << "dialog " << c.id;
        EXPECT_EQ(dialog.fontName, "MS Sans Serif") << "dialog " << c.id;
        EXPECT_EQ(dialog.fontPointSize, 8) << "dialog " << c.id;
        // Every control lies inside its template.
        for (const DialogControl& control : dialog.controls) {
            // The rectangle of a combo box also covers its opened list and may reach past the
            // dialog. Control 1242 of dialog 133 starts at 39 and is 248 high, so it ends at 287,
            // while the dialog is only 122 high.
            const bool dropDown = control.kind == ControlKind::ComboBox; // list height included
            if (!dropDown) {
                // The template's own rectangle starts at 0, 0, as control rectangles are relative
                // to the dialog. Touching the edge is allowed, so a control as large as its
                // template passes.
                EXPECT_TRUE(QRect(QPoint(), c.size).contains(control.rect))
                    << "dialog " << c.id << " control " << control.id;
            }
        }
    }
    // The table must cover every dialog in the bundle: a dialog added there fails here until it
    // has a row above.
    EXPECT_EQ(english().dialogIds().size(), static_cast<int>(std::size(cases)));
}

TEST_F(BundlesTest, DiagramFormMapsToItsPixelSize)
{
    const DialogTemplate form = english().dialogTemplate(ResourceId::DiagramForm);
    // 682 x 1.5 gives 1023, and 421 x 1.625 gives 684.125, rounded to 684.
    EXPECT_EQ(DialogUnits::toPixels(form.size), QSize(1023, 684));
}

TEST_F(BundlesTest, DiagramFormPlacesBlocksAndOutputsOnTheirGrid)
{
    const DialogTemplate form = english().dialogTemplate(ResourceId::DiagramForm);
    // The ids follow no fixed step, so they are listed in block order, 1 to 16, row by row. The
    // outputs below use the same order, so one n picks a block and its output.
    const int blockIds[] = {1072, 1076, 1080, 1084, 1095, 1097, 1100, 1103,
                            1106, 1109, 1112, 1113, 1115, 1117, 1119, 1121};
    const int outputIds[] = {1188, 1190, 1192, 1194, 1196, 1198, 1200, 1202,
                             1204, 1205, 1206, 1208, 1210, 1212, 1214, 1216};
    const int columns[] = {133, 246, 359, 472};
    // The columns are 113 units apart, but the rows are 81, 82 and 79 apart, so they can't be
    // computed from a single step.
    const int rows[] = {7, 88, 170, 249};
    for (int n = 1; n <= 16; ++n) {
        const DialogControl* block = form.control(blockIds[n - 1]);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->className, "CBlockCtrl");
        // Blocks fill the grid from left to right, then downwards. For n = 6 the column index is 5
        // % 4 = 1 and the row index 5 / 4 = 1, which puts the block at 246, 88.
        EXPECT_EQ(block->rect, QRect(columns[(n - 1) % 4], rows[(n - 1) / 4], 85, 54))
            << "block " << n;
        const DialogControl* output = form.control(outputIds[n - 1]);
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->className, "CBlockOutCtrl");
        // Outputs stand in one column, 21 units apart and 19 high, which leaves a gap of 2. The
        // last one starts at 7 + 21 * 15 = 322 and ends at 341, above the header panel at 363.
        EXPECT_EQ(output->rect, QRect(576, 7 + 21 * (n - 1), 99, 19)) << "output " << n;
    }
    // The three captions at 250 lie one unit inside the strip 1218, which starts at 249. The
    // panels of kind Custom are told apart by their class names, checked below.
    expectControls(form, {
                             {1165, ControlKind::StaticText, {7, 7, 35, 24}, 0},
                             {1127, ControlKind::Custom, {7, 7, 99, 99}, 0},
                             {1178, ControlKind::Custom, {7, 116, 99, 118}, 0},
                             {1218, ControlKind::StaticBitmap, {7, 249, 99, 10}, 154},
                             {1227, ControlKind::StaticText, {11, 250, 46, 8}, 0},
                             {1235, ControlKind::StaticText, {45, 250, 37, 8}, 0},
                             {1239, ControlKind::StaticText, {84, 250, 17, 8}, 0},
                             {1221, ControlKind::ListView, {7, 276, 99, 138}, 0},
                             {1182, ControlKind::Custom, {152, 363, 523, 51}, 0},
                         });
    EXPECT_EQ(form.control(1127)->className, "CConstantsCtrl");
    EXPECT_EQ(form.control(1178)->className, "CDataStorageCtrl");
    EXPECT_EQ(form.control(1182)->className, "CHeaderDataCtrl");
    EXPECT_EQ(form.control(1227)->text, "Time level");
    // The same id is read from the German bundle: the control is found in the same way and only
    // its text differs.
    EXPECT_EQ(german().dialogTemplate(ResourceId::DiagramForm).control(1227)->text, "Zeitebene");
    EXPECT_TRUE(form.control(1221)->hasStyle("LVS_REPORT"));
    EXPECT_TRUE(form.control(1221)->hasStyle("LVS_SINGLESEL"));
    // The time level caption takes clicks.
    EXPECT_TRUE(form.control(1227)->hasStyle("SS_NOTIFY"));
    // The nine controls listed above, the blocks and the outputs make 41, so the form holds
    // nothing that this test doesn't look at.
    EXPECT_EQ(form.controls.size(), 9 + 16 + 16);
}

TEST_F(BundlesTest, BlockLayoutHasItsTwentyFiveLabels)
{
    const DialogTemplate block = english().dialogTemplate(ResourceId::BlockLayout);
    EXPECT_EQ(block.controls.size(), 25);
    expectControls(block, {
                              {1050, ControlKind::StaticText, {0, 0, 85, 54}, 0},
                              {1122, ControlKind::StaticBitmap, {25, 0, 35, 54}, 149},
                              {1075, ControlKind::StaticText, {26, 1, 30, 8}, 0},
                              {1058, ControlKind::StaticText, {26, 9, 32, 8}, 0},
                              {1099, ControlKind::StaticText, {41, 16, 17, 8}, 0},
                              {1083, ControlKind::StaticText, {27, 34, 12, 8}, 0},
                              {1088, ControlKind::StaticText, {42, 45, 16, 8}, 0},
                              {1070, ControlKind::StaticBitmap, {4, 49, 21, 1}, 148},
                              {1061, ControlKind::StaticBitmap, {59, 49, 21, 1}, 148},
                              {1105, ControlKind::StaticBitmap, {0, 47, 5, 4}, 150},
                              {1102, ControlKind::StaticBitmap, {80, 47, 5, 4}, 150},
                              {1092, ControlKind::StaticText, {0, 28, 25, 8}, 0},
                              {1096, ControlKind::StaticText, {61, 40, 19, 8}, 0},
                              {1116, ControlKind::StaticText, {5, 46, 19, 8}, 0},
                              {1114, ControlKind::StaticText, {60, 46, 19, 8}, 0},
                          });
    // Only these five controls carry a text in the template; all others must be empty here. 1079
    // and 1086 are not in the table above, so this is the only check that names them.
    EXPECT_EQ(idsAndTexts(block),
              QStringList({"1075 Block", "1079 IN1", "1083 IN2", "1086 IN3", "1088 OUT"}));
    EXPECT_EQ(german().dialogTemplate(ResourceId::BlockLayout).control(1075)->text, "Baustein");
}

TEST_F(BundlesTest, OutputLayoutHasTwoRowsOfLabels)
{
    const DialogTemplate output = english().dialogTemplate(ResourceId::OutputLayout);
    EXPECT_EQ(output.controls.size(), 7);
    // The two strips overlap by one unit: the first covers 0 to 10, the second 9 to 19. Together
    // they are 19 high, exactly the height the form gives an output. All seven controls are
    // listed.
    expectControls(output, {
                               {1177, ControlKind::StaticBitmap, {0, 0, 99, 10}, 155},
                               {1166, ControlKind::StaticBitmap, {0, 9, 99, 10}, 155},
                               {1223, ControlKind::StaticText, {1, 1, 40, 8}, 0},
                               {1229, ControlKind::StaticText, {50, 1, 22, 8}, 0},
                               {1231, ControlKind::StaticText, {75, 1, 22, 8}, 0},
                               {1225, ControlKind::StaticText, {1, 10, 62, 8}, 0},
                               {1233, ControlKind::StaticText, {75, 10, 22, 8}, 0},
                           });
}

TEST_F(BundlesTest, PanelLayoutsHaveTheirRows)
{
    const DialogTemplate constants = english().dialogTemplate(ResourceId::ConstantsLayout);
    EXPECT_EQ(constants.controls.size(), 1 + 10 + 1 + 10 + 10);
    // Strips are 10 high. The last one starts at 89, only 8 below the strip at 81, so that it ends
    // at 99, the height of the constants panel in the form. A step of 9 would end at 100.
    expectControls(constants, {
                                  {1166, ControlKind::StaticBitmap, {0, 9, 99, 10}, 154},
                                  {1174, ControlKind::StaticBitmap, {0, 81, 99, 10}, 154},
                                  {1175, ControlKind::StaticBitmap, {0, 89, 99, 10}, 154},
                                  {1144, ControlKind::StaticText, {3, 91, 37, 8}, 0},
                                  {1164, ControlKind::StaticText, {46, 91, 40, 8}, 0},
                              });
    EXPECT_EQ(constants.control(1123)->text, "Constants");

    const DialogTemplate storage = english().dialogTemplate(ResourceId::DataStorageLayout);
    EXPECT_EQ(storage.controls.size(), 1 + 12 + 1 + 36);
    // The last strip ends at 108 + 10 = 118, the height the form gives the storage panel. Its
    // three labels lie one unit inside it, at 109.
    expectControls(storage, {
                                {1177, ControlKind::StaticBitmap, {0, 0, 99, 10}, 154},
                                {1199, ControlKind::StaticBitmap, {0, 108, 99, 10}, 155},
                                {1203, ControlKind::StaticText, {3, 109, 24, 8}, 0},
                                {1228, ControlKind::StaticText, {40, 109, 24, 8}, 0},
                                {1251, ControlKind::StaticText, {74, 109, 24, 8}, 0},
                            });
    EXPECT_EQ(storage.control(1176)->text, "Data Storage");

    const DialogTemplate header = english().dialogTemplate(ResourceId::HeaderBlockLayout);
    EXPECT_EQ(header.controls.size(), 1 + 11 + 19);
    // Picture 1184 is 523 x 51 and so fills the whole header panel of the form. The 11 and 19 in
    // the count above are also the numbers of captions and edits in the header dialog.
    expectControls(header, {
                               {1184, ControlKind::StaticBitmap, {0, 0, 523, 51}, 157},
                               {1030, ControlKind::StaticText, {1, 41, 55, 8}, 0},
                               {1059, ControlKind::StaticText, {188, 40, 72, 8}, 0},
                               {1081, ControlKind::StaticText, {302, 32, 89, 8}, 0},
                               {1110, ControlKind::StaticText, {450, 40, 72, 8}, 0},
                           });
    EXPECT_EQ(header.control(1089)->text, "Doc. No");
}

TEST_F(BundlesTest, DialogsCarryTheirTextsInTheirLanguage)
{
    const DialogTemplate block = english().dialogTemplate(ResourceId::BlockDialog);
    EXPECT_EQ(block.caption, "Insert/Change/Remove Block");
    // REPLACE is part of the text in the bundle, in both languages, and is compared as it stands.
    // The list follows template order, not the order of the ids: 1016 comes before 1013.
    EXPECT_EQ(idsAndTexts(block),
              QStringList({"65535 Insert / Change Block", "1011 Insert Before Block REPLACE",
                           "1015 Insert After Block REPLACE", "1016 Change Block REPLACE",
                           "1013 Remove Block REPLACE", "2 Cancel", "32770 Help"}));
    EXPECT_EQ(german().dialogTemplate(ResourceId::BlockDialog).control(1016)->text,
              "Baustein REPLACE ändern");
    // Identifiers are the same in both languages; only the text differs.
    EXPECT_EQ(german().dialogTemplate(ResourceId::BlockDialog).control(2)->text, "Abbrechen");

    EXPECT_EQ(english().dialogTemplate(ResourceId::AboutBox).caption, "About Quillon for Taldor");
    EXPECT_EQ(english().dialogTemplate(ResourceId::WaitWindow).caption, "Please wait...");
    EXPECT_EQ(english().dialogTemplate(ResourceId::ErrorList).caption, "WARNINGS REPORTED");
    EXPECT_EQ(english().dialogTemplate(ResourceId::StatusPanel).control(1180)->text, "Status:");
    EXPECT_EQ(idsAndTexts(english().dialogTemplate(ResourceId::ParameterValueDialog)),
              QStringList({"1000 Current value:", "1001 New value:", "1005 Min value:",
                           "1006 Max value:", "1 OK", "2 Cancel", "32770 Help"}));
    // Here too the order is that of the template, with 1024 between 1018 and 1019.
    EXPECT_EQ(idsAndTexts(english().dialogTemplate(ResourceId::ConnectionDialog)),
              QStringList({"1017 Parameter", "1018 Constant", "1024 Advanced", "1019 Undefined",
                           "1020 Bit", "1022 Inverted", "1 OK", "2 Cancel", "32770 Help"}));
}

TEST_F(BundlesTest, DialogControlsHaveTheirKindsAndStyles)
{
    // Rows name the dialog as well as the control, because ids repeat: 65535 is a group box in
    // dialog 134 and an icon in dialog 100. The styles are those a control must have at least; an
    // empty list asks for none and doesn't claim that there are none.
    const struct
    {
        int dialog;
        int control;
        ControlKind kind;
        QRect rect;
        QStringList styles;
    } cases[] = {
        {130, 1003, ControlKind::Edit, {119, 38, 60, 14}, {"ES_AUTOHSCROLL"}},
        {130, 1, ControlKind::PushButton, {60, 101, 50, 14}, {"BS_DEFPUSHBUTTON"}},
        {131, 1254, ControlKind::ListView, {7, 31, 206, 220}, {"LVS_REPORT"}},
        {132,
         1008,
         ControlKind::ListBox,
         {7, 31, 206, 129},
         {"LBS_NOTIFY", "WS_VSCROLL", "WS_BORDER"}},
        {133, 1242, ControlKind::ComboBox, {93, 39, 60, 248}, {"CBS_DROPDOWNLIST"}},
        {133, 1000, ControlKind::StaticText, {39, 21, 48, 8}, {"SS_RIGHT"}},
        {134, 65535, ControlKind::GroupBox, {7, 20, 206, 289}, {}},
        {134, 1012, ControlKind::ListBox, {12, 85, 195, 220}, {"LBS_NOTIFY"}},
        {135, 1017, ControlKind::RadioButton, {7, 41, 48, 10}, {"WS_GROUP"}},
        {135, 1022, ControlKind::CheckBox, {344, 44, 42, 10}, {}},
        {135, 32770, ControlKind::PushButton, {343, 7, 50, 14}, {}},
        {136, 1056, ControlKind::Edit, {323, 92, 150, 14}, {"ES_AUTOHSCROLL"}},
        {136, 1089, ControlKind::StaticText, {256, 186, 64, 8}, {"SS_RIGHT"}},
        {138, 1046, ControlKind::StaticText, {7, 7, 172, 45}, {}},
        {140, 1068, ControlKind::StaticBitmap, {7, 44, 29, 24}, {"SS_CENTERIMAGE", "WS_BORDER"}},
        {140,
         1060,
         ControlKind::Edit,
         {47, 7, 218, 93},
         {"ES_MULTILINE", "WS_VSCROLL", "WS_BORDER"}},
        {140, 1062, ControlKind::PushButton, {95, 102, 50, 14}, {"BS_DEFPUSHBUTTON"}},
        {159, 1253, ControlKind::ListView, {7, 31, 206, 220}, {"LVS_REPORT"}},
        {160, 1249, ControlKind::StaticText, {7, 21, 204, 8}, {"SS_CENTER"}},
        {160, 1247, ControlKind::ComboBox, {55, 31, 111, 198}, {"CBS_DROPDOWNLIST", "WS_VSCROLL"}},
        {100, 65535, ControlKind::StaticIcon, {11, 17, 20, 20}, {}},
    };
    for (const auto& c : cases) {
        const DialogTemplate dialog = english().dialogTemplate(c.dialog);
        // The template is kept in a variable of its own, so that the control found in it can be
        // used for the rest of the loop body.
        const DialogControl* control = dialog.control(c.control);
        ASSERT_NE(control, nullptr) << c.dialog << "/" << c.control;
        EXPECT_EQ(control->kind, c.kind) << c.dialog << "/" << c.control;
        EXPECT_EQ(control->rect, c.rect) << c.dialog << "/" << c.control;
        for (const QString& style : c.styles)
            EXPECT_TRUE(control->hasStyle(style))
                << c.dialog << "/" << c.control << " " << str(style);
    }
    // An icon control names its picture in iconId, a field the table above has no column for.
    EXPECT_EQ(english().dialogTemplate(100).control(65535)->iconId, ResourceId::ApplicationIcon);
    // Layout templates, the block's origin label and the print cover are never shown, the wait
    // window not when it is created.
    for (int id : {138, 145, 156, 162, 163, 164})
        EXPECT_TRUE(english().dialogTemplate(id).isHidden()) << id;
    // The counterpart to the loop above: without it, an isHidden() that always said yes would
    // pass.
    for (int id : {100, 101, 103, 130, 140, 160})
        EXPECT_FALSE(english().dialogTemplate(id).isHidden()) << id;
    // Controls have a hidden state of their own, apart from the dialog's: in template 145 the
    // label 1050 is hidden while the body 1122 is not. In dialog 101, which is shown, control 1165
    // is hidden.
    EXPECT_TRUE(english().dialogTemplate(145).control(1050)->isHidden());
    EXPECT_FALSE(english().dialogTemplate(145).control(1122)->isHidden());
    EXPECT_TRUE(english().dialogTemplate(101).control(1165)->isHidden());
    // The error list is resizable and has no system menu; the wait window has no close box.
    EXPECT_TRUE(english().dialogTemplate(140).hasStyle("WS_THICKFRAME"));
    EXPECT_FALSE(english().dialogTemplate(140).hasStyle("WS_SYSMENU"));
    EXPECT_FALSE(english().dialogTemplate(138).hasStyle("WS_SYSMENU"));
}

TEST_F(BundlesTest, HeaderDialogHasElevenCaptionsAndNineteenEdits)
{
    const DialogTemplate dialog = english().dialogTemplate(ResourceId::HeaderBlockDialog);
    int captions = 0;
    int edits = 0;
    for (const DialogControl& c : dialog.controls) {
        // Other kinds, such as buttons, are passed over and not counted.
        if (c.kind == ControlKind::StaticText) {
            ++captions;
            EXPECT_EQ(c.rect.size(), QSize(64, 8)) << c.id;
        } else if (c.kind == ControlKind::Edit) {
            ++edits;
            EXPECT_EQ(c.rect.size(), QSize(150, 14)) << c.id;
            // The edits stand in two columns. With a width of 150 they cover 73 to 223 and 323 to
            // 473.
            EXPECT_TRUE(c.rect.x() == 73 || c.rect.x() == 323) << c.id;
        }
    }
    // The counts also guard the checks in the loop, which would pass unseen if no caption or edit
    // were found.
    EXPECT_EQ(captions, 11);
    EXPECT_EQ(edits, 19);
    EXPECT_EQ(dialog.control(1028)->text, "Based on");
    EXPECT_EQ(german().dialogTemplate(ResourceId::HeaderBlockDialog).control(1028)->text,
              "Basiert auf");
}

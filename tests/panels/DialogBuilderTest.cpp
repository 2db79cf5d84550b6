/*
 * Builds dialog templates from the English and German resource bundles into plain parent widgets
 * and compares the result with the template data. CDialogBuilder::build() creates the widgets as
 * children of the parent; afterwards controls() and dialogTemplate().controls run in parallel, so
 * one index gives a widget and its description. Two data-driven tests go through the required
 * dialogs in both languages, and the others look at single templates for lookup by id, list
 * headers, mnemonics and a missing template. The parents are never shown, so geometry, fonts and
 * flags are checked without a window on the screen.
 */
#include "WidgetTestSupport.h"

#include "panels/DialogBuilder.h"
#include "resources/DialogUnits.h"
#include "resources/ResourceIds.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// The widget class each control kind becomes.
const char* widgetClass(const DialogControl& control)
{
    switch (control.kind) {
    // Texts and pictures share a class, so the class check cannot tell them apart; the pixmap
    // check in the test does that for the pictures.
    case ControlKind::StaticText:
    case ControlKind::StaticBitmap:
    case ControlKind::StaticIcon:
        return "QLabel";
    case ControlKind::Frame:
        return "QFrame";
    case ControlKind::GroupBox:
        return "QGroupBox";
    case ControlKind::PushButton:
        return "QPushButton";
    case ControlKind::Edit:
        // The one kind whose class depends on a style as well.
        return control.hasStyle(QStringLiteral("ES_MULTILINE")) ? "QPlainTextEdit" : "QLineEdit";
    case ControlKind::ListBox:
        return "QListWidget";
    case ControlKind::ComboBox:
        return "QComboBox";
    case ControlKind::ListView:
        return "QTreeWidget";
    case ControlKind::CheckBox:
        return "QCheckBox";
    case ControlKind::RadioButton:
        return "QRadioButton";
    case ControlKind::SpinButton:
        return "QSpinBox";
    case ControlKind::Custom:
        // Any widget passes a check for QWidget, so for custom controls the object name comparison
        // in the test is what counts.
        return "QWidget";
    }
    // A kind without a case ends here. No class has an empty name, so the caller's inherits()
    // check fails for it.
    return "";
}

Qt::Alignment horizontalAlignment(const DialogControl& control)
{
    // SS_CENTER is tested first and wins if both styles are set; with neither, the text is
    // left-aligned.
    if (control.hasStyle(QStringLiteral("SS_CENTER")))
        return Qt::AlignHCenter;
    return control.hasStyle(QStringLiteral("SS_RIGHT")) ? Qt::AlignRight : Qt::AlignLeft;
}

class CDialogBuilderTest : public QObject
{
    Q_OBJECT

private slots:
    // Every template of both bundles: each control is a widget of its kind at the pixel
    // rectangle of its dialog units, with the template's font; hidden controls stay hidden.
    void everyTemplateBuildsAtItsPixelRectangles_data()
    {
        // One row for each pair of language and required dialog, named by the language and the id,
        // so a failure points to one template. The static text test reuses these rows.
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("templateId");
        for (int language : {0, 1})
            for (int id : ResourceId::kRequiredDialogs)
                QTest::addRow("%s %d", language ? "German" : "English", id) << language << id;
    }
    void everyTemplateBuildsAtItsPixelRectangles()
    {
        QFETCH(int, language);
        QFETCH(int, templateId);
        QWidget parent;
        CDialogBuilder builder(WidgetTest::bundle(language));
        QString error;
        QVERIFY2(builder.build(templateId, &parent, &error), qPrintable(error));
        const DialogTemplate& dialog = builder.dialogTemplate();
        QCOMPARE(parent.size(), DialogUnits::toPixels(dialog.size));
        // Must hold before the loop, which uses one index for both lists; a failed comparison
        // leaves the test here.
        QCOMPARE(builder.controls().size(), dialog.controls.size());
        // 8 * 96 / 72 is 10.67, rounded to 11 pixels.
        QCOMPARE(parent.font().pixelSize(), 11); // 8 pt at 96 dpi
        for (int i = 0; i < dialog.controls.size(); ++i) {
            const DialogControl& control = dialog.controls.at(i);
            QWidget* widget = builder.controls().at(i);
            // The index tells controls apart in a failure message when they share an id.
            const QString where = QStringLiteral("control %1 (#%2)").arg(control.id).arg(i);
            // Being children of parent, the widgets are deleted with it.
            QVERIFY2(widget->parentWidget() == &parent, qPrintable(where));
            QCOMPARE(widget->property("controlId").toInt(), control.id);
            QVERIFY2(widget->inherits(widgetClass(control)), widget->metaObject()->className());
            // The mask drops the vertical flags, since horizontalAlignment() gives the horizontal
            // part only.
            if (control.kind == ControlKind::StaticText)
                QCOMPARE(qobject_cast<QLabel*>(widget)->alignment() & Qt::AlignHorizontal_Mask,
                         horizontalAlignment(control));
            // A combo box is exempt: in a Windows dialog template its height includes the
            // dropped-down list, not just the closed box.
            if (control.kind != ControlKind::ComboBox)
                QCOMPARE(widget->geometry(), DialogUnits::toPixels(control.rect));
            // isVisible() would be false for each child here because the parent is never shown.
            // isHidden() tells whether the control itself was hidden.
            QCOMPARE(widget->isHidden(), control.isHidden());
            QCOMPARE(widget->font().pixelSize(), 11);
            if (control.kind == ControlKind::Custom)
                QCOMPARE(widget->objectName(), control.className);
            if (control.kind == ControlKind::StaticBitmap ||
                control.kind == ControlKind::StaticIcon) {
                auto* label = qobject_cast<QLabel*>(widget);
                QVERIFY2(label && !label->pixmap().isNull(), qPrintable(where));
            }
        }
    }

    // Every static text of every template, in both languages, fits its rectangle with the
    // template's font: wrapped at the rectangle's width, no word wider and no line below it.
    void everyStaticTextFitsItsRectangle_data() { everyTemplateBuildsAtItsPixelRectangles_data(); }
    void everyStaticTextFitsItsRectangle()
    {
        QFETCH(int, language);
        QFETCH(int, templateId);
        QWidget parent;
        CDialogBuilder builder(WidgetTest::bundle(language));
        QVERIFY(builder.build(templateId, &parent));
        // Collects each misfit of the template, so one failure names them together with the sizes
        // needed and available.
        QStringList cut;
        for (int i = 0; i < builder.controls().size(); ++i) {
            const DialogControl& control = builder.dialogTemplate().controls.at(i);
            auto* label = qobject_cast<QLabel*>(builder.controls().at(i));
            // Pictures are QLabels too, so the kind is tested as well as the cast. Hidden texts
            // are not drawn and may be of any size.
            if (control.kind != ControlKind::StaticText || !label || label->text().isEmpty() ||
                control.isHidden())
                continue;
            const QFontMetrics metrics(label->font());
            const QRect box = label->contentsRect();
            // The width is the real one and forces the wrapping; 10000 is only ample height, so
            // the result shows how far the lines really reach. In a box 100 wide and 20 high, a
            // text that wraps to three lines of 13 needs 39 and is reported. A single word wider
            // than 100 cannot wrap and exceeds the width instead. Only sizes are compared, so the
            // shift that the alignment gives the rectangle does not matter.
            const QRect needed =
                metrics.boundingRect(QRect(box.topLeft(), QSize(box.width(), 10000)),
                                     int(label->alignment()) | Qt::TextWordWrap, label->text());
            if (needed.width() > box.width() || needed.height() > box.height())
                cut << QStringLiteral("%1 \"%2\" needs %3x%4 in %5x%6")
                           .arg(control.id)
                           .arg(label->text())
                           .arg(needed.width())
                           .arg(needed.height())
                           .arg(box.width())
                           .arg(box.height());
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    // The error list's template as the dialog relies on it: the picture, a multi-line edit
    // with a vertical scroll bar, and the default OK button, all found by child identifier.
    void controlsAreFoundByIdWithTheirKinds()
    {
        QWidget parent;
        CDialogBuilder builder(WidgetTest::bundle(0));
        QVERIFY(builder.build(ResourceId::ErrorList, &parent));
        // This is the template's own caption; the error list dialog's tests check that its error
        // mode replaces it.
        QCOMPARE(parent.windowTitle(), QStringLiteral("WARNINGS REPORTED"));
        auto* picture = builder.control<QLabel>(1068);
        QVERIFY(picture);
        QCOMPARE(picture->pixmap().size(), QSize(30, 30));
        QCOMPARE(picture->frameShape(), QFrame::Box);
        auto* edit = builder.control<QPlainTextEdit>(1060);
        QVERIFY(edit);
        QVERIFY(!edit->isReadOnly());
        QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        auto* ok = builder.control<QPushButton>(1062);
        QVERIFY(ok);
        QVERIFY(ok->isDefault());
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        // Lookup gives null for an unknown id, and also for a known id asked for as the wrong
        // class, so a caller has to test the pointer before using it.
        QVERIFY(!builder.control(4711));
        QVERIFY(!builder.control<QPushButton>(1060)); // wrong kind
    }

    // A hand-sized list (the diagram's parameter list) gets a header that measures in the
    // list's own font: the same header as Qt's otherwise, as high as Qt's, and narrower only by
    // the bold it leaves out. Other lists keep Qt's header.
    void handSizedListsMeasureTheirHeaderInTheirOwnFont()
    {
        constexpr int listId = 1221;
        // The same form is built twice. The only difference is setHandSizedLists(), called before
        // build() creates the lists, so a difference in the headers comes from that call.
        QWidget plainParent, qtParent;
        CDialogBuilder plain(WidgetTest::bundle(0));
        plain.setHandSizedLists({listId});
        QVERIFY(plain.build(ResourceId::DiagramForm, &plainParent));
        CDialogBuilder qt(WidgetTest::bundle(0));
        QVERIFY(qt.build(ResourceId::DiagramForm, &qtParent));
        auto* mine = plain.control<QTreeWidget>(listId);
        auto* theirs = qt.control<QTreeWidget>(listId);
        QVERIFY(mine && theirs);
        QCOMPARE(QByteArray(mine->header()->metaObject()->className()), "CPlainHeaderView");
        QCOMPARE(QByteArray(theirs->header()->metaObject()->className()), "QHeaderView");
        // Both headers need the same labels, or the size hints below would compare different
        // texts.
        for (QTreeWidget* list : {mine, theirs})
            list->setHeaderLabels({QStringLiteral("Name of the parameter"), QStringLiteral("Value")});
        QCOMPARE(mine->header()->sizeHint().height(), theirs->header()->sizeHint().height());
        // The strict comparison relies on a font in which the bold label is wider than the plain
        // one.
        QVERIFY(mine->header()->sectionSizeHint(0) < theirs->header()->sectionSizeHint(0));
        QCOMPARE(mine->header()->sectionsMovable(), theirs->header()->sectionsMovable());
        QCOMPARE(mine->header()->stretchLastSection(), theirs->header()->stretchLastSection());
        QCOMPARE(mine->header()->defaultAlignment(), theirs->header()->defaultAlignment());
        QCOMPARE(mine->header()->font(), theirs->header()->font());
    }

    // A failed build leaves the parent as it was and the control list empty, and the error text
    // contains the id that was asked for.
    void missingTemplateCreatesNothing()
    {
        QWidget parent;
        // A known size set beforehand, so that a resize by the failed build would show.
        parent.resize(50, 40);
        CDialogBuilder builder(WidgetTest::bundle(0));
        QString error;
        QVERIFY(!builder.build(137, &parent, &error));
        QVERIFY2(error.contains(QLatin1String("137")), qPrintable(error));
        QVERIFY(parent.children().isEmpty());
        QCOMPARE(parent.size(), QSize(50, 40));
        QVERIFY(builder.controls().isEmpty());
    }

    // A static's "&" marks a mnemonic and is not shown, "&&" shows one "&"; SS_NOPREFIX keeps
    // the text as it is (the about box's version line).
    void staticTextsDropMnemonicMarkers()
    {
        QWidget parent;
        CDialogBuilder builder(WidgetTest::bundle(0));
        QVERIFY(builder.build(ResourceId::AboutBox, &parent));
        // Without this flag the test would also pass if the template had no SS_NOPREFIX text and
        // that branch never ran.
        bool sawVersion = false;
        for (int i = 0; i < builder.controls().size(); ++i) {
            const DialogControl& control = builder.dialogTemplate().controls.at(i);
            auto* label = qobject_cast<QLabel*>(builder.controls().at(i));
            if (control.kind != ControlKind::StaticText || !label)
                continue;
            if (control.hasStyle(QStringLiteral("SS_NOPREFIX"))) {
                QCOMPARE(label->text(), control.text);
                sawVersion = true;
            } else {
                // Removing each "&" gives the right expectation only while these texts contain no
                // "&&"; a text with one would need its "&&" turned into a single "&" here.
                QCOMPARE(label->text(), QString(control.text).remove(QLatin1Char('&')));
            }
        }
        QVERIFY(sawVersion);
    }
};

// The initialiser is what matters: it registers the test class while statics are initialised, and
// the flag is not read here.
const bool s_registered = WidgetTest::add<CDialogBuilderTest>();

} // namespace

#include "DialogBuilderTest.moc"

// The editor as a German user meets it, and the same walk in English: the description file's
// names wherever a parameter is shown, every dialog the diagram and the panels open speaking
// the language, with a title that fits the dialog's width and shows no mnemonic.

#include "DialogGestures.h"
#include "ViewHelpers.h"
#include "ViewTests.h"

#include "tests/texts/EnglishWords.h"

#include "diagram/ConnectionDialog.h"
#include "diagram/ParameterListPanel.h"
#include "model/DescriptionFile.h"
#include "panels/ConstantsCtrl.h"
#include "panels/DataStorageCtrl.h"
#include "panels/HeaderDataCtrl.h"
#include "panels/TimeLevelDialog.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

namespace {

// Every text a dialog shows: its title and the texts of its visible labels, buttons and boxes.
QStringList shownTexts(const QDialog* dialog)
{
    QStringList texts{dialog->windowTitle()};
    // findChildren searches the whole tree, and isVisibleTo(dialog) asks whether the child would
    // show once the dialog does. A label hidden on its own is left out, while the result does not
    // depend on the dialog being on screen.
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (label->isVisibleTo(dialog) && !label->text().isEmpty())
            texts << label->text();
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(dialog) && !button->text().isEmpty())
            texts << button->text();
    for (const QGroupBox* box : dialog->findChildren<QGroupBox*>())
        if (box->isVisibleTo(dialog) && !box->title().isEmpty())
            texts << box->title();
    return texts;
}

// The gesture that opens a dialog: the object whose dialogOpening signal announces it, and
// the click.
struct CGesture
{
    // Must be an object of the class that announced was instantiated for: whenAnnounced casts it
    // back without a check.
    QObject* announcer;
    // A plain function pointer, so controls of different classes, each with its own dialogOpening
    // signal, fit the same struct.
    void (*announced)(QObject*, std::function<void(QDialog*)>);
    std::function<void()> click;
};

// Runs act once on the next dialog that sender announces, then closes the dialog. The caller
// connects first and clicks afterwards, because a signal sent before the connection is lost.
template <class Ctrl> void whenAnnounced(QObject* sender, std::function<void(QDialog*)> act)
{
    QObject::connect(
        static_cast<Ctrl*>(sender), &Ctrl::dialogOpening, sender,
        [act](QDialog* dialog) {
            // The signal comes while the dialog is still opening. A zero timer puts act off until
            // the event loop runs again, and with the dialog as its context it is dropped if the
            // dialog is destroyed first.
            QTimer::singleShot(0, dialog, [dialog, act] {
                act(dialog);
                // A failed check inside act returns from act alone, so control still comes here
                // and the dialog is closed. The test on isVisible skips a dialog that act has
                // closed itself.
                if (dialog->isVisible())
                    dialog->reject();
            });
        },
        Qt::SingleShotConnection);
}

// Maps a row name of the data table to its gesture. A name that matches none of the comparisons
// gets the header's gesture, so a misspelt row would test the header instead of failing.
CGesture gesture(const QString& name)
{
    // The click lambdas keep this pointer, so a gesture is good only for the application that was
    // running when it was made.
    CQuillonView* v = view();
    auto editing = &whenAnnounced<CDiagramEditing>;
    if (name == QLatin1String("block"))
        return {&v->editing(), editing, [] { ctrlClickBody(1); }};
    if (name == QLatin1String("input connection"))
        return {&v->editing(), editing, [] { ctrlClickInput(1, 1); }};
    if (name == QLatin1String("output connection"))
        return {&v->editing(), editing, [] { ctrlClickOutputRow(3); }};
    if (name == QLatin1String("time level"))
        return {&v->editing(), editing, [v] {
                    ctrlClick(v->form(), v->label(CQuillonView::CaptionBarId)->geometry().center());
                }};
    if (name == QLatin1String("parameter value")) {
        return {&v->editing(), editing, [v] {
                    QTreeWidget* list = v->parameterList();
                    // visualItemRect answers in viewport coordinates, so the click goes to the
                    // viewport and not to the list. The position is worked out when the click is
                    // made, not when the gesture is built.
                    ctrlClick(list->viewport(),
                              list->visualItemRect(list->topLevelItem(1)).center());
                }};
    }
    if (name == QLatin1String("constant"))
        return {v->constantsPanel(), &whenAnnounced<CConstantsCtrl>, [v] {
                    ctrlClick(v->constantsPanel(), centre(v->constantsPanel()->rowBackground(2)));
                }};
    if (name == QLatin1String("data storage"))
        return {v->dataStoragePanel(), &whenAnnounced<CDataStorageCtrl>, [v] {
                    ctrlClick(v->dataStoragePanel(),
                              centre(v->dataStoragePanel()->rowBackground(1)));
                }};
    return {v->headerPanel(), &whenAnnounced<CHeaderDataCtrl>,
            [v] { ctrlClick(v->headerPanel(), QPoint(10, 10)); }};
}

} // namespace

// Crosses two languages with eight dialogs, 16 rows in all, and each row starts the editor anew.
void CGermanWalkTest::dialogsSpeakTheLanguageAndFitTheirTitles_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("dialog");
    for (const char* language : {"zdreng.dll", "zdrger.dll"})
        for (const char* dialog : {"block", "input connection", "output connection", "time level",
                                   "parameter value", "constant", "data storage", "header"})
            QTest::addRow("%s, %s", language, dialog) << language << dialog;
}

void CGermanWalkTest::dialogsSpeakTheLanguageAndFitTheirTitles()
{
    QFETCH(QString, language);
    QFETCH(QString, dialog);
    CAppFixture::Settings settings;
    settings.language = language;
    QVERIFY(start(settings));
    QVERIFY(app().openFile(fixture().copySample()));
    app().mainFrame()->show(); // the panels take clicks on the rows they show
    QVERIFY(QTest::qWaitForWindowExposed(app().mainFrame()));

    // Only after start(), since gesture() reads the running view.
    const CGesture open = gesture(dialog);
    bool seen = false;
    // The lambda holds seen and language by reference. That works because the test waits below, so
    // these locals outlive the call.
    open.announced(open.announcer, [&](QDialog* shown) {
        seen = true;
        QTRY_VERIFY(shown->isVisible());
        const QString title = shown->windowTitle();
        QVERIFY2(!title.isEmpty(), "no title");
        QVERIFY2(!title.contains(QLatin1Char('&')), qPrintable(title));
        // Compares the width of the dialog as shown with what titleWidth asks for this very title,
        // so a longer German title needs a wider dialog than a short English one.
        QVERIFY2(shown->width() >= CTitledDialog::titleWidth(title),
                 qPrintable(QStringLiteral("%1 px for \"%2\", which needs %3")
                                .arg(shown->width())
                                .arg(title)
                                .arg(CTitledDialog::titleWidth(title))));
        // The English rows skip this check, as their texts would rightly look English.
        if (language == QLatin1String("zdrger.dll"))
            for (const QString& text : shownTexts(shown))
                QVERIFY2(!englishwords::looksEnglish(text), qPrintable(text));
    });
    open.click();
    // Set only inside the callback: a click that opens nothing leaves it false and fails the row
    // here, instead of passing with no check made.
    QTRY_VERIFY(seen);
}

// In German the list, the value dialog's title, the connection dialog, the output controls and
// the time levels take the description file's German names; in English its English ones.
void CGermanWalkTest::parametersShowTheDescriptionFileNames_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("firstRow");
    QTest::addColumn<QString>("valueOf");
    QTest::addColumn<QString>("outputName");
    QTest::addColumn<QString>("outputCaption");
    QTest::addColumn<QString>("levelOff");
    QTest::newRow("English") << "zdreng.dll"
                             << "83.01 AP mode"
                             << "Value of Block1input1:"
                             << "Output 1"
                             << "Output1Signal"
                             << "Off";
    QTest::newRow("German") << "zdrger.dll"
                            << "83.01 AP-Betriebsart"
                            << "Wert von Baustein1Eingang1:"
                            << "Ausgang 1"
                            << "Ausgang1Signal"
                            << "Aus";
}

void CGermanWalkTest::parametersShowTheDescriptionFileNames()
{
    // The names fetched must match the column names of the data function, and the values in each
    // row follow the order in which the columns were added.
    QFETCH(QString, language);
    QFETCH(QString, firstRow);
    QFETCH(QString, valueOf);
    QFETCH(QString, outputName);
    QFETCH(QString, outputCaption);
    QFETCH(QString, levelOff);
    CAppFixture::Settings settings;
    settings.language = language;
    QVERIFY(start(settings));
    QVERIFY(app().openFile(fixture().copySample()));

    // Every row of the list is named as the description file names it.
    const CDescriptionFile& description = app().descriptionFile();
    QTreeWidget* list = view()->parameterList();
    // The panel's parameters and the list's rows run in parallel: entry i of one belongs to top
    // level item i of the other.
    const std::vector<CParameter*>& rows = view()->parameterListPanel().parameters();
    QVERIFY(!rows.empty());
    QCOMPARE(list->topLevelItem(0)->text(0), firstRow);
    // A row's text is the parameter number followed by the name, such as "83.01 AP mode", so only
    // its end is compared with the description file's name "AP mode".
    for (std::size_t i = 0; i < rows.size(); ++i)
        QVERIFY2(list->topLevelItem(int(i))->text(0).endsWith(
                     description.GetParameterName(quint16(rows[i]->GetRegister()))),
                 qPrintable(list->topLevelItem(int(i))->text(0)));

    const CBlockOutCtrl* output = view()->outputControl(1);
    QCOMPARE(output->label(CBlockOutCtrl::NameId)->text(), outputName);
    QCOMPARE(output->label(CBlockOutCtrl::CaptionId)->text(), outputCaption);

    bool opened = false;
    // The handler is set before the click that opens the dialog, here and twice below, so that it
    // is in place when the dialog comes.
    onNextDialog(
        [&](QDialog* d) {
            const auto* caption =
                static_cast<ConnectionDialog*>(d)->control<QLabel>(ConnectionDialog::CaptionId);
            QCOMPARE(caption->text(), valueOf);
        },
        &opened);
    ctrlClickInput(1, 1);
    QVERIFY(opened);

    onNextDialog(
        [&](QDialog* d) {
            const QTreeWidgetItem* row = list->topLevelItem(1); // 83.04, the time level
            // The title is compared with the row the list shows, which ties the two together
            // without writing the translated name into the table. Only the start has to match.
            QVERIFY(d->windowTitle().startsWith(row->text(0)));
        },
        &opened);
    ctrlClick(list->viewport(), list->visualItemRect(list->topLevelItem(1)).center());
    QVERIFY(opened);

    onNextDialog(
        [&](QDialog* d) {
            QListWidget* levels = static_cast<CTimeLevelDialog*>(d)->list();
            QCOMPARE(levels->item(0)->text(), levelOff);
        },
        &opened);
    ctrlClick(view()->form(), view()->label(CQuillonView::CaptionBarId)->geometry().center());
    QVERIFY(opened);
}

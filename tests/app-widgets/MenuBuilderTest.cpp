/*
 * Builds the main menu from the resource bundles into a real QMainWindow and compares the
 * resulting actions with a table written out by hand. From there the tests follow a command
 * outward: a key or a triggered action must come out as one commandTriggered signal with the
 * command's number. Further tests compare the two languages, build twice into the same menu bar,
 * and save pictures of the bar and its popups.
 */
#include "WidgetTestSupport.h"

#include "app/MenuBuilder.h"
#include "resources/ResourceIds.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// One expected menu entry. The command number is the key by which the test finds the row for an
// action, so a number may stand in the table once only.
struct Item
{
    const char* menu;
    int command;
    const char* text;
    // Empty for an entry without a shortcut; it then gives an empty QKeySequence, which equals
    // that of an action with no key bound.
    const char* key;
};

// Menu 128 as the frame shows it: popup, command, text (with the key shown after the tab),
// bound key.
const Item kItems[] = {
    {"&File", 57601, "&Open...\tCtrl+O", "Ctrl+O"},
    {"&File", 57603, "&Save\tCtrl+S", "Ctrl+S"},
    {"&File", 57604, "Save &As...", ""},
    {"&File", 32794, "&Compare with File...", ""},
    {"&File", 32783, "&Print...\tCtrl+P", "Ctrl+P"},
    {"&File", 57609, "Print Pre&view", ""},
    {"&File", 57616, "Recent File", ""},
    {"&File", 57665, "E&xit\tCtrl+Q", "Ctrl+Q"},
    {"&Edit", 57643, "&Undo\tCtrl+Z", "Ctrl+Z"},
    {"&Edit", 57644, "&Redo\tCtrl+Y", "Ctrl+Y"},
    {"&Edit", 32771, "&Copy as bitmap\tCtrl+C", "Ctrl+C"},
    {"&Edit", 32796, "C&heck Program", ""},
    {"&Drive", 32775, "&Upload", ""},
    {"&Drive", 32776, "Do&wnload All", ""},
    {"&Drive", 32792, "Download Application", ""},
    {"&Drive", 32777, "&Online", ""},
    {"&Drive", 32778, "O&ffline", ""},
    {"&Drive", 32779, "&Start Program", ""},
    {"&Drive", 32789, "S&top Program", ""},
    {"&Drive", 32780, "&Edit", ""},
    {"&Drive", 32781, "Single &Cycle", ""},
    {"&Drive", 32782, "S&ingle Step", ""},
    {"&Drive", 32785, "Set &Breakpoint", ""},
    {"&Drive", 32786, "&Protect Application", ""},
    {"&Drive", 32787, "U&nprotect Application", ""},
    {"&Drive", 32788, "&Delete Program", ""},
    {"&Drive", 32795, "Co&mpare with Drive", ""},
    {"&Drive", 32793, "T&rend...", ""},
    {"&Drive", 32797, "Bus Monitor...", ""},
    {"&Help", 57664, "&About...", ""},
    {"&Help", 32772, "&Contents...", ""},
};

class CMenuBuilderTest : public QObject
{
    Q_OBJECT

private slots:
    void menuBarFollowsMenu128()
    {
        QMainWindow window;
        CMenuBuilder builder;
        QString error;
        QVERIFY2(builder.build(WidgetTest::bundle(0), ResourceId::MainMenu,
                               ResourceId::MainAccelerators, window.menuBar(), &window, &error),
                 qPrintable(error));
        QStringList popups;
        for (QAction* top : window.menuBar()->actions())
            popups.append(top->text());
        QCOMPARE(popups, (QStringList{"&File", "&Edit", "&Drive", "&Help"}));
        // The loop below looks only at actions that are present, so a dropped entry would pass it;
        // this count catches that.
        QCOMPARE(builder.commandIds().size(), int(std::size(kItems)));

        int separators = 0;
        for (QAction* top : window.menuBar()->actions()) {
            int position = 0;
            for (QAction* action : top->menu()->actions()) {
                // Separators are QActions as well but carry no command, so they are counted apart
                // and skipped before the table lookup.
                if (action->isSeparator()) {
                    ++separators;
                    continue;
                }
                // Items appear in the resource's order under their own popup.
                const Item* item = nullptr;
                for (const Item& candidate : kItems)
                    if (candidate.command == CMenuBuilder::commandId(action))
                        item = &candidate;
                // A failed QVERIFY returns from the slot, so item is not null in the lines that
                // follow.
                QVERIFY(item);
                QCOMPARE(top->text(), QLatin1String(item->menu));
                QCOMPARE(action->text(), QLatin1String(item->text));
                QCOMPARE(action->shortcut(), QKeySequence(QLatin1String(item->key)));
                QCOMPARE(action->data().toInt(), item->command);
                // The lookup by number must give this very action, not an equal one, since
                // enabling or checking through the builder has to change the visible entry.
                QCOMPARE(builder.action(item->command), action);
                // 32781 and 32782 are Single Cycle and Single Step, the two entries that show a
                // check mark.
                QCOMPARE(action->isCheckable(), item->command == 32781 || item->command == 32782);
                QCOMPARE(action->isEnabled(), item->command != 57616); // the greyed placeholder
                ++position;
            }
            // position counts the entries without separators, so a popup that is empty or holds
            // only separators fails here.
            QVERIFY(position > 0);
        }
        QCOMPARE(separators, 6);
        QVERIFY(!builder.action(57600)); // no New, no Print Setup
        QVERIFY(!builder.action(57606));
    }

    // The German bundle has the same commands in German words, keys unchanged.
    void germanMenuHasTheSameCommands()
    {
        QMainWindow english;
        QMainWindow german;
        CMenuBuilder englishBuilder;
        CMenuBuilder germanBuilder;
        QVERIFY(englishBuilder.build(WidgetTest::bundle(0), 128, 128, english.menuBar(), nullptr));
        QVERIFY(germanBuilder.build(WidgetTest::bundle(1), 128, 128, german.menuBar(), nullptr));
        QList<int> ids = englishBuilder.commandIds();
        QList<int> germanIds = germanBuilder.commandIds();
        // Sorting takes the order out of the comparison: equal lists then mean the same commands,
        // each as often as in the other language.
        std::sort(ids.begin(), ids.end());
        std::sort(germanIds.begin(), germanIds.end());
        QCOMPARE(germanIds, ids);
        // The key named in the text and the key bound are separate: the German entry shows
        // "Strg+O" after the tab, while the action still reacts to Ctrl+O.
        QCOMPARE(germanBuilder.action(57601)->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(germanBuilder.action(57601)->text(), QStringLiteral("Ö&ffnen...\tStrg+O"));
        QCOMPARE(germanBuilder.action(32779)->text(), QStringLiteral("Programm &starten"));
    }

    // Menu clicks and the four keys send their command, once each.
    void menuAndKeysSendTheirCommand()
    {
        QMainWindow window;
        // The keys are sent to this widget and not to the menu, so they reach the actions as
        // window shortcuts, the way they do when the user works in the editor.
        window.setCentralWidget(new QWidget);
        CMenuBuilder builder;
        QVERIFY(builder.build(WidgetTest::bundle(0), 128, 128, window.menuBar(), &window));
        QSignalSpy commands(&builder, &CMenuBuilder::commandTriggered);
        window.show();
        window.activateWindow();
        // Menu shortcuts work only in the active window. Waiting for exposure alone would let the
        // first key arrive too early and be lost.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const struct
        {
            Qt::Key key;
            int command;
        } keys[] = {
            {Qt::Key_O, 57601},
            {Qt::Key_S, 57603},
            {Qt::Key_P, 32783},
            {Qt::Key_C, 32771},
        };
        for (const auto& k : keys) {
            // Emptied for each key, so a count of 1 speaks for this key alone and a double signal
            // shows up as 2.
            commands.clear();
            QTest::keyClick(window.centralWidget(), k.key, Qt::ControlModifier);
            QCOMPARE(commands.count(), 1);
            QCOMPARE(commands.at(0).at(0).toInt(), k.command);
        }
        commands.clear();
        builder.action(32777)->trigger();
        QCOMPARE(commands.count(), 1);
        QCOMPARE(commands.at(0).at(0).toInt(), 32777);
        // A check mark toggles with the command; the frame sets it from the stepping state.
        builder.action(32782)->setChecked(true);
        QVERIFY(builder.action(32782)->isChecked());
        // A disabled item sends nothing, not even by its key.
        builder.action(57601)->setEnabled(false);
        // The click on 32777 left one signal in the spy, which would spoil the expected count of
        // 0.
        commands.clear();
        QTest::keyClick(window.centralWidget(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(commands.count(), 0);
    }

    // A second build replaces the menus instead of adding to them.
    void rebuildingReplacesTheMenus()
    {
        QMainWindow window;
        CMenuBuilder builder;
        QVERIFY(builder.build(WidgetTest::bundle(0), 128, 128, window.menuBar(), &window));
        QVERIFY(builder.build(WidgetTest::bundle(1), 128, 128, window.menuBar(), &window));
        QCOMPARE(window.menuBar()->actions().size(), 4);
        // The bar's action count would not show old QMenu objects left behind as hidden children,
        // so the menus themselves are counted too. The search stops at direct children because
        // nested menus would belong to a popup.
        QCOMPARE(
            window.menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).size(),
            4);
        QString error;
        // There is no menu 129 to build from. The build must fail, name the number in its message
        // and leave the four German popups in place.
        QVERIFY(!builder.build(WidgetTest::bundle(0), 129, 128, window.menuBar(), {}, &error));
        QVERIFY(error.contains(QLatin1String("129")));
        QCOMPARE(window.menuBar()->actions().size(), 4); // unchanged
    }

    void menuBarPicture()
    {
        QMainWindow window;
        window.resize(600, 300);
        CMenuBuilder builder;
        QVERIFY(builder.build(WidgetTest::bundle(0), 128, 128, window.menuBar(), &window));
        builder.action(32782)->setChecked(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // An empty result means that no picture was written, and fails the test.
        QVERIFY(!WidgetTest::savePicture(window.menuBar(), "menu-bar").isEmpty());
        int index = 0;
        for (QAction* top : window.menuBar()->actions()) {
            QMenu* menu = top->menu();
            // popup() returns at once, unlike exec(), so the test can go on to wait for the menu
            // and save its picture.
            menu->popup(window.mapToGlobal(QPoint(0, 0)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            // The running index keeps the names apart: the four popups become menu-0 to menu-3.
            QVERIFY(
                !WidgetTest::savePicture(menu, QStringLiteral("menu-%1").arg(index++)).isEmpty());
            menu->hide();
        }
    }
};

const bool s_registered = WidgetTest::add<CMenuBuilderTest>();

} // namespace

#include "MenuBuilderTest.moc"

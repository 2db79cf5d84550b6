/*
 * Turns a menu resource and an accelerator table into QActions that report their command id
 * through one signal. build() reads both tables first, clears what an earlier build left, groups
 * the keys by command, then walks the menu and last gives leftover keys actions of their own.
 * makeAction() enters each action in m_actions, which is how that last pass knows the commands
 * already served.
 */
#include "app/MenuBuilder.h"

#include "texts/Texts.h"
#include "resources/ResourceLibrary.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <functional>

namespace {

constexpr char kCommandProperty[] = "commandId";

bool isCheckable(int commandId)
{
    return commandId == CMenuBuilder::SingleCycleCommand ||
           commandId == CMenuBuilder::SingleStepCommand;
}

} // namespace

CMenuBuilder::CMenuBuilder(QObject* parent) : QObject(parent) {}

int CMenuBuilder::commandId(const QAction* action)
{
    // An action without the property yields an invalid QVariant, whose toInt() is 0, so 0 stands
    // for "no command".
    return action ? action->property(kCommandProperty).toInt() : 0;
}

bool CMenuBuilder::build(const CResourceLibrary& library, int menuId, int acceleratorId,
                         QMenuBar* menuBar, QWidget* shortcutWindow, QString* errorText)
{
    const QVector<MenuItem> menu = library.menu(menuId);
    const QVector<Accelerator> keys = library.accelerators(acceleratorId);
    // With both tables empty the error names the menu; the accelerator table is reported only when
    // the menu was found.
    if (menu.isEmpty() || keys.isEmpty()) {
        const bool noMenu = menu.isEmpty();
        const QString what = noMenu ? QStringLiteral("menu") : CTexts::text("bundle.acceleratorTable");
        if (errorText)
            *errorText = CTexts::text("bundle.lacks")
                             .arg(library.bundlePath(), what)
                             .arg(noMenu ? menuId : acceleratorId);
        return false;
    }

    for (QAction* old : m_actions)
        if (old->parent() == shortcutWindow)
            delete old; // key actions of an earlier build; menu actions go with the menus
    m_actions.clear();
    // clear() takes the entries off the bar but leaves the QMenu children alive, so they are
    // collected here and deleted after it. Only direct children: a nested popup goes with its
    // parent menu, and listing it too would delete it twice.
    const QList<QMenu*> oldMenus =
        menuBar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    menuBar->clear();
    qDeleteAll(oldMenus);

    // Two table rows for command 32781 become one entry with two key sequences, in table order.
    QHash<int, QList<QKeySequence>> keysOf;
    for (const Accelerator& key : keys)
        keysOf[key.commandId].append(key.key);

    const auto makeAction = [this](const QString& text, int id, QObject* owner) {
        auto* action = new QAction(text, owner);
        action->setData(id);
        action->setProperty(kCommandProperty, id);
        action->setCheckable(isCheckable(id));
        connect(action, &QAction::triggered, this, [this, id] { emit commandTriggered(id); });
        // When two menu items share an id, the later action replaces the earlier one here, though
        // both still emit the signal.
        m_actions.insert(id, action);
        return action;
    };

    // Popups may nest; each level fills the menu it is given.
    std::function<void(QMenu*, const QVector<MenuItem>&)> fill;
    fill = [&](QMenu* target, const QVector<MenuItem>& items) {
        for (const MenuItem& item : items) {
            if (item.separator) {
                target->addSeparator();
            } else if (item.popup) {
                fill(target->addMenu(item.label()), item.items);
            } else {
                // The text keeps its part after the tab: the menu shows that (the bundle's own
                // words, "Strg+O" in German) instead of Qt's name of the bound key.
                QAction* action = makeAction(item.text, item.commandId, target);
                action->setShortcuts(keysOf.value(item.commandId));
                // Disabling an action silences its shortcuts too.
                action->setEnabled(!item.grayed);
                target->addAction(action);
            }
        }
    };
    for (const MenuItem& top : menu) {
        if (top.popup)
            fill(menuBar->addMenu(top.label()), top.items);
        else if (!top.separator)
            menuBar->addAction(makeAction(top.label(), top.commandId, menuBar));
    }

    // Keys whose command no menu item carries still send it, from the shortcut window.
    for (auto it = keysOf.cbegin(); it != keysOf.cend(); ++it) {
        if (m_actions.contains(it.key()) || !shortcutWindow)
            continue;
        QAction* action = makeAction(QString(), it.key(), shortcutWindow);
        action->setShortcuts(it.value());
        // Being a child of the window is not enough: a shortcut works only once its action has
        // been added to a widget.
        shortcutWindow->addAction(action);
    }
    return true;
}

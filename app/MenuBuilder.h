#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class CResourceLibrary;
class QAction;
class QMenuBar;
class QWidget;

// Builds the frame's menu bar from a menu resource (128) and binds the keys of an accelerator
// table (128) to the same commands. Every command item is a QAction that carries its command
// id (QAction::data() and commandId()); triggering one, by menu or by key, emits
// commandTriggered(id). Items shown greyed in the resource (the "Recent File" placeholder)
// start disabled; Single Cycle and Single Step can carry a check mark. Keys of commands that no
// menu item has become actions of the shortcut window. The builder owns nothing: the menus
// belong to the menu bar, extra key actions to the shortcut window.
class CMenuBuilder : public QObject
{
    Q_OBJECT

public:
    static constexpr int SingleCycleCommand = 32781;
    static constexpr int SingleStepCommand = 32782;

    explicit CMenuBuilder(QObject* parent = nullptr);

    // Replaces the menu bar's menus by menu menuId. Fails, changing nothing, when the bundle
    // lacks the menu or the accelerator table (errorText names it).
    bool build(const CResourceLibrary& library, int menuId, int acceleratorId, QMenuBar* menuBar,
               QWidget* shortcutWindow, QString* errorText = nullptr);

    // The action of a command (the menu item, else the key action), or nullptr.
    QAction* action(int commandId) const { return m_actions.value(commandId); }
    QList<int> commandIds() const { return m_actions.keys(); }
    // The command id an action carries; 0 for popups, separators and foreign actions.
    static int commandId(const QAction* action);

signals:
    void commandTriggered(int commandId);

private:
    QHash<int, QAction*> m_actions;
};

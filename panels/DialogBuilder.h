#pragma once

#include "resources/DialogTemplate.h"

#include <QFont>
#include <QString>
#include <QVector>

class CResourceLibrary;
class QWidget;

// Turns a dialog or layout template of the resource library into Qt widgets: every control
// becomes a child of the given parent at its pixel rectangle (DialogUnits), with the
// template's font, text and picture, in template (tab) order. The parent is resized to the
// template's size (its client area) and gets the template's caption when it has one.
//
// Control kinds: static → QLabel (SS_RIGHT, SS_CENTER, SS_CENTERIMAGE align; "&" marks a
// mnemonic unless SS_NOPREFIX; word wrap), bitmap and icon → QLabel with the picture (centred
// with SS_CENTERIMAGE, else stretched to the rectangle), frame → QFrame, groupbox → QGroupBox,
// button → QPushButton (BS_DEFPUSHBUTTON default), edit → QLineEdit, or QPlainTextEdit with
// ES_MULTILINE (ES_READONLY read-only), listbox → QListWidget, combobox → QComboBox, listview
// → QTreeWidget, checkbox → QCheckBox, radio → QRadioButton, spin → QSpinBox, custom → a
// plain QWidget whose objectName is the window class ("CBlockCtrl"), for its owner to replace
// or fill. Every widget carries its child identifier in the property "controlId"; objectName
// is "control<id>" except for custom controls. WS_BORDER draws a border, WS_DISABLED disables,
// "hidden" hides. The parent owns the widgets; the builder only remembers them.
class CDialogBuilder
{
public:
    explicit CDialogBuilder(const CResourceLibrary& library);

    // List views whose sections their owner sizes by hand, never to their contents: their
    // headers measure in the list's own font (CPlainHeaderView). Before build.
    void setHandSizedLists(const QVector<int>& controlIds) { m_handSizedLists = controlIds; }

    // Builds template id on parent. Fails, creating nothing, when the bundle lacks the
    // template (errorText names it) or a bitmap or icon a control shows.
    bool build(int templateId, QWidget* parent, QString* errorText = nullptr);

    const DialogTemplate& dialogTemplate() const { return m_template; }
    // The template's font, the font every control got (fontOf).
    QFont templateFont() const;

    // The first widget built for a child identifier, or nullptr.
    QWidget* control(int controlId) const;
    template <class T> T* control(int controlId) const
    {
        return qobject_cast<T*>(control(controlId));
    }
    // Every widget built, in template order (parallel to dialogTemplate().controls).
    const QVector<QWidget*>& controls() const { return m_widgets; }

    // The font a template names, as the widgets get it: "MS Sans Serif" stands for the
    // platform's sans serif at the same point size.
    static QFont fontOf(const DialogTemplate& dialog);

private:
    QWidget* createControl(const DialogControl& control, QWidget* parent, QString* error) const;
    void giveFieldsTheirLabels() const;

    const CResourceLibrary& m_library;
    DialogTemplate m_template;
    QVector<QWidget*> m_widgets;
    QVector<int> m_handSizedLists;
};

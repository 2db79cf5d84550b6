#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

// What a control of a dialog or layout template is; the widget layer picks the widget.
enum class ControlKind
{
    StaticText,
    StaticBitmap,
    StaticIcon,
    Frame,
    GroupBox,
    PushButton,
    Edit,
    ListBox,
    ComboBox,
    ListView,
    CheckBox,
    RadioButton,
    SpinButton,
    Custom ///< a window class of the program, named by className
};

// One control of a template, in dialog units and in the bundle's language.
struct DialogControl
{
    int id = 0; ///< child identifier; 65535 for the unnamed statics, so ids may repeat
    ControlKind kind = ControlKind::StaticText;
    QRect rect;         ///< left, top, width, height in dialog units
    QStringList styles; ///< style flag names ("SS_CENTER", "WS_BORDER", "hidden", ...)
    QString text;       ///< initial text, may be empty
    int bitmapId = 0;   ///< the picture of a StaticBitmap
    int iconId = 0;     ///< the picture of a StaticIcon
    QString className;  ///< the window class of a Custom control ("CBlockCtrl")

    bool hasStyle(const QString& flag) const { return styles.contains(flag); }
    bool isHidden() const { return hasStyle(QStringLiteral("hidden")); }
};

#pragma once

#include "resources/DialogControl.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

// A dialog or layout template as data. Sizes and rectangles are in dialog units; map them with
// DialogUnits. A default-constructed template (id 0) stands for one the bundle lacks.
struct DialogTemplate
{
    int id = 0;
    QSize size;       ///< width and height in dialog units
    QString caption;  ///< empty for forms, bars and layouts, and when set at run time
    QString fontName; ///< the font the template asks for, e.g. "MS Sans Serif"
    int fontPointSize = 8;
    QStringList styles;  ///< window style flag names ("WS_CAPTION", "WS_THICKFRAME", ...)
    QString description; ///< what the template is for, for reviewers and error texts
    QVector<DialogControl> controls; ///< in template (tab) order

    bool isNull() const { return id == 0; }
    bool hasStyle(const QString& flag) const { return styles.contains(flag); }
    bool isHidden() const { return hasStyle(QStringLiteral("hidden")); } ///< never shown

    // The first control with this child identifier, or nullptr. The pointer lives as long as
    // this template is neither changed nor destroyed.
    const DialogControl* control(int controlId) const
    {
        for (const DialogControl& c : controls)
            if (c.id == controlId)
                return &c;
        return nullptr;
    }
};

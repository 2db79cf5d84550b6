#include "app/AboutBox.h"

#include "resources/ResourceIds.h"

#include <QLabel>

CAboutBox::CAboutBox(const CResourceLibrary& library, CUserPrompts& prompts, const QString& family,
                     QWidget* parent)
    : CTitledDialog(prompts, parent)
{
    setObjectName(QStringLiteral("CAboutBox"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (!buildFromTemplate(library, ResourceId::AboutBox, &m_errorText))
        return;
    setFixedSize(size()); // a modal frame: not resizable
    // The bundle's version text leaves the number to the program.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->text().contains(QLatin1String("%1")))
            label->setText(label->text().arg(QStringLiteral(QUILLON_VERSION)));
        // The bundles name the Taldor variant; the Mirelt editor names its own family.
        label->setText(label->text().replace(QLatin1String("Taldor"), family));
    }
    setWindowTitle(windowTitle().replace(QLatin1String("Taldor"), family));
}

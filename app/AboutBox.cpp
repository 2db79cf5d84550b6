#include "app/AboutBox.h"

#include "resources/ResourceIds.h"

CAboutBox::CAboutBox(const CResourceLibrary& library, QWidget* parent) : CTitledDialog(parent)
{
    setObjectName(QStringLiteral("CAboutBox"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (buildFromTemplate(library, ResourceId::AboutBox, &m_errorText))
        setFixedSize(size()); // a modal frame: not resizable
}

#pragma once

#include "panels/TitledDialog.h"

class CResourceLibrary;
class CUserPrompts;

// The About box: template 100 of the resource library (caption, application icon 128, version
// and description texts, OK); the version text shows the program's version.
class CAboutBox : public CTitledDialog
{
    Q_OBJECT

public:
    // family: "Taldor" or "Mirelt", the variant the texts name.
    CAboutBox(const CResourceLibrary& library, CUserPrompts& prompts,
              const QString& family = QStringLiteral("Taldor"), QWidget* parent = nullptr);

    // False when the template could not be built; errorText() says why.
    bool isValid() const { return m_errorText.isEmpty(); }
    QString errorText() const { return m_errorText; }

private:
    QString m_errorText;
};

#include "panels/ConstantDialog.h"

#include "panels/UserPrompts.h"

#include "drivelink/ParameterAccess.h"
#include "drivelink/ValueCheck.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"

#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kCurrent = 1002;
constexpr int kEdit = 1003;
constexpr int kMinimum = 1005;
constexpr int kMaximum = 1006;

} // namespace

CConstantDialog::CConstantDialog(const CResourceLibrary& library, CUserPrompts& prompts,
                                 CProgramDocument* document, CParameter* parameter, QWidget* parent)
    : CTitledDialog(prompts, parent), m_library(library), m_document(document),
      m_parameter(parameter)
{
    setObjectName(QStringLiteral("CConstantDialog"));
    QString error;
    if (!buildFromTemplate(library, ResourceId::ConstantDialog, &error))
        qWarning().noquote() << error;
    setHelpTopic(QStringLiteral("constants.htm"));
    m_edit = control<QLineEdit>(kEdit);
    m_current = control<QLabel>(kCurrent);
    m_minimum = control<QLabel>(kMinimum);
    m_maximum = control<QLabel>(kMaximum);
    fill();
}

QString CConstantDialog::currentText() const
{
    return m_parameter
               ? access().valueText(m_parameter, QString::number(m_parameter->GetRegister()))
               : QString();
}

void CConstantDialog::fill()
{
    if (!m_parameter || !m_edit)
        return;
    m_edit->setEnabled(!m_parameter->IsReadOnly());
    const QString current = currentText();
    if (m_current)
        m_current->setText(current);
    m_edit->setText(current);
    m_edit->setFocus();
    m_edit->selectAll();
    if (m_minimum)
        m_minimum->setText(limitText(m_parameter, m_parameter->GetMinValue()));
    if (m_maximum)
        m_maximum->setText(limitText(m_parameter, m_parameter->GetMaxValue()));
}

void CConstantDialog::accept()
{
    if (!m_parameter || !m_edit) {
        reject();
        return;
    }
    // The typed text is read once; its result is what is stored.
    const CValueCheck check = checkValueText(m_parameter, m_edit->text());
    if (check.verdict == ValueVerdict::NotANumber) {
        prompts().invalidInput(this, m_library.string(ResourceId::InvalidValue));
        fill();
        return;
    }
    if (access().setCheckedValue(m_parameter, check)) {
        CTitledDialog::accept();
        return;
    }
    if (CErrorStorage::IsError())
        prompts().showErrorList(this);
    fill();
}

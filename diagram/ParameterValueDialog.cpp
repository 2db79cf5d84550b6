/*
 * Fills a dialog from its template with one parameter's value, limits and choices. The constructor
 * does all the filling: the access layer describes the parameter in a CValueChooser, which is
 * copied into the widgets. accept() passes the chooser's text on for writing, and
 * chosenValueText() formats the parameter anew afterwards. The dialog keeps a bare pointer to the
 * parameter and a reference to the document, so both must outlive it.
 */
#include "diagram/ParameterValueDialog.h"

#include "drivelink/ParameterAccess.h"
#include "drivelink/ProgramDocument.h"
#include "drivelink/ProgramEdit.h"
#include "model/ProgramChange.h"
#include "panels/UserPrompts.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A listed parameter may be anything the program reads: every panel shows it again.
constexpr unsigned kAnyPart = CProgramChange::Blocks | CProgramChange::Outputs |
                              CProgramChange::Constants | CProgramChange::DataStorage |
                              CProgramChange::Header | CProgramChange::TimeLevel;

} // namespace

ParameterValueDialog::ParameterValueDialog(const CResourceLibrary& library, CUserPrompts& prompts,
                                           CProgramDocument& document, CParameter* parameter,
                                           const QString& caption, QWidget* parent)
    : CTitledDialog(prompts, parent), m_document(document), m_parameter(parameter)
{
    setObjectName(QStringLiteral("ParameterValueDialog"));
    QString error;
    if (!buildFromTemplate(library, ResourceId::ParameterValueDialog, &error))
        qWarning().noquote() << error;
    setHelpTopic(QStringLiteral("ParameterList.htm"));
    setCaption(caption);
    m_chooser = control<QComboBox>(ChooserId);
    // Without the chooser nothing more is filled, and accept() closes without writing because
    // m_chooser stays null.
    if (!m_chooser)
        return;
    CValueChooser filled;
    const bool ok = m_document.access().fillValueChooser(m_parameter, &filled);
    m_chooser->clear();
    switch (filled.kind) {
    case CValueChooser::Disabled:
        m_chooser->setEnabled(false);
        break;
    case CValueChooser::DropDownList:
    case CValueChooser::EditableList:
        // The editable state is set first and the entries go in before the index, which must refer
        // to an existing entry.
        m_chooser->setEditable(filled.kind == CValueChooser::EditableList);
        m_chooser->addItems(filled.entries);
        m_chooser->setCurrentIndex(filled.selected);
        break;
    case CValueChooser::Edit:
        m_chooser->setEditable(true);
        m_chooser->setEditText(filled.editText);
        break;
    }
    if (QLabel* current = currentLabel())
        current->setText(filled.currentLabel);
    if (QLabel* minimum = minimumLabel())
        minimum->setText(filled.minimumLabel);
    if (QLabel* maximum = maximumLabel())
        maximum->setText(filled.maximumLabel);
    // This comes after the switch so that it overrides an enabled chooser; a null parameter is
    // treated as read-only.
    if (!m_parameter || m_parameter->IsReadOnly()) {
        m_chooser->setEnabled(false);
        if (auto* okButton = control<QPushButton>(OkId))
            okButton->setEnabled(false);
    }
    // The failure is reported only now, so the error list appears over a dialog that is already
    // filled.
    if (!ok && CErrorStorage::IsError())
        prompts.showErrorList(this);
    m_chooser->setFocus();
    // A combo box has a line edit only while it is editable; with its text selected, typing
    // replaces the old value.
    if (m_chooser->lineEdit())
        m_chooser->lineEdit()->selectAll();
}

QLabel* ParameterValueDialog::currentLabel() const
{
    return control<QLabel>(CurrentId);
}

QLabel* ParameterValueDialog::minimumLabel() const
{
    return control<QLabel>(MinimumId);
}

QLabel* ParameterValueDialog::maximumLabel() const
{
    return control<QLabel>(MaximumId);
}

QString ParameterValueDialog::chosenValueText() const
{
    return m_parameter
               ? m_document.access().valueText(m_parameter,
                                               QString::number(m_parameter->GetRegister()))
               : QString();
}

void ParameterValueDialog::accept()
{
    // A chooser of kind Disabled leaves OK enabled for a writable parameter; OK then closes
    // without writing.
    if (m_parameter && m_chooser && m_chooser->isEnabled() && !m_parameter->IsReadOnly()) {
        if (!programedit::writeChosenValue(m_document, m_parameter, m_chooser->currentText(),
                                           kAnyPart) &&
            CErrorStorage::IsError())
            prompts().showErrorList(this);
    }
    CTitledDialog::accept();
}

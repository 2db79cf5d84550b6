/*
 * Offers the values of the time level parameter in a list and writes the chosen one through the
 * program document. The constructor builds the template, then fills and preselects the list;
 * accept compares the selected text with the parameter's present one and writes only on a
 * difference. Both steps cope with a missing list or parameter.
 */
#include "panels/TimeLevelDialog.h"

#include "panels/UserPrompts.h"

#include "drivelink/ParameterAccess.h"
#include "drivelink/ProgramDocument.h"
#include "drivelink/ProgramEdit.h"
#include "model/ProgramChange.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"

#include <QListWidget>

CTimeLevelDialog::CTimeLevelDialog(const CResourceLibrary& library, CUserPrompts& prompts,
                                   CProgramDocument& document, CParameter* timeLevel,
                                   QWidget* parent)
    : CTitledDialog(prompts, parent), m_document(document), m_timeLevel(timeLevel)
{
    setObjectName(QStringLiteral("CTimeLevelDialog"));
    QString error;
    // After a failed build control() finds nothing, so m_list stays null and the constructor stops
    // below; accept tests for that.
    if (!buildFromTemplate(library, ResourceId::TimeLevelDialog, &error))
        qWarning().noquote() << error;
    setHelpTopic(QStringLiteral("timelevel.htm"));
    setCaption(library.string(ResourceId::TimeLevelsCaption));
    m_list = control<QListWidget>(ListId);
    if (!m_list)
        return;
    m_list->clear();
    // The time levels by the description file's names in the user's language, as the value
    // dialog offers them.
    CValueChooser levels;
    if (m_timeLevel && m_timeLevel->IsValueList() &&
        m_document.access().fillValueChooser(m_timeLevel, &levels)) {
        m_list->addItems(levels.entries);
        // A negative index means there is no entry to preselect.
        if (levels.selected >= 0)
            m_list->setCurrentRow(levels.selected);
    }
    // The template's OK button is wired to QDialog::accept, which is virtual, so it ends in the
    // same override as this double click.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CTimeLevelDialog::accept);
}

void CTimeLevelDialog::accept()
{
    const QListWidgetItem* selected = m_list ? m_list->currentItem() : nullptr;
    bool ok = false;
    if (selected && m_timeLevel) {
        const QString text = selected->text();
        // An unchanged selection writes nothing and counts as success.
        const QString shown = m_document.access().valueText(
            m_timeLevel, QString::number(m_timeLevel->GetRegister()));
        ok = text == shown ||
             programedit::writeChosenValue(m_document, m_timeLevel, text,
                                           CProgramChange::TimeLevel | CProgramChange::Blocks |
                                               CProgramChange::DataStorage |
                                               CProgramChange::Outputs);
    }
    // Shown before the dialog closes, while it can still serve as the list's parent.
    if (!ok && CErrorStorage::IsError())
        prompts().showErrorList(this);
    CTitledDialog::accept();
}

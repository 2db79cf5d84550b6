/*
 * Lists the parameters that can point to a block output, ticks those that do, and writes the ticks
 * back on OK. The constructor builds the controls and calls fill(), which collects the users into
 * m_users and adds one row for each in the same order. From then on the row number links the two,
 * so the list must not be sorted or changed on its own. applyTicks() weighs each tick against the
 * pointsToOutput recorded at filling, and accept() closes the dialog whatever the result.
 */
#include "diagram/OutputUsersDialog.h"

#include "drivelink/ParameterAccess.h"
#include "model/ApModel.h"
#include "model/DescriptionFile.h"
#include "panels/UserPrompts.h"
#include "panels/WaitCursor.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"

#include <QHeaderView>
#include "texts/Texts.h"

#include <QLabel>
#include <QTreeWidget>

namespace {

QString libraryText(const CResourceLibrary* library, int id)
{
    return library ? library->string(id) : CTexts::string(id);
}

} // namespace

COutputUsersDialog::COutputUsersDialog(const CDiagramContext& context, CTarget* target,
                                       CParameter* output, QWidget* parent)
    : CTitledDialog(context.userPrompts(), parent), m_context(context), m_target(target),
      m_output(output)
{
    setObjectName(QStringLiteral("COutputUsersDialog"));
    CWaitCursor wait(prompts());
    if (m_context.library)
        buildFromTemplate(*m_context.library, ResourceId::ConnectionListDialog);
    setHelpTopic(QStringLiteral("EditBlocks_EditOutputParameters.htm"));
    // The number needs both the output and its group; without either the brackets in the caption
    // stay empty.
    const QString number =
        m_output && m_output->GetParent()
            ? apmodel::displayText(m_output->GetParent()->GetIndex(), m_output->GetIndex())
            : QString();
    setCaption(libraryText(m_context.library, ResourceId::SetConnectionParameter) +
               QStringLiteral(" (") + number + QStringLiteral(")"));
    if (auto* caption = control<QLabel>(CaptionLabelId)) {
        QString name = shownName(m_context.description, m_output);
        // Removes inner spaces as well, so "A B" is shown as "AB".
        name.remove(QLatin1Char(' '));
        caption->setText(libraryText(m_context.library, ResourceId::ValueOf) +
                         QLatin1Char(' ') + name + QLatin1Char(':'));
    }
    m_list = control<QTreeWidget>(ListId);
    if (m_list) {
        m_list->setColumnCount(1);
        m_list->setHeaderLabels({QString()});
        m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_list->setRootIsDecorated(false);
    }
    fill();
}

void COutputUsersDialog::fill()
{
    const int outputRegister = m_output ? m_output->GetRegister() : 0;
    // The result is kept until the end: users collected despite a failure still get their rows,
    // and the error list comes up over the filled dialog.
    const bool ok = collectOutputUsers(m_context.access(), m_target, m_context.description,
                                       outputRegister, &m_users);
    const CDescriptionFile* description = m_context.description;
    for (const COutputUser& user : std::as_const(m_users)) {
        if (!m_list)
            break;
        const quint16 reg = quint16(user.parameter->GetRegister());
        QString name = description ? description->GetOutputSignalPointerName(reg) : QString();
        // A pointer that the description file has no name for is shown under the parameter's own
        // name.
        if (name.isEmpty())
            name = shownName(description, user.parameter);
        auto* item = new QTreeWidgetItem(m_list, {parameterRowText(user.parameter, name)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, user.pointsToOutput ? Qt::Checked : Qt::Unchecked);
    }
    if (!ok)
        m_context.userPrompts().showErrorList(this);
}

bool COutputUsersDialog::isTicked(int row) const
{
    // topLevelItem() gives null for a row out of range, so such a row counts as unticked.
    const QTreeWidgetItem* item = m_list ? m_list->topLevelItem(row) : nullptr;
    return item && item->checkState(0) == Qt::Checked;
}

void COutputUsersDialog::setTicked(int row, bool ticked)
{
    if (QTreeWidgetItem* item = m_list ? m_list->topLevelItem(row) : nullptr)
        item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

// Goes through all users even after a failure and returns false if any step failed. Without an
// output it writes nothing and returns false.
bool COutputUsersDialog::applyTicks()
{
    if (!m_output)
        return false;
    CParameterGroup* root = rootGroup(m_target);
    const QString outputText = QString::number(m_output->GetRegister());
    bool ok = true;
    for (int row = 0; row < m_users.size(); ++row) {
        const COutputUser& user = m_users.at(row);
        const quint16 reg = quint16(user.parameter->GetRegister());
        if (!isTicked(row)) {
            // Unticked now and not pointing here before: the pointer may serve another output, so
            // it is left alone.
            if (!user.pointsToOutput)
                continue;
            // A register the file keeps no number for is disconnected (0) rather than given an
            // empty text, which no parameter takes.
            QString number = m_context.description
                                 ? m_context.description->GetOutputSignalPointerNumber(reg)
                                 : QString();
            if (number.isEmpty())
                number = QStringLiteral("0");
            // The write stands before "&& ok" on purpose: the other way round, one earlier failure
            // would skip every later write of this kind.
            ok = m_context.access().setValueText(user.parameter, number, true) && ok;
            continue;
        }
        // A ticked row is written even if it already pointed here. When the write fails, the
        // attribute below is not touched, so a block input does not lose its flag without having
        // got its new pointer.
        if (!m_context.access().setValueText(user.parameter, outputText, true)) {
            ok = false;
            continue;
        }
        // Block 0 stands for a user that is not a block input and so has no attribute to adjust.
        if (user.block == 0)
            continue;
        // The pointer of input n lies n registers above the block's base: register 1203 with input
        // 3 gives base 1200, to which the attribute's offset is added.
        const int attributeRegister = reg - user.input + apmodel::RoleAttribute;
        CParameter* attribute =
            m_context.access().findParameter(root, QString::number(attributeRegister));
        if (!attribute) {
            ok = false;
            continue;
        }
        const quint16 cleared =
            apmodel::attributeAfterDisconnect(attribute->GetValue(), user.input);
        // The attribute is shared by the block's inputs, so it is computed from its present value,
        // and written only when that changes it.
        if (cleared != attribute->GetValue())
            ok = m_context.access().setValueText(attribute, QString::number(cleared), true) && ok;
    }
    return ok;
}

void COutputUsersDialog::accept()
{
    applyTicks();
    CTitledDialog::accept();
}

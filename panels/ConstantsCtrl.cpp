#include "panels/ConstantsCtrl.h"

#include "panels/ConstantDialog.h"
#include "panels/DataStorageCtrl.h"
#include "panels/DiagramLabel.h"
#include "panels/PanelHost.h"

#include "model/ApModel.h"
#include "model/ConnectionPick.h"
#include "resources/DialogTemplate.h"
#include "resources/DialogUnits.h"
#include "resources/ResourceIds.h"

#include "zdrbo32/Parameter.h"

namespace {

constexpr int kTitleBar = 1177;
constexpr int kTitle = 1123;
// This table and the two below run in parallel: position k belongs to row k + 1, so the first row
// uses 1166, 1125 and 1146. The two label tables need kRows entries, since the constructor indexes
// them up to that count.
constexpr int kRowIds[] = {1166, 1167, 1168, 1169, 1170, 1171, 1172, 1173, 1174, 1175};
constexpr int kNumberIds[] = {1125, 1128, 1130, 1132, 1134, 1136, 1138, 1140, 1142, 1144};
constexpr int kValueIds[] = {1146, 1148, 1150, 1152, 1154, 1156, 1158, 1160, 1162, 1164};

} // namespace

CConstantsCtrl::CConstantsCtrl(const CPanelContext& context, QWidget* parent)
    : CLabelPanel(context, QStringLiteral("CConstantsCtrl"), parent)
{
    DialogTemplate layout;
    if (!buildRowsLayout(ResourceId::ConstantsLayout, kTitleBar, kRowIds, &layout))
        return;
    setSpokenTitle(addLabel(layout, kTitle, CDiagramLabel::PlainText, true));
    QVector<CDiagramLabel*> order;
    for (int k = 0; k < kRows; ++k) {
        m_numbers.append(addLabel(layout, kNumberIds[k], CDiagramLabel::PlainText, true));
        m_values.append(addLabel(layout, kValueIds[k], CDiagramLabel::ConstantValue, true));
        order << m_numbers.last() << m_values.last();
    }
    setToolTipOrder(order);
}

bool CConstantsCtrl::registerForPolling()
{
    return registerParameters(2);
}

bool CConstantsCtrl::refreshNumbers()
{
    return showParameterNumbers(m_numbers);
}

bool CConstantsCtrl::refreshValues()
{
    // Asked once for the whole panel: a single unbound row blanks the values of the others too,
    // and the loop dereferences a parameter only when all are bound.
    const bool all = allBound();
    for (int k = 0; k < m_values.size(); ++k)
        m_values[k]->setText(all ? parameters()[size_t(k)]->GetStringValue() : QString());
    return all;
}

bool CConstantsCtrl::editConstant(int row)
{
    if (row < 1 || row > int(parameters().size()))
        return false;
    CParameter* parameter = parameters()[size_t(row - 1)];
    if (!parameter || !context().library)
        return false;
    CConstantDialog dialog(*context().library, context().userPrompts(), context().document,
                           parameter, this);
    dialog.setCaption(QStringLiteral("%1 (%2)").arg(text(ResourceId::SetUserConstant),
                                                    parameter->GetNumberText()));
    emit dialogOpening(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_values[row - 1]->setText(parameter->GetStringValue());
    // Data storage rows, block inputs and output users may show the constant.
    bool ok = true;
    if (CPanelHost* host = context().host)
        ok = host->refreshAfterEdit(
            CProgramChange::of(CProgramChange::Constants | CProgramChange::DataStorage |
                               CProgramChange::Blocks | CProgramChange::Outputs));
    else if (CDataStorageCtrl* storage = context().dataStorage)
        ok = storage->refreshValues();
    if (!ok)
        showErrorsIfAny();
    return true;
}

void CConstantsCtrl::pickRow(int row)
{
    pick().pickSourceConstant(row);
    pickSourceParameter(row <= int(parameters().size()) ? parameters()[size_t(row - 1)] : nullptr);
}

/*
 * Shows twelve rows of number, connection and value labels and lets the user edit a row's
 * connection. The constructor copies the labels from the layout template into three parallel
 * lists, where index k belongs to the parameter at index k of parameters(). A refresh reads the
 * values from those parameters and searches the result of CDataStorageDialog::findPointers for
 * pointers to each one. Editing runs a modal CDataStorageDialog, which writes the pointers; after
 * OK this panel is refreshed first and then the host.
 */
#include "panels/DataStorageCtrl.h"

#include "panels/DataStorageDialog.h"
#include "panels/DiagramLabel.h"
#include "panels/PanelHost.h"

#include "model/ConnectionPick.h"
#include "resources/DialogTemplate.h"
#include "resources/DialogUnits.h"
#include "resources/ResourceIds.h"

#include "zdrbo32/Parameter.h"

namespace {

constexpr int kTitleBar = 1177;
constexpr int kTitle = 1176;
constexpr int kRowIds[] = {1166, 1167, 1168, 1169, 1170, 1171, 1172, 1173, 1174, 1175, 1197, 1199};
// The position in a table is the row, since the ids have gaps and cannot be computed: 1181, 1209
// and 1232 all stand second and make up row 2.
constexpr int kNumberIds[] = {1179, 1181, 1183, 1185, 1186, 1187,
                              1189, 1191, 1193, 1195, 1201, 1203};
constexpr int kConnectionIds[] = {1207, 1209, 1211, 1213, 1215, 1217,
                                  1219, 1220, 1222, 1224, 1226, 1228};
constexpr int kValueIds[] = {1230, 1232, 1234, 1236, 1238, 1241,
                             1243, 1244, 1246, 1248, 1250, 1251};

} // namespace

CDataStorageCtrl::CDataStorageCtrl(const CPanelContext& context, QWidget* parent)
    : CLabelPanel(context, QStringLiteral("CDataStorageCtrl"), parent)
{
    DialogTemplate layout;
    // Without the layout the three label lists stay empty, so the label accessors return null and
    // the loops over m_values do nothing.
    if (!buildRowsLayout(ResourceId::DataStorageLayout, kTitleBar, kRowIds, &layout))
        return;
    setSpokenTitle(addLabel(layout, kTitle, CDiagramLabel::PlainText, false));
    for (int id : kNumberIds)
        m_numbers.append(addLabel(layout, id, CDiagramLabel::PlainText, false));
    for (int id : kConnectionIds)
        m_connections.append(addLabel(layout, id, CDiagramLabel::PlainText, false));
    for (int id : kValueIds)
        m_values.append(addLabel(layout, id, CDiagramLabel::PlainText, false));
    QVector<CDiagramLabel*> order;
    for (int k = 0; k < kRows; ++k)
        order << m_numbers.at(k) << m_connections.at(k);
    order << m_values;
    setToolTipOrder(order);
}

bool CDataStorageCtrl::registerForPolling()
{
    return registerParameters(3);
}

bool CDataStorageCtrl::refreshNumbers()
{
    return showParameterNumbers(m_numbers);
}

bool CDataStorageCtrl::refreshValuesReporting(bool report)
{
    // The loop that fills the rows uses each parameter without a null check, so one unbound row
    // empties them all.
    const bool all = allBound();
    if (!all) {
        for (int k = 0; k < m_values.size(); ++k) {
            m_values[k]->clear();
            m_connections[k]->clear();
        }
        return false;
    }
    bool complete = true;
    const std::vector<CStoragePointer> pointers =
        context().library && context().description
            ? CDataStorageDialog::findPointers(*context().library, target(), context().description,
                                               &complete, report)
            : std::vector<CStoragePointer>();
    for (int k = 0; k < m_values.size(); ++k) {
        const CParameter* storage = parameters()[size_t(k)];
        m_values[k]->setText(storage->GetStringValue());
        QString connection;
        // There is no break, so the last match wins: with pointers 501 and 502 both on this row,
        // the ascending order makes it show 502.
        for (const CStoragePointer& pointer : pointers)
            if (CDataStorageDialog::pointsTo(pointer.parameter, storage->GetRegister()))
                connection = QString::number(pointer.reg);
        m_connections[k]->setText(connection);
    }
    // A pointer the drive lacks has its message in the error storage; the rows still show.
    return true;
}

bool CDataStorageCtrl::collectParameters(std::vector<CParameter*>* list) const
{
    CLabelPanel::collectParameters(list);
    if (!context().library || !context().description)
        return true;
    bool complete = true;
    // The report argument keeps its default here, so a missing pointer also goes to the error
    // storage.
    for (const CStoragePointer& pointer : CDataStorageDialog::findPointers(
             *context().library, target(), context().description, &complete))
        list->push_back(pointer.parameter);
    return complete;
}

bool CDataStorageCtrl::editConnection(int row)
{
    if (row < 1 || row > int(parameters().size()))
        return false;
    CParameter* storage = parameters()[size_t(row - 1)];
    if (!storage || !context().library)
        return false;
    CDataStorageDialog dialog(*context().library, context().userPrompts(), context().document,
                              target(), context().description, storage, this);
    emit dialogOpening(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    bool ok = refreshValues();
    // The host's refresh stands to the left of "&& ok" so that it runs even when the panel's own
    // refresh failed.
    if (CPanelHost* host = context().host)
        ok = host->refreshAfterEdit(CProgramChange::of(
                 CProgramChange::DataStorage | CProgramChange::Blocks | CProgramChange::Outputs)) &&
             ok;
    if (!ok)
        showErrorsIfAny();
    return true;
}

// Rows count from 1, so row 3 picks parameters()[2]; a row past the end gives a null source
// parameter.
void CDataStorageCtrl::pickRow(int row)
{
    pick().pickSourceStorage(row);
    pickSourceParameter(row <= int(parameters().size()) ? parameters()[size_t(row - 1)] : nullptr);
}

/*
 * Lists the data storage pointers found in the target as checkable rows and, on OK, writes the
 * user's choice back to them. The constructor builds the controls and fills the list through
 * findPointers, which the data storage panel also calls for its connection column. The rows and
 * m_offered share one order, so a row's index leads to its pointer in accept(). While the dialog
 * is open, checking a row only unchecks the others; no parameter is written before accept().
 * Errors met during the fill wait in the error storage until showEvent.
 */
#include "panels/DataStorageDialog.h"

#include "panels/UserPrompts.h"
#include "panels/WaitCursor.h"

#include "drivelink/ParameterAccess.h"
#include "model/DescriptionFile.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

namespace {

constexpr int kLabel = 1245;
constexpr int kList = 1254;

} // namespace

CDataStorageDialog::CDataStorageDialog(const CResourceLibrary& library, CUserPrompts& prompts,
                                       CProgramDocument* document, CTarget* target,
                                       const CDescriptionFile* description, CParameter* storage,
                                       QWidget* parent)
    : CTitledDialog(prompts, parent), m_library(library), m_document(document), m_target(target),
      m_description(description), m_storage(storage)
{
    setObjectName(QStringLiteral("CDataStorageDialog"));
    QString error;
    if (!buildFromTemplate(library, ResourceId::DataStorageDialog, &error))
        qWarning().noquote() << error;
    setHelpTopic(QStringLiteral("datastorage.htm"));
    setCaption(library.string(ResourceId::SetDataStorageParameter));
    if (auto* label = control<QLabel>(kLabel); label && storage)
        label->setText(QStringLiteral("%1 %2").arg(library.string(ResourceId::InputOf),
                                                   storage->GetNumberText()));
    m_list = control<QTreeWidget>(kList);
    if (m_list) {
        m_list->setColumnCount(1);
        m_list->setHeaderLabels({QString()});
        m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_list->header()->setStretchLastSection(true);
        connect(m_list, &QTreeWidget::itemChanged, this, &CDataStorageDialog::onItemChanged);
    }
    CWaitCursor busy(prompts);
    fillList();
}

// The value is cut to 16 bits and read as signed, so a raw 63635 becomes -1901 and matches
// register 1901 just as 1901 does. A null pointer matches nothing.
bool CDataStorageDialog::pointsTo(const CParameter* pointer, int storageRegister)
{
    if (!pointer)
        return false;
    const int value = qint16(pointer->GetValue());
    return value == storageRegister || value == -storageRegister;
}

std::vector<CStoragePointer> CDataStorageDialog::findPointers(const CResourceLibrary& library,
                                                              CTarget* target,
                                                              const CDescriptionFile* description,
                                                              bool* complete, bool report)
{
    std::vector<CStoragePointer> found;
    *complete = description && target && target->GetRootGroup();
    // Without a description file, a target or its root group the result is empty and incomplete,
    // but no error is added.
    if (!*complete)
        return found;
    QList<quint16> registers;
    description->GetDataStoragePointers(&registers);
    for (quint16 reg : registers) {
        const QString number = QString::number(reg);
        CParameter* pointer = CParameterGroup::FindChildByRegister(target->GetRootGroup(), number);
        if (!pointer) {
            *complete = false;
            if (!report)
                continue;
            QString message = library.string(ResourceId::HeaderParameterNotFound);
            message.replace(QStringLiteral("REPLACE"), number);
            CErrorStorage::AddError(message);
            *complete = false;
            continue;
        }
        // Only pointers that were found get in, so callers can use the parameter of each entry
        // without a null check.
        found.push_back({reg, pointer});
    }
    return found;
}

void CDataStorageDialog::fillList()
{
    if (!m_list)
        return;
    m_list->clear();
    // Every entry gets exactly one row, in this order; skipping or sorting rows would make
    // accept() write to the wrong pointer.
    m_offered = findPointers(m_library, m_target, m_description, &m_filled);
    // The 0 is a filler for a missing storage parameter; the m_storage test below keeps
    // unconnected pointers, whose value is 0, from matching it.
    const int storageRegister = m_storage ? m_storage->GetRegister() : 0;
    // itemChanged is already connected, so without the blocker each row checked here would uncheck
    // the ones before it when several pointers take the same parameter.
    const QSignalBlocker quiet(m_list);
    for (const CStoragePointer& pointer : m_offered) {
        QString name = m_description->GetDataStoragePointerName(pointer.reg);
        if (name.isEmpty())
            name = shownName(m_description, pointer.parameter);
        auto* item = new QTreeWidgetItem(m_list, {parameterRowText(pointer.parameter, name)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, m_storage && pointsTo(pointer.parameter, storageRegister)
                                   ? Qt::Checked
                                   : Qt::Unchecked);
    }
}

void CDataStorageDialog::showEvent(QShowEvent* event)
{
    CTitledDialog::showEvent(event);
    // The error list of the fill appears over the dialog once it is on screen.
    if (!m_filled && !m_errorsShown && CErrorStorage::IsError()) {
        // Set before the list is queued, so that hiding and showing the dialog again does not
        // bring the same errors up twice.
        m_errorsShown = true;
        QTimer::singleShot(0, this, [this] { prompts().showErrorList(this); });
    }
}

void CDataStorageDialog::onItemChanged(QTreeWidgetItem* item)
{
    if (m_unchecking || item->checkState(0) != Qt::Checked)
        return;
    // Each uncheck below emits itemChanged and enters this slot again; the flag makes those nested
    // calls return at once.
    m_unchecking = true;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* other = m_list->topLevelItem(row);
        if (other != item)
            other->setCheckState(0, Qt::Unchecked);
    }
    m_unchecking = false;
}

void CDataStorageDialog::accept()
{
    // With no storage parameter or no list there is nothing to write, and OK just closes the
    // dialog.
    if (!m_storage || !m_list) {
        CTitledDialog::accept();
        return;
    }
    const int storageRegister = m_storage->GetRegister();
    for (int row = 0; row < m_list->topLevelItemCount() && row < int(m_offered.size()); ++row) {
        CParameter* pointer = m_offered[size_t(row)].parameter;
        if (!pointer)
            continue;
        if (m_list->topLevelItem(row)->checkState(0) == Qt::Checked) {
            // Offline, a read-only pointer cannot take the new signal: the user gets the message
            // and the loop ends without writing this row or the later ones.
            if (!access().isOnline() && pointer->IsReadOnly()) {
                CErrorStorage::AddError(m_library.string(ResourceId::SignalNotDownloaded));
                prompts().showErrorList(this);
                break;
            }
            // The register is written with a positive sign, so a checked pointer that held -1901
            // holds 1901 afterwards. A failed write shows its errors and the loop goes on.
            if (!access().setValueText(pointer, QString::number(storageRegister), true))
                prompts().showErrorList(this);
        } else if (pointsTo(pointer, storageRegister)) {
            // Only an unchecked pointer that still points to this parameter is reset; one that
            // takes another signal keeps its value.
            if (!access().setValueText(pointer, QStringLiteral("0"), true))
                prompts().showErrorList(this);
        }
    }
    CTitledDialog::accept();
}

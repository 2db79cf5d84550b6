/*
 * Shows the header fields as captions and text lines on a panel and opens the edit dialog on
 * Ctrl+click. The constructor builds the labels without text; resolveParameters() binds the fields
 * to parameters of the target, and the two refresh methods then fill the labels from them.
 * editHeader() passes the same parameters to the dialog, which writes into them, and afterwards
 * reads them back into the labels. Field indexes are zero-based inside, while textLabel() and the
 * header lines count from 1.
 */
#include "panels/HeaderDataCtrl.h"

#include "panels/DataStorageCtrl.h"
#include "panels/DiagramLabel.h"
#include "panels/HeaderBlockDialog.h"

#include "drivelink/ParameterAccess.h"
#include "model/ApModel.h"
#include "model/HeaderBlock.h"
#include "resources/DialogTemplate.h"
#include "resources/DialogUnits.h"
#include "resources/ResourceIds.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <QMouseEvent>

#include <algorithm>

namespace {

constexpr int kBackground = 1184;
// Captions in field order (600.01 … 600.11) and each field's text labels, line 1 first.
constexpr int kCaptionIds[] = {1028, 1029, 1031, 1030, 1042, 1041, 1045, 1065, 1091, 1093, 1089};
const QVector<QVector<int>> kTextIds = {{1034},
                                        {1036, 1038},
                                        {1040},
                                        {1044},
                                        {1048},
                                        {1051},
                                        {1053, 1055, 1059},
                                        {1071, 1073, 1077, 1081},
                                        {1098, 1101},
                                        {1104},
                                        {1107, 1110}};

} // namespace

CHeaderDataCtrl::CHeaderDataCtrl(const CPanelContext& context, QWidget* parent)
    : CLabelPanel(context, QStringLiteral("CHeaderDataCtrl"), parent)
{
    DialogTemplate layout;
    // Without a layout the label lists stay empty, so the refresh loops have nothing to do and
    // textLabel() returns null.
    if (!loadLayout(ResourceId::HeaderBlockLayout, &layout))
        return;
    if (const DialogControl* background = layout.control(kBackground))
        setOrigin(DialogUnits::toPixels(background->rect).top());
    m_background = addLabel(layout, kBackground, CDiagramLabel::PanelBackground, false);
    // Collects the captions first, then the text lines field by field, as the order handed to
    // setToolTipOrder().
    QVector<CDiagramLabel*> order;
    for (int id : kCaptionIds) {
        m_captions.append(addLabel(layout, id, CDiagramLabel::PlainText, true));
        order << m_captions.last();
    }
    for (const QVector<int>& ids : kTextIds) {
        QVector<CDiagramLabel*> lines;
        for (int id : ids) {
            // The fields are free text; one longer than its line ends visibly, in "…".
            lines.append(addLabel(layout, id, CDiagramLabel::PlainText, true));
            lines.last()->setElideRight(true);
        }
        m_texts.append(lines);
        order << lines;
    }
    setToolTipOrder(order);
    // The keyboard takes the whole header as one row: Enter edits it.
    setRows({m_background});
}

CDiagramLabel* CHeaderDataCtrl::textLabel(int field, int line) const
{
    if (field < 1 || field > m_texts.size())
        return nullptr;
    return m_texts.at(field - 1).value(line - 1);
}

// Looks the fields up by register number below the header group. Offline the result is true even
// when fields were not found, and they stay null; online it depends on a root group and on
// resolveByRegister().
bool CHeaderDataCtrl::resolveParameters()
{
    std::vector<CParameter*>& fields = mutableParameters();
    // Drops the pointers of an earlier run first, so that a field not found this time, or a target
    // that is gone, leaves null behind.
    std::fill(fields.begin(), fields.end(), nullptr);
    CParameterGroup* root = target() ? target()->GetRootGroup() : nullptr;
    if (root) {
        // A missing header is no error of the user's action: the misses of this lookup are
        // dropped again, but only these, so that the errors of earlier steps are still shown.
        const QStringList before = CErrorStorage::GetErrorArray();
        if (CParameterGroup* group = headerblock::findGroup(root)) {
            for (size_t i = 0; i < fields.size(); ++i) {
                fields[i] =
                    CParameterGroup::FindChildByRegister(group, parameterNumbers().at(int(i)));
                if (!fields[i]) {
                    QString message = text(ResourceId::ParameterNotFound);
                    message.replace(QStringLiteral("REPLACE"), parameterNumbers().at(int(i)));
                    CErrorStorage::AddError(message);
                }
            }
        }
        // The error array can only be emptied as a whole, so the entries saved before the lookup
        // are added again in their old order.
        CErrorStorage::ClearErrorArray();
        for (const QString& error : before)
            CErrorStorage::AddError(error);
    }
    if (!access().isOnline())
        return true;
    if (!root)
        return false;
    // ensureGroup() is called only when not a single field was found; one bound field is enough to
    // skip it. It has to come before resolveByRegister(), which works on the fields next.
    if (std::all_of(fields.begin(), fields.end(), [](CParameter* p) { return p == nullptr; }))
        headerblock::ensureGroup(root);
    return resolveByRegister();
}

// The caption strings have consecutive identifiers: field index 0 takes HeaderBasedOn, index 10
// takes HeaderBasedOn + 10. If not all parameters are bound, every caption is blanked and the
// result is false.
bool CHeaderDataCtrl::refreshCaptions()
{
    const bool all = allBound();
    for (int field = 0; field < m_captions.size(); ++field)
        m_captions[field]->setText(all ? text(ResourceId::HeaderBasedOn + field) : QString());
    return all;
}

// Reads each stored text once and spreads it over the labels of its field. As with the captions, a
// single unbound parameter blanks all lines, so no partly filled header appears.
bool CHeaderDataCtrl::refreshTexts()
{
    const bool all = allBound();
    for (int field = 0; field < m_texts.size(); ++field) {
        const QString stored = all ? headerblock::text(parameters()[size_t(field)]) : QString();
        for (int line = 0; line < m_texts.at(field).size(); ++line)
            m_texts[field][line]->setText(all ? apmodel::headerLine(stored, line + 1) : QString());
    }
    return all;
}

// True means the dialog was accepted, even if a refresh failed afterwards; such a failure is only
// shown to the user. False means it could not open or was cancelled.
bool CHeaderDataCtrl::editHeader()
{
    if (!allBound() || !context().library)
        return false;
    CHeaderBlockDialog dialog(*context().library, context().userPrompts(), context().document,
                              parameters(), this);
    // Emitted before exec() because exec() blocks until the dialog closes; receivers get the
    // dialog while it can still be reached.
    emit dialogOpening(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    bool ok = refreshTexts();
    // refreshValues() stands first in the expression so that it runs even when refreshTexts() has
    // failed.
    if (CDataStorageCtrl* storage = context().dataStorage)
        ok = storage->refreshValues() && ok;
    if (!ok)
        showErrorsIfAny();
    return true;
}

// Only arms the click; the dialog opens on release, and Ctrl must be held at both moments.
void CHeaderDataCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier))
        m_pressed = true;
}

void CHeaderDataCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    const bool pressed = m_pressed;
    // Cleared before the checks, so a release of another button or without Ctrl also cancels the
    // pending click.
    m_pressed = false;
    if (event->button() != Qt::LeftButton || !(event->modifiers() & Qt::ControlModifier))
        return;
    if (pressed && m_background && m_background->isVisible())
        editHeader();
}

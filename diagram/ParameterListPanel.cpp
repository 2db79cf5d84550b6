/*
 * Fills the parameter list and the time level caption and keeps their values current. fill() gets
 * the rows for the parameters the description names and keeps the matching pointers in
 * m_parameters; refreshValues() later rewrites the values through them, and collectPolled() hands
 * them out for polling. List row i and entry i of m_parameters belong together until the next
 * fill() or forget(). setSources() has to come before fill(), which returns false without a
 * description.
 */
#include "diagram/ParameterListPanel.h"

#include "drivelink/ParameterAccess.h"
#include "drivelink/ProgramDocument.h"
#include "drivelink/ReadTogether.h"
#include "model/DescriptionFile.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include "zdrbo32/Parameter.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

namespace {

// Label font height 12: the height of the character cell, as the platform's fonts measure it,
// not the em size.
void setCellHeight12(QLabel* label)
{
    if (!label)
        return;
    QFont font = label->font();
    int pixels = 12;
    do {
        // Each size is set first and measured afterwards, from 12 pixels downwards. If 12 and 11
        // give heights of 15 and 13 and 10 gives 12, then 10 stays. The smallest size tried is 7,
        // which is kept even if it is still too high.
        font.setPixelSize(pixels--);
    } while (QFontMetrics(font).height() > 12 && pixels > 6);
    label->setFont(font);
}

} // namespace

CParameterListPanel::CParameterListPanel(const CResourceLibrary& library, QTreeWidget* list,
                                         QLabel* caption, QLabel* value, QLabel* number)
    : m_library(library), m_list(list), m_caption(caption), m_value(value), m_number(number)
{}

void CParameterListPanel::setSources(std::function<CTarget*()> target,
                                     const CDescriptionFile* description)
{
    m_target = std::move(target);
    m_description = description;
}

void CParameterListPanel::firstUpdate()
{
    if (m_list) {
        m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_list->setSelectionMode(QAbstractItemView::SingleSelection);
        m_list->setRootIsDecorated(false);
        m_list->setColumnCount(2);
        m_list->setHeaderLabels(
            {m_library.string(ResourceId::ColumnName), m_library.string(ResourceId::ColumnValue)});
        m_list->header()->resizeSection(0, 100);
        m_list->header()->resizeSection(1, 45);
    }
    if (m_caption) {
        m_caption->setText(m_library.string(ResourceId::TimeLevel));
        setCellHeight12(m_caption);
    }
}

void CParameterListPanel::putRows(QTreeWidget* list, const QVector<CParameterRow>& rows)
{
    // clear() deletes the old items, so item pointers taken before a refill are no longer valid.
    // The list owns the new ones.
    list->clear();
    for (const CParameterRow& row : rows)
        list->addTopLevelItem(new QTreeWidgetItem({row.name, row.value}));
}

bool CParameterListPanel::fill(bool readOnline)
{
    if (!m_list || !m_description)
        return false;
    QVector<CParameterRow> rows;
    const CParameterAccess access = accessOf(m_document);
    // Fills rows and m_parameters together. A failure does not end the method: what was obtained
    // is still shown, and the return value reports it.
    bool ok = access.fillParameterRows(target(), m_description->GetDisplayedParameters(), &rows,
                                       &m_parameters);
    // Online the rows show what the drive holds now, not the values of an earlier read; the
    // polling keeps them current afterwards.
    if (access.isOnline() && !m_parameters.empty()) {
        // The read stands before "&& ok" so that it runs even if filling the rows failed. With
        // readOnline false, the loop below shows the values the parameters already hold.
        if (readOnline)
            ok = readTogether(access, target(), m_parameters) && ok;
        // Bounded by both lengths, in case there are fewer parameters than rows or the reverse.
        for (int i = 0; i < rows.size() && i < int(m_parameters.size()); ++i) {
            const CParameter* parameter = m_parameters.at(size_t(i));
            rows[i].value = access.valueText(parameter, QString::number(parameter->GetRegister()));
        }
    }
    putRows(m_list, rows);
    return ok;
}

void CParameterListPanel::setListVisible(bool shown)
{
    if (m_list)
        m_list->setVisible(shown);
}

// Drops every parameter pointer the panel holds, so that refreshValues() and collectPolled() no
// longer reach parameters that are about to go. It has to run before those are destroyed.
void CParameterListPanel::forget()
{
    m_parameters.clear();
    if (m_list)
        m_list->clear();
    setTimeLevelParameter(nullptr);
}

void CParameterListPanel::setTimeLevelParameter(CParameter* parameter)
{
    m_timeLevel = parameter;
    refreshCaption();
    // Without a parameter both labels have just been emptied, so their fonts need no fitting.
    if (parameter) {
        setCellHeight12(m_value);
        setCellHeight12(m_number);
    }
}

QString CParameterListPanel::timeLevelText() const
{
    // m_timeLevel must not be null here; refreshCaption() and refreshValues() test it before they
    // call.
    return accessOf(m_document).valueText(m_timeLevel,
                                          QString::number(m_timeLevel->GetRegister()));
}

void CParameterListPanel::refreshCaption()
{
    // Value and number are set as a pair: if either label is missing, neither is touched.
    if (!m_value || !m_number)
        return;
    if (!m_timeLevel) {
        m_value->clear();
        m_number->clear();
        return;
    }
    m_value->setText(QStringLiteral("= ") + timeLevelText());
    m_number->setText(m_timeLevel->GetNumberText());
}

void CParameterListPanel::refreshValues()
{
    // Only a value that changed is set: an unchanged row or label is not drawn again.
    if (m_list) {
        const CParameterAccess access = accessOf(m_document);
        for (int i = 0; i < int(m_parameters.size()) && i < m_list->topLevelItemCount(); ++i) {
            const CParameter* parameter = m_parameters.at(size_t(i));
            const QString text =
                access.valueText(parameter, QString::number(parameter->GetRegister()));
            QTreeWidgetItem* row = m_list->topLevelItem(i);
            if (row->text(1) != text)
                row->setText(1, text);
        }
    }
    // The number label is left out because it changes only with the parameter itself, through
    // setTimeLevelParameter().
    if (m_value) {
        const QString text =
            m_timeLevel ? QStringLiteral("= ") + timeLevelText() : QString();
        if (m_value->text() != text)
            m_value->setText(text);
    }
}

void CParameterListPanel::collectPolled(std::vector<CParameter*>* list) const
{
    // Appends to the caller's list without clearing it, the time level first. A time level
    // parameter that is also in the parameter list is added twice.
    if (m_timeLevel)
        list->push_back(m_timeLevel);
    list->insert(list->end(), m_parameters.begin(), m_parameters.end());
}

QString CParameterListPanel::toolTip(const QPoint& point) const
{
    // The point must be in the coordinates of the labels' parent, as geometry() is. Caption and
    // number repeat their own text, which helps when a label is too narrow to show it.
    for (const QLabel* label : {m_caption, m_number})
        if (label && label->geometry().contains(point))
            return label->text();
    // The value label gives the parameter's string value instead of its own text with the leading
    // "= ".
    if (m_value && m_value->geometry().contains(point) && m_timeLevel)
        return m_timeLevel->GetStringValue();
    return QString();
}

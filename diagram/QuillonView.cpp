#include "QuillonView.h"

#include "drivelink/ParameterAccess.h"
#include "model/DescriptionFile.h"
#include "panels/DialogBuilder.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include "zdrbo32/Parameter.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTreeWidget>

CQuillonView::CQuillonView(const CResourceLibrary& library, QWidget* parent)
    : QScrollArea(parent), m_library(library)
{
    setObjectName(QStringLiteral("CQuillonView"));
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Base);
}

CQuillonView::~CQuillonView() = default;

bool CQuillonView::build(QString* errorText)
{
    auto builder = std::make_unique<CDialogBuilder>(m_library);
    auto* form = new QWidget;
    if (!builder->build(FormId, form, errorText)) {
        delete form;
        return false;
    }
    form->setAutoFillBackground(true);
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, Qt::white);
    form->setPalette(palette);
    m_builder = std::move(builder);
    m_form = form;
    setWidget(form); // the scroll area owns the form from here
    firstUpdate();
    return true;
}

void CQuillonView::firstUpdate()
{
    if (QLabel* cover = label(CoverId)) {
        cover->clear();
        cover->setGeometry(-10, -10, 1034, 778);
        cover->hide();
    }
    if (QTreeWidget* list = parameterList()) {
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setRootIsDecorated(false);
        list->setColumnCount(2);
        list->setHeaderLabels(
            {m_library.string(ResourceId::ColumnName), m_library.string(ResourceId::ColumnValue)});
        list->header()->resizeSection(0, 100);
        list->header()->resizeSection(1, 45);
    }
    if (QLabel* caption = label(CaptionId)) {
        caption->setText(m_library.string(ResourceId::TimeLevel));
        // Label font height 12: the height of the character cell, as the platform's fonts
        // measure it, not the em size.
        QFont font = caption->font();
        int pixels = 12;
        do {
            font.setPixelSize(pixels--);
        } while (QFontMetrics(font).height() > 12 && pixels > 6);
        caption->setFont(font);
    }
    setTimeLevelParameter(nullptr);
    m_form->update();
}

void CQuillonView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // The form opens at its top-left corner, where the panels and the list are.
    if (!m_shown) {
        m_shown = true;
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
}

void CQuillonView::setSources(std::function<CTarget*()> target, const CDescriptionFile* description)
{
    m_target = std::move(target);
    m_description = description;
}

QTreeWidget* CQuillonView::parameterList() const
{
    return m_builder ? m_builder->control<QTreeWidget>(ParameterListId) : nullptr;
}

QLabel* CQuillonView::label(int controlId) const
{
    return m_builder ? m_builder->control<QLabel>(controlId) : nullptr;
}

void CQuillonView::putRows(QTreeWidget* list, const QVector<CParameterRow>& rows)
{
    list->clear();
    for (const CParameterRow& row : rows)
        list->addTopLevelItem(new QTreeWidgetItem({row.name, row.value}));
}

bool CQuillonView::fillParameterList()
{
    QTreeWidget* list = parameterList();
    if (!list || !m_description)
        return false;
    QVector<CParameterRow> rows;
    bool ok =
        ::fillParameterRows(m_target ? m_target() : nullptr,
                            m_description->GetDisplayedParameters(), &rows, &m_listParameters);
    // Online the rows show what the drive holds now, not the values of an earlier read; the
    // polling keeps them current afterwards.
    if (isOnline() && !m_listParameters.empty()) {
        ok = readParameters(m_listParameters, 0) && ok;
        for (int i = 0; i < rows.size() && i < int(m_listParameters.size()); ++i) {
            const CParameter* parameter = m_listParameters.at(i);
            rows[i].value = valueText(parameter, QString::number(parameter->GetRegister()));
        }
    }
    putRows(list, rows);
    return ok;
}

void CQuillonView::showParameterList(bool show)
{
    if (QTreeWidget* list = parameterList())
        list->setVisible(show);
}

void CQuillonView::forgetParameters()
{
    m_listParameters.clear();
    if (QTreeWidget* list = parameterList())
        list->clear();
    setTimeLevelParameter(nullptr);
}

void CQuillonView::setTimeLevelParameter(CParameter* parameter)
{
    m_timeLevel = parameter;
    QLabel* value = label(TimeLevelValueId);
    QLabel* number = label(TimeLevelNumberId);
    if (!value || !number)
        return;
    if (!parameter) {
        value->clear();
        number->clear();
        return;
    }
    value->setText(QStringLiteral("= ") +
                   valueText(parameter, QString::number(parameter->GetRegister())));
    number->setText(parameter->GetNumberText());
}

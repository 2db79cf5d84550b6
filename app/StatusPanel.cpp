#include "StatusPanel.h"

#include "panels/DialogBuilder.h"

#include <QLabel>

CStatusPanel::CStatusPanel(const CResourceLibrary& library, QWidget* parent)
    : QWidget(parent), m_library(library)
{
    setObjectName(QStringLiteral("CStatusPanel"));
}

CStatusPanel::~CStatusPanel() = default;

bool CStatusPanel::build(QString* errorText)
{
    auto builder = std::make_unique<CDialogBuilder>(m_library);
    if (!builder->build(TemplateId, this, errorText))
        return false;
    m_builder = std::move(builder);
    m_templateSize = size();
    setFixedHeight(m_templateSize.height());
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (QLabel* label = textLabel())
        m_initialText = label->text();
    enableStatus(false);
    return true;
}

QLabel* CStatusPanel::textLabel() const
{
    return m_builder ? m_builder->control<QLabel>(TextId) : nullptr;
}

void CStatusPanel::enableStatus(bool enable)
{
    if (QLabel* label = textLabel()) {
        label->setEnabled(enable);
        label->setText(m_initialText);
    }
}

#include "panels/ChoiceDialog.h"

#include "panels/UserPrompts.h"

#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include "zdrbo32/NumberText.h"

#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

const QString kHelpTopic = QStringLiteral("Drive_SetBreakpoint.htm");

} // namespace

CChoiceDialog::CChoiceDialog(const CResourceLibrary& library, CUserPrompts& prompts,
                             QWidget* parent)
    : CTitledDialog(prompts, parent), m_library(library)
{
    setObjectName(QStringLiteral("CChoiceDialog"));
    QString error;
    if (!buildFromTemplate(library, ResourceId::ChoiceDialog, &error))
        qWarning().noquote() << error;
    setHelpTopic(kHelpTopic);
    m_field = control<QComboBox>(FieldId);
}

void CChoiceDialog::setCaptionString(int stringId)
{
    setCaption(m_library.string(stringId));
}

void CChoiceDialog::setPromptString(int stringId)
{
    if (auto* prompt = control<QLabel>(PromptId))
        prompt->setText(m_library.string(stringId));
}

void CChoiceDialog::setInitialValue(quint16 value)
{
    m_initialValue = value;
    m_hasInitialValue = true;
}

int CChoiceDialog::run()
{
    prepareField();
    return exec();
}

void CChoiceDialog::showEvent(QShowEvent* event)
{
    CTitledDialog::showEvent(event);
    if (m_field)
        m_field->setFocus();
}

void CChoiceDialog::prepareField()
{
    if (!m_field)
        return;
    m_field->clear();
    if (!isEntryMode()) {
        m_field->setEditable(false);
        m_field->setEnabled(true);
        // The map iterates in ascending key order, so keys 0, 1, 2 land at indexes 0, 1, 2.
        // takeChoice relies on this: it reads the index as the value.
        for (auto choice = m_choices.constBegin(); choice != m_choices.constEnd(); ++choice)
            m_field->addItem(choice.value(), int(choice.key()));
        // An initial value without its item leaves the list without a selection.
        const int index = m_hasInitialValue ? int(m_initialValue) : 0;
        // With three choices an initial value of 5 gives index -1, and takeChoice then refuses OK
        // until an item is picked.
        m_field->setCurrentIndex(index < m_field->count() ? index : -1);
        return;
    }
    // Entry mode: the same place takes a typed number; nothing typed is offered again.
    m_field->setEditable(true);
    m_field->setInsertPolicy(QComboBox::NoInsert);
    m_field->setCompleter(nullptr);
    m_field->setFocusPolicy(Qt::StrongFocus);
    QLineEdit* edit = m_field->lineEdit();
    edit->setEchoMode(m_secret ? QLineEdit::Password : QLineEdit::Normal);
    // A secret initial value is left out, as even a masked one would show its length.
    edit->setText(m_hasInitialValue && !m_secret ? QString::number(m_initialValue) : QString());
}

void CChoiceDialog::accept()
{
    if (!m_field)
        return;
    if (isEntryMode() ? takeEntry() : takeChoice())
        CTitledDialog::accept();
}

bool CChoiceDialog::takeEntry()
{
    QLineEdit* edit = m_field->lineEdit();
    QString typed = edit ? edit->text().trimmed() : QString();
    // Only whole numbers of 16 bits: a larger number is refused rather than cut to its low
    // bits, which would send a value other than the one typed.
    static const QRegularExpression whole(QStringLiteral("^\\+?\\d+$"));
    bool ok = IsNumber(typed) && whole.match(typed).hasMatch();
    const uint number = ok ? typed.toUInt(&ok) : 0;
    typed.fill(QLatin1Char('0'));
    if (!ok || number > 0xFFFF) {
        prompts().refusal(this, m_library.string(ResourceId::OnlyNumbers));
        return false;
    }
    m_value = quint16(number);
    if (m_secret && edit)
        edit->clear();
    return true;
}

void CChoiceDialog::reject()
{
    if (m_secret && m_field && m_field->lineEdit())
        m_field->lineEdit()->clear();
    CTitledDialog::reject();
}

bool CChoiceDialog::takeChoice()
{
    const int index = m_field->currentIndex();
    // No message here: without a selection OK just leaves the dialog open.
    if (index < 0 || !m_choices.contains(quint16(index)))
        return false;
    m_value = quint16(index);
    return true;
}

/*
 * Gives dialogs a common title, help key and template wiring. A subclass sets caption and help
 * topic or calls buildFromTemplate, usually in its constructor; showEvent then turns the caption
 * into the title and widens the window. F1 and the Help button both end in showHelp.
 */
#include "panels/TitledDialog.h"

#include "panels/DialogBuilder.h"
#include "panels/UserPrompts.h"

#include "resources/MenuItem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>

CTitledDialog::CTitledDialog(CUserPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_prompts(prompts)
{}

CTitledDialog::~CTitledDialog() = default;

void CTitledDialog::showHelp()
{
    // The prompts would take an empty topic as a request for the contents page.
    if (!m_helpTopic.isEmpty())
        m_prompts.showHelpTopic(this, m_helpTopic);
}

bool CTitledDialog::buildFromTemplate(const CResourceLibrary& library, int templateId,
                                      QString* errorText)
{
    // The builder is kept only after success, so a failed first build leaves control() returning
    // nullptr.
    auto builder = std::make_unique<CDialogBuilder>(library);
    if (!builder->build(templateId, this, errorText))
        return false;
    m_builder = std::move(builder);
    // A template may lack any of the three buttons; each is wired only if found.
    if (auto* ok = control<QAbstractButton>(OkId))
        connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    if (auto* cancel = control<QAbstractButton>(CancelId))
        connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    if (auto* help = control<QAbstractButton>(HelpId))
        connect(help, &QAbstractButton::clicked, this, &CTitledDialog::showHelp);
    return true;
}

QWidget* CTitledDialog::control(int controlId) const
{
    return m_builder ? m_builder->control(controlId) : nullptr;
}

int CTitledDialog::titleWidth(const QString& title)
{
    // The frame's icon, minimise, maximise and close buttons with their spacing, and the
    // padding around the title text.
    constexpr int kFrameMargin = 120;
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kFrameMargin;
}

void CTitledDialog::showEvent(QShowEvent* event)
{
    const QString title = withoutMnemonics(m_caption.isEmpty() ? windowTitle() : m_caption);
    setWindowTitle(title);
    const int needed = titleWidth(title);
    // Only ever widens: a title 180 pixels wide needs 300, so a 250 pixel dialog grows to 300 and
    // a 400 pixel one stays.
    if (width() < needed)
        resize(needed, height());
    QDialog::showEvent(event);
}

void CTitledDialog::keyPressEvent(QKeyEvent* event)
{
    // F1 with a modifier goes to QDialog, as do Escape and Enter.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        showHelp();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

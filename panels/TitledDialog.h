#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class CResourceLibrary;
class CDialogBuilder;
class CUserPrompts;

// The dialog base of the program: a caption text, empty at construction, that becomes the
// window title when the dialog is shown (a run-time caption such as a parameter number; without
// mnemonic marks, and the dialog widened to the width the title needs in the frame), and
// an optional help topic that F1 and the Help button (command 32770) open through
// the prompts' showHelpTopic. The prompts outlive the dialog; prompts() gives them to what the
// dialog asks.
//
// buildFromTemplate() fills the dialog from a template of the resource library and wires the
// standard buttons: 1 (OK) accepts, 2 (Cancel) rejects, 32770 opens the help topic.
class CTitledDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int OkId = 1;
    static constexpr int CancelId = 2;
    static constexpr int HelpId = 32770;

    explicit CTitledDialog(CUserPrompts& prompts, QWidget* parent = nullptr);
    ~CTitledDialog() override;

    // Stored now, shown as the caption when the dialog opens (an empty caption keeps the
    // template's).
    void setCaption(const QString& caption) { m_caption = caption; }
    QString caption() const { return m_caption; }

    // The help page (e.g. the one naming this dialog's topic); empty: F1 and Help do nothing.
    void setHelpTopic(const QString& topic) { m_helpTopic = topic; }
    QString helpTopic() const { return m_helpTopic; }
    void showHelp();

    CUserPrompts& prompts() const { return m_prompts; }

    // The width a window title needs in the frame: the text in the title font (the
    // application's, bold, as window managers draw titles) and room for the frame's icon and
    // buttons. A dialog is never shown narrower.
    static int titleWidth(const QString& title);

    // Builds template templateId into this dialog (CDialogBuilder) and wires buttons 1, 2 and
    // 32770. Returns false, with errorText, when the template cannot be built.
    bool buildFromTemplate(const CResourceLibrary& library, int templateId,
                           QString* errorText = nullptr);
    // The widget of a child identifier after buildFromTemplate, or nullptr.
    QWidget* control(int controlId) const;
    template <class T> T* control(int controlId) const
    {
        return qobject_cast<T*>(control(controlId));
    }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CUserPrompts& m_prompts;
    QString m_caption;
    QString m_helpTopic;
    std::unique_ptr<CDialogBuilder> m_builder;
};

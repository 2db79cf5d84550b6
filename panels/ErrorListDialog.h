#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class CResourceLibrary;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The error list: a modal, resizable dialog on template 140 that shows every error text of
// CErrorStorage. In the error mode (100) it takes the texts when it opens (first shown),
// empties the storage's error array (warnings stay), shows bitmap 143 and takes "Following
// errors occurred" (string 21460) as its caption; any other mode leaves caption and text
// empty. OK (1062) and Esc close it. It cannot be made smaller than 100 x 100 pixels.
//
// Most callers use showErrorList() (UserPrompts.h), which runs it only when there are errors.
class CErrorListDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ErrorMode = 100;
    static constexpr int PictureId = 1068;
    static constexpr int TextId = 1060;
    static constexpr int OkId = 1062;

    CErrorListDialog(const CResourceLibrary& library, int mode, QWidget* parent = nullptr);
    ~CErrorListDialog() override;

    int mode() const { return m_mode; }
    QString text() const; ///< what the edit field shows, line breaks as "\n"

    // The edit text of a list of error texts: per text "- ", the text and two line breaks,
    // every line break written as "\r\n" (also those inside a text).
    static QString editText(const QStringList& errors);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void open100();
    void placeControls();

    const CResourceLibrary& m_library;
    int m_mode;
    bool m_opened = false;
    QLabel* m_picture = nullptr;
    QPlainTextEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
};

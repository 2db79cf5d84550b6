#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class CDialogBuilder;
class CResourceLibrary;
class QLabel;

// The bar at the bottom of the main frame (template 103): one line of text (1180) that shows
// the drive and AP program state. Here it shows its initial "Status:" and is enabled or
// disabled with the document's online state; the status text itself is built by the online
// status logic.
class CStatusPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TemplateId = 103;
    static constexpr int TextId = 1180;

    explicit CStatusPanel(const CResourceLibrary& library, QWidget* parent = nullptr);
    ~CStatusPanel() override;

    bool build(QString* errorText = nullptr);
    // Enables or disables the text and resets it to "Status:".
    void enableStatus(bool enable);
    QLabel* textLabel() const;
    // The template's size: the bar is as high as template 103 and at most as wide.
    QSize sizeHint() const override { return m_templateSize; }

private:
    const CResourceLibrary& m_library;
    std::unique_ptr<CDialogBuilder> m_builder;
    QString m_initialText;
    QSize m_templateSize;
};

#pragma once

#include "diagram/DiagramContext.h"

#include <QHash>
#include <QPoint>
#include <QString>
#include <QWidget>

class CDiagramLabel;
class CElementFocus;
class CParameter;
class CTarget;

// The output control of block n in the column on the right of the diagram, built from the
// seven labels of layout template 164. Row 1: the output signal 86.n's name, number and value
// (the destination it points to); row 2: its caption and how many parameters point to the
// block's output 84.(9 + 6(n − 1)). A Ctrl-click on row 1 edits the destination, on row 2 it
// opens the connection list. User-interface thread only.
class CBlockOutCtrl : public QWidget
{
    Q_OBJECT

public:
    enum LabelId
    {
        Row1Id = 1177,
        Row2Id = 1166,
        NameId = 1223,
        NumberId = 1229,
        ValueId = 1231,
        CaptionId = 1225,
        UserCountId = 1233
    };

    CBlockOutCtrl(const CDiagramContext& context, QWidget* parent = nullptr);
    ~CBlockOutCtrl() override;

    void setNumber(int number) { m_number = number; }
    int number() const { return m_number; }

    // Binding: the target (null clears both references), the register texts of the output
    // signal and the block output ("8601", "8409"), and the lookup (true only when both exist).
    void bindOutput(CTarget* target);
    void setOutputNumbers(const QString& signal, const QString& output);
    bool resolveOutput();
    CTarget* target() const { return m_target; }
    CParameter* signalParameter() const { return m_signal; }
    CParameter* outputParameter() const { return m_output; }

    // Each fills its label; false (the label emptied) without the output signal parameter.
    bool refreshName();
    bool refreshNumber();
    bool refreshValue();
    bool refreshSignalCaption();
    // The connection value from the local value, without the read check (after an edit, which
    // wrote what the drive holds).
    bool showValueText();
    // The number of pointer parameters that point to the block output; false (label emptied)
    // when one of the description file's pointer parameters is missing.
    bool refreshUserCount();
    // The user count as the decoded program counted it (-1: unknown, the label emptied).
    bool showUserCount(int users);
    // Every label; the value read first (online) when readValue is set, else shown as it is.
    bool refreshAll(bool readValue = true);

    QString connectionValueText() const;
    QString userCountText() const;
    // The connection value or the user count starts with a number greater than 0.
    bool isConnected() const;
    // Where the wire from the block ends: top-left of label 1225, 4 pixels up, in the host
    // form's coordinates.
    QPoint connectionPoint() const;
    // Appends the pointer parameters and the output destinations the target holds; false when
    // one is missing.
    bool collectParameters(std::vector<CParameter*>* list) const;

    // The row-1 and row-2 gestures (also what a Ctrl-click runs).
    void editDestination();
    void editConnectionList();

    QString tooltipText(const QPoint& point) const;
    // The whole text of a label (a long name is shown cut with an ellipsis).
    QString labelText(int id) const;
    CDiagramLabel* label(int controlId) const;

    // The keyboard: the row with the focus (1 or 2) and its accessible name.
    int focusedRow() const;
    QString spokenName(int row) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildLabels();
    int rowAt(const QPoint& point) const;
    bool setLabel(int id, const QString& text, bool ok);
    QString numberText(const CParameter* parameter) const;

    CDiagramContext m_context;
    int m_number = 17;
    CTarget* m_target = nullptr;
    QString m_signalNumber;
    QString m_outputNumber;
    CParameter* m_signal = nullptr;
    CParameter* m_output = nullptr;
    QHash<int, CDiagramLabel*> m_labels;
    QHash<int, QString> m_texts;
    bool m_row1Pressed = false;
    bool m_row2Pressed = false;
    CElementFocus* m_focus = nullptr;
};

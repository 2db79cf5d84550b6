#pragma once

#include "diagram/DiagramContext.h"

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

class CDiagramLabel;
class CParameter;
class CTarget;

// One of the 16 function blocks on the diagram, built from the 25 labels of layout template
// 145. It holds no program data: it is bound to block n's seven parameters (type, inputs 1 … 3,
// attribute, output, output signal) in the current target and shows their values; every edit
// is a parameter write through the access layer followed by a refresh. Pins are 1 … 3 for the
// inputs and 4 for the output. Operations that touch parameters return a success flag; the
// user action that called them shows the error list. User-interface thread only.
class CBlockCtrl : public QWidget
{
    Q_OBJECT

public:
    enum LabelId
    {
        OriginId = 1050,
        BodyId = 1122,
        HeadingId = 1075,
        TypeNameId = 1058,
        TypeNumberId = 1099,
        OutputPinId = 1102,
        OutputNumberId = 1096,
        OutputValueId = 1114,
        OutputCaptionId = 1088,
        OutputLineId = 1061
    };
    // Child identifiers of input k's pin, pointer text, value, caption and line (index k − 1).
    static constexpr std::array<int, 3> InputPinIds{1111, 1108, 1105};
    static constexpr std::array<int, 3> PointerTextIds{1090, 1092, 1094};
    static constexpr std::array<int, 3> InputValueIds{1120, 1118, 1116};
    static constexpr std::array<int, 3> InputCaptionIds{1079, 1083, 1086};
    static constexpr std::array<int, 3> InputLineIds{1067, 1064, 1070};
    static constexpr int OutputPin = 4;
    static constexpr QEvent::Type RefreshEvent = kPolledValuesRefreshed;

    // The look chosen by the last refreshLook().
    enum class Look
    {
        Unbound, ///< before the first refresh
        Empty,
        Normal,
        Breakpoint,
        Stepping
    };

    CBlockCtrl(const CDiagramContext& context, QWidget* parent = nullptr);
    ~CBlockCtrl() override;

    // Set by the view at its first update: block number 1 … 16, grid column and row 1 … 4.
    void setPosition(int number, int column, int row);
    int number() const { return m_number; }
    int column() const { return m_column; }
    int row() const { return m_row; }

    // Binding: the target (may be null), the seven register texts in role order, the lookup
    // (true only when all seven are found; without a target all are cleared) and the polling
    // registration of inputs 1 … 3 and the output (when all four are bound).
    void bind(CTarget* target);
    void setParameterNumbers(const QStringList& numbers);
    bool resolveParameters();
    bool registerForPolling();
    CTarget* target() const { return m_target; }
    CParameter* parameter(int role) const;

    bool refreshLook();
    bool refreshTypeTexts();
    bool refreshPointerTexts();
    bool refreshValues();
    Look look() const { return m_look; }

    // Pin 1 … 3: top-left of the input pin's hit rectangle; 4: top-right of the output pin's;
    // in the host form's coordinates.
    QPoint pinPoint(int pin) const;
    int inputSource(int k) const; ///< the source block 1 … 16 of input k, else 17
    bool inputInUse(int k) const;
    bool isInUse() const;
    bool isValueShown(int pin) const;

    // Pin images of every block of the host (of this one alone without a host).
    void refreshInputPins();
    void refreshOutputPins();
    // The bitmap id the pin shows (147, 150, 158), 0 when none was set.
    int pinImage(int pin) const;

    bool connectInput(int k, CParameter* source);
    bool disconnectInput(int k);
    bool setTypeText(const QString& text);

    // Offline block moves: local values only, nothing is written to the drive.
    bool copyFrom(const CBlockCtrl& other);
    bool clearAll();
    enum class Shift
    {
        Up,  ///< +6 keeping the sign; a pointer to block 16's output becomes 0
        Down ///< −6 keeping the sign
    };
    bool shiftPointers(const QList<int>& outputNumbers, Shift direction);

    // The actions of the mouse table (codes 2 … 13, 18 … 20); false when refused or failed.
    bool perform(int action);
    // The validation of pin actions and the block dialog, with its question or refusal.
    bool validate(int action);

    // The tooltip that a mouse move to this point would show.
    QString tooltipText(const QPoint& point) const;
    CDiagramLabel* label(int controlId) const;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    enum Modifier
    {
        ShiftHeld,
        PickHeld,
        CtrlHeld,
        ModifierCount
    };
    static constexpr int BodyElement = 0; ///< elements: 0 body, 1 … 4 pins

    void buildLabels();
    void showNormalLabels(bool shown);
    void setPin(int pin, int bitmapId);
    void setValueShown(int pin, bool shown);
    void updateDisplayFlag();
    bool refreshValue(int pin);
    bool pinHit(int pin, const QPoint& point) const;
    bool bodyHit(const QPoint& point) const;
    QVector<CBlockCtrl*> blocks() const;
    bool pickHeld(Qt::KeyboardModifiers modifiers) const;
    void endPick();
    bool runPinAction(int element, int modifier);
    bool refreshAfterDisconnect();
    bool readStepBlock(int* block);

    CDiagramContext m_context;
    int m_number = 17;
    int m_column = 1;
    int m_row = 1;
    CTarget* m_target = nullptr;
    QStringList m_numbers;
    std::array<CParameter*, 7> m_parameters{};
    QHash<int, CDiagramLabel*> m_labels;
    QHash<int, QImage> m_bitmaps;
    std::array<int, 5> m_pinImages{};
    std::array<std::array<bool, ModifierCount>, 5> m_pressed{};
    Look m_look = Look::Unbound;
};

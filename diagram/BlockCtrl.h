#pragma once

#include "diagram/BlockAction.h"
#include "diagram/DiagramContext.h"
#include "model/DecodedProgram.h"
#include "model/PinStates.h"

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>

class CDiagramLabel;
class CElementFocus;
class CTarget;

// One of the 16 function blocks on the diagram, built from the 25 labels of layout template
// 145. It shows the decoded block it is given (look, type, pointer texts, online values) and
// the pin images the diagram computed for it; it holds no parameter and asks no sibling. Its
// gestures are the mouse table's actions: the writes they make go through the access layer on
// the target it is bound to, and end in the host's one refresh after an edit. Pins are 1 … 3
// for the inputs and 4 for the output. User-interface thread only.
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

    // The look chosen by the last show().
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

    // The target the gestures validate against and write to (may be null: no gesture acts).
    void bind(CTarget* target) { m_target = target; }
    CTarget* target() const { return m_target; }

    // Shows the block: its look (empty, or normal with the mark), type name and number,
    // pointer texts, output number, online value texts and the pins. False when one of the
    // block's parameters is missing or an input's value could not be found.
    bool show(const CDecodedBlock& block, const CBlockPins& pins,
              CBlockMark mark = CBlockMark::None);
    // Whether show() with these would leave everything as it is (a refresh that found no
    // change then repaints nothing).
    bool shows(const CDecodedBlock& block, const CBlockPins& pins, CBlockMark mark) const;
    // What the last show() answered.
    bool shownComplete() const { return m_block.present && m_valuesFound; }
    // The online value texts alone (the polling's refresh); false as for show().
    bool showValues(const CDecodedBlock& block);
    void showPins(const CBlockPins& pins);
    // What the control shows now.
    const CDecodedBlock& shown() const { return m_block; }
    Look look() const { return m_look; }

    // Pin 1 … 3: top-left of the input pin's hit rectangle; 4: top-right of the output pin's;
    // in the host form's coordinates.
    QPoint pinPoint(int pin) const;
    bool isValueShown(int pin) const;
    // The drive's values no longer apply (offline): every value label hidden and emptied, the
    // block's flag in the value display map cleared.
    void clearValues();
    // The bitmap id the pin shows (147, 150, 158), 0 when none was set.
    int pinImage(int pin) const;

    // An action of the mouse table; false when refused or failed (the error list was shown).
    bool perform(CBlockAction action);
    // The validation of a pin action or the block dialog, with its question or refusal.
    bool validate(CBlockAction action);

    // The tooltip that a mouse move to this point would show.
    QString tooltipText(const QPoint& point) const;
    CDiagramLabel* label(int controlId) const;

    // The keyboard: the part with the focus (0 body, 1 … 3 input pins, 4 the output pin) and
    // what its accessible name says.
    int focusedPart() const;
    void setFocusedPart(int part);
    QString spokenName(int part) const;
    // Whether Space on the part with the focus is the part's own (a pin's value display).
    bool takesSpace() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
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
    void showLook(CBlockMark mark);
    void showNormalLabels(bool shown);
    void showTexts();
    bool showValue(int pin);
    void setPin(int pin, int bitmapId);
    void setValueShown(int pin, bool shown);
    void updateDisplayFlag();
    bool refreshOwnValues();
    bool showValueAction(int pin, bool show);
    bool pickInput(int k);
    bool openInputDialog(int k);
    void openBlockDialog();
    bool pinHit(int pin, const QPoint& point) const;
    bool bodyHit(const QPoint& point) const;
    bool pickHeld(Qt::KeyboardModifiers modifiers) const;
    void endPick();
    bool runPinAction(int element, int modifier);
    QRect partRect(int part) const;

    CDiagramContext m_context;
    int m_number = 17;
    int m_column = 1;
    int m_row = 1;
    CTarget* m_target = nullptr;
    CDecodedBlock m_block;
    QHash<int, CDiagramLabel*> m_labels;
    QHash<int, QImage> m_bitmaps;
    std::array<int, 5> m_pinImages{};
    CBlockPins m_pins;                    // the last pins shown
    CBlockMark m_mark = CBlockMark::None; // the mark of the last show()
    bool m_valuesFound = false;           // what the last showValues() answered
    bool m_valuesShown = false;           // the value texts are m_block's (not cleared since)
    std::array<std::array<bool, ModifierCount>, 5> m_pressed{};
    Look m_look = Look::Unbound;
    CElementFocus* m_focus = nullptr;
};

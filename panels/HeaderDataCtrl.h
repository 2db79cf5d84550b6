#pragma once

#include "panels/LabelPanel.h"

// The header block panel (form control 1182): the eleven documentation fields 600.01 … 600.11
// of the editor's own group 600, eleven captions and nineteen text lines on the blank form of
// layout template 156. Ctrl+click anywhere opens the header dialog; Alt does nothing here.
// Online, binding creates group 600 when the parameter set lacks it, so that it is saved with
// the program; the drive never receives it.
class CHeaderDataCtrl : public CLabelPanel
{
    Q_OBJECT

public:
    static constexpr int kFields = 11;

    explicit CHeaderDataCtrl(const CPanelContext& context, QWidget* parent = nullptr);

    // Finds the header fields in group 600 of the bound target; online creates the group with
    // empty fields when none is found and then requires all eleven. Offline the result is true
    // even without the group. The lookup's own misses are not kept in the error storage (a
    // program without a header is normal); errors other steps left there stay.
    bool resolveParameters();
    // Captions get strings 21519 … 21529; all empty and false unless all eleven are bound.
    bool refreshCaptions();
    // Each text label shows its line of its field; all empty and false unless all are bound.
    bool refreshTexts();

    CDiagramLabel* captionLabel(int field) const { return m_captions.value(field - 1); }
    // Line `line` (1-based) of field `field` (1 … 11), or null beyond the field's lines.
    CDiagramLabel* textLabel(int field, int line) const;

    // Opens the header dialog when all eleven fields are bound and refreshes after OK; true
    // when the dialog was accepted.
    bool editHeader();

signals:
    // The header dialog is about to run modally (tests answer it from here).
    void dialogOpening(QDialog* dialog);

protected:
    bool refreshPolledValues() override { return refreshTexts(); }
    void openRow(int) override { editHeader(); }
    void pickRow(int) override {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CDiagramLabel* m_background = nullptr;
    QVector<CDiagramLabel*> m_captions;
    QVector<QVector<CDiagramLabel*>> m_texts; ///< per field, its line labels
    bool m_pressed = false;
};

#pragma once

#include "panels/LabelPanel.h"

// The user constants panel (form control 1127): ten rows, constants 85.01 … 85.10, each with
// its number and value text, from layout template 162. Ctrl+click on a row opens the constant
// dialog; Alt+click (the connection pick) makes the row's constant the pick's source.
class CConstantsCtrl : public CLabelPanel
{
    Q_OBJECT

public:
    static constexpr int kRows = 10;

    explicit CConstantsCtrl(const CPanelContext& context, QWidget* parent = nullptr);

    // True when all ten were found; each missing number is reported once (string 21516).
    bool resolveParameters() { return resolveByRegister(); }
    // The found constants go to refresh category 2 with this panel as the receiver.
    bool registerForPolling();
    // Number labels show "85.01" …; all empty and false unless all ten are bound.
    bool refreshNumbers();
    // Value labels show the value texts; all empty and false unless all ten are bound.
    bool refreshValues();

    CDiagramLabel* numberLabel(int row) const { return m_numbers.value(row - 1); }
    CDiagramLabel* valueLabel(int row) const { return m_values.value(row - 1); }

    // Opens the constant dialog for a row with a bound parameter and refreshes the diagram
    // after OK; true when the dialog was accepted.
    bool editConstant(int row);

signals:
    // The constant dialog is about to run modally (tests answer it from here).
    void dialogOpening(QDialog* dialog);

protected:
    bool refreshPolledValues() override { return refreshValues(); }
    void openRow(int row) override { editConstant(row); }
    void pickRow(int row) override;

private:
    QVector<CDiagramLabel*> m_numbers;
    QVector<CDiagramLabel*> m_values;
};

#pragma once

#include "panels/LabelPanel.h"

// The data storage panel (form control 1178): twelve rows, data storage parameters 19.01 …
// 19.12, each with its number, its connection (the register of the data storage pointer that
// takes it as its signal, the highest one when several do) and its value text, from layout
// template 163. Ctrl+click on a row opens the data storage dialog; Alt+click (the connection
// pick) makes the row's parameter the pick's source.
class CDataStorageCtrl : public CLabelPanel
{
    Q_OBJECT

public:
    static constexpr int kRows = 12;

    explicit CDataStorageCtrl(const CPanelContext& context, QWidget* parent = nullptr);

    // True when all twelve were found; each missing number is reported once (string 21516).
    bool resolveParameters() { return resolveByRegister(); }
    // The found parameters go to refresh category 3 with this panel as the receiver.
    bool registerForPolling();
    // Number labels show "19.01" …; all empty and false unless all twelve are bound.
    bool refreshNumbers();
    // Values and connections; all empty and false unless all twelve are bound. A data storage
    // pointer the target lacks is reported (string 21516) and skipped.
    bool refreshValues() { return refreshValuesReporting(true); }
    // The twelve references (null ones included), then every data storage pointer of the
    // description file that the target has; false when one is missing.
    bool collectParameters(std::vector<CParameter*>* list) const;

    CDiagramLabel* numberLabel(int row) const { return m_numbers.value(row - 1); }
    CDiagramLabel* connectionLabel(int row) const { return m_connections.value(row - 1); }
    CDiagramLabel* valueLabel(int row) const { return m_values.value(row - 1); }

    // Opens the data storage dialog for a row with a bound parameter and refreshes the diagram
    // after OK; true when the dialog was accepted.
    bool editConnection(int row);

signals:
    // The data storage dialog is about to run modally (tests answer it from here).
    void dialogOpening(QDialog* dialog);

protected:
    // The polled refresh reports no missing pointer: binding and every edit did already, and
    // a report each poll would fill the error storage without end.
    bool refreshPolledValues() override { return refreshValuesReporting(false); }
    void openRow(int row) override { editConnection(row); }
    void pickRow(int row) override;

private:
    bool refreshValuesReporting(bool report);

    QVector<CDiagramLabel*> m_numbers;
    QVector<CDiagramLabel*> m_connections;
    QVector<CDiagramLabel*> m_values;
};

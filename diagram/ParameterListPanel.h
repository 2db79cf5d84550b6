#pragma once

#include <QPoint>
#include <QString>
#include <QVector>

#include <functional>
#include <vector>

class CDescriptionFile;
class CParameter;
class CProgramDocument;
class CResourceLibrary;
class CTarget;
class QLabel;
class QTreeWidget;
struct CParameterRow;

// The parameter list of the form (list 1221: the description file's displayed parameters with
// their values) and the time level caption row above it (1227 "Time level", 1235 "= " and the
// value, 1239 the number). It holds references into the current target's tree only: forget()
// lets them go whenever the target changes. The widgets belong to the form.
class CParameterListPanel
{
public:
    CParameterListPanel(const CResourceLibrary& library, QTreeWidget* list, QLabel* caption,
                        QLabel* value, QLabel* number);

    // Where the list comes from: the document's current target and the description file.
    void setSources(std::function<CTarget*()> target, const CDescriptionFile* description);
    // The document the list reads for (null: offline and silent); it outlives the panel.
    void setProgramDocument(CProgramDocument* document) { m_document = document; }
    // The columns "Name" and "Value" and the caption's text, once, when the form is first shown.
    void firstUpdate();

    // Clears the list and adds one row per displayed parameter the target holds; online the
    // values are read together first, unless readOnline is false (they were just read). False
    // when the list could not be filled completely.
    bool fill(bool readOnline = true);
    void setListVisible(bool shown);
    void forget();

    // The caption row's parameter (null: both labels empty).
    void setTimeLevelParameter(CParameter* parameter);
    CParameter* timeLevelParameter() const { return m_timeLevel; }
    void refreshCaption();
    // The polling's refresh: the list's value column and the caption's value.
    void refreshValues();

    const std::vector<CParameter*>& parameters() const { return m_parameters; }
    // Appends the time level parameter and every list parameter.
    void collectPolled(std::vector<CParameter*>* list) const;
    // The caption row's tooltip at a point of the form: the caption's or the number's text, or
    // the time level's value text over the value label; empty elsewhere.
    QString toolTip(const QPoint& point) const;
    QTreeWidget* list() const { return m_list; }

    // Puts the rows built by the access layer into the list widget.
    // The time level's value as the description file names it.
    QString timeLevelText() const;
    static void putRows(QTreeWidget* list, const QVector<CParameterRow>& rows);

private:
    CTarget* target() const { return m_target ? m_target() : nullptr; }

    const CResourceLibrary& m_library;
    QTreeWidget* m_list;
    QLabel* m_caption;
    QLabel* m_value;
    QLabel* m_number;
    std::function<CTarget*()> m_target;
    const CDescriptionFile* m_description = nullptr;
    CProgramDocument* m_document = nullptr;
    std::vector<CParameter*> m_parameters;
    CParameter* m_timeLevel = nullptr;
};

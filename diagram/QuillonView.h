#pragma once

#include <QScrollArea>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CDescriptionFile;
class CDialogBuilder;
class CParameter;
class CResourceLibrary;
class CTarget;
class QLabel;
class QTreeWidget;
struct CParameterRow;

// The single view of the document: a scrolling form laid out by form template 101. It shows
// the parameter list (1221) with its two columns and the time level caption row (1218, 1227,
// 1235, 1239); the block, output and panel controls of the template are placeholders until
// the diagram controls fill them. The view holds references into the current target's tree
// only (list parameters, time level parameter) and forgets them whenever the target changes.
class CQuillonView : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int FormId = 101;
    static constexpr int CoverId = 1165;
    static constexpr int CaptionBarId = 1218;
    static constexpr int CaptionId = 1227;
    static constexpr int TimeLevelValueId = 1235;
    static constexpr int TimeLevelNumberId = 1239;
    static constexpr int ParameterListId = 1221;

    explicit CQuillonView(const CResourceLibrary& library, QWidget* parent = nullptr);
    ~CQuillonView() override;

    // Builds the form and does the first update; false with errorText when the template
    // cannot be built.
    bool build(QString* errorText = nullptr);

    // Where the list comes from: the document's current target and the description file's
    // displayed parameters.
    void setSources(std::function<CTarget*()> target, const CDescriptionFile* description);

    // Fills the parameter list from the displayed parameters of the description file; true
    // when every one was found.
    bool fillParameterList();
    void showParameterList(bool show);
    // The target was replaced or deleted: the list and caption keep no references into it.
    void forgetParameters();

    // The time level parameter shown in the caption row (null: both texts empty).
    void setTimeLevelParameter(CParameter* parameter);
    CParameter* timeLevelParameter() const { return m_timeLevel; }
    const std::vector<CParameter*>& listParameters() const { return m_listParameters; }

    QWidget* form() const { return m_form; }
    QTreeWidget* parameterList() const;
    QLabel* label(int controlId) const;

    // Puts the rows built by the access layer into the list widget.
    static void putRows(QTreeWidget* list, const QVector<CParameterRow>& rows);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void firstUpdate();

    const CResourceLibrary& m_library;
    std::unique_ptr<CDialogBuilder> m_builder;
    QWidget* m_form = nullptr;
    std::function<CTarget*()> m_target;
    const CDescriptionFile* m_description = nullptr;
    std::vector<CParameter*> m_listParameters;
    CParameter* m_timeLevel = nullptr;
    bool m_shown = false;
};

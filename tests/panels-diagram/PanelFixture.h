#pragma once

#include "panels/LabelPanel.h"
#include "panels/PanelHost.h"

#include "drivelink/LinkContext.h"
#include "drivelink/ProgramDocument.h"
#include "model/ConnectionPick.h"
#include "model/DescriptionFile.h"
#include "zdrbo32/Target.h"

#include <QDialog>
#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

class CDiagramLabel;
class QWidget;

// A document that counts the writes that marked it modified.
class CCountingDocument : public CProgramDocument
{
public:
    using CProgramDocument::CProgramDocument;
    int modifiedMarks = 0;
    void markModified() override
    {
        ++modifiedMarks;
        CProgramDocument::markModified();
    }
};

// The document the panels of a test write for: online when the test says so, the bundle's
// texts, the Taldor description file; the messages shown are recorded.
class CTestLinkHost : public CUserInteraction
{
public:
    explicit CTestLinkHost(int languageIndex = 0);
    ~CTestLinkHost() override;

    void setOnline(bool online) { document.setOnlineFlag(online ? 1 : 0); }

    CDescriptionFile description;
    CLinkContext context;
    CCountingDocument document{context};

    void showWait(const QString&) override {}
    void raiseWait() override {}
    void closeWait() override {}
    void message(const QString& text, Icon) override { messages << text; }
    Answer ask(const QString&, bool) override { return Answer::No; }
    void showErrorList() override {}

    QStringList messages;
};

// The view's side of the panels: records what the panels ask of it.
class CRecordingHost : public CPanelHost
{
public:
    bool validation = true;
    std::vector<CParameter*> pickSources;
    int outputPinRefreshes = 0;
    QStringList calls; ///< refresh names in call order
    QVector<int> registeredCategories;
    std::vector<CParameter*> registered;

    bool validatePick() override { return validation; }
    bool setPickSource(CParameter* parameter) override;
    void refreshPins() override { ++outputPinRefreshes; }
    // Recorded as "refreshAfterEdit(Blocks Outputs …)", the parts in their declaration order.
    bool refreshAfterEdit(const CProgramChange& change) override;
    bool registerCategory(QObject* receiver, const std::vector<CParameter*>& parameters,
                          int category) override;
};

namespace PanelFixture {

// The sample program as an offline target (null, with the reason logged, when it fails).
std::unique_ptr<CTarget> openSample(const QString& name);
// The sample with one of its groups left out ("600" the header), written to dir.
QString sampleWithoutGroup(const QString& name, const QString& group, const QTemporaryDir& dir);
CParameter* parameter(CTarget* target, int reg);

// The centre of a label's hit rectangle, in the owner's coordinates.
QPoint centreOf(const CDiagramLabel* label);
// A press and release with the modifiers at two owner points (real mouse events).
void pressRelease(QWidget* owner, const QPoint& press, const QPoint& release,
                  Qt::KeyboardModifiers modifiers);
// Runs action on the dialog once its modal loop runs; the action closes it.
void whenShown(QDialog* dialog, std::function<void(QDialog*)> action);

} // namespace PanelFixture

#pragma once

#include "diagram/BlockCtrl.h"
#include "diagram/BlockOutCtrl.h"
#include "diagram/DiagramContext.h"
#include "diagram/QuillonView.h"
#include "drivelink/LinkContext.h"
#include "drivelink/ProgramDocument.h"
#include "drivelink/ValueDisplayMap.h"
#include "model/ConnectionPick.h"
#include "panels/ScriptedPrompts.h"
#include "support/SimProcess.h"
#include "zdrcom32/BusSettings.h"

#include <QString>
#include <QVector>
#include <QWidget>

#include <array>
#include <memory>

class CDescriptionFile;
class CParameter;
class CResourceLibrary;
class CTarget;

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

// The document the controls of a test write for: online when the test says so, no windows.
class CTestLinkHost : public CUserInteraction
{
public:
    CTestLinkHost() { context.setInteraction(this); }
    ~CTestLinkHost() override { context.setInteraction(nullptr); }

    void setOnline(bool online) { document.setOnlineFlag(online ? 1 : 0); }

    CLinkContext context;
    CCountingDocument document{context};

    void showWait(const QString&) override {}
    void raiseWait() override {}
    void closeWait() override {}
    void message(const QString&, Icon) override {}
    Answer ask(const QString&, bool) override { return Answer::No; }
    void showErrorList() override {}
};

// The English bundle and the Taldor description file beside the programs, loaded once.
const CResourceLibrary& testLibrary();
const CDescriptionFile& testDescription();

// An offline target of a sample program; local values are changed with set().
std::unique_ptr<CTarget> openSample(const QString& name = QStringLiteral("brake-release.ap"));
CParameter* parameterOf(CTarget* target, int registerNumber);
// Sets a local value as a file load would (the value the tests start from).
void setValue(CTarget* target, int registerNumber, int value);
// Empties all 16 blocks, their output signals and the drive's pointer parameters, so a test
// builds its own program.
void clearProgram(CTarget* target);

// The real view on its form, showing the program of a document of its own, with the dialog
// hooks standing in for the dialogs and every refresh after an edit recorded (and then run) so
// a test sees which change a gesture named. Its connection pick is its own, idle when it is
// made.
class CTestDiagram : public CQuillonView
{
public:
    // The view shows and edits the document's program (null: a document of its own).
    explicit CTestDiagram(CProgramDocument* document = nullptr,
                          const CDescriptionFile* description = &testDescription(),
                          const CResourceLibrary* library = &testLibrary());
    ~CTestDiagram() override;

    // The document takes the target (it is deleted with the diagram); its tree, for the test.
    CTarget* adopt(std::unique_ptr<CTarget> target);
    CProgramDocument& program() { return *m_program; }
    // What the view, its controls and its dialogs ask and show.
    CScriptedPrompts& prompts() { return m_prompts; }
    // Binds every block, output control and the constants and data storage panels to the
    // target, as the program transfer does.
    void bindAll(CTarget* target);
    CBlockCtrl* block(int n) const { return blockControl(n); }
    CBlockOutCtrl* output(int n) const { return outputControl(n); }

    bool stepping = false;
    // The changes refreshAfterEdit() was given since the last bindAll().
    QVector<CProgramChange> changes;
    int inputDialogs = 0;
    int blockDialogs = 0;
    int outputDialogs = 0;
    DialogResult dialogResult = DialogResult::NotOpened;

    bool refreshAfterEdit(const CProgramChange& change) override;
    DialogResult openInputConnectionDialog(CBlockCtrl& block, int input) override;
    DialogResult openBlockDialog(CBlockCtrl& block) override;
    DialogResult openOutputConnectionDialog(CBlockOutCtrl& output) override;

private:
    CScriptedPrompts m_prompts; // handed to the view's constructor, used only after it
    const CDescriptionFile* m_file;
    CLinkContext m_context;
    CProgramDocument m_own{m_context};
    CProgramDocument* m_program = &m_own;
};

// A target online on a quillon-sim over TCP, built as the editor connects; the library goes
// back offline when it is destroyed.
class COnlineSim
{
public:
    ~COnlineSim();
    bool start(const QStringList& arguments, QString* error);
    CTarget* target() const { return m_target.get(); }
    // The drive loses power: it answers nothing any more.
    void killDrive() { m_sim.kill(); }
    // The target for a document to own; the library still goes offline when this goes.
    std::unique_ptr<CTarget> takeTarget() { return std::move(m_target); }

private:
    CSimProcess m_sim;
    CBusSettings m_settings;
    std::unique_ptr<CTarget> m_target;
};

// The centre of a label's hit rectangle, in the control's coordinates.
QPoint centreOf(const CBlockCtrl* control, int labelId);
QPoint centreOf(const CBlockOutCtrl* control, int labelId);

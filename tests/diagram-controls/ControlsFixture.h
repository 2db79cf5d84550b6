#pragma once

#include "diagram/BlockCtrl.h"
#include "diagram/BlockOutCtrl.h"
#include "diagram/DiagramContext.h"
#include "drivelink/DriveLinkHost.h"
#include "drivelink/ValueDisplayMap.h"
#include "model/ConnectionPick.h"
#include "tests/online/SimProcess.h"
#include "zdrcom32/BusSettings.h"

#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class CDescriptionFile;
class CParameter;
class CResourceLibrary;
class CTarget;

// The drive link's host for the tests: an online flag the test sets, no windows.
class CTestLinkHost : public CDriveLinkHost
{
public:
    CTestLinkHost() { install(this); }
    ~CTestLinkHost() override { install(nullptr); }

    bool online = false;
    int modifiedMarks = 0;

    bool isOnline() const override { return online; }
    void setDocumentModified() override { ++modifiedMarks; }
    QString text(int) const override { return QString(); }
    const CDescriptionFile* descriptionFile() const override { return nullptr; }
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

// A diagram of 16 blocks and 16 output controls at their form positions, standing in for the
// view: it numbers, binds and refreshes them and counts what the controls ask of it.
class CTestDiagram : public QWidget, public CDiagramHost, public CPanelHost
{
public:
    explicit CTestDiagram(const CDescriptionFile* description = &testDescription(),
                          const CResourceLibrary* library = &testLibrary());
    ~CTestDiagram() override;

    void bindAll(CTarget* target);
    CBlockCtrl* block(int n) const { return m_blocks.at(n - 1); }
    CBlockOutCtrl* output(int n) const { return m_outputs.at(n - 1); }
    ConnectionPick& pick() { return m_pick; }
    CValueDisplayMap& valueDisplay() { return m_valueDisplay; }

    bool stepping = false;
    int refreshBlocksCalls = 0;
    int dataStorageCalls = 0;
    int outputConnectionCalls = 0;
    int afterListCalls = 0;
    int redraws = 0;
    int inputDialogs = 0;
    int blockDialogs = 0;
    int outputDialogs = 0;
    DialogResult dialogResult = DialogResult::NotOpened;

    CBlockCtrl* blockControl(int n) const override;
    CBlockOutCtrl* outputControl(int n) const override;
    QWidget* diagramForm() const override { return const_cast<CTestDiagram*>(this); }
    bool setPickSource(CParameter* parameter) override;
    CParameter* pickSource() const override { return m_pickSource; }
    bool stepRequested() const override { return stepping; }
    bool refreshBlocks() override;
    bool refreshDataStorage() override;
    bool refreshOutputConnections() override;
    bool refreshAfterConnectionList() override;
    void redraw() override { ++redraws; }
    bool validatePick() override { return true; }
    void refreshOutputPins() override { block(16)->refreshOutputPins(); }
    bool refreshBlockValues() override;
    bool refreshOutputs() override;
    bool registerCategory(QObject*, const std::vector<CParameter*>&, int) override { return true; }
    DialogResult openInputConnectionDialog(CBlockCtrl& block, int input) override;
    DialogResult openBlockDialog(CBlockCtrl& block) override;
    DialogResult openOutputConnectionDialog(CBlockOutCtrl& output) override;

private:
    ConnectionPick m_pick;
    CValueDisplayMap m_valueDisplay;
    CParameter* m_pickSource = nullptr;
    std::array<CBlockCtrl*, 16> m_blocks{};
    std::array<CBlockOutCtrl*, 16> m_outputs{};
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

private:
    CSimProcess m_sim;
    CBusSettings m_settings;
    std::unique_ptr<CTarget> m_target;
};

// The centre of a label's hit rectangle, in the control's coordinates.
QPoint centreOf(const CBlockCtrl* control, int labelId);
QPoint centreOf(const CBlockOutCtrl* control, int labelId);

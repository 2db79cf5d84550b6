/*
 * Supplies what the control tests run on: shared resources, an offline sample target with settable
 * registers, a real diagram view whose dialogs are replaced by counters, and a target connected to
 * a simulator. A test usually opens a sample, clears it, sets values, and then has bindAll() tie a
 * diagram to it. The target stays with the caller unless adopt() passes it to the document, and it
 * must outlive the diagram's use of it.
 */
#include "ControlsFixture.h"

#include "drivelink/OfflineTarget.h"
#include "model/ApModel.h"
#include "model/DescriptionFile.h"
#include "panels/DiagramLabel.h"
#include "resources/DialogUnits.h"
#include "tests/panels/WidgetTestSupport.h"

#include "zdrbo32/DriveBuilder.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"
#include "zdrbo32/TargetDirector.h"
#include "zdrcom32/BusSettings.h"
#include "zdrcom32/CommunicationFacade.h"

const CResourceLibrary& testLibrary()
{
    return WidgetTest::bundle(0);
}

const CDescriptionFile& testDescription()
{
    // Loaded on the first call and kept until the process ends, so references to it stay valid. A
    // failed load is logged and the object is returned all the same.
    static CDescriptionFile* file = [] {
        auto* loaded = new CDescriptionFile;
        loaded->SetLanguageIndex(0);
        QString error;
        if (!loaded->Load(QStringLiteral(QUILLON_BIN_DIR "/TaldorQuillon.txt"), &error))
            qWarning().noquote() << error;
        return loaded;
    }();
    return *file;
}

std::unique_ptr<CTarget> openSample(const QString& name)
{
    QString error;
    auto target = openOfflineTarget(QStringLiteral(QUILLON_BIN_DIR "/samples/") + name,
                                    QStringLiteral(QUILLON_BIN_DIR), &error);
    if (!target)
        qWarning().noquote() << error;
    return target;
}

CParameter* parameterOf(CTarget* target, int registerNumber)
{
    // The search key is the plain decimal number, "8411", not the dotted form "84.11" that the
    // labels show.
    return CParameterGroup::FindChildByRegister(target ? target->GetRootGroup() : nullptr,
                                                QString::number(registerNumber));
}

void setValue(CTarget* target, int registerNumber, int value)
{
    if (CParameter* parameter = parameterOf(target, registerNumber))
        parameter->setDriveValue(quint16(value));
    else
        qWarning() << "no parameter" << registerNumber;
}

void clearProgram(CTarget* target)
{
    for (int n = 1; n <= apmodel::kBlockCount; ++n)
        for (int reg : apmodel::blockRegisters(n))
            setValue(target, reg, 0);
    // The second pass is needed for pointers outside the blocks, such as 1202. A register found in
    // both passes is simply zeroed twice.
    QList<quint16> pointers;
    testDescription().GetOutputSignalPointers(&pointers);
    for (quint16 reg : pointers)
        setValue(target, reg, 0);
}

// --- the stand-in diagram --------------------------------------------------------------------

CTestDiagram::CTestDiagram(CProgramDocument* document, const CDescriptionFile* description,
                           const CResourceLibrary* library)
    : CQuillonView(*library, m_prompts), m_file(description)
{
    // With null, m_program keeps its initial value, the diagram's own document.
    if (document)
        m_program = document;
    setDescriptionFile(description);
    setDocument(m_program);
    QString error;
    if (!build(&error))
        qWarning().noquote() << error;
    // The member is read at each call, so a test can change stepping after construction.
    setStepping([this] { return stepping; }, {});
    resize(DialogUnits::toPixels(QSize(682, 421)) + QSize(4, 4));
}

CTestDiagram::~CTestDiagram() = default;

CTarget* CTestDiagram::adopt(std::unique_ptr<CTarget> target)
{
    m_program->storeTarget(std::move(target));
    // The argument is empty after the move, so the pointer is fetched from its new owner.
    return m_program->target();
}

void CTestDiagram::bindAll(CTarget* target)
{
    // Captures a plain pointer: the target has to live until the next bindAll() or the end of the
    // diagram.
    setSources([target] { return target; }, m_file);
    CProgramDiagramBinding& diagram = binding();
    // A loop of its own, so that every block has its numbers before the first output is bound.
    for (int n = 1; n <= apmodel::kBlockCount; ++n)
        diagram.setBlockNumbers(n, apmodel::blockParameterNumbers(n));
    for (int n = 1; n <= apmodel::kBlockCount; ++n) {
        const QStringList numbers = apmodel::blockParameterNumbers(n);
        // value() gives an empty string for a role beyond the end of the list.
        diagram.bindOutput(n, target, numbers.value(apmodel::RoleOutputSignal),
                           numbers.value(apmodel::RoleOutput));
    }
    diagram.bindConstants(target, apmodel::constantRegisters());
    diagram.bindDataStorage(target, apmodel::dataStorageRegisters());
    diagram.bindBlocks(target);
    // Comes last, so that no refresh caused by the binding is taken for an edit.
    changes.clear();
}

bool CTestDiagram::refreshAfterEdit(const CProgramChange& change)
{
    // Recorded before the real refresh, so the change is kept even if that refresh returns false.
    changes.append(change);
    return CQuillonView::refreshAfterEdit(change);
}

CDiagramHost::DialogResult CTestDiagram::openInputConnectionDialog(CBlockCtrl&, int)
{
    ++inputDialogs;
    return dialogResult;
}

CDiagramHost::DialogResult CTestDiagram::openBlockDialog(CBlockCtrl&)
{
    ++blockDialogs;
    return dialogResult;
}

CDiagramHost::DialogResult CTestDiagram::openOutputConnectionDialog(CBlockOutCtrl&)
{
    // Counted whatever the preset result is, which lets a test tell a refused click from one that
    // got through.
    ++outputDialogs;
    return dialogResult;
}

// --- online --------------------------------------------------------------------------------

COnlineSim::~COnlineSim()
{
    // The simulator is stopped last, so the other end is still there while the target and the
    // communication layer close. After takeTarget() the reset does nothing.
    m_target.reset();
    CCommunicationFacade::DeInit();
    CParameterSet::SetOnline(false);
    m_sim.stop();
}

bool COnlineSim::start(const QStringList& arguments, QString* error)
{
    if (!m_sim.startTcp(arguments, error))
        return false;
    // The settings are a member, so the address given to ConnectDrive() stays valid as long as
    // this object.
    CBusSettings& settings = m_settings;
    settings.SetDevice(m_sim.device());
    // First and last node are equal, which limits the range to node 1.
    settings.SetFirstNode(1);
    settings.SetLastNode(1);
    settings.SetTimeOut(2000);
    settings.SetRetries(1);
    settings.SetBaudRate(9600);
    settings.SetByteSize(8);
    settings.SetParity(0);
    settings.SetStopBits(1);
    m_target = CTargetDirector::ConnectDrive(QStringLiteral(QUILLON_BIN_DIR), &settings, error);
    if (!m_target)
        return false;
    m_target->GetRootGroup()->SetTarget(m_target.get());
    // Reached only once a drive is connected; a failed start leaves the flag as it was.
    CParameterSet::SetOnline(true);
    return true;
}

QPoint centreOf(const CBlockCtrl* control, int labelId)
{
    const CDiagramLabel* label = control->label(labelId);
    // Without a label the result is (-1, -1), a point outside the control.
    return label ? label->hitRect().center() : QPoint(-1, -1);
}

QPoint centreOf(const CBlockOutCtrl* control, int labelId)
{
    const CDiagramLabel* label = control->label(labelId);
    return label ? label->hitRect().center() : QPoint(-1, -1);
}

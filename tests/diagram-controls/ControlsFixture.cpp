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
    QList<quint16> pointers;
    testDescription().GetOutputSignalPointers(&pointers);
    for (quint16 reg : pointers)
        setValue(target, reg, 0);
}

// --- the stand-in diagram --------------------------------------------------------------------

CTestDiagram::CTestDiagram(const CDescriptionFile* description, const CResourceLibrary* library)
{
    CDiagramContext context;
    context.library = library;
    context.description = description;
    context.valueDisplay = &m_valueDisplay;
    context.pick = &m_pick;
    context.host = this;
    static const int columns[] = {133, 246, 359, 472};
    static const int rows[] = {7, 88, 170, 249};
    for (int n = 1; n <= apmodel::kBlockCount; ++n) {
        const int column = (n - 1) % 4 + 1;
        const int row = (n - 1) / 4 + 1;
        auto* block = new CBlockCtrl(context, this);
        block->move(
            DialogUnits::toPixels(QRect(columns[column - 1], rows[row - 1], 85, 54)).topLeft());
        block->setPosition(n, column, row);
        m_blocks[n - 1] = block;
        auto* output = new CBlockOutCtrl(context, this);
        output->move(DialogUnits::toPixels(QRect(576, 7 + 21 * (n - 1), 99, 19)).topLeft());
        output->setNumber(n);
        m_outputs[n - 1] = output;
    }
    resize(DialogUnits::toPixels(QSize(682, 421)));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

CTestDiagram::~CTestDiagram() = default;

void CTestDiagram::bindAll(CTarget* target)
{
    m_valueDisplay.clear();
    for (int n = 1; n <= apmodel::kBlockCount; ++n) {
        CBlockCtrl* b = block(n);
        b->bind(target);
        b->setParameterNumbers(apmodel::blockParameterNumbers(n));
        b->resolveParameters();
        b->registerForPolling();
        CBlockOutCtrl* o = output(n);
        o->bindOutput(target);
        const QStringList numbers = apmodel::blockParameterNumbers(n);
        o->setOutputNumbers(numbers.value(apmodel::RoleOutputSignal),
                            numbers.value(apmodel::RoleOutput));
        o->resolveOutput();
        o->refreshAll();
    }
    refreshBlocks();
    refreshBlocksCalls = 0;
}

CBlockCtrl* CTestDiagram::blockControl(int n) const
{
    return n >= 1 && n <= 16 ? m_blocks[n - 1] : nullptr;
}

CBlockOutCtrl* CTestDiagram::outputControl(int n) const
{
    return n >= 1 && n <= 16 ? m_outputs[n - 1] : nullptr;
}

bool CTestDiagram::setPickSource(CParameter* parameter)
{
    if (!parameter)
        return false;
    m_pickSource = parameter;
    return true;
}

bool CTestDiagram::refreshBlocks()
{
    ++refreshBlocksCalls;
    bool ok = true;
    for (CBlockCtrl* b : m_blocks) {
        ok = b->refreshLook() && ok;
        ok = b->refreshTypeTexts() && ok;
        ok = b->refreshPointerTexts() && ok;
        ok = b->refreshValues() && ok;
    }
    m_blocks.back()->refreshInputPins();
    m_blocks.back()->refreshOutputPins();
    return ok;
}

bool CTestDiagram::refreshBlockValues()
{
    bool ok = true;
    for (CBlockCtrl* b : m_blocks)
        ok = b->refreshValues() && ok;
    return ok;
}

bool CTestDiagram::refreshOutputs()
{
    bool ok = true;
    for (CBlockOutCtrl* o : m_outputs)
        ok = o->refreshValue() && ok;
    return ok;
}

bool CTestDiagram::refreshDataStorage()
{
    ++dataStorageCalls;
    return true;
}

bool CTestDiagram::refreshOutputConnections()
{
    ++outputConnectionCalls;
    bool ok = true;
    for (CBlockOutCtrl* o : m_outputs)
        ok = o->refreshUserCount() && ok;
    return ok;
}

bool CTestDiagram::refreshAfterConnectionList()
{
    ++afterListCalls;
    bool ok = refreshBlocks();
    for (CBlockOutCtrl* o : m_outputs)
        ok = o->refreshAll() && ok;
    return refreshBlocks() && ok;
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
    ++outputDialogs;
    return dialogResult;
}

// --- online --------------------------------------------------------------------------------

COnlineSim::~COnlineSim()
{
    m_target.reset();
    CCommunicationFacade::DeInit();
    CParameterSet::SetOnline(false);
    m_sim.stop();
}

bool COnlineSim::start(const QStringList& arguments, QString* error)
{
    if (!m_sim.startTcp(arguments, error))
        return false;
    CBusSettings& settings = m_settings;
    settings.SetDevice(m_sim.device());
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
    CParameterSet::SetOnline(true);
    return true;
}

QPoint centreOf(const CBlockCtrl* control, int labelId)
{
    const CDiagramLabel* label = control->label(labelId);
    return label ? label->hitRect().center() : QPoint(-1, -1);
}

QPoint centreOf(const CBlockOutCtrl* control, int labelId)
{
    const CDiagramLabel* label = control->label(labelId);
    return label ? label->hitRect().center() : QPoint(-1, -1);
}

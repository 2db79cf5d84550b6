/*
 * Supplies what the panel tests share: a link host that stands in for the user, a view host that
 * records calls, and helpers that open sample programs, find registers and send mouse events. A
 * test opens a sample, or a copy with one group cut out, and looks up its parameters by register
 * number. The recorders append to their lists and don't clear them, so a test that counts entries
 * needs a fresh host.
 */
#include "PanelFixture.h"

#include "WidgetTestSupport.h"

#include "drivelink/OfflineTarget.h"
#include "panels/DiagramLabel.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"

#include <QFile>
#include <QTest>
#include <QTextStream>
#include <QTimer>

CTestLinkHost::CTestLinkHost(int languageIndex)
{
    // The language is set before Load(). The index goes to the description file alone; the texts
    // below come from bundle 0 whatever its value.
    description.SetLanguageIndex(languageIndex);
    description.Load(QStringLiteral(QUILLON_BIN_DIR "/TaldorQuillon.txt"));
    context.setTexts([](int stringId) { return WidgetTest::bundle(0).string(stringId); });
    context.setDescriptionFile(&description);
    context.setInteraction(this);
}

CTestLinkHost::~CTestLinkHost()
{
    // The context is a member and outlives this body, so its pointer to this object is cleared
    // while the object is still whole.
    context.setInteraction(nullptr);
}

bool CRecordingHost::refreshAfterEdit(const CProgramChange& change)
{
    // Position equals bit number in change.parts, so the order must follow the flags and the loop
    // bound must match the length. Parts 5 (bits 0 and 2) is recorded as "refreshAfterEdit(Blocks
    // Constants)", and parts 0 as "refreshAfterEdit()".
    static const char* const names[] = {"Blocks", "Outputs",   "Constants",    "DataStorage",
                                        "Header", "TimeLevel", "ParameterList"};
    QStringList parts;
    for (unsigned bit = 0; bit < 7; ++bit)
        if (change.parts & (1u << bit))
            parts << QString::fromLatin1(names[bit]);
    calls << QStringLiteral("refreshAfterEdit(%1)").arg(parts.join(QLatin1Char(' ')));
    return true;
}

bool CRecordingHost::setPickSource(CParameter* parameter)
{
    // A null is recorded too, then refused with false.
    pickSources.push_back(parameter);
    return parameter != nullptr;
}

bool CRecordingHost::registerCategory(QObject*, const std::vector<CParameter*>& parameters,
                                      int category)
{
    registeredCategories << category;
    registered.insert(registered.end(), parameters.begin(), parameters.end());
    return true;
}

namespace PanelFixture {

std::unique_ptr<CTarget> openSample(const QString& name)
{
    QString error;
    const QString samples = QStringLiteral(QUILLON_BIN_DIR "/samples/");
    // A name with a slash is taken as a path, which lets the file written by sampleWithoutGroup()
    // be opened through the same function.
    const QString path = name.contains(QLatin1Char('/')) ? name : samples + name;
    std::unique_ptr<CTarget> target =
        openOfflineTarget(path, QStringLiteral(QUILLON_BIN_DIR), &error);
    if (!target)
        qWarning().noquote() << error;
    return target;
}

QString sampleWithoutGroup(const QString& name, const QString& group, const QTemporaryDir& dir)
{
    QFile in(QStringLiteral(QUILLON_BIN_DIR "/samples/") + name);
    in.open(QIODevice::ReadOnly | QIODevice::Text);
    QStringList kept;
    int records = 0;
    bool inLeftOut = false;
    for (const QString& line : QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'))) {
        // A group runs from its own line to the next group line, so the flag changes nowhere else.
        // The tab after %1 keeps group "60" from matching "600".
        if (line.startsWith(QLatin1String("group\t")))
            inLeftOut = line.startsWith(QStringLiteral("group\t%1\t").arg(group));
        // The old end line carries a count that no longer holds, so it is dropped and a new one is
        // written after the loop.
        if (line.startsWith(QLatin1String("end\t")) || line.isEmpty())
            continue;
        if (inLeftOut)
            continue;
        // Counts just the records that are kept: a file with five records that loses a group of
        // two ends in "end\t3".
        if (line.startsWith(QLatin1String("p\t")) || line.startsWith(QLatin1String("x\t")))
            ++records;
        kept << line;
    }
    kept << QStringLiteral("end\t%1").arg(records);
    const QString path = dir.filePath(name);
    QFile out(path);
    out.open(QIODevice::WriteOnly | QIODevice::Text);
    out.write((kept.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return path;
}

CParameter* parameter(CTarget* target, int reg)
{
    return CParameterGroup::FindChildByRegister(target->GetRootGroup(), QString::number(reg));
}

QPoint centreOf(const CDiagramLabel* label)
{
    return label->hitRect().center();
}

void pressRelease(QWidget* owner, const QPoint& press, const QPoint& release,
                  Qt::KeyboardModifiers modifiers)
{
    QTest::mousePress(owner, Qt::LeftButton, modifiers, press);
    QTest::mouseRelease(owner, Qt::LeftButton, modifiers, release);
}

void whenShown(QDialog* dialog, std::function<void(QDialog*)> action)
{
    // The zero timer fires when the event loop next runs, which for a modal dialog is its own
    // loop. With the dialog as context object, the action is dropped if the dialog is destroyed
    // first. Both captures are copies, since this function has returned by then.
    QTimer::singleShot(0, dialog, [dialog, action] {
        QTRY_VERIFY(dialog->isVisible());
        action(dialog);
    });
}

} // namespace PanelFixture

/*
 * Draws the diagram controls with prepared contents, saves them as pictures and measures their
 * texts against the widths of their labels. One target and one diagram are set up in initTestCase
 * and shared by the slots, which QtTest runs in the order of their declaration. The registers are
 * written first, then the link goes online, and then the diagram is created, bound and shown, so
 * that the pictures come from a visible window. A slot that changes a register has to put it back
 * for the slots after it, as typeNamesFit and germanHeadings do.
 */
#include "ControlsFixture.h"

#include "diagram/BlockCtrl.h"
#include "diagram/BlockOutCtrl.h"
#include "diagram/OutputUsersDialog.h"
#include "model/ApModel.h"
#include "panels/DiagramLabel.h"
#include "tests/panels/WidgetTestSupport.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/Target.h"

#include <QImage>
#include <QTest>

namespace {

// The picture as grabbed, and a copy four times as large for reading the small texts.
bool savePictures(QWidget* widget, const QString& name)
{
    const QString file = WidgetTest::savePicture(widget, name);
    if (file.isEmpty())
        return false;
    // The enlarged copy is made from the file just saved, so block-empty.png gives
    // block-empty-x4.png. The fast transformation repeats pixels instead of smoothing them, which
    // keeps the edges of letters sharp. A file that cannot be read gives a null image, whose save
    // fails, so the result is false in that case too.
    const QImage image(file);
    QString large = file;
    large.replace(QStringLiteral(".png"), QStringLiteral("-x4.png"));
    return image.scaled(image.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(large);
}

} // namespace

// Renders a block in each look, the output controls and the connection list to PNG files in
// the build's shots folder for people to look at, and checks that no text is cut: every shown
// text fits its label.
class CControlPicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        CErrorStorage::ClearErrorArray();
        m_target = openSample();
        QVERIFY(m_target);
        clearProgram(m_target.get());
        CTarget* t = m_target.get();
        // Fills a block by role, so the calls below need no register numbers: for block 3, input 1
        // lands in 8417 and the attribute in 8420.
        auto block = [t](int n, int type, int attribute, int in1, int in2, int in3) {
            const QList<int> r = apmodel::blockRegisters(n);
            setValue(t, r[apmodel::RoleType], type);
            setValue(t, r[apmodel::RoleAttribute], attribute);
            setValue(t, r[apmodel::RoleInput1], in1);
            setValue(t, r[apmodel::RoleInput2], in2);
            setValue(t, r[apmodel::RoleInput3], in3);
        };
        block(1, 1, 0x3000, 1500, -32768, 0);    // ADD: two whole constants
        block(2, 8, 0x1003, 8, 8409, -8409);     // AND: bit constant, pointer, inverted
        block(3, 12, 0x0050, 8415, -8415, 9999); // TON: pointer with bit 5, a missing one
        block(4, 0, 0, 0, 0, 0);                 // empty
        block(5, 14, 0, 8421, 1201, 8409);       // COMPARE: the longest type name
        // 8427, 8433 and 8439 are the outputs of blocks 4, 5 and 6, so the third input reads this
        // block's own output.
        block(6, 16, 0x0321, -8427, 8433, 8439); // COUNT: bit inputs
        setValue(t, 8409, 32767);
        setValue(t, 8415, quint16(-1234));
        setValue(t, 8601, 1202);
        // The 5 here and the 6 in the next line are block numbers, matching the "breakpoint" and
        // "stepping" rows of blocks_data.
        setValue(t, 8306, 5);
        setValue(t, 8403, 6);
        m_link.setOnline(true); // breakpoint and stepping marks show online only
        m_diagram = std::make_unique<CTestDiagram>(&m_link.document);
        m_diagram->stepping = true;
        m_diagram->bindAll(m_target.get());
        // Block 4 is left out because it is empty. Pin 4 is the output and has an action of its
        // own, while the actions of pins 1 to 3 are derived from that of input 1.
        for (int n : {1, 2, 3, 5, 6})
            for (int pin = 1; pin <= CBlockCtrl::OutputPin; ++pin)
                m_diagram->block(n)->perform(pin == 4
                                                 ? CBlockAction::ShowOutputValue
                                                 : inputAction(CBlockAction::ShowInput1Value, pin));
        m_diagram->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_diagram.get()));
    }
    void cleanupTestCase()
    {
        m_diagram.reset();
        m_target.reset();
        m_link.setOnline(false);
    }

    void blocks_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("constants") << 1 << "block-constants";
        QTest::newRow("bit inputs") << 2 << "block-bit-constant-pointer-inverted";
        QTest::newRow("missing") << 3 << "block-pointer-bit-missing";
        QTest::newRow("empty") << 4 << "block-empty";
        QTest::newRow("breakpoint") << 5 << "block-breakpoint";
        QTest::newRow("stepping") << 6 << "block-stepping";
    }
    void blocks()
    {
        QFETCH(int, number);
        QFETCH(QString, name);
        CBlockCtrl* block = m_diagram->block(number);
        QVERIFY(savePictures(block, name));
        for (const QObject* child : block->children()) {
            const auto* label = qobject_cast<const CDiagramLabel*>(child);
            // Hidden and empty labels draw no text, so there is nothing to measure. The check
            // below allows one pixel too many: in a label of 40 pixels a text of 41 passes and one
            // of 42 fails.
            if (!label || label->isHidden() || label->text().isEmpty())
                continue;
            const int width = label->fontMetrics().horizontalAdvance(label->text());
            QVERIFY2(width <= label->width() + 1,
                     qPrintable(QStringLiteral("\"%1\" is %2 pixels in a label of %3")
                                    .arg(label->text())
                                    .arg(width)
                                    .arg(label->width())));
        }
    }

    // Every type name of the drive's list fits the type name label (type 0 is never shown).
    void typeNamesFit()
    {
        CBlockCtrl* block = m_diagram->block(1);
        const CDiagramLabel* name = block->label(CBlockCtrl::TypeNameId);
        CParameter* type = parameterOf(m_target.get(), 8404);
        // The loop overwrites block 1's type in the shared target, so the old value is kept and
        // written back at the end.
        const quint16 kept = type->GetValue();
        const QVector<CValueListEntry> types = type->GetValueList();
        // Type 0 is skipped below, so a list holding nothing else would let the loop pass without
        // testing a name.
        QVERIFY(types.size() > 1);
        for (const CValueListEntry& entry : types) {
            if (entry.value == 0)
                continue;
            type->setDriveValue(quint16(entry.value));
            QVERIFY(m_diagram->refreshAfterEdit(CProgramChange::block(1)));
            QCOMPARE(name->text(), entry.text);
            QVERIFY2(name->fontMetrics().horizontalAdvance(entry.text) <= name->width(),
                     qPrintable(entry.text));
        }
        type->setDriveValue(kept);
        // Refreshing once more after the longer names shows that the label is back at its default
        // font height for "ADD".
        QVERIFY(m_diagram->refreshAfterEdit(CProgramChange::block(1)));
        QCOMPARE(name->fontHeight(), int(CDiagramLabel::kDefaultFontHeight)); // "ADD" fits
    }

    // The German heading "Baustein 16" is longer than "Block 16" and still fits.
    void germanHeadings()
    {
        // This second diagram does not use m_link's document, but it is bound to the same target
        // as the first.
        CTestDiagram german(nullptr, &testDescription(), &WidgetTest::bundle(1));
        setValue(m_target.get(), 8494, 14); // block 16: COMPARE
        german.bindAll(m_target.get());
        // The type can be cleared at once: bindAll has already put the texts on the labels and
        // nothing refreshes them before the checks, so the type name still reads COMPARE below.
        // Later slots find block 16 empty again.
        setValue(m_target.get(), 8494, 0);
        for (int n : {1, 16}) {
            const CDiagramLabel* heading = german.block(n)->label(CBlockCtrl::HeadingId);
            QCOMPARE(heading->text(), QStringLiteral("Baustein %1").arg(n));
            QVERIFY(heading->fontMetrics().horizontalAdvance(heading->text()) <= heading->width());
        }
        QCOMPARE(german.block(16)->label(CBlockCtrl::TypeNameId)->text(),
                 QStringLiteral("COMPARE"));
        german.show();
        QVERIFY(QTest::qWaitForWindowExposed(&german));
        QVERIFY(savePictures(german.block(16), "block-german-heading"));
    }

    void outputsAndList()
    {
        QVERIFY(savePictures(m_diagram->output(1), "output-connected"));
        QVERIFY(!WidgetTest::savePicture(m_diagram.get(), "controls-on-the-form").isEmpty());
        CDiagramContext context;
        context.document = &m_link.document;
        context.library = &testLibrary();
        context.description = &testDescription();
        COutputUsersDialog dialog(context, m_target.get(), parameterOf(m_target.get(), 8409));
        // show() returns at once, unlike a modal run, so the test itself can go on to take the
        // picture.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!WidgetTest::savePicture(&dialog, "connection-list").isEmpty());
    }

private:
    CTestLinkHost m_link;
    std::unique_ptr<CTarget> m_target;
    std::unique_ptr<CTestDiagram> m_diagram;
};

namespace {
const bool s_registered = WidgetTest::add<CControlPicturesTest>();
}

#include "ControlPicturesTest.moc"

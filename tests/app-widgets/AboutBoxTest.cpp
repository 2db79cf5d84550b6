/*
 * Opens the about dialog from the English and German resource bundles and checks what a user would
 * see: caption, size, icon, texts and the closing OK button. Qt Test runs the private slots, and a
 * slot ending in _data fills the table that its namesake reads with QFETCH. The static at the end
 * registers the class during start-up, before any test runs, and the .moc include supplies the
 * meta-object code that Q_OBJECT needs in a .cpp file.
 */
#include "WidgetTestSupport.h"

#include "app/AboutBox.h"
#include "panels/UserPrompts.h"
#include "resources/DialogUnits.h"
#include "resources/ResourceIds.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

class CAboutBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTemplate100_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << 0;
        QTest::newRow("German") << 1;
    }
    void showsTemplate100()
    {
        QFETCH(int, language);
        const CResourceLibrary& library = WidgetTest::bundle(language);
        CAboutBox box(library, promptsOrSilent(nullptr));
        QVERIFY2(box.isValid(), qPrintable(box.errorText()));
        // The spy must exist before the click below, as it records only signals sent after its
        // creation.
        QSignalSpy finished(&box, &QDialog::finished);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.windowTitle(), library.dialogTemplate(ResourceId::AboutBox).caption);
        // 235 by 55 are dialog units, so the expected pixel size comes from the conversion and not
        // from a fixed number.
        QCOMPARE(box.size(), DialogUnits::toPixels(QSize(235, 55)));
        QStringList texts;
        bool icon = false;
        for (QLabel* label : box.findChildren<QLabel*>()) {
            // The icon is a QLabel too. A label with a pixmap counts as the icon, and the others
            // must be the two texts.
            if (!label->pixmap().isNull())
                icon = true;
            else
                texts.append(label->text());
        }
        QVERIFY(icon);
        QCOMPARE(texts.size(), 2);
        for (const QString& text : texts)
            QVERIFY(!text.isEmpty());
        // The version shown is the program's own.
        QCOMPARE(texts.filter(QStringLiteral(", ") + (language ? "Version " : "version ") +
                              QStringLiteral(QUILLON_VERSION))
                     .size(),
                 1);
        // A "%1" still in a label would mean the version was never filled into the resource text.
        QVERIFY(texts.filter(QStringLiteral("%1")).isEmpty());
        WidgetTest::savePicture(&box, language ? "about-german" : "about-english");
        QTest::mouseClick(box.control<QPushButton>(CTitledDialog::OkId), Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    }

    void germanTextsDiffer()
    {
        CAboutBox english(WidgetTest::bundle(0), promptsOrSilent(nullptr));
        CAboutBox german(WidgetTest::bundle(1), promptsOrSilent(nullptr));
        QVERIFY(english.windowTitle() != german.windowTitle());
        QCOMPARE(english.windowTitle(), QStringLiteral("About Quillon for Taldor"));
    }

    // The Mirelt editor (the program started as MireltQuillon) names its own family.
    void theMireltEditorNamesItsFamily()
    {
        for (int language : {0, 1}) {
            CAboutBox box(WidgetTest::bundle(language), promptsOrSilent(nullptr),
                          QStringLiteral("Mirelt"));
            QVERIFY(box.windowTitle().contains(QStringLiteral("Mirelt")));
            QVERIFY(!box.windowTitle().contains(QStringLiteral("Taldor")));
            for (const QLabel* label : box.findChildren<QLabel*>())
                QVERIFY2(!label->text().contains(QStringLiteral("Taldor")),
                         qPrintable(label->text()));
        }
    }
};

const bool s_registered = WidgetTest::add<CAboutBoxTest>();

} // namespace

#include "AboutBoxTest.moc"

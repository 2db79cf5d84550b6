#include "WidgetTestSupport.h"

#include "panels/Plugin.h"

#include <QCoreApplication>
#include <QTest>

namespace {

class CPluginTest : public QObject
{
    Q_OBJECT

private slots:
    // A plug-in that is in neither place: no function, and a reason that names the plug-in and
    // both places it was looked for in, for the message the user gets.
    void missingPluginIsRefusedWithWhereItWasLookedFor()
    {
        QString error;
        QVERIFY(!Plugin::resolve(QStringLiteral("quillon-no-such-plugin"), "anything", &error));
        QVERIFY2(error.startsWith(QLatin1String("The plug-in quillon-no-such-plugin cannot be")),
                 qPrintable(error));
        QVERIFY2(error.contains(QCoreApplication::applicationDirPath()), qPrintable(error));
        QVERIFY2(error.contains(QLatin1String("/lib")), qPrintable(error));
        QVERIFY(!Plugin::resolve(QStringLiteral("quillon-no-such-plugin"), "anything", nullptr));
    }
};

const bool s_registered = WidgetTest::add<CPluginTest>();

} // namespace

#include "PluginTest.moc"

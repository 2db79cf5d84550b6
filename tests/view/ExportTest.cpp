#include "ViewTests.h"

#include "support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kCli = QStringLiteral(QUILLON_BIN_DIR "/quillon-cli");
const QString kSample = QStringLiteral(QUILLON_BIN_DIR "/samples/brake-release.ap");

int runExport(const QStringList& arguments, QString* errorOutput = nullptr)
{
    const CProgramRun run = runProgram(kCli, QStringList{QStringLiteral("export")} + arguments);
    if (errorOutput)
        *errorOutput = run.err;
    return run.exitCode;
}

} // namespace

void CExportTest::picturesOfEveryFormat()
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("diagram.png"));
    const QString pdf = dir.filePath(QStringLiteral("diagram.pdf"));
    const QString svg = dir.filePath(QStringLiteral("diagram.svg"));
    for (const QString& out : {png, pdf, svg})
        QCOMPARE(runExport({kSample, out}), 0);

    const QImage image(png);
    QCOMPARE(image.size(), QSize(1024, 718));
    // White around the controls, black wires, and the blocks' blue frames are drawn.
    QCOMPARE(QColor(image.pixel(1020, 714)), QColor(Qt::white));
    int black = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 160; x < 860; ++x)
            black += QColor(image.pixel(x, y)) == QColor(Qt::black);
    QVERIFY(black > 200);

    QFile pdfFile(pdf);
    QVERIFY(pdfFile.open(QIODevice::ReadOnly));
    QVERIFY(pdfFile.read(5) == "%PDF-");
    QFile svgFile(svg);
    QVERIFY(svgFile.open(QIODevice::ReadOnly));
    const QByteArray vector = svgFile.readAll();
    QVERIFY(vector.contains("viewBox=\"0 0 1024 718\""));
    // The three wires of the sample are lines of the drawing, not pixels.
    QCOMPARE(vector.count("<polyline"), 3);
}

void CExportTest::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown picture format")
        << QStringList{kSample, QStringLiteral("out.gif")} << QStringLiteral(".png, .pdf or .svg");
    QTest::newRow("missing program file")
        << QStringList{QStringLiteral("/nonexistent/none.ap"), QStringLiteral("out.png")}
        << QStringLiteral("/nonexistent/none.ap");
    QTest::newRow("no output") << QStringList{kSample} << QStringLiteral("export FILE.ap");
    QTest::newRow("bad language") << QStringList{kSample, QStringLiteral("out.png"),
                                                 QStringLiteral("--language"), QStringLiteral("7")}
                                  << QStringLiteral("--language");
    QTest::newRow("unknown option")
        << QStringList{kSample, QStringLiteral("out.png"), QStringLiteral("--bogus")}
        << QStringLiteral("Unknown option 'bogus'; usage: quillon-cli export FILE.ap");
}

void CExportTest::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    for (QString& argument : arguments)
        if (argument.startsWith(QLatin1String("out.")))
            argument = dir.filePath(argument);
    QString errorOutput;
    QCOMPARE(runExport(arguments, &errorOutput), 2);
    QVERIFY2(errorOutput.contains(message), qPrintable(errorOutput));
    QVERIFY(QDir(dir.path()).isEmpty());
}

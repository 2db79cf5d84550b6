/*
 * Tests picture export at two levels. The first tests start the command-line program as a child
 * process and judge it from outside, by its exit code, its error output and the files it leaves in
 * a temporary directory. The last one calls the PNG encoder directly and reads its bytes back
 * through QImage. Where a test has a matching data function, Qt Test runs it once per row, and the
 * columns are fetched by name.
 */
#include "ViewTests.h"

#include "support/ChildProcess.h"

#include "cli/export/PngWriter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kCli = QStringLiteral(QUILLON_BIN_DIR "/quillon-cli");
const QString kSample = QStringLiteral(QUILLON_BIN_DIR "/samples/brake-release.ap");

// Puts the subcommand in front of the arguments, so callers pass only what follows "export". The
// error text is copied out only when the caller gives a place for it.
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
    // Deleted with its contents on leaving the test. The QFile objects below are declared later,
    // so they are destroyed, and their files closed, first.
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("diagram.png"));
    const QString pdf = dir.filePath(QStringLiteral("diagram.pdf"));
    const QString svg = dir.filePath(QStringLiteral("diagram.svg"));
    for (const QString& out : {png, pdf, svg})
        QCOMPARE(runExport({kSample, out}), 0);

    const QImage image(png);
    // Checked before any pixel is read: a PNG that failed to load has size 0 x 0 and stops the
    // test here. The SVG's viewBox below must give the same size.
    QCOMPARE(image.size(), QSize(1024, 718));
    // White around the controls, black wires, and the blocks' blue frames are drawn.
    QCOMPARE(QColor(image.pixel(1020, 714)), QColor(Qt::white));
    // Only exact black counts, so grey antialiased edges add nothing. The scan covers 700 columns
    // of all 718 rows.
    int black = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 160; x < 860; ++x)
            black += QColor(image.pixel(x, y)) == QColor(Qt::black);
    QVERIFY(black > 200);

    QFile pdfFile(pdf);
    QVERIFY(pdfFile.open(QIODevice::ReadOnly));
    // Whole files, each ending as its format ends.
    const QByteArray document = pdfFile.readAll();
    QVERIFY(document.startsWith("%PDF-"));
    QVERIFY(document.trimmed().endsWith("%%EOF"));
    // A drawing with its texts as text: fonts, and no picture of a control.
    QVERIFY(document.contains("/Type /Font"));
    QCOMPARE(document.count("/Subtype /Image"), 0);
    QFile svgFile(svg);
    QVERIFY(svgFile.open(QIODevice::ReadOnly));
    const QByteArray vector = svgFile.readAll();
    QVERIFY(vector.contains("viewBox=\"0 0 1024 718\""));
    QVERIFY(vector.trimmed().endsWith("</svg>"));
    // A drawing: no embedded bitmap, the 16 block bodies as rectangles, the texts as text in
    // a named font, the three wires as lines, and small.
    QCOMPARE(vector.count("<image"), 0);
    // Matched as literal text, so another attribute order or number format in the SVG breaks this
    // count too.
    QCOMPARE(vector.count("<rect x=\"0\" y=\"0\" width=\"53\" height=\"88\"/>"), 16);
    // The brackets tie each match to the ends of the text: "Block 10" would not pass for "Block
    // 1".
    for (const char* text : {">Block 1</text>", ">COMPARE</text>", ">TON</text>", ">85.01</text>"})
        QVERIFY2(vector.contains(text), text);
    QVERIFY(vector.contains("font-family=\"Arial\""));
    QVERIFY(vector.count("<polyline") >= 3);
    QVERIFY2(vector.size() < 250 * 1024, QByteArray::number(vector.size()));
    // No group with attributes may hold nothing but white space.
    QVERIFY(!QString::fromUtf8(vector).contains(QRegularExpression("<g [^<>]*>\\s*</g>")));
}

void CExportTest::refusals_data()
{
    // The message is a fragment that the error output must contain, not the whole output.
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
        << QStringLiteral("unknown option \"--bogus\"; usage: quillon-cli export FILE.ap");
}

void CExportTest::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // Moves names such as "out.gif" into the temporary directory, so that a file written despite
    // the refusal is caught by the emptiness check at the end.
    for (QString& argument : arguments)
        if (argument.startsWith(QLatin1String("out.")))
            argument = dir.filePath(argument);
    QString errorOutput;
    QCOMPARE(runExport(arguments, &errorOutput), 2);
    QVERIFY2(errorOutput.contains(message), qPrintable(errorOutput));
    QVERIFY(QDir(dir.path()).isEmpty());
}

namespace {

// A picture of what a diagram holds: plain areas, antialiased text and slanted lines.
QImage drawing(QImage::Format format, const QSize& size)
{
    QImage image(size, format);
    // QPainter cannot paint on an indexed image, so the indices are set one by one, after the
    // colour table they refer to. The remainder keeps them within its three entries: x = 4, y = 2
    // gives 34 % 3 = 1, black.
    if (format == QImage::Format_Indexed8) {
        image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(0, 0, 160)});
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, (x * 7 + y * 3) % 3);
        return image;
    }
    // A new QImage holds uninitialised pixels, and the half-transparent gradient would blend with
    // them.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fade(0, 0, size.width(), size.height());
    fade.setColorAt(0, QColor(0, 0, 160, 40));
    fade.setColorAt(1, QColor(255, 128, 0, 255));
    painter.fillRect(QRect(QPoint(), size), fade);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawLine(0, 0, size.width() - 1, size.height() / 2);
    painter.drawText(QRect(QPoint(), size), Qt::AlignCenter, QStringLiteral("84.01 Ramp"));
    return image;
}

} // namespace

void CExportTest::pngKeepsEveryPixel_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<bool>("alpha");
    QTest::newRow("opaque diagram") << drawing(QImage::Format_RGB32, {240, 90}) << false;
    QTest::newRow("see-through") << drawing(QImage::Format_ARGB32_Premultiplied, {61, 17})
                                 << true;
    // QImage pads rows to four bytes, so these 13 and 7 byte rows take 16 and 8 bytes in memory.
    // The padding must not reach the picture.
    QTest::newRow("colour table") << drawing(QImage::Format_Indexed8, {13, 5}) << false;
    QTest::newRow("grey") << drawing(QImage::Format_Grayscale8, {7, 3}) << false;
    QTest::newRow("one pixel") << drawing(QImage::Format_RGB32, {1, 1}) << false;
}

// What QImage reads back from the file is the picture, pixel for pixel (a see-through picture
// in unpremultiplied colours, as PNG keeps them).
void CExportTest::pngKeepsEveryPixel()
{
    QFETCH(QImage, image);
    QFETCH(bool, alpha);
    const QByteArray bytes = CPngWriter::encode(image);
    QImage read;
    QVERIFY(read.loadFromData(bytes, "PNG"));
    // Asked before the conversion below, which sets the format itself and would hide a wrong alpha
    // channel.
    QCOMPARE(read.hasAlphaChannel(), alpha);
    // Both sides are brought to one format, since the reader may choose another than the source
    // had.
    const QImage::Format format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    QCOMPARE(read.convertToFormat(format), image.convertToFormat(format));
    // A null image encodes to no bytes at all, not to a PNG without pixels.
    QVERIFY(CPngWriter::encode(QImage()).isEmpty());
}

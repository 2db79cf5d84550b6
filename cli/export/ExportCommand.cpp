#include "ExportCommand.h"
#include "PngWriter.h"

#include "cli/CliCommands.h"
#include "cli/CliContext.h"
#include "cli/DescriptionOptions.h"
#include "texts/Texts.h"

#include "diagram/DiagramRenderer.h"
#include "diagram/QuillonView.h"
#include "drivelink/LinkContext.h"
#include "drivelink/ProgramDocument.h"
#include "drivelink/ProgramTransfer.h"
#include "model/DescriptionFile.h"
#include "resources/ResourceLibrary.h"

#include "zdrbo32/DataFolders.h"
#include "zdrbo32/DriveDatabase.h"
#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/OutputFile.h"
#include "zdrbo32/Target.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>


namespace {

bool writePdf(const CDiagramRenderer& renderer, QIODevice* device)
{
    QPdfWriter writer(device);
    writer.setResolution(96);
    const QSizeF points(CDiagramRenderer::Width * 72.0 / 96.0,
                        CDiagramRenderer::Height * 72.0 / 96.0);
    writer.setPageSize(QPageSize(points, QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    renderer.render(&painter);
    return painter.end();
}

// The generator opens a group of its own at each change of the painter's state, also for the
// many labels that draw nothing: the groups left empty go (about half the file), and the
// drawing is written in one piece.
QByteArray withoutEmptyGroups(const QByteArray& svg)
{
    static const QRegularExpression empty(QStringLiteral("<g [^<>]*>\\s*</g>\\s*"));
    QString text = QString::fromUtf8(svg);
    for (qsizetype before = -1; before != text.size();) {
        before = text.size();
        text.remove(empty);
    }
    return text.toUtf8();
}

bool writeSvg(const CDiagramRenderer& renderer, QIODevice* device)
{
    QBuffer drawing;
    drawing.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&drawing);
    generator.setSize(CDiagramRenderer::size());
    generator.setViewBox(QRect(QPoint(), CDiagramRenderer::size()));
    generator.setResolution(96);
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    renderer.render(&painter);
    if (!painter.end())
        return false;
    const QByteArray svg = withoutEmptyGroups(drawing.data());
    return device->write(svg) == svg.size();
}

} // namespace

int runExport(CCliContext& context)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return context.fail(CTexts::text("export.needsWidgets"));
    CDescriptionOptions descriptionOptions(context);
    if (context.arguments().size() != 2)
        return context.fail(commandUsage(QStringLiteral("export")));
    if (!descriptionOptions.checkLanguage())
        return CCliContext::BadInput;
    const QString output = context.arguments().at(1);
    const QString suffix = QFileInfo(output).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("pdf") &&
        suffix != QLatin1String("svg"))
        return context.fail(
            CTexts::text("export.formats").arg(output));

    // The picture goes to a file beside the target, which it replaces only when it is whole.
    QString error;
    COutputFile picture(output);
    if (!picture.open(&error))
        return context.fail(error);
    int code = CCliContext::Success;
    std::unique_ptr<CTarget> file = context.openProgram(context.arguments().first(), &code);
    if (!file)
        return code;
    CDescriptionFile description;
    bool haveDescription = false;
    if (!descriptionOptions.load(*file, &description, &haveDescription))
        return CCliContext::BadInput;

    CResourceLibrary library;
    const QString bundleName = CResourceLibrary::bundleFileName(descriptionOptions.language());
    QString bundle = DataFolders::find(bundleName);
    if (bundle.isEmpty())
        bundle = DataFolders::programFolder() + QLatin1Char('/') + bundleName;
    if (!library.load(bundle, &error))
        return context.fail(error);

    // The program file's target, offline, never saved; nothing is shown or asked.
    const CLinkContext silent;
    CProgramDocument document(silent);
    document.storeTarget(std::move(file));
    CQuillonView view(library, promptsOrSilent(nullptr));
    // Nothing is painted until the renderer draws the picture: building and binding would
    // otherwise repaint every label as its colours are set.
    view.setUpdatesEnabled(false);
    view.setDescriptionFile(haveDescription ? &description : nullptr);
    view.setDocument(&document);
    if (!view.build(&error))
        return context.fail(error);
    view.setSources([&document] { return document.target(); },
                    haveDescription ? &description : nullptr);
    view.resize(CDiagramRenderer::size());
    // Shown as far as the widgets know, but never on a screen: the picture is drawn once, by
    // the renderer, not first into a window nobody sees.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    QCoreApplication::processEvents();
    CProgramTransfer transfer(nullptr, nullptr, silent);
    transfer.bindProgram(view.binding(), &document);
    view.parameterListPanel().setListVisible(true);
    QCoreApplication::processEvents();
    // What the binding could not find is named, the picture is drawn all the same.
    for (const QString& text : CErrorStorage::GetErrorArray())
        if (!text.isEmpty())
            context.err() << "quillon-cli: warning: " << text << Qt::endl;
    CErrorStorage::ClearErrorArray();

    view.setUpdatesEnabled(true);
    const CDiagramRenderer renderer(view);
    bool drawn = false;
    if (suffix == QLatin1String("png"))
        drawn = CPngWriter::write(renderer.image(), picture.device());
    else if (suffix == QLatin1String("pdf"))
        drawn = writePdf(renderer, picture.device());
    else
        drawn = writeSvg(renderer, picture.device());
    if (!drawn)
        return context.fail(picture.writeFailure());
    if (!picture.commit(&error))
        return context.fail(error);
    return CCliContext::Success;
}

int runExportProgram(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    CCliContext context(arguments, out, err);
    // What the program reports is in the configured language; its --help stays English.
    CCliContext::useConfiguredLanguage();
    // The options of quillon-cli's export, and the program's own --version.
    const CCommandOptions options = joinOptions(
        {findCliCommand(QStringLiteral("export"))->options, {{"version", nullptr, "", "v"}}});
    QString error;
    if (!context.parseOptions(options, &error))
        return context.fail(error + QStringLiteral("; ") + commandUsage(QStringLiteral("export")));
    if (context.takeFlag(QStringLiteral("--help"))) {
        // texts: English on purpose
        out << commandUsage(QStringLiteral("export")) << '\n'
            << "quillon-export FILE.ap OUT.png|OUT.pdf|OUT.svg [--description FILE] "
               "[--language 0|1] is the same command on its own.\n"
            << "Exit codes: 0 the picture was written, 2 a refused input or usage.\n";
        // texts: end
        return CCliContext::Success;
    }
    if (context.takeFlag(QStringLiteral("--version"))) {
        out << "quillon-export " QUILLON_VERSION "\n";
        return CCliContext::Success;
    }
    return runExport(context);
}

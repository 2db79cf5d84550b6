/*
 * Makes picture printers through one shared factory, resolved from the plug-in only while none is
 * set, so a failed lookup is tried again next time.
 */
#include "diagram/PicturePrinter.h"

#include "panels/Plugin.h"

namespace {
CPicturePrinter::Factory s_factory = nullptr;
} // namespace

std::unique_ptr<CPicturePrinter> CPicturePrinter::make(QString* error)
{
    if (!s_factory)
        s_factory = reinterpret_cast<Factory>(
            Plugin::resolve(QStringLiteral("quillon-print"), "quillonMakePicturePrinter", error));
    return std::unique_ptr<CPicturePrinter>(s_factory ? s_factory() : nullptr);
}

void CPicturePrinter::setFactory(Factory factory)
{
    s_factory = factory;
}

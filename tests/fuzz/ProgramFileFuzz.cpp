// The program file reader on any bytes; what it takes must become a parameter tree.
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/ProgramFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    CProgramContents contents;
    QString error;
    if (!CProgramFile::parse(bytes, QStringLiteral("fuzz.ap"), &contents, &error)) {
        if (error.isEmpty())
            __builtin_trap(); // a refusal always says why
        return 0;
    }
    std::unique_ptr<CParameterGroup> root = CProgramFile::build(contents);
    // Every text the file held survives the format's escapes.
    for (const CProgramGroup& group : contents.groups) {
        QString back;
        if (!CProgramFile::unescape(CProgramFile::escape(group.name), &back) || back != group.name)
            __builtin_trap();
    }
    return 0;
}

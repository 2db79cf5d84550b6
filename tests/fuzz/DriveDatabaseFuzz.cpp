// The drive database reader on any bytes, with the look-ups of a loaded database.
#include "zdrbo32/DriveDatabase.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    CDriveDatabase database;
    QString error;
    if (!database.parse(bytes, QStringLiteral("fuzz.drivedb"), &error)) {
        if (error.isEmpty() || database.parameterCount() != 0)
            __builtin_trap(); // a refusal says why and leaves the database empty
        return 0;
    }
    for (const CGroupSpec& group : database.groups) {
        if (database.findGroup(group.index) == nullptr)
            __builtin_trap();
        for (const CParameterSpec& spec : group.parameters) {
            const CParameterSpec* found = database.find(spec.registerNumber());
            if (found == nullptr || found->registerNumber() != spec.registerNumber())
                __builtin_trap();
        }
    }
    database.findRole(QStringLiteral("status"));
    return 0;
}

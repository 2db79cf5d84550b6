// The description file reader on any bytes, in one of the two languages, with the look-ups the
// editor makes.
#include "model/DescriptionFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The array only wraps the fuzzer's buffer without copying it, so it stays valid no longer
    // than this call.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        CDescriptionFile description;
        // The input's length picks the language: 7 bytes give index 1, 8 bytes index 0, so a saved
        // input repeats with the same one.
        description.SetLanguageIndex(int(size % 2));
        description.LoadData(bytes);
        QList<quint16> registers;
        // All four getters get the same list, and the loop below works on what it holds after the
        // last of them.
        description.GetInputSignals(&registers);
        description.GetOutputSignalPointers(&registers);
        description.GetDataStoragePointers(&registers);
        description.GetOutputDestinations(&registers);
        for (quint16 reg : registers) {
            description.GetParameterName(reg);
            description.GetOutputSignalPointerNumber(reg);
            description.GetInputSignalBit(reg);
            const QString text = QString::number(reg);
            std::map<int, QString> names;
            description.GetValueNames(text, &names);
            // The number found is not compared with the entry's key: two entries could carry the
            // same text.
            int value = 0;
            for (const auto& entry : names)
                description.GetValueOfName(text, entry.second, &value);
            description.GetValueName(text, 0);
        }
        for (int category = 0; category < 6; ++category) {
            int ms = 0;
            description.GetInterval(category, &ms);
        }
        for (int k = 0; k <= 5; ++k)
            description.IsWordInput(quint16(k * 7), k);
    }
    return 0;
}

/*
 * Builds a simulated drive on a small database generated as text, and gives tests short ways to
 * set and read its registers. makeTestDrive writes the text to a temporary file, loads it and
 * hands the database over to the new drive. The register helpers use group * 100 + index, so
 * parameter 1 of group 83 is register 8301. Writes go through the drive's write and are checked
 * for an exception code, while reads take the number straight from its store.
 */
#include "TestDrive.h"

#include "sim/ModbusException.h"

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {
// The order of the lines matters: a param line carries no group number and a value line no list
// name, so each belongs to the last group or list line written before it.
QString databaseText()
{
    QString text;
    QTextStream out(&text);
    const auto param = [&out](int index, const QString& name, int low, int high, int dataType,
                              int typeCode, int value, const QString& flags = QString()) {
        // Two columns are the same for every parameter: an empty one after the name and a 0 after
        // the high limit. The tab before the flags is written even when there are none, so the
        // number of columns stays the same.
        out << "param\t" << index << '\t' << name << "\t\t" << low << '\t' << high << "\t0\t"
            << dataType << '\t' << typeCode << '\t' << value << '\t' << flags << '\n';
    };
    out << "quillon-drive-db\t1\n";
    out << "drive\tTaldor\t2\t3101\t400\t2.14\tTaldor TD400\n";
    out << "list\tblocktypes\n";
    const char* types[] = {"NOTUSED", "ADD",    "SUB",     "MULDIV",  "ABS",   "MAX",
                           "MIN",     "LIMIT",  "AND",     "OR",      "XOR",   "SR",
                           "TON",     "TOF",    "COMPARE", "SWITCH",  "COUNT", "FILTER",
                           "RAMP",    "SQWAVE", "BITSET",  "TRIGGER", "PI"};
    // A type's number is its position in the array, ADD being 1 and PI 22, so inserting a name in
    // the middle renumbers those after it. The loop bound has to follow the array's length.
    for (int i = 0; i < 23; ++i)
        out << "value\t" << i << '\t' << types[i] << '\n';
    out << "list\ttimelevels\n";
    const char* levels[] = {"Off", "2 ms", "10 ms", "50 ms", "250 ms"};
    for (int i = 0; i < 5; ++i)
        out << "value\t" << i << '\t' << levels[i] << '\n';
    out << "group\t11\tMeasured values\n";
    param(1, "Speed", -3000, 3000, 2, 2, 0, "role=speed");
    param(2, "Current", 0, 500, 8, 2, 0, "role=current");
    out << "group\t12\tReferences\n";
    param(1, "Speed reference", -3000, 3000, 2, 1, 0, "role=speed-ref");
    out << "group\t13\tDigital I/O\n";
    param(1, "Digital inputs", 0, 0, 8, 2, 0, "role=digital-inputs");
    param(2, "Limited value", -100, 100, 2, 1, 0);
    out << "group\t14\tStatus words\n";
    param(1, "Status word", 0, 0, 8, 4, 0, "role=status-word");
    out << "group\t15\tControl words\n";
    param(1, "Control word", 0, 0, 8, 1, 0, "role=control-word");
    out << "group\t19\tData storage\n";
    for (int i = 1; i <= 12; ++i)
        param(i, QStringLiteral("Data storage %1").arg(i), -32768, 32767, 2, 1, 0);
    out << "group\t83\tAP control\n";
    param(1, "AP mode", 0, 4, 8, 1, 0);
    param(2, "AP command", 0, 4, 8, 1, 0);
    param(3, "AP block", 1, 17, 8, 1, 1);
    param(4, "Time level", 0, 0, 8, 1, 2, "list=timelevels");
    param(5, "Pass code", 0, 65535, 8, 1, 0);
    param(6, "Breakpoint", 0, 16, 8, 1, 0);
    out << "group\t84\tAP blocks\n";
    param(1, "AP status", 0, 0, 8, 4, 0);
    param(2, "Faulted parameter", 0, 0, 8, 4, 0);
    param(3, "Current block", 0, 0, 8, 4, 0);
    for (int block = 1; block <= 16; ++block) {
        // A block takes six indexes in a row: type, three inputs, attribute, output. They start
        // after the three status parameters, so block 1 has 4 to 9, block 2 starts at 10 and block
        // 16 ends at 99.
        const int b = 4 + 6 * (block - 1);
        param(b, QStringLiteral("Block %1 type").arg(block), 0, 0, 8, 1, 0, "list=blocktypes");
        for (int k = 1; k <= 3; ++k)
            param(b + k, QStringLiteral("Block %1 input %2").arg(block).arg(k), -32768, 32767, 2, 1,
                  0);
        param(b + 4, QStringLiteral("Block %1 attribute").arg(block), 0, 65535, 8, 1, 0);
        param(b + 5, QStringLiteral("Block %1 output").arg(block), -32768, 32767, 2, 2, 0);
    }
    out << "group\t85\tUser constants\n";
    for (int i = 1; i <= 10; ++i)
        param(i, QStringLiteral("Constant %1").arg(i), -32768, 32767, 2, 1, 0);
    out << "group\t86\tAP outputs\n";
    for (int i = 1; i <= 16; ++i)
        param(i, QStringLiteral("Block %1 output signal").arg(i), -32768, 32767, 2, 1, 0);
    return text;
}
} // namespace

std::unique_ptr<CSimulatedDrive> makeTestDrive()
{
    // The folder and the file in it are deleted when this function returns, so the drive cannot go
    // back to the file later.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("taldor.drivedb"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return nullptr;
    file.write(databaseText().toUtf8());
    // Closing flushes the buffered text to disk, which has to happen before load opens the same
    // path.
    file.close();
    auto database = std::make_unique<CDriveDatabase>();
    QString error;
    if (!database->load(path, &error)) {
        // The reason is recorded as a test failure, but the caller still goes on with a null
        // pointer and has to check it.
        ADD_FAILURE() << error.toStdString();
        return nullptr;
    }
    return std::make_unique<CSimulatedDrive>(std::move(database));
}

void writeRegister(CSimulatedDrive& drive, int r, int value)
{
    // A register holds 16 bits, so a negative value goes out in two's complement: -1 is written as
    // 65535.
    EXPECT_EQ(drive.write(r, {quint16(value & 0xFFFF)}), CModbusException::None)
        << "write " << r << " = " << value;
}

int readRegister(CSimulatedDrive& drive, int r)
{
    return drive.store().number(r);
}

void setBlock(CSimulatedDrive& drive, int block, int type, int in1, int in2, int in3, int attribute,
              int outputSignal)
{
    // Edit mode comes before the block's registers are written, and the drive is left in it
    // afterwards.
    writeRegister(drive, 8301, 2);
    const int b = 8404 + 6 * (block - 1);
    // Type, inputs and attribute go out as one write of five registers, for block 2 those from
    // 8410 to 8414. The block's output at 8415 is left alone; outputSignal goes to group 86
    // instead, at 8602 for block 2.
    EXPECT_EQ(drive.write(
                  b, {quint16(type), quint16(in1), quint16(in2), quint16(in3), quint16(attribute)}),
              CModbusException::None);
    writeRegister(drive, 8600 + block, outputSignal);
}

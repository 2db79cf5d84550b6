#pragma once

#include <QString>

class CSimulatedDrive;

// The drive's own panel on standard input, one command a line:
//   set REGISTER VALUE   writes a register as the drive itself does (read-only inputs such as
//                        the digital inputs may be set; the program rules still hold)
//   get REGISTER         reads a register
// REGISTER is 1301 or 13.01; VALUE is a decimal number (-32768 … 65535) or 0x hex.
// Answers give the value read back, never the value written, so a pass code typed into 83.05
// is not echoed (83.05 reads 0).
class CConsoleCommands
{
public:
    // The drive must outlive the object.
    explicit CConsoleCommands(CSimulatedDrive* drive) : m_drive(drive) {}

    // Executes one line. True with the answer ("13.01 = 5") or false with an error text.
    bool execute(const QString& line, QString* answer);

private:
    CSimulatedDrive* m_drive;

    static bool parseRegister(const QString& text, int* registerNumber);
    static QString displayText(int registerNumber);
};

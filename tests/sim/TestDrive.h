#pragma once

#include "sim/SimulatedDrive.h"

#include <QTemporaryDir>

#include <memory>

// A small drive database written for the tests: the AP program's groups 19 and 83 … 86 as the
// drive has them, and one parameter of each role the motor model uses (11.01 speed, 11.02
// current, 12.01 speed reference, 13.01 digital inputs, 13.02 a limited value -100 … 100,
// 14.01 status word, 15.01 control word).
std::unique_ptr<CSimulatedDrive> makeTestDrive();

// Helpers that write through the drive's Modbus path and fail the test on a refusal.
void writeRegister(CSimulatedDrive& drive, int registerNumber, int value);
int readRegister(CSimulatedDrive& drive, int registerNumber);
// Puts the program in edit and sets block n's type, inputs, attribute and output signal.
void setBlock(CSimulatedDrive& drive, int block, int type, int in1, int in2, int in3, int attribute,
              int outputSignal = 0);

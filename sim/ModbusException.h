#pragma once

// The Modbus exception codes the simulated drive answers with (see sim/README.md).
struct CModbusException
{
    static constexpr int None = 0;
    static constexpr int IllegalFunction = 1;
    // A register the drive database does not have (also anywhere in a range).
    static constexpr int IllegalAddress = 2;
    // A value the parameter never takes: out of range, read-only, not a command.
    static constexpr int IllegalValue = 3;
    // A value refused in the program's present state: not in edit, protected, wrong pass code.
    static constexpr int Refused = 4;
};

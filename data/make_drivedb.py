#!/usr/bin/env python3
"""Writes taldor.drivedb and mirelt.drivedb (format: README.md, "Drive database").

Run from any folder: python3 data/make_drivedb.py. The output files are committed too.
"""
import os

# A parameter: (index, name, unit, min, max, decimals, data type, type code, default, flags,
# own values). Data type 1 U8, 2 S16, 4 unchecked, 8 U16; type code 1 writable, 2 measured,
# 4 state, 8 identification.


def meas(name, unit="", dec=0, dtype=2, flags=""):
    return (name, unit, 0, 0, dec, dtype, 2, 0, flags, None)


def state(name, flags="", values=None):
    return (name, "", 0, 0, 0, 8, 4, 0, flags, values)


def ident(name, default, unit=""):
    return (name, unit, 0, 0, 0, 8, 8, default, "", None)


def setting(name, unit, lo, hi, default, dec=0, flags="", values=None):
    dtype = 2 if lo < 0 else 8
    return (name, unit, lo, hi, dec, dtype, 1, default, flags, values)


def choice(name, values, default=0, flags=""):
    return (name, "", 0, len(values) - 1, 0, 8, 1, default, flags,
            list(enumerate(values)))


def pointer(name, default=0):
    """A signal source: + or - the register number of a parameter, 0 none."""
    return (name, "", -32768, 32767, 0, 2, 1, default, "", None)


TIME_LEVELS = ["Off", "2 ms", "10 ms", "50 ms", "250 ms"]
BLOCK_TYPES = ["NOTUSED", "ADD", "SUB", "MULDIV", "ABS", "MAX", "MIN", "LIMIT", "AND", "OR",
               "XOR", "SR", "TON", "TOF", "COMPARE", "SWITCH", "COUNT", "FILTER", "RAMP",
               "SQWAVE", "BITSET", "TRIGGER", "PI"]


def family_groups(f):
    """The groups of one family; f holds the few values in which the families differ."""
    g = {}
    g[11] = ("Measured values", [
        meas("Motor speed", "rpm", flags="role=speed"),
        meas("Motor speed filtered", "rpm"),
        meas("Armature current", "%", 1, flags="role=current"),
        meas("Armature current", "A"),
        meas("Armature voltage", "V"),
        meas("Mains voltage", "V", flags="role=dc-voltage"),
        meas("Field current", "A", 2),
        meas("Motor torque", "%", 1, flags="role=torque"),
        meas("Output power", "kW", 1),
        meas("Speed reference used", "rpm"),
        meas("Torque reference used", "%", 1),
        meas("Bridge temperature", "C"),
        meas("Motor temperature", "C"),
        meas("Operating hours", "h", dtype=8),
    ] + f["extra_measured"])
    g[12] = ("References", [
        setting("Speed reference", "rpm", -f["max_speed"], f["max_speed"], 0,
                flags="role=speed-ref"),
        pointer("Speed reference source", 1201),
        setting("Torque reference", "%", -3000, 3000, 0, 1),
        pointer("Torque reference source", 1203),
        setting("Jog speed 1", "rpm", -f["max_speed"], f["max_speed"], 200),
        setting("Jog speed 2", "rpm", -f["max_speed"], f["max_speed"], -200),
        setting("Fixed speed 1", "rpm", -f["max_speed"], f["max_speed"], 500),
        setting("Fixed speed 2", "rpm", -f["max_speed"], f["max_speed"], 1000),
        setting("Fixed speed 3", "rpm", -f["max_speed"], f["max_speed"], 1500),
        setting("Fixed speed 4", "rpm", -f["max_speed"], f["max_speed"], 0),
        pointer("Fixed speed select source"),
        setting("Speed reference offset", "rpm", -500, 500, 0),
        choice("Reference direction", ["Both", "Forward only", "Reverse only"]),
        pointer("Speed correction source"),
    ])
    g[13] = ("Digital and analog I/O", [
        setting("Digital inputs", "", 0, 0, 0, flags="role=digital-inputs"),
        state("Digital outputs", "role=digital-outputs"),
        pointer("Digital output 1 source", 1401),
        pointer("Digital output 2 source"),
        pointer("Digital output 3 source"),
        pointer("Digital output 4 source"),
        setting("Digital output 1 bit", "", 0, 15, 1),
        setting("Digital output 2 bit", "", 0, 15, 0),
        setting("Digital output 3 bit", "", 0, 15, 0),
        setting("Digital output 4 bit", "", 0, 15, 0),
        meas("Analog input 1", "mV", flags="role=analog-in"),
        meas("Analog input 2", "mV"),
        setting("Analog input 1 scale", "%", 0, 20000, 10000, 2),
        setting("Analog input 1 offset", "mV", -1000, 1000, 0),
        choice("Analog input 2 mode", ["0 ... 10 V", "-10 ... 10 V", "4 ... 20 mA"]),
        pointer("Analog output 1 source", 1101),
        setting("Analog output 1 scale", "%", 0, 20000, 10000, 2),
        pointer("Analog output 2 source", 1103),
    ])
    g[14] = ("Status words", [
        state("Main status word", "role=status-word"),
        state("Auxiliary status word"),
        state("Limit word"),
        state("Fault word 1"),
        state("Fault word 2"),
        state("Alarm word 1"),
        state("Alarm word 2"),
        state("Last fault code"),
    ])
    g[15] = ("Control words", [
        setting("Main control word", "", 0, 0, 0, flags="role=control-word"),
        setting("Auxiliary control word", "", 0, 0, 0),
        choice("Control location", ["Terminals", "Fieldbus", "Panel"]),
        pointer("Run command source"),
        pointer("Fault reset source"),
        pointer("Reverse command source"),
    ])
    g[19] = ("Data storage", [
        setting("Data storage %d" % n, "", -32768, 32767, 0) for n in range(1, 13)])
    g[20] = ("Armature current control", [
        setting("Current controller gain", "", 0, 10000, 150, 2),
        setting("Current controller integral time", "ms", 1, 1000, 40),
        setting("Current limit bridge 1", "%", 0, f["current_limit"], 1500, 1),
        setting("Current limit bridge 2", "%", -f["current_limit"], 0, -1500, 1),
        setting("Discontinuous current limit", "%", 0, 1000, 120, 1),
        setting("Armature inductance", "mH", 0, 30000, 250, 2),
        setting("Armature resistance", "mOhm", 0, 30000, 800),
        setting("Current rise limit", "%/ms", 1, 1000, 100),
        choice("Current reference filter", ["Off", "On"]),
        setting("Firing angle minimum", "deg", 0, 180, 15),
        setting("Firing angle maximum", "deg", 0, 180, 150),
        pointer("Current limit source"),
    ])
    g[21] = ("Field control", [
        choice("Field control mode", ["Constant field", "Field weakening", "Field off"]),
        setting("Nominal field current", "A", 0, f["field_max"], 200, 2),
        setting("Minimum field current", "A", 0, f["field_max"], 40, 2),
        setting("Field economy current", "%", 0, 1000, 300, 1),
        setting("Field economy delay", "s", 0, 3600, 300),
        setting("Field weakening start speed", "rpm", 0, f["max_speed"], 1500),
        setting("Field controller gain", "", 0, 10000, 100, 2),
        setting("Field controller integral time", "ms", 1, 10000, 200),
        setting("Field loss limit", "%", 0, 1000, 500, 1),
        setting("Field loss delay", "ms", 0, 10000, 2000),
        setting("EMF reference", "V", 0, 1000, 400),
        pointer("Field current reference source"),
    ])
    g[22] = ("Ramps", [
        setting("Acceleration time 1", "s", 0, 30000, 500, 2),
        setting("Deceleration time 1", "s", 0, 30000, 500, 2),
        setting("Acceleration time 2", "s", 0, 30000, 1000, 2),
        setting("Deceleration time 2", "s", 0, 30000, 1000, 2),
        setting("S-curve time", "s", 0, 1000, 0, 2),
        setting("Emergency stop time", "s", 0, 30000, 100, 2),
        pointer("Ramp select source"),
        pointer("Ramp hold source"),
        pointer("Ramp bypass source"),
        choice("Stop mode", ["Ramp", "Coast", "Current limit"]),
        setting("Ramp scaling", "%", 1, 1000, 100),
        setting("Jog ramp time", "s", 0, 30000, 200, 2),
    ])
    g[30] = ("Limits", [
        setting("Maximum speed", "rpm", 0, f["max_speed"], 1500),
        setting("Minimum speed", "rpm", -f["max_speed"], 0, -1500),
        setting("Torque limit positive", "%", 0, 3250, 1500, 1),
        setting("Torque limit negative", "%", -3250, 0, -1500, 1),
        pointer("Torque limit source"),
        setting("Overspeed limit", "rpm", 0, f["max_speed"] + 500, 1800),
        setting("Zero speed limit", "rpm", 0, 500, 20),
        setting("Zero speed delay", "ms", 0, 10000, 500),
        setting("Armature voltage limit", "%", 0, 1500, 1050, 1),
        setting("Power limit motoring", "%", 0, 3000, 1500, 1),
        setting("Power limit generating", "%", -3000, 0, -1500, 1),
        pointer("Speed limit source"),
    ])
    g[31] = ("Speed control", [
        setting("Speed controller gain", "", 0, 32000, 500, 2),
        setting("Speed controller integral time", "ms", 0, 32000, 2500),
        setting("Speed controller derivative time", "ms", 0, 10000, 0),
        setting("Droop", "%", 0, 1000, 0, 1),
        setting("Speed error filter", "ms", 0, 10000, 5),
        setting("Speed feedback filter", "ms", 0, 10000, 5),
        choice("Speed feedback", ["EMF", "Tachometer", "Encoder"], 1),
        setting("Encoder pulses", "ppr", 1, 16384, 1024),
        setting("Tachometer scale", "V/1000 rpm", 1, 30000, 6000, 2),
        setting("Acceleration compensation", "ms", 0, 32000, 0),
        pointer("Speed controller gain source"),
        pointer("Speed controller hold source"),
    ])
    g[40] = ("Fault functions", [
        choice("Motor thermal protection", ["Off", "Alarm", "Fault"], 2),
        setting("Motor thermal time", "s", 1, 10000, 600),
        setting("Motor thermal load", "%", 0, 2000, 1000, 1),
        choice("Stall protection", ["Off", "Alarm", "Fault"], 1),
        setting("Stall current", "%", 0, 3000, 1200, 1),
        setting("Stall time", "s", 0, 600, 10),
        choice("Mains undervoltage", ["Alarm", "Fault"], 1),
        setting("Mains undervoltage limit", "%", 50, 100, 80),
        choice("Speed feedback loss", ["Alarm", "Fault"], 1),
        setting("Bridge temperature alarm", "C", 0, 120, 85),
        pointer("External fault source"),
        pointer("External alarm source"),
        choice("Fieldbus loss", ["Off", "Alarm", "Fault"]),
        state("Fault 1 code"),
        state("Fault 2 code"),
        state("Fault 3 code"),
    ])
    g[50] = ("Fieldbus", [
        setting("Node address", "", 1, 247, 1),
        choice("Baud rate", ["9600", "19200", "38400", "57600", "115200"], 1),
        choice("Parity", ["None", "Odd", "Even"]),
        setting("Fieldbus time-out", "ms", 0, 60000, 1000),
    ] + [pointer("Data out %d source" % n) for n in range(1, f["bus_words"] + 1)]
      + [setting("Data in %d" % n, "", -32768, 32767, 0)
         for n in range(1, f["bus_words"] + 1)])
    g[83] = ("AP control", [
        choice("AP mode", ["Stop", "Start", "Edit", "Single cycle", "Single step"]),
        choice("AP edit command", ["Done", "Insert block", "Delete block", "Protect",
                                   "Unprotect"]),
        setting("AP edit block", "", 1, 17, 1),
        setting("AP time level", "", 0, 4, 1, flags="list=time-level"),
        setting("AP pass code", "", 0, 65535, 0, flags="secret"),
        setting("AP breakpoint", "", 0, 16, 0),
    ])
    blocks = [
        state("AP status"),
        state("AP faulted parameter"),
        state("AP current block"),
    ]
    for n in range(1, 17):
        blocks += [
            setting("Block %d type" % n, "", 0, 22, 0, flags="list=block-type"),
            setting("Block %d input 1" % n, "", -32768, 32767, 0),
            setting("Block %d input 2" % n, "", -32768, 32767, 0),
            setting("Block %d input 3" % n, "", -32768, 32767, 0),
            ("Block %d attribute" % n, "", 0, 65535, 0, 8, 1, 0, "", None),
            meas("Block %d output" % n),
        ]
    g[84] = ("AP blocks", blocks)
    g[85] = ("AP constants", [
        setting("Constant %d" % n, "", -32768, 32767, 0) for n in range(1, 11)])
    g[86] = ("AP output signals", [pointer("Output %d" % n) for n in range(1, 17)])
    g[90] = ("Identification", [
        ident("Drive kind", 2),
        ident("Model code", f["model_code"]),
        ident("Model number", f["model_number"]),
        ident("Firmware major", int(f["firmware"].split(".")[0])),
        ident("Firmware minor", int(f["firmware"].split(".")[1])),
        ident("Rated current", f["rated_current"], "A"),
        ident("Rated voltage", 500, "V"),
        ident("Serial number", f["serial"]),
    ])
    g.update(f["extra_groups"])
    for index in f["without"]:
        del g[index]
    return g


TALDOR = dict(
    family="Taldor", model_code=3101, model_number=400, firmware="2.14",
    name="Taldor TD400", max_speed=6000, current_limit=3250, field_max=2500,
    rated_current=400, serial=4711, bus_words=6,
    extra_measured=[meas("Mains frequency", "Hz", 1)],
    extra_groups={
        99: ("Start-up data", [
            setting("Motor nominal voltage", "V", 0, 1000, 460),
            setting("Motor nominal current", "A", 0, 2000, 380),
            setting("Motor base speed", "rpm", 0, 6000, 1500),
            setting("Motor nominal field current", "A", 0, 2500, 200, 2),
            setting("Mains nominal voltage", "V", 0, 1000, 400),
            choice("Macro", ["Factory", "Speed control", "Torque control", "User"]),
            choice("Application restore", ["Done", "Restore"]),
            setting("Panel language", "", 0, 1, 0, values=[(0, "English"), (1, "Deutsch")]),
        ]),
    },
    without=[],
)

MIRELT = dict(
    family="Mirelt", model_code=3102, model_number=600, firmware="1.07",
    name="Mirelt MX600", max_speed=5000, current_limit=2500, field_max=4000,
    rated_current=600, serial=815, bus_words=4,
    extra_measured=[meas("Field voltage", "V"), meas("Ambient temperature", "C")],
    extra_groups={
        60: ("Brake control", [
            choice("Brake control", ["Off", "On"]),
            setting("Brake open delay", "ms", 0, 10000, 200),
            setting("Brake close delay", "ms", 0, 10000, 300),
            setting("Brake close speed", "rpm", 0, 500, 30),
            setting("Brake open torque", "%", 0, 2000, 300, 1),
            pointer("Brake acknowledge source"),
            state("Brake state", values=[(0, "Closed"), (1, "Opening"), (2, "Open"),
                                         (3, "Closing")]),
        ]),
    },
    without=[],
)


def write(f, folder):
    lines = ["# The parameter tree of the %s drives. Written by make_drivedb.py." % f["family"],
             "quillon-drive-db\t1",
             "drive\t%s\t2\t%d\t%d\t%s\t%s" % (f["family"], f["model_code"], f["model_number"],
                                                f["firmware"], f["name"]),
             "list\ttime-level"]
    lines += ["value\t%d\t%s" % (v, t) for v, t in enumerate(TIME_LEVELS)]
    lines.append("list\tblock-type")
    lines += ["value\t%d\t%s" % (v, t) for v, t in enumerate(BLOCK_TYPES)]
    count = 0
    groups = family_groups(f)
    for index in sorted(groups):
        name, params = groups[index]
        lines.append("group\t%d\t%s" % (index, name))
        for i, p in enumerate(params, 1):
            pname, unit, lo, hi, dec, dtype, tcode, default, flags, values = p
            lines.append("param\t%02d\t%s\t%s\t%s\t%s\t%d\t%d\t%d\t%d\t%s" % (
                i, pname, unit, lo, hi, dec, dtype, tcode, default, flags))
            for v, t in values or []:
                lines.append("value\t%d\t%s" % (v, t))
            count += 1
    path = os.path.join(folder, f["family"].lower() + ".drivedb")
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    print("%s: %d groups, %d parameters" % (path, len(groups), count))


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write(TALDOR, here)
    write(MIRELT, here)

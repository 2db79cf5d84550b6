#!/usr/bin/env python3
"""Writes the description files TaldorQuillon.txt (UTF-16 LE with byte-order mark) and
MireltQuillon.txt (8-bit Latin-1) from the tables below, checking every register against the
family's drive database. Run from anywhere: python3 data/make_description.py"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

UPDATE = [("STATUS", 500), ("VALUES", 1000), ("CONSTANTS", 2000), ("DATASTORAGE", 2000),
          ("TIMELEVEL", 5000)]

# Block types of the drive's 84.b value list: name and input kinds (W whole value, B one bit).
TYPES = [("NOTUSED", "WWW"), ("ADD", "WWW"), ("SUB", "WWW"), ("MULDIV", "WWW"), ("ABS", "WWW"),
         ("MAX", "WWW"), ("MIN", "WWW"), ("LIMIT", "WWW"), ("AND", "BBB"), ("OR", "BBB"),
         ("XOR", "BBB"), ("SR", "BBB"), ("TON", "BWW"), ("TOF", "BWW"), ("COMPARE", "WWW"),
         ("SWITCH", "BWW"), ("COUNT", "BBW"), ("FILTER", "WWW"), ("RAMP", "WWW"),
         ("SQWAVE", "WWW"), ("BITSET", "WWB"), ("TRIGGER", "BWW"), ("PI", "WWW")]

VALUE_NAMES = {
    8301: [(0, "Stop", "Stopp"), (1, "Start", "Start"), (2, "Edit", "Bearbeiten"),
           (3, "Single cycle", "Einzelzyklus"), (4, "Single step", "Einzelschritt")],
    8302: [(0, "Done", "Fertig"), (1, "Insert block", "Baustein einfügen"),
           (2, "Delete block", "Baustein löschen"), (3, "Protect", "Schützen"),
           (4, "Unprotect", "Freigeben")],
    8304: [(0, "Off", "Aus"), (1, "2 ms", "2 ms"), (2, "10 ms", "10 ms"), (3, "50 ms", "50 ms"),
           (4, "250 ms", "250 ms")],
}

COMMON_NAMES = [
    (1101, "Motor speed", "Motordrehzahl"),
    (1102, "Motor speed filtered", "Motordrehzahl gefiltert"),
    (1103, "Armature current", "Ankerstrom"),
    (1105, "Armature voltage", "Ankerspannung"),
    (1107, "Field current", "Feldstrom"),
    (1108, "Motor torque", "Motordrehmoment"),
    (1110, "Speed reference used", "Verwendeter Drehzahlsollwert"),
    (1112, "Bridge temperature", "Brückentemperatur"),
    (1201, "Speed reference", "Drehzahlsollwert"),
    (1202, "Speed reference source", "Quelle Drehzahlsollwert"),
    (1203, "Torque reference", "Drehmomentsollwert"),
    (1204, "Torque reference source", "Quelle Drehmomentsollwert"),
    (1212, "Speed reference offset", "Drehzahlsollwert-Offset"),
    (1301, "Digital inputs", "Digitaleingänge"),
    (1302, "Digital outputs", "Digitalausgänge"),
    (1303, "Digital output 1 source", "Quelle Digitalausgang 1"),
    (1304, "Digital output 2 source", "Quelle Digitalausgang 2"),
    (1305, "Digital output 3 source", "Quelle Digitalausgang 3"),
    (1306, "Digital output 4 source", "Quelle Digitalausgang 4"),
    (1311, "Analog input 1", "Analogeingang 1"),
    (1312, "Analog input 2", "Analogeingang 2"),
    (1316, "Analog output 1 source", "Quelle Analogausgang 1"),
    (1318, "Analog output 2 source", "Quelle Analogausgang 2"),
    (1401, "Main status word", "Hauptstatuswort"),
    (1402, "Auxiliary status word", "Hilfsstatuswort"),
    (1502, "Auxiliary control word", "Hilfssteuerwort"),
    (1504, "Run command source", "Quelle Startbefehl"),
    (1505, "Fault reset source", "Quelle Fehlerquittierung"),
    (3003, "Torque limit positive", "Drehmomentgrenze positiv"),
    (3004, "Torque limit negative", "Drehmomentgrenze negativ"),
    (5005, "Data out 1 source", "Quelle Datenausgang 1"),
    (5006, "Data out 2 source", "Quelle Datenausgang 2"),
    (8301, "AP mode", "AP-Betriebsart"),
    (8302, "AP edit command", "AP-Bearbeitungsbefehl"),
    (8303, "AP edit block", "AP-Bearbeitungsbaustein"),
    (8304, "AP time level", "AP-Zeitebene"),
    (8305, "AP pass code", "AP-Kennwort"),
    (8306, "AP breakpoint", "AP-Haltepunkt"),
    (8401, "AP status", "AP-Status"),
    (8402, "AP faulted parameter", "AP-Fehlerparameter"),
    (8403, "AP current block", "AP-aktueller Baustein"),
]

FAMILY = {
    "Taldor": {
        "names": [(9903, "Motor base speed", "Motor-Nenndrehzahl")],
        "measured": [(1101, "Motor speed", "Motordrehzahl"),
                     (1103, "Armature current", "Ankerstrom"),
                     (1105, "Armature voltage", "Ankerspannung"),
                     (1107, "Field current", "Feldstrom"),
                     (1108, "Motor torque", "Motordrehmoment"),
                     (1110, "Speed reference used", "Verwendeter Drehzahlsollwert"),
                     (1112, "Bridge temperature", "Brückentemperatur"),
                     (1311, "Analog input 1", "Analogeingang 1"),
                     (1312, "Analog input 2", "Analogeingang 2")],
        "pointers": [],
        "outputs": [],
        "par": [8301, 8304, 8401, 8402, 8403, 1101, 1103, 1105, 1108, 1201, 1301, 1302, 1401],
    },
    "Mirelt": {
        "names": [(1116, "Ambient temperature", "Umgebungstemperatur"),
                  (6001, "Brake control", "Bremsensteuerung"),
                  (6004, "Brake close speed", "Bremse-Schließdrehzahl"),
                  (6006, "Brake acknowledge source", "Quelle Bremsenquittung"),
                  (6007, "Brake state", "Bremsenzustand")],
        "measured": [(1101, "Motor speed", "Motordrehzahl"),
                     (1103, "Armature current", "Ankerstrom"),
                     (1105, "Armature voltage", "Ankerspannung"),
                     (1108, "Motor torque", "Motordrehmoment"),
                     (1112, "Bridge temperature", "Brückentemperatur"),
                     (1116, "Ambient temperature", "Umgebungstemperatur"),
                     (1311, "Analog input 1", "Analogeingang 1"),
                     (6007, "Brake state", "Bremsenzustand")],
        "pointers": [(6006, "Brake acknowledge source", "Quelle Bremsenquittung")],
        "outputs": [(6004, "Brake close speed", "Bremse-Schließdrehzahl")],
        "par": [8301, 8304, 8401, 8402, 8403, 1101, 1103, 1108, 1116, 1201, 1301, 1302, 1401,
                6007],
    },
}

# Pointer parameters of both families, beside the 48 block inputs.
POINTERS = [(1202, "Speed reference source", "Quelle Drehzahlsollwert"),
            (1204, "Torque reference source", "Quelle Drehmomentsollwert"),
            (1303, "Digital output 1 source", "Quelle Digitalausgang 1"),
            (1304, "Digital output 2 source", "Quelle Digitalausgang 2"),
            (1305, "Digital output 3 source", "Quelle Digitalausgang 3"),
            (1306, "Digital output 4 source", "Quelle Digitalausgang 4"),
            (1316, "Analog output 1 source", "Quelle Analogausgang 1"),
            (1318, "Analog output 2 source", "Quelle Analogausgang 2"),
            (1504, "Run command source", "Quelle Startbefehl"),
            (1505, "Fault reset source", "Quelle Fehlerquittierung"),
            (5005, "Data out 1 source", "Quelle Datenausgang 1"),
            (5006, "Data out 2 source", "Quelle Datenausgang 2")]

OUTPUTS = [(1201, "Speed reference", "Drehzahlsollwert"),
           (1203, "Torque reference", "Drehmomentsollwert"),
           (1212, "Speed reference offset", "Drehzahlsollwert-Offset"),
           (1502, "Auxiliary control word", "Hilfssteuerwort"),
           (3003, "Torque limit positive", "Drehmomentgrenze positiv"),
           (3004, "Torque limit negative", "Drehmomentgrenze negativ")]

DIGITAL_INPUTS = [(b, "DI%d" % (b + 1), "DE%d" % (b + 1)) for b in range(8)]
STATUS_BITS = [(0, "Status: ready", "Status: bereit"), (1, "Status: running", "Status: läuft"),
               (2, "Status: forward", "Status: vorwärts"),
               (3, "Status: warning", "Status: Warnung"), (4, "Status: fault", "Status: Fehler")]


def read_database(family):
    """register -> (name, default) of the family's drive database."""
    path = os.path.join(HERE, family.lower() + ".drivedb")
    params = {}
    group = 0
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "group":
                group = int(fields[1])
            elif fields[0] == "param":
                params[group * 100 + int(fields[1])] = (fields[2], int(fields[9]))
    return params


def block_registers(n):
    b = 8404 + 6 * (n - 1)
    return b, b + 1, b + 2, b + 3, b + 4, b + 5, 8600 + n


def lines_for(family):
    params = read_database(family)
    extra = FAMILY[family]
    out = []

    def need(reg):
        if reg not in params:
            sys.exit("%s: register %d is not in the drive database" % (family, reg))
        return reg

    def row(*fields):
        out.append("\t".join(str(f) for f in fields))

    out.append("Quillon description file for %s DC drives, English and German." % family)
    out.append("Written by make_description.py; lines without a known keyword are comments.")
    for keyword, ms in UPDATE:
        row("UPDATE", keyword, ms)
    for reg in extra["par"]:
        row("PAR", need(reg))
    for code, (name, kinds) in enumerate(TYPES):
        row("TYPE", code, *["1" if k == "W" else "0" for k in kinds], "1")

    for reg, en, de in COMMON_NAMES + extra["names"]:
        row("PAN", need(reg), en, de)
    for i in range(1, 11):
        row("PAN", need(8500 + i), "Constant %d" % i, "Konstante %d" % i)
    for i in range(1, 13):
        row("PAN", need(1900 + i), "Data storage %d" % i, "Datenspeicher %d" % i)
    # German calls a block "Baustein", as the editor's own texts do. The output signal 86.n
    # keeps the short name of the drive database: the output control shows it in a narrow row.
    roles = [("type", "Typ"), ("input 1", "Eingang 1"), ("input 2", "Eingang 2"),
             ("input 3", "Eingang 3"), ("attribute", "Attribut"), ("output", "Ausgang")]
    for n in range(1, 17):
        for reg, (en, de) in zip(block_registers(n), roles):
            row("PAN", need(reg), "Block %d %s" % (n, en), "Baustein %d %s" % (n, de))
        row("PAN", need(block_registers(n)[6]), "Output %d" % n, "Ausgang %d" % n)

    for reg, values in VALUE_NAMES.items():
        for value, en, de in values:
            row("VAN", need(reg), value, en, de)
    for n in range(1, 17):
        for code, (name, _) in enumerate(TYPES):
            row("VAN", need(block_registers(n)[0]), code, name, name)

    for n in range(1, 17):
        row("INPUT", need(block_registers(n)[5]), 0, "Block %d output" % n,
            "Ausgang Baustein %d" % n)
    for i in range(1, 11):
        row("INPUT", need(8500 + i), 0, "Constant %d" % i, "Konstante %d" % i)
    for i in range(1, 13):
        row("INPUT", need(1900 + i), 0, "Data storage %d" % i, "Datenspeicher %d" % i)
    for reg, en, de in extra["measured"]:
        row("INPUT", need(reg), 0, en, de)
    for bit, en, de in DIGITAL_INPUTS:
        row("INPUT", need(1301), bit, "Digital input " + en, "Digitaleingang " + de)
    for bit, en, de in STATUS_BITS:
        row("INPUT", need(1401), bit, en, de)

    for i in range(1, 13):
        row("OUTPUT", need(1900 + i), "Data storage %d" % i, "Datenspeicher %d" % i)
    for reg, en, de in OUTPUTS + extra["outputs"]:
        row("OUTPUT", need(reg), en, de)

    for reg, en, de in POINTERS + extra["pointers"]:
        row("DS", need(reg), en, de)

    # The number kept with a pointer is what unticking it writes: 0 for a block input, the
    # drive's default for the other pointer parameters.
    for n in range(1, 17):
        for k in range(1, 4):
            reg = need(block_registers(n)[k])
            row("OUTSIGNAL", reg, 0, "Block %d input %d" % (n, k),
                "Baustein %d Eingang %d" % (n, k))
    for reg, en, de in POINTERS + extra["pointers"]:
        row("OUTSIGNAL", need(reg), params[reg][1], en, de)
    return out


def main():
    taldor = "\r\n".join(lines_for("Taldor")) + "\r\n"
    with open(os.path.join(HERE, "TaldorQuillon.txt"), "wb") as f:
        f.write(b"\xff\xfe" + taldor.encode("utf-16-le"))
    mirelt = "\r\n".join(lines_for("Mirelt")) + "\r\n"
    with open(os.path.join(HERE, "MireltQuillon.txt"), "wb") as f:
        f.write(mirelt.encode("latin-1"))


if __name__ == "__main__":
    main()

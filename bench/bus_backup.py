#!/usr/bin/env python3
"""Line backup benchmark: quillon-cli backup of 8 drives on one paced serial line.

One quillon-sim serves drives 1 ... 8 on a socat pseudo-terminal pair, pacing every exchange
at the baud rate (--pace --baud 115200). `quillon-cli backup` uploads every drive; its time is
set against the wire time of the requests it needs: for each drive the bus scan's exchanges
and the fewest range reads of the parameter set (bus_upload.py's formula: requests x 13 + 2 x
registers characters of 11 bits, a gap between every two frames), and against the wire time of every frame
the simulator counted. The target is at most 1.15 x the wire time of the requests needed.

Usage: bench/bus_backup.py [--bin BUILD/bin] [--baud 115200] [--drives 8]
Prints a table; exits 1 when a step fails or the target is missed.
"""

import argparse
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bus_upload import (RTU_FRAME, PtyPair, Sim, database_registers, fail,  # noqa: E402
                        fewest_ranges, run_timed, table, traffic, wire_seconds)

TARGET = 1.15


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=os.path.join(here, "..", "build", "bin"),
                        help="folder of quillon-cli, quillon-sim and the drive databases")
    parser.add_argument("--baud", type=int, default=115200)
    parser.add_argument("--drives", type=int, default=8)
    args = parser.parse_args()
    folder = os.path.abspath(args.bin)
    cli = os.path.join(folder, "quillon-cli")
    sim_binary = os.path.join(folder, "quillon-sim")
    database = os.path.join(folder, "taldor.drivedb")
    sample = os.path.join(folder, "samples", "brake-release.ap")
    for path in (cli, sim_binary, database, sample):
        if not os.path.exists(path):
            fail(path + " is missing: build first (cmake --build BUILD)")

    registers = database_registers(database)
    fewest = len(fewest_ranges(registers))
    nodes = "1-%d" % args.drives
    with tempfile.TemporaryDirectory(prefix="quillon-bench-") as tmp:
        pty = PtyPair(tmp)
        sim = None
        try:
            sim = Sim(sim_binary, ["--rtu", pty.drive, "--baud", str(args.baud), "--pace",
                                   "--node", nodes, "--program", sample], tmp, "line")
            backup = os.path.join(tmp, "line")
            elapsed, _ = run_timed([cli, "backup", "--device", pty.bus, "--baud",
                                    str(args.baud), "--node-range", nodes, "--timeout", "2000",
                                    "--retries", "0", backup])
            stats = sim.stop()
            with open(os.path.join(backup, "manifest.json"), encoding="utf-8") as f:
                saved = len(json.load(f)["drives"])
        finally:
            if sim:
                sim.stop()
            pty.stop()
    if saved != args.drives:
        fail("%d of %d drives backed up" % (saved, args.drives))

    frames, wire_bytes, reads = traffic(stats)
    others = frames - reads  # the scans' exchanges, each with its own frame sizes
    read_characters = args.drives * (fewest * RTU_FRAME + 2 * len(registers))
    other_characters = wire_bytes - (reads * RTU_FRAME + 2 * len(registers) * args.drives) \
        if reads == args.drives * fewest else None
    if other_characters is None:
        fail("%d reads, the fewest are %d" % (reads, args.drives * fewest))
    needed = wire_seconds(read_characters + other_characters, args.drives * fewest + others,
                          args.baud)
    wire = wire_seconds(wire_bytes, frames, args.baud)
    print("Backup of %d drives on one RTU line paced at %d baud: %d registers a drive, "
          "fewest range reads %d a drive" % (args.drives, args.baud, len(registers), fewest))
    print()
    table([
        ["what", "time [ms]", "requests", "bytes"],
        ["quillon-cli backup, measured", "%.1f" % (elapsed * 1000), frames, wire_bytes],
        ["wire time of the requests needed", "%.1f" % (needed * 1000),
         args.drives * fewest + others, read_characters + other_characters],
        ["wire time of every frame sent", "%.1f" % (wire * 1000), frames, wire_bytes],
    ])
    print("measured / needed: %.3f (target %.2f)   measured / wire time: %.3f"
          % (elapsed / needed, TARGET, elapsed / wire))
    if elapsed > TARGET * needed:
        fail("the backup took %.3f x the wire time of its requests" % (elapsed / needed))


if __name__ == "__main__":
    main()

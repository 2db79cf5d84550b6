#!/usr/bin/env python3
"""Bus upload benchmark: quillon-cli upload against quillon-sim.

Run (a): over loopback Modbus TCP, `quillon-cli upload` reads the whole parameter set of the
simulated drive; then `mbpoll` reads the same registers, one process a range request, in the
fewest requests it allows (125 registers). Both are timed, and the simulator's statistics tell
the transactions and bytes each used, against the fewest possible range requests.

Run (b): over a socat pseudo-terminal pair with the simulator pacing every exchange at the
baud rate (--pace --baud 9600), `quillon-cli upload` is timed against the wire-time formula
(requests x 13 + 2 x registers characters of 11 bits, plus a gap between every two frames:
3.5 characters up to 19200 baud, a fixed 1.75 ms above).

Usage: bench/bus_upload.py [--bin BUILD/bin] [--family taldor|mirelt] [--baud 9600]
Prints a table; exits 1 when a step fails. Only the Python standard library is used.
"""

import argparse
import json
import math
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

MAX_READ = 125            # registers a read request may carry
TCP_REQUEST = 12          # MBAP header 7, function 1, address 2, count 2
TCP_ANSWER_FRAME = 9      # MBAP header 7, function 1, byte count 1 (+ 2 a register)
RTU_FRAME = 13            # request 8 (node, function, address, count, CRC); answer 5 (+ 2 a
                          # register)
BITS_A_CHARACTER = 11
FIXED_GAP_BAUD = 19200    # above it the silence between frames is a fixed 1.75 ms
FIXED_GAP_SECONDS = 0.00175


def wire_seconds(characters, exchanges, baud):
    """The wire time of `exchanges` request-answer pairs of `characters` in all, with a silence
    between every two frames: 3.5 characters up to 19200 baud, a fixed 1.75 ms above. That is
    2 x exchanges - 1 silences (the gap before each answer and the one before each next
    request): the line is quiet before the first request, and the silence after the last answer
    is no part of the run."""
    character = BITS_A_CHARACTER / baud
    gap = 3.5 * character if baud <= FIXED_GAP_BAUD else FIXED_GAP_SECONDS
    return characters * character + max(0, 2 * exchanges - 1) * gap


def fail(text):
    print("bus_upload: " + text, file=sys.stderr)
    sys.exit(1)


def database_registers(path):
    """Every register of the drive database, and whether it is read-only (type code 2, 4, 8)."""
    registers = {}
    group = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "group":
                group = int(fields[1])
            elif fields[0] == "param" and group is not None:
                registers[group * 100 + int(fields[1])] = int(fields[8]) in (2, 4, 8)
    return registers


def fewest_ranges(registers):
    """The fewest read requests: a request may hold only registers the drive has, so every run
    of consecutive registers costs ceil(length / 125) requests."""
    ranges = []
    ordered = sorted(registers)
    i = 0
    while i < len(ordered):
        end = i + 1
        while end < len(ordered) and ordered[end] == ordered[end - 1] + 1:
            end += 1
        for start in range(i, end, MAX_READ):
            ranges.append((ordered[start], min(MAX_READ, end - start)))
        i = end
    return ranges


def program_file_values(path):
    values = {}
    group = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "group":
                group = int(fields[1])
            elif fields[0] == "p" and len(fields) == 3:
                values[group * 100 + int(fields[1])] = int(fields[2])
    return values


class Sim:
    """One quillon-sim process, stopped by its own process id; its statistics read at the end."""

    def __init__(self, binary, arguments, folder, name):
        self.stats_path = os.path.join(folder, name + "-stats.json")
        self.process = subprocess.Popen(
            [binary] + arguments + ["--stats", self.stats_path],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.where = self.process.stdout.readline().strip()
        if not self.where.startswith("listening "):
            self.stop()
            fail("quillon-sim did not start: " + self.where)
        self.stats = None

    def port(self):
        return int(self.where.rsplit(":", 1)[1])

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(5)
        if self.stats is None and os.path.exists(self.stats_path):
            with open(self.stats_path, encoding="utf-8") as f:
                self.stats = json.load(f)
        return self.stats or {}


class PtyPair:
    """Two linked pseudo-terminals made by socat, stopped by its process id."""

    def __init__(self, folder):
        self.drive = os.path.join(folder, "drive")
        self.bus = os.path.join(folder, "bus")
        self.process = subprocess.Popen(
            ["socat", "-d", "-d", "pty,raw,echo=0,link=" + self.drive,
             "pty,raw,echo=0,link=" + self.bus],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            line = self.process.stderr.readline()
            if "starting data transfer" in line:
                return
            if not line and self.process.poll() is not None:
                break
        self.stop()
        fail("socat did not make the pseudo-terminal pair")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(5)
        for link in (self.drive, self.bus):
            if os.path.lexists(link):
                os.remove(link)


def run_timed(command):
    start = time.perf_counter()
    result = subprocess.run(command, capture_output=True, text=True, timeout=600)
    elapsed = time.perf_counter() - start
    if result.returncode != 0:
        fail("%s failed (%d): %s" % (command[0], result.returncode, result.stderr.strip()))
    return elapsed, result


def mbpoll_read(port, ranges):
    """Reads every range with one mbpoll run (one request each); returns the time and the values
    by register. mbpoll counts references from 1: register r is reference r + 1."""
    values = {}
    start = time.perf_counter()
    for first, count in ranges:
        result = subprocess.run(
            ["mbpoll", "-m", "tcp", "-p", str(port), "-a", "1", "-t", "4", "-r", str(first + 1),
             "-c", str(count), "-1", "127.0.0.1"], capture_output=True, text=True, timeout=60)
        if result.returncode != 0:
            fail("mbpoll failed on %d (%d): %s" % (first, count, result.stdout + result.stderr))
        for reference, value in re.findall(r"^\[(\d+)\]:\s+(-?\d+)", result.stdout, re.M):
            values[int(reference) - 1] = int(value) & 0xFFFF
    return time.perf_counter() - start, values


def traffic(stats):
    return (stats.get("framesReceived", 0),
            stats.get("bytesReceived", 0) + stats.get("bytesSent", 0),
            stats.get("requestsByFunction", {}).get("3", 0))


def table(rows):
    widths = [max(len(str(row[i])) for row in rows) for i in range(len(rows[0]))]
    for n, row in enumerate(rows):
        print("  ".join(str(cell).rjust(widths[i]) if i else str(cell).ljust(widths[i])
                        for i, cell in enumerate(row)))
        if n == 0:
            print("  ".join("-" * w for w in widths))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=os.path.join(here, "..", "build", "bin"),
                        help="folder of quillon-cli, quillon-sim and the drive databases")
    parser.add_argument("--family", default="taldor", choices=["taldor", "mirelt"])
    parser.add_argument("--baud", type=int, default=9600, help="baud rate of run (b)")
    args = parser.parse_args()
    folder = os.path.abspath(args.bin)
    cli = os.path.join(folder, "quillon-cli")
    sim_binary = os.path.join(folder, "quillon-sim")
    database = os.path.join(folder, args.family + ".drivedb")
    sample = os.path.join(folder, "samples", "brake-release.ap")
    for path in (cli, sim_binary, database):
        if not os.path.exists(path):
            fail(path + " is missing: build first (cmake --build BUILD)")

    registers = database_registers(database)
    ranges = fewest_ranges(registers)
    fewest = len(ranges)
    count = len(registers)
    fewest_tcp_bytes = fewest * (TCP_REQUEST + TCP_ANSWER_FRAME) + 2 * count
    sim_arguments = ["--family", args.family]
    if args.family == "taldor" and os.path.exists(sample):
        sim_arguments += ["--program", sample]

    with tempfile.TemporaryDirectory(prefix="quillon-bench-") as tmp:
        started = []
        try:
            # (a) loopback TCP: quillon-cli upload, then mbpoll over the same registers.
            sim = Sim(sim_binary, ["--tcp", "127.0.0.1:0"] + sim_arguments, tmp, "cli")
            started.append(sim)
            out = os.path.join(tmp, "upload.ap")
            cli_time, _ = run_timed([cli, "upload", "--device", "tcp:127.0.0.1:%d" % sim.port(),
                                     "--node-range", "1-1", out])
            cli_stats = sim.stop()
            uploaded = program_file_values(out)

            sim = Sim(sim_binary, ["--tcp", "127.0.0.1:0"] + sim_arguments, tmp, "mbpoll")
            started.append(sim)
            mbpoll_time, polled = mbpoll_read(sim.port(), ranges)
            mbpoll_stats = sim.stop()

            # Both read the same drive: every writable value agrees.
            differing = [r for r, read_only in registers.items()
                         if not read_only and r != 8305 and uploaded.get(r) != polled.get(r)]

            # (b) RTU over a pseudo-terminal pair, paced at the baud rate.
            pty = PtyPair(tmp)
            try:
                sim = Sim(sim_binary, ["--rtu", pty.drive, "--baud", str(args.baud), "--pace"]
                          + sim_arguments, tmp, "rtu")
                started.append(sim)
                rtu_time, _ = run_timed([cli, "upload", "--device", pty.bus, "--baud",
                                         str(args.baud), "--node-range", "1-1", "--timeout",
                                         "2000", "--retries", "0",
                                         os.path.join(tmp, "rtu.ap")])
                rtu_stats = sim.stop()
            finally:
                pty.stop()
        finally:
            for s in started:
                s.stop()

    frames, cli_bytes, cli_reads = traffic(cli_stats)
    mb_frames, mb_bytes, mb_reads = traffic(mbpoll_stats)
    print("Bus upload of the %s parameter set: %d registers; fewest range requests %d "
          "(%d bytes over TCP)" % (args.family.capitalize(), count, fewest, fewest_tcp_bytes))
    print()
    print("(a) loopback Modbus TCP")
    table([
        ["reader", "time [ms]", "requests", "reads (fn 3)", "bytes", "fewest reads",
         "fewest bytes"],
        ["quillon-cli upload", "%.1f" % (cli_time * 1000), frames, cli_reads, cli_bytes, fewest,
         fewest_tcp_bytes],
        ["mbpoll, one run a range", "%.1f" % (mbpoll_time * 1000), mb_frames, mb_reads, mb_bytes,
         fewest, fewest_tcp_bytes],
    ])
    print("time ratio mbpoll / quillon-cli: %.2f (both include starting their processes; "
          "mbpoll reads one range a run, %.1f ms a run)"
          % (mbpoll_time / cli_time, mbpoll_time * 1000 / len(ranges)))
    print("quillon-cli requests beyond the reads: %d (the bus scan)" % (frames - cli_reads))
    print("writable values that differ between the two readers: %d" % len(differing))

    rtu_frames, rtu_bytes, rtu_reads = traffic(rtu_stats)
    formula = wire_seconds(fewest * RTU_FRAME + 2 * count, fewest, args.baud)
    # The scan's exchange has its own frame sizes; the statistics hold every byte of the run.
    wire = wire_seconds(rtu_bytes, rtu_frames, args.baud)
    print()
    print("(b) RTU over a socat pseudo-terminal pair, paced at %d baud" % args.baud)
    table([
        ["what", "time [ms]", "requests", "bytes"],
        ["quillon-cli upload, measured", "%.1f" % (rtu_time * 1000), rtu_frames, rtu_bytes],
        ["formula, fewest reads", "%.1f" % (formula * 1000), fewest,
         fewest * RTU_FRAME + 2 * count],
        ["wire time of every frame sent", "%.1f" % (wire * 1000), rtu_frames, rtu_bytes],
    ])
    print("measured / formula: %.3f   measured / wire time: %.3f"
          % (rtu_time / formula, rtu_time / wire))
    print("reads: %d (fewest %d)" % (rtu_reads, fewest))
    if cli_reads > fewest or rtu_reads > fewest:
        fail("quillon-cli used more read requests than the fewest possible")
    if differing:
        fail("the readers disagree on registers %s" % differing[:10])


if __name__ == "__main__":
    main()

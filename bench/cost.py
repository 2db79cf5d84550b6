#!/usr/bin/env python3
"""The cost around the bus, every figure side by side with its yardstick and its goal.

  upload     quillon-cli upload over loopback TCP against the plain libmodbus client doing
             the same reads (whole processes, alternated)
  idle       the editor online to its embedded drive and idle: CPU share of a core, from
             /proc/PID/stat (utime + stime) over --seconds, with the busiest threads
  window     the editor's first window against a bare Qt main window (time to the first map
             of a top-level window under X)
  memory     resident memory of the editor online against the bare window (VmRSS)
  binding    CPU of binding the whole program, online and offline (bench-binding)
  sim2ms     quillon-sim running the sample at the 2 ms time level: CPU share of a core
  rtu        paced RTU upload at 115200 and 9600 baud against the wire-time formula of every
             exchange it makes (the reads and the bus scan's identification)
  export     quillon-cli export to PNG against the start-up of the program that draws it

Usage: bench/cost.py [--build BUILD] [--runs N] [--seconds S] [--only NAME,...]
Needs a build with the benchmarks (BUILD/bench), Xvfb (started here on a free display when
DISPLAY is unset), socat; only the Python standard library. Prints the table; exits 1 when a
step fails.
"""

import argparse
import json
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bus_upload  # noqa: E402  (its simulator, pty pair and range helpers)

TICKS = os.sysconf("SC_CLK_TCK")
ROWS = []


def fail(text):
    print("cost: " + text, file=sys.stderr)
    sys.exit(1)


def row(name, figure, yardstick, ratio, goal, met):
    ROWS.append([name, figure, yardstick, ratio, goal, "met" if met else "NOT met"])


def median(values):
    return statistics.median(values)


def timed(command, codes=(0,), **kwargs):
    start = time.perf_counter()
    result = subprocess.run(command, capture_output=True, text=True, timeout=120, **kwargs)
    elapsed = time.perf_counter() - start
    if result.returncode not in codes:
        fail("%s failed (%d): %s" % (" ".join(command), result.returncode,
                                     (result.stderr or result.stdout).strip()[:400]))
    return elapsed


def cpu_ticks(pid, task=None):
    path = "/proc/%d/task/%d/stat" % (pid, task) if task else "/proc/%d/stat" % pid
    with open(path) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def thread_ticks(pid):
    ticks = {}
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/comm" % (pid, task)) as f:
                name = f.read().strip()
            label = "main thread" if int(task) == pid else "thread %s (%s)" % (task, name)
            ticks[(int(task), label)] = cpu_ticks(pid, int(task))
        except OSError:
            pass
    return ticks


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(10)


class Paths:
    def __init__(self, build):
        self.build = os.path.abspath(build)
        self.bin = os.path.join(self.build, "bin")
        self.bench = os.path.join(self.build, "bench")
        self.cli = os.path.join(self.bin, "quillon-cli")
        self.sim = os.path.join(self.bin, "quillon-sim")
        self.editor = os.path.join(self.bin, "TaldorQuillon")
        self.sample = os.path.join(self.bin, "samples", "brake-release.ap")
        self.plain = os.path.join(self.bench, "bench-plain-upload")
        self.qtcore = os.path.join(self.bench, "bench-qtcore-start")
        self.bare = os.path.join(self.bench, "bench-bare-window")
        self.watcher = os.path.join(self.bench, "bench-first-window")
        self.binding = os.path.join(self.bench, "bench-binding")


def unused_port():
    """A loopback TCP port that nothing listens on (the system's pick, closed again)."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def editor_folder(paths, tmp):
    """The editor's folder: a copy of the program beside links to everything else in bin, with
    a configuration that starts online to the embedded drive (bin itself is left alone)."""
    folder = os.path.join(tmp, "editor")
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(paths.bin):
        if name in ("czdr2.ini", "TaldorQuillon"):
            continue
        os.symlink(os.path.join(paths.bin, name), os.path.join(folder, name))
    shutil.copy2(paths.editor, folder)
    with open(os.path.join(folder, "czdr2.ini"), "w") as f:
        f.write("[Startup]\nStartInOnlineMode=1\n[ActiveBusSettings]\nDevice=sim\n"
                "[Resource]\nLanguage=zdreng.dll\n[Environment]\nWorkingDirectory=%s\n"
                % folder)
    return os.path.join(folder, "TaldorQuillon")


def measure_upload(paths, runs, tmp):
    registers = bus_upload.database_registers(os.path.join(paths.bin, "taldor.drivedb"))
    ranges = ["%d:%d" % r for r in bus_upload.fewest_ranges(registers)]
    sim = bus_upload.Sim(paths.sim, ["--tcp", "127.0.0.1:0", "--program", paths.sample], tmp,
                         "upload")
    # The plain client keeps what it reads; quillon-cli saves a file and syncs it to the disk.
    # The comparison saves into memory (tmpfs), where the sync costs nothing; the disk row shows
    # what the sync adds.
    memory = tempfile.mkdtemp(prefix="quillon-cost-", dir="/dev/shm") \
        if os.path.isdir("/dev/shm") else tmp
    try:
        port = sim.port()
        device = ["--device", "tcp:127.0.0.1:%d" % port, "--node-range", "1-1"]
        cli = [paths.cli, "upload"] + device + [os.path.join(memory, "upload.ap")]
        cli_disk = [paths.cli, "upload"] + device + [os.path.join(tmp, "upload.ap")]
        plain = [paths.plain, "127.0.0.1", str(port), "1"] + ranges
        # The plain client refused at once by a port nobody listens on: its start alone.
        refused = [paths.plain, "127.0.0.1", str(unused_port()), "1", "1:1"]
        cli_times, disk_times, plain_times, start_times, qt_times = [], [], [], [], []
        plain_start_times = []
        for _ in range(runs):
            cli_times.append(timed(cli))
            plain_times.append(timed(plain))
            disk_times.append(timed(cli_disk))
            start_times.append(timed([paths.cli, "--version"]))
            qt_times.append(timed([paths.qtcore]))
            plain_start_times.append(timed(refused, codes=(1,)))
    finally:
        sim.stop()
        if memory != tmp:
            shutil.rmtree(memory, ignore_errors=True)
    c, p = median(cli_times) * 1000, median(plain_times) * 1000
    d = median(disk_times) * 1000
    row("upload, loopback TCP (%d reads)" % len(ranges), "%.1f ms" % c,
        "plain client %.1f ms" % p, "%.2f x" % (c / p), "<= 2 x", c / p <= 2)
    s = median(start_times) * 1000
    ROWS.append(["  the same, saved to the disk", "%.1f ms" % d, "file and folder synced",
                 "%.2f x" % (d / p), "", ""])
    ROWS.append(["  quillon-cli --version alone", "%.1f ms" % s, "start-up of the program",
                 "%.2f x" % (s / p), "", ""])
    q = median(qt_times) * 1000
    ROWS.append(["  a program that only starts QtCore", "%.1f ms" % q, "bench-qtcore-start",
                 "%.2f x" % (q / p), "", ""])
    # The least any QtCore program can take for this upload: its start, then the plain client's
    # own exchanges (its run less its start), with nothing of its own between them.
    f = q + p - median(plain_start_times) * 1000
    ROWS.append(["  QtCore start + the plain client's reads", "%.1f ms" % f,
                 "floor of a QtCore client", "%.2f x" % (f / p), "", ""])


def measure_idle_and_memory(paths, seconds, tmp, bare_kb):
    editor = editor_folder(paths, tmp)
    process = subprocess.Popen([editor], cwd=os.path.dirname(editor),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(5)  # start-up, connection and the first refresh of every category
        if process.poll() is not None:
            fail("the editor ended during start-up (%d)" % process.returncode)
        start_threads = thread_ticks(process.pid)
        start_ticks = cpu_ticks(process.pid)
        start = time.monotonic()
        time.sleep(seconds)
        ticks = cpu_ticks(process.pid) - start_ticks
        elapsed = time.monotonic() - start
        threads = thread_ticks(process.pid)
        rss = resident_kb(process.pid)
    finally:
        stop(process)
    share = 100.0 * ticks / TICKS / elapsed
    busiest = sorted(((threads[k] - start_threads.get(k, 0), k[1]) for k in threads),
                     reverse=True)[:3]
    detail = ", ".join("%s %.2f %%" % (name, 100.0 * t / TICKS / elapsed)
                       for t, name in busiest if t > 0)
    row("editor online, idle (%d s)" % seconds, "%.2f %% of a core" % share,
        detail or "no thread busy", "", "<= 0.5 %", share <= 0.5)
    if bare_kb:
        row("resident memory online", "%.1f MB" % (rss / 1024.0),
            "bare window %.1f MB" % (bare_kb / 1024.0), "%.2f x" % (rss / bare_kb), "<= 1.3 x",
            rss / bare_kb <= 1.3)


def bare_memory(paths):
    process = subprocess.Popen([paths.bare], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        time.sleep(2)
        return resident_kb(process.pid)
    finally:
        stop(process)


def measure_window(paths, runs, tmp):
    editor = editor_folder(paths, os.path.join(tmp, "window"))
    times = {"editor": [], "bare": []}
    for _ in range(runs):
        for name, command in (("editor", [editor]), ("bare", [paths.bare])):
            result = subprocess.run([paths.watcher] + command, capture_output=True, text=True,
                                    timeout=60, cwd=os.path.dirname(editor))
            if result.returncode != 0:
                fail("first window of %s: %s" % (name, result.stderr.strip()))
            times[name].append(float(result.stdout))
    e, b = median(times["editor"]), median(times["bare"])
    row("editor's first window", "%.1f ms" % e, "bare window %.1f ms" % b, "%.2f x" % (e / b),
        "<= 1.5 x", e / b <= 1.5)


def measure_binding(paths):
    if not os.path.exists(paths.binding):
        row("binding", "not built (Google Benchmark missing)", "", "", "", False)
        return
    result = subprocess.run([paths.binding, "--benchmark_format=json"], capture_output=True,
                            text=True, timeout=600,
                            env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    if result.returncode != 0:
        fail("bench-binding failed: " + result.stderr.strip()[:400])
    for bench in json.loads(result.stdout)["benchmarks"]:
        name = bench["name"]
        if "Bind" not in name:
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[bench.get("time_unit", "ns")]
        cpu = bench["cpu_time"] * scale
        goal = 5 if "Online" in name else 2
        row("binding: " + name, "%.2f ms CPU" % cpu, "", "", "<= %d ms" % goal, cpu <= goal)


def measure_sim(paths, seconds, tmp):
    stats = os.path.join(tmp, "sim2ms.json")
    process = subprocess.Popen(
        [paths.sim, "--tcp", "127.0.0.1:0", "--program", paths.sample, "--stats", stats],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        process.stdout.readline()
        # Edit mode, the 2 ms time level, start; then what the drive says it runs.
        commands = ("set 83.01 2", "set 83.04 1", "set 83.01 1", "get 83.04", "get 84.01")
        for command in commands:
            process.stdin.write(command + "\n")
            process.stdin.flush()
        answers = [process.stdout.readline().strip() for _ in commands][3:]
        if answers != ["83.04 = 1", "84.01 = 1"]:
            fail("quillon-sim did not run the sample at the 2 ms time level: %s" % answers)
        time.sleep(1)
        before = cpu_ticks(process.pid)
        start = time.monotonic()
        time.sleep(seconds)
        ticks = cpu_ticks(process.pid) - before
        elapsed = time.monotonic() - start
    finally:
        process.stdin.close()
        stop(process)
    share = 100.0 * ticks / TICKS / elapsed
    row("quillon-sim at the 2 ms time level", "%.2f %% of a core" % share,
        "", "", "<= 1 %", share <= 1)


def measure_rtu(paths, runs, tmp):
    """The formula is the wire time of every exchange an upload makes: the fewest range reads
    and the bus scan's identification, each frame as long as the simulator counted it, with
    a gap between every two frames (2 x exchanges - 1). The plain libmodbus client makes the same exchanges on the
    same line, alternated, and shows what the pseudo-terminal pair and the simulator add."""
    registers = bus_upload.database_registers(os.path.join(paths.bin, "taldor.drivedb"))
    ranges = ["%d:%d" % r for r in bus_upload.fewest_ranges(registers)]
    for baud, goal in ((115200, 1.1), (9600, 1.05)):
        times, plain_times = [], []
        pty = bus_upload.PtyPair(tmp)
        sim = None
        try:
            sim = bus_upload.Sim(paths.sim, ["--rtu", pty.drive, "--baud", str(baud), "--pace",
                                             "--program", paths.sample], tmp, "rtu%d" % baud)
            for _ in range(max(1, runs // 3)):
                times.append(timed([paths.cli, "upload", "--device", pty.bus, "--baud",
                                    str(baud), "--node-range", "1-1", "--timeout", "2000",
                                    "--retries", "0", os.path.join(tmp, "rtu.ap")]))
                plain_times.append(timed([paths.plain, "--rtu", pty.bus, str(baud), "1"]
                                         + ranges))
        finally:
            stats = sim.stop() if sim else {}
            pty.stop()
        frames, characters, _ = bus_upload.traffic(stats)
        uploads = len(times) + len(plain_times)
        exchanges = frames / uploads
        formula = bus_upload.wire_seconds(characters / uploads, exchanges, baud)
        t, p = median(times), median(plain_times)
        row("paced RTU upload, %d baud" % baud, "%.1f ms" % (t * 1000),
            "formula %.1f ms (%g exchanges)" % (formula * 1000, exchanges),
            "%.3f x" % (t / formula), "<= %.2f x" % goal, t / formula <= goal)
        ROWS.append(["  plain client, same exchanges", "%.1f ms" % (p * 1000),
                     "the same formula", "%.3f x" % (p / formula), "", ""])


def measure_export(paths, runs, tmp):
    out = os.path.join(tmp, "export.png")
    export = [paths.cli, "export", paths.sample, out]
    startup = [os.path.join(paths.bin, "quillon-export"), "--version"]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    e_times, s_times = [], []
    for _ in range(runs):
        e_times.append(timed(export, env=env))
        s_times.append(timed(startup, env=env))
    e, s = median(e_times) * 1000, median(s_times) * 1000
    row("quillon-cli export to PNG", "%.1f ms" % e, "quillon-export start-up %.1f ms" % s,
        "%.2f x" % (e / s), "<= 3 x", e / s <= 3)


class Display:
    """DISPLAY as given, else an Xvfb of our own on a free display, stopped by its process id."""

    def __init__(self):
        self.process = None
        if os.environ.get("DISPLAY"):
            return
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-noreset", "-nolisten",
             "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            fail("Xvfb did not start")
        os.environ["DISPLAY"] = ":" + number

    def stop(self):
        if self.process:
            stop(self.process)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(here, "..", "build-release"),
                        help="a Release build folder (default build-release)")
    parser.add_argument("--runs", type=int, default=10, help="runs of each timed command")
    parser.add_argument("--seconds", type=int, default=30, help="length of the CPU samples")
    parser.add_argument("--only", default="", help="comma-separated names (see above)")
    args = parser.parse_args()
    paths = Paths(args.build)
    for path in (paths.cli, paths.sim, paths.editor, paths.plain, paths.bare):
        if not os.path.exists(path):
            fail(path + " is missing: build first (cmake --build BUILD)")
    chosen = set(filter(None, args.only.split(","))) or {
        "upload", "idle", "window", "memory", "binding", "sim2ms", "rtu", "export"}
    display = Display()
    try:
        with tempfile.TemporaryDirectory(prefix="quillon-cost-") as tmp:
            if "upload" in chosen:
                measure_upload(paths, args.runs, tmp)
            if "idle" in chosen or "memory" in chosen:
                bare_kb = bare_memory(paths) if "memory" in chosen else 0
                measure_idle_and_memory(paths, args.seconds, os.path.join(tmp, "idle"),
                                        bare_kb)
            if "window" in chosen:
                if not os.path.exists(paths.watcher):
                    fail(paths.watcher + " is missing (needs the X11 headers)")
                measure_window(paths, args.runs, tmp)
            if "binding" in chosen:
                measure_binding(paths)
            if "sim2ms" in chosen:
                measure_sim(paths, args.seconds, tmp)
            if "rtu" in chosen:
                measure_rtu(paths, args.runs, tmp)
            if "export" in chosen:
                measure_export(paths, args.runs, tmp)
    finally:
        display.stop()
    print("Medians of %d runs; CPU shares over %d s" % (args.runs, args.seconds))
    bus_upload.table([["what", "figure", "yardstick", "ratio", "goal", ""]] + ROWS)


if __name__ == "__main__":
    main()

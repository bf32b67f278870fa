#!/usr/bin/env python3
"""Start-up, memory and idle figures of the Linux edition beside its peers.

Runs inside the tests' private world, where the service's host name resolves
to this machine: serves one page over HTTPS on 127.0.0.1:443 and starts each
program on it, in rounds whose order rotates:

  client         the Linux edition, which opens the service's address itself
  minimal        a bare GTK + WebKitGTK window loading the same address
  minimal-never  the same with WebKit's hardware-acceleration policy NEVER
  chromium       chromium --app=<the same address>, the window a Linux user
                 would otherwise make for the service

Every program runs as an unprivileged user with a session bus and a running
accessibility bus, as on a desktop; Chromium keeps its sandbox. Each program
has its own HOME, kept across rounds after one untimed first run (a user's
repeat start: profile, caches and Mesa's shader cache in place); in every
round each program also starts once with a fresh HOME (the first-ever start).

Per run: "to painted" runs from spawn to the page's mark, which the page sends
two animation frames after its load event; the CPU the program's tree used by
then; the CPU every other process on the machine used meanwhile (so that runs
on a busy machine are marked); on a repeat start, memory as the PSS summed over
the program's whole process tree (engine processes included), read 2 s after
the mark. After the rounds, each program once more for idle CPU: clock ticks
of its whole tree and of its own process over 10 s, from 3 s after the mark.
Writes the figures as one JSON document to --out.

usage: load_bench.py --client EXE --minimal EXE --chromium EXE --cert PEM --key PEM
                     --user NAME --out RESULTS.json [--helper-pid PID]... [--rounds N] [--url URL]
                     [--baseline EXE]   (another build of the client, measured beside it)
       load_bench.py --report RESULTS.json --size NAME=FILE...
prints the figures of a run as a table, with the stripped sizes of the files;
"""
import argparse
import base64
import hashlib
import http.server
import json
import os
import pwd
import shutil
import signal
import ssl
import subprocess
import sys
import tempfile
import threading
import time

PAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "page.html")
MARK_TIMEOUT_S = 90
SETTLE_S = 2
IDLE_DELAY_S = 3
IDLE_SPAN_S = 10
TICKS = os.sysconf("SC_CLK_TCK")


class Marks:
    """Arrival times of the page's marks, handed from the server's threads."""

    def __init__(self):
        self._cond = threading.Condition()
        self._times = []

    def add(self):
        with self._cond:
            self._times.append(time.monotonic())
            self._cond.notify_all()

    def wait_after(self, start, timeout):
        deadline = time.monotonic() + timeout
        with self._cond:
            while True:
                later = [t for t in self._times if t >= start]
                if later:
                    return later[0]
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self._cond.wait(left)


def serve(cert, key, marks):
    with open(PAGE, "rb") as f:
        page = f.read()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            if self.path.startswith("/mark"):
                marks.add()
                self._answer(204, b"", "text/plain")
            elif self.path == "/":
                self._answer(200, page, "text/html; charset=utf-8")
            else:
                self._answer(404, b"not found", "text/plain")

        def _answer(self, status, body, kind):
            self.send_response(status)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 443), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def spki_hash(cert):
    """Base64 SHA-256 of the certificate's public key, as Chromium names it."""
    pem = subprocess.run(["openssl", "x509", "-in", cert, "-pubkey", "-noout"],
                         check=True, capture_output=True).stdout
    der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=pem,
                         check=True, capture_output=True).stdout
    return base64.b64encode(hashlib.sha256(der).digest()).decode()


def children_map():
    kids = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        ppid = int(stat[stat.rindex(")") + 2:].split()[1])
        kids.setdefault(ppid, []).append(int(name))
    return kids


def tree(root):
    """The process and every descendant, root first."""
    kids = children_map()
    out, todo = [], [root]
    while todo:
        pid = todo.pop()
        out.append(pid)
        todo.extend(kids.get(pid, []))
    return out


def pss_kib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def cpu_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            stat = f.read()
    except OSError:
        return None
    fields = stat[stat.rindex(")") + 2:].split()
    return int(fields[11]) + int(fields[12])


# A run during which the other processes on the machine used more than this
# many cores on average is marked busy: the figure is kept and shown, and the
# medians are given over the quiet runs as well.
BUSY_CORES = 0.25


def machine_busy_ticks():
    """Busy clock ticks of the whole machine so far (all cores), from /proc/stat."""
    with open("/proc/stat") as f:
        fields = [int(v) for v in f.readline().split()[1:]]
    user, nice, system, _idle, _iowait, irq, softirq, steal = fields[:8]
    return user + nice + system + irq + softirq + steal


def tree_ticks(roots):
    return sum(cpu_ticks(p) or 0 for root in roots for p in tree(root))


class Desktop:
    """What a user's session gives every program: an unprivileged user, a
    session bus and a running accessibility bus, each program's HOME."""

    def __init__(self, user, scratch):
        entry = pwd.getpwnam(user)
        self.uid, self.gid, self.name = entry.pw_uid, entry.pw_gid, user
        self.scratch = scratch
        os.chmod(scratch, 0o755)
        self.runtime = self.folder("run", 0o700)
        self.env = {key: value for key, value in os.environ.items()
                    if key not in ("NO_AT_BRIDGE", "GTK_A11Y", "SUDO_USER", "MAIL")}
        self.env.update(USER=user, LOGNAME=user, XDG_RUNTIME_DIR=self.runtime,
                        DBUS_SESSION_BUS_ADDRESS=f"unix:path={self.runtime}/bus")
        self.daemons = []
        self.daemon(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                     f"--address={self.env['DBUS_SESSION_BUS_ADDRESS']}"])
        self.wait_for(lambda: os.path.exists(f"{self.runtime}/bus"), "the session bus")
        self.daemon(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        self.wait_for(self.accessibility_bus, "the accessibility bus")

    def folder(self, name, mode=0o755):
        path = os.path.join(self.scratch, name)
        os.mkdir(path, mode)
        os.chown(path, self.uid, self.gid)
        return path

    def spawn(self, argv, env, **kwargs):
        return subprocess.Popen(argv, env=env, user=self.uid, group=self.gid, extra_groups=[],
                                stdin=subprocess.DEVNULL, **kwargs)

    def daemon(self, argv):
        log = open(os.path.join(self.scratch, os.path.basename(argv[0]) + ".log"), "wb")
        self.daemons.append(self.spawn(argv, self.env, stdout=log, stderr=subprocess.STDOUT))

    def accessibility_bus(self):
        answer = subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus",
                                 "--object-path", "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"],
                                env=self.env, user=self.uid, group=self.gid, extra_groups=[],
                                capture_output=True, text=True)
        return answer.returncode == 0 and "unix:" in answer.stdout

    @staticmethod
    def wait_for(ready, what):
        for _ in range(100):
            if ready():
                return
            time.sleep(0.1)
        raise RuntimeError(f"{what} did not start")

    def pids(self):
        return [d.pid for d in self.daemons]

    def close(self):
        for daemon in reversed(self.daemons):
            stop(daemon)


class Program:
    def __init__(self, name, argv):
        self.name = name
        self.argv = argv

    def start(self, desktop, home):
        env = dict(desktop.env)
        env.update(HOME=home, XDG_DATA_HOME=f"{home}/.local/share", XDG_CACHE_HOME=f"{home}/.cache",
                   XDG_CONFIG_HOME=f"{home}/.config", XDG_STATE_HOME=f"{home}/.local/state")
        log = open(os.path.join(home, "output.log"), "ab")
        argv = [a.replace("{home}", home) for a in self.argv]
        return desktop.spawn(argv, env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)


def stop(process):
    """Ends the program and everything it started."""
    pids = tree(process.pid)
    try:
        os.killpg(process.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        pass
    time.sleep(0.5)
    for pid in tree(process.pid) + pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


def run_once(program, marks, desktop, home, helpers, memory=True, idle=False):
    """One start of the program with the given HOME. The CPU that every other
    process on the machine used from the start to the mark is the machine's
    busy time less the program's tree and the bench's own helpers (display,
    buses, this server)."""
    helper_before = tree_ticks(helpers)
    machine_before = machine_busy_ticks()
    start = time.monotonic()
    process = program.start(desktop, home)
    try:
        mark = marks.wait_after(start, MARK_TIMEOUT_S)
        if mark is None:
            with open(os.path.join(home, "output.log"), errors="replace") as f:
                tail = f.read()[-2000:]
            raise RuntimeError(f"{program.name}: no mark within {MARK_TIMEOUT_S} s\n{tail}")
        own = tree_ticks([process.pid])
        others = machine_busy_ticks() - machine_before - own - (tree_ticks(helpers) - helper_before)
        others_cores = max(others, 0) / ((mark - start) * TICKS)
        result = {"painted_ms": round((mark - start) * 1000), "cpu_ms": own * 1000 // TICKS,
                  "others_cores": round(others_cores, 2), "busy": others_cores > BUSY_CORES}
        if memory:
            time.sleep(SETTLE_S)
            pids = tree(process.pid)
            result["pss_kib"] = sum(pss_kib(p) for p in pids)
            result["processes"] = len(pids)
        if idle:
            time.sleep(IDLE_DELAY_S)
            before = {p: cpu_ticks(p) for p in tree(process.pid)}
            time.sleep(IDLE_SPAN_S)
            after = {p: cpu_ticks(p) for p in tree(process.pid)}
            total = sum((after[p] or 0) - (before.get(p) or 0) for p in after)
            result["idle_ticks_all"] = total
            result["idle_ticks_own"] = (after.get(process.pid) or 0) - (before.get(process.pid) or 0)
        return result
    finally:
        stop(process)


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def stripped_size(path):
    with tempfile.NamedTemporaryFile() as copy:
        subprocess.run(["strip", "-o", copy.name, path], check=True)
        return os.path.getsize(copy.name)


def medians_of(runs, key, quiet_only=False):
    values = [r[key] for r in runs if "failed" not in r and key in r and not (quiet_only and r["busy"])]
    return median(values) if values else None


# (figure, numerator, peer, goal on repeat start); the minimal window with the
# policy NEVER against itself with the engine's default weighs the policy on
# the bare engine.
PAIRS = [
    ("client", "minimal", 1.05),
    ("client", "minimal-never", 1.05),
    ("client", "chromium", None),
    ("minimal-never", "minimal", None),
    ("client", "baseline", None),
]
GOALS = {("client", "chromium", "painted_ms"): 0.85, ("client", "chromium", "pss_kib"): 1.00}
WHAT = {"painted_ms": "start to painted, ms", "cpu_ms": "CPU time to painted, ms", "pss_kib": "PSS of all processes, KiB"}


def ratio_rows(runs, keys, with_goals):
    print("| figure | measured | peer | ratio | quiet runs only | goal | met |")
    print("|---|---|---|---|---|---|---|")
    for mine, peer, goal in PAIRS:
        if mine not in runs or peer not in runs:
            continue
        for key in keys:
            a, b = medians_of(runs[mine], key), medians_of(runs[peer], key)
            if a is None or b is None:
                continue
            qa, qb = medians_of(runs[mine], key, True), medians_of(runs[peer], key, True)
            quiet = f"{qa / qb:.2f}" if qa and qb else "none quiet"
            wanted = GOALS.get((mine, peer, key), goal if key != "cpu_ms" else None) if with_goals else None
            met = "" if wanted is None else ("yes" if a / b <= wanted else "no")
            goal_text = "" if wanted is None else f"<= {wanted:.2f}"
            print(f"| {WHAT[key]}: {mine} / {peer} | {a:.0f} | {b:.0f} | {a / b:.2f} | {quiet} | {goal_text} | {met} |")


def run_lines(runs, keys):
    for name, results in runs.items():
        good = [r for r in results if "failed" not in r]
        parts = [f"{WHAT[key].split(',')[0]} " + " ".join(
            (f"{r[key] / 1024:.0f}" if key == "pss_kib" else str(r[key])) + ("*" if r["busy"] else "")
            for r in good) for key in keys]
        others = " ".join(f"{r['others_cores']:.2f}" for r in good)
        busy = sum(r["busy"] for r in good)
        unit = " (PSS in MiB)" if "pss_kib" in keys else ""
        print(f"- {name}: " + "; ".join(parts) + f"{unit}; other processes' CPU, cores: {others};"
              f" busy runs (*): {busy} of {len(good)}")
        failed = [r["failed"] for r in results if "failed" in r]
        if failed:
            print(f"- {name}: {len(failed)} run(s) without the page's mark, left out: {failed[0]}")


def report(results, sizes):
    """The figures as Markdown tables: medians, ratios against each peer, goals."""
    threshold = results["busy_cores"]
    print(f"A run is busy (*) when the machine's other processes used more than {threshold} cores on")
    print("average from its start to its mark; \"quiet runs only\" gives the ratio of the medians over the")
    print("runs that were not.")
    print()
    print("Repeat start: each program's own HOME, kept across rounds after one untimed first run.")
    print()
    ratio_rows(results["repeat"], ("painted_ms", "cpu_ms", "pss_kib"), True)
    idle = results["idle"]
    own = idle["client"]["idle_ticks_own"]
    print(f"| idle CPU over {IDLE_SPAN_S} s, clock ticks, the client's own process | {own} | "
          f"{idle['minimal']['idle_ticks_own']} (minimal) | | | 0 | {'yes' if own == 0 else 'no'} |")
    print(f"| idle CPU over {IDLE_SPAN_S} s, clock ticks, all the client's processes | "
          f"{idle['client']['idle_ticks_all']} | {idle['minimal']['idle_ticks_all']} (minimal), "
          f"{idle['chromium']['idle_ticks_all']} (chromium) | | | | |")
    if sizes:
        line = ", ".join(f"{name} {stripped_size(path):,} bytes" for name, path in sizes)
        print(f"| binary size, stripped | {line} | | | | | |")
    print()
    run_lines(results["repeat"], ("painted_ms", "cpu_ms", "pss_kib"))
    print()
    print("First-ever start: a fresh HOME in every round (no profile, no caches, no shader cache).")
    print()
    ratio_rows(results["first"], ("painted_ms", "cpu_ms"), False)
    print()
    run_lines(results["first"], ("painted_ms", "cpu_ms"))
    loads = results["load_average"]
    print(f"- load average (1 min) after each round: {min(loads):.1f} to {max(loads):.1f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--report")
    parser.add_argument("--size", action="append", default=[])
    args, _ = parser.parse_known_args()
    if args.report:
        with open(args.report) as f:
            report(json.load(f), [s.split("=", 1) for s in args.size])
        return
    parser = argparse.ArgumentParser()
    for name in ("client", "minimal", "chromium", "cert", "key", "user"):
        parser.add_argument(f"--{name}", required=True)
    parser.add_argument("--helper-pid", type=int, action="append", default=[])
    parser.add_argument("--baseline", help="another build of the client (say, before a change)")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--url", default="https://velmora.ai/")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    # As a user has it: no --no-sandbox, the program runs as an unprivileged user.
    chromium = [args.chromium, f"--app={args.url}", "--user-data-dir={home}/chromium",
                "--no-first-run", "--no-default-browser-check", "--password-store=basic",
                "--window-size=1280,860", f"--ignore-certificate-errors-spki-list={spki_hash(args.cert)}"]
    programs = [Program("client", [args.client]), Program("minimal", [args.minimal, args.url]),
                Program("minimal-never", [args.minimal, args.url, "--never-accelerate"]),
                Program("chromium", chromium)]
    if args.baseline:
        programs.insert(1, Program("baseline", [args.baseline]))

    marks = Marks()
    server = serve(args.cert, args.key, marks)
    scratch = tempfile.mkdtemp(prefix="velmora-load-bench-")
    desktop = None
    results = {"repeat": {p.name: [] for p in programs}, "first": {p.name: [] for p in programs},
               "busy_cores": BUSY_CORES}
    loads = []
    try:
        desktop = Desktop(args.user, scratch)
        helpers = args.helper_pid + desktop.pids() + [os.getpid()]
        homes = {p.name: desktop.folder(f"{p.name}-home") for p in programs}
        for program in programs:  # the first-ever start of each kept HOME, not counted
            result = run_once(program, marks, desktop, homes[program.name], helpers, memory=False)
            print(f"load-bench: untimed first run {program.name} {result}", file=sys.stderr)
        order = list(programs)
        for round_number in range(args.rounds):
            for program in order:
                for kind in ("repeat", "first"):
                    home = homes[program.name] if kind == "repeat" else \
                        desktop.folder(f"{program.name}-first-{round_number}")
                    try:
                        result = run_once(program, marks, desktop, home, helpers, memory=kind == "repeat")
                    except RuntimeError as error:
                        # Counted and reported, not measured: one engine process
                        # dying at start must not cost the whole run.
                        result = {"failed": str(error).splitlines()[0]}
                    if kind == "first":
                        shutil.rmtree(home, ignore_errors=True)
                    results[kind][program.name].append(result)
                    print(f"load-bench: round {round_number + 1} {kind} {program.name} {result}", file=sys.stderr)
            loads.append(os.getloadavg()[0])
            order = order[1:] + order[:1]
        idle = {}
        for program in programs:
            if program.name in ("minimal-never", "baseline"):
                continue
            idle[program.name] = run_once(program, marks, desktop, homes[program.name], helpers,
                                          memory=False, idle=True)
            print(f"load-bench: idle {program.name} {idle[program.name]}", file=sys.stderr)
    finally:
        server.shutdown()
        if desktop:
            desktop.close()
        shutil.rmtree(scratch, ignore_errors=True)
    results.update(idle=idle, load_average=loads)
    with open(args.out, "w") as f:
        json.dump(results, f)


if __name__ == "__main__":
    main()

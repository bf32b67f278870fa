#!/usr/bin/env python3
"""Start-up, memory and idle figures of the Linux edition beside its peers.

Runs inside the tests' private world, where the service's host name resolves
to this machine: serves one page over HTTPS on 127.0.0.1:443 and starts each
program in turn on it, in rounds whose order rotates, each with a fresh home
folder (so a fresh profile and cache):

  client    the Linux edition, which opens the service's address itself
  minimal   a bare GTK + WebKitGTK window loading the same address
  chromium  chromium --app=<the same address>, the window a Linux user would
            otherwise make for the service

Per round and program: "to painted" runs from spawn to the page's mark, which
the page sends two animation frames after its load event; memory is the PSS
summed over the program's whole process tree (engine processes included),
read 2 s after the mark. After the rounds, each program once more for idle
CPU: clock ticks of its whole tree and of its own process over 10 s, from 3 s
after the mark. Writes the figures as one JSON document to --out.

usage: load_bench.py --client EXE --minimal EXE --chromium EXE --cert PEM --key PEM
                     --out RESULTS.json [--rounds N] [--url URL]
       load_bench.py --report RESULTS.json --size NAME=FILE...
prints the figures of a run as a table, with the stripped sizes of the files;
"""
import argparse
import base64
import hashlib
import http.server
import json
import os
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


class Program:
    def __init__(self, name, argv):
        self.name = name
        self.argv = argv

    def start(self, home):
        env = dict(os.environ)
        env.update(HOME=home, XDG_DATA_HOME=f"{home}/.local/share", XDG_CACHE_HOME=f"{home}/.cache",
                   XDG_CONFIG_HOME=f"{home}/.config", XDG_STATE_HOME=f"{home}/.local/state",
                   NO_AT_BRIDGE="1")
        log = open(os.path.join(home, "output.log"), "wb")
        argv = [a.replace("{home}", home) for a in self.argv]
        return subprocess.Popen(argv, env=env, stdout=log, stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL, start_new_session=True)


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


def run_once(program, marks, scratch, idle=False):
    home = tempfile.mkdtemp(prefix=f"{program.name}-", dir=scratch)
    start = time.monotonic()
    process = program.start(home)
    try:
        mark = marks.wait_after(start, MARK_TIMEOUT_S)
        if mark is None:
            with open(os.path.join(home, "output.log"), errors="replace") as f:
                tail = f.read()[-2000:]
            raise RuntimeError(f"{program.name}: no mark within {MARK_TIMEOUT_S} s\n{tail}")
        result = {"painted_ms": round((mark - start) * 1000),
                  "cpu_ms": sum(cpu_ticks(p) or 0 for p in tree(process.pid)) * 1000 // TICKS}
        if not idle:
            time.sleep(SETTLE_S)
            pids = tree(process.pid)
            result["pss_kib"] = sum(pss_kib(p) for p in pids)
            result["processes"] = len(pids)
        else:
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
        shutil.rmtree(home, ignore_errors=True)


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def stripped_size(path):
    with tempfile.NamedTemporaryFile() as copy:
        subprocess.run(["strip", "-o", copy.name, path], check=True)
        return os.path.getsize(copy.name)


def report(results, sizes):
    """The figures as a Markdown table: medians, ratios against each peer, goals."""
    failed = {name: [r["failed"] for r in runs if "failed" in r] for name, runs in results["rounds"].items()}
    rounds = {name: [r for r in runs if "failed" not in r] for name, runs in results["rounds"].items()}
    med = {name: {key: median([r[key] for r in runs]) for key in ("painted_ms", "cpu_ms", "pss_kib")}
           for name, runs in rounds.items()}
    rows = []

    def ratio(key, peer, goal, label):
        value = med["client"][key] / med[peer][key]
        rows.append((label, med["client"][key], med[peer][key], value, goal))

    ratio("painted_ms", "minimal", 1.05, "start to painted, ms (peer: minimal WebKitGTK window)")
    ratio("cpu_ms", "minimal", None, "CPU time to painted, ms (peer: minimal WebKitGTK window)")
    ratio("pss_kib", "minimal", 1.05, "PSS of all processes, KiB (peer: minimal WebKitGTK window)")
    ratio("painted_ms", "chromium", 0.85, "start to painted, ms (peer: chromium --app)")
    ratio("cpu_ms", "chromium", None, "CPU time to painted, ms (peer: chromium --app)")
    ratio("pss_kib", "chromium", 1.00, "PSS of all processes, KiB (peer: chromium --app)")
    print("| figure | client | peer | ratio | goal | met |")
    print("|---|---|---|---|---|---|")
    for label, mine, theirs, value, goal in rows:
        if goal is None:  # context for the time beside it, no goal of its own
            print(f"| {label} | {mine:.0f} | {theirs:.0f} | {value:.2f} | | |")
            continue
        met = "yes" if value <= goal else "no"
        print(f"| {label} | {mine:.0f} | {theirs:.0f} | {value:.2f} | <= {goal:.2f} | {met} |")
    idle = results["idle"]
    own = idle["client"]["idle_ticks_own"]
    print(f"| idle CPU over {IDLE_SPAN_S} s, clock ticks, the client's own process | {own} | "
          f"{idle['minimal']['idle_ticks_own']} (minimal) | | 0 | {'yes' if own == 0 else 'no'} |")
    print(f"| idle CPU over {IDLE_SPAN_S} s, clock ticks, all the client's processes | "
          f"{idle['client']['idle_ticks_all']} | {idle['minimal']['idle_ticks_all']} (minimal), "
          f"{idle['chromium']['idle_ticks_all']} (chromium) | | | |")
    if sizes:
        line = ", ".join(f"{name} {stripped_size(path):,} bytes" for name, path in sizes)
        print(f"| binary size, stripped | {line} | | | | |")
    print()
    for name, runs in rounds.items():
        print(f"- {name}, rounds: painted ms " + " ".join(str(r["painted_ms"]) for r in runs) +
              "; CPU ms " + " ".join(str(r["cpu_ms"]) for r in runs) +
              "; PSS MiB " + " ".join(f"{r['pss_kib'] / 1024:.0f}" for r in runs) +
              f"; processes {median([r['processes'] for r in runs]):.0f}")
    for name, reasons in failed.items():
        if reasons:
            print(f"- {name}: {len(reasons)} round(s) without the page's mark, left out: {reasons[0]}")
    for peer in ("minimal", "chromium"):
        for key, what in (("painted_ms", "to painted"), ("cpu_ms", "CPU to painted"), ("pss_kib", "PSS")):
            pairs = zip(results["rounds"]["client"], results["rounds"][peer])
            ratios = [c[key] / p[key] for c, p in pairs if "failed" not in c and "failed" not in p]
            print(f"- client / {peer}, {what}, per round: " + " ".join(f"{r:.2f}" for r in ratios))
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
    for name in ("client", "minimal", "chromium", "cert", "key"):
        parser.add_argument(f"--{name}", required=True)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--url", default="https://velmora.ai/")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    chromium = [args.chromium, f"--app={args.url}", "--user-data-dir={home}/chromium",
                "--no-first-run", "--no-default-browser-check", "--password-store=basic",
                "--window-size=1280,860", f"--ignore-certificate-errors-spki-list={spki_hash(args.cert)}"]
    if os.geteuid() == 0:
        chromium.append("--no-sandbox")  # Chromium refuses to start as root otherwise
    programs = [Program("client", [args.client]), Program("minimal", [args.minimal, args.url]),
                Program("chromium", chromium)]

    marks = Marks()
    server = serve(args.cert, args.key, marks)
    scratch = tempfile.mkdtemp(prefix="velmora-load-bench-")
    results = {p.name: [] for p in programs}
    loads = []
    try:
        order = list(programs)
        for round_number in range(args.rounds):
            for program in order:
                try:
                    result = run_once(program, marks, scratch)
                except RuntimeError as error:
                    # Counted and reported, not measured: one engine process
                    # dying at start must not cost the whole run.
                    result = {"failed": str(error).splitlines()[0]}
                results[program.name].append(result)
                print(f"load-bench: round {round_number + 1} {program.name} {result}", file=sys.stderr)
            loads.append(os.getloadavg()[0])
            order = order[1:] + order[:1]
        idle = {}
        for program in programs:
            idle[program.name] = run_once(program, marks, scratch, idle=True)
            print(f"load-bench: idle {program.name} {idle[program.name]}", file=sys.stderr)
    finally:
        server.shutdown()
        shutil.rmtree(scratch, ignore_errors=True)
    with open(args.out, "w") as f:
        json.dump({"rounds": results, "idle": idle, "load_average": loads}, f)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""CPU time per frame of each process group while one frame benchmark runs.

Samples /proc twice a second while the command runs, and reports each group's
CPU over the animation (the `seconds` before the benchmark prints its frame
count): its share of one core and its milliseconds per frame. Groups: for the
runtime (chromium-frame-bench.exe under Wine), the browser it started, the Wine
processes of this checkout's prefix (the client, the DLL and wineserver) and
the benchmark's own Xvfb; for Chromium alone (chromium_alone.mjs), the browser
and node.

usage: cpu_per_frame.py runtime|alone <seconds> -- <benchmark command...>
e.g.   cpu_per_frame.py runtime 12 -- scripts/wine-env.sh run wine \\
           build/windows/.../chromium-frame-bench.exe 12 0
"""
import os
import re
import subprocess
import sys
import threading
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '../../../..'))
PREFIX = f'WINEPREFIX={ROOT}/build/wine-prefix'.encode()
HZ = os.sysconf('SC_CLK_TCK')


def read(path):
    try:
        with open(path, 'rb') as f:
            return f.read()
    except OSError:
        return b''


def parent(pid):
    stat = read(f'/proc/{pid}/stat').decode(errors='replace')
    return stat.rsplit(')', 1)[1].split()[1] if ')' in stat else '0'


def descends(pid, ancestor):
    for _ in range(32):
        if pid == ancestor:
            return True
        pid = parent(pid)
        if pid in ('0', '1'):
            return False
    return False


def group(side, pid, root_pid):
    cmdline = read(f'/proc/{pid}/cmdline').replace(b'\0', b' ').decode(errors='replace')
    if side == 'runtime':
        if 'chromium' in cmdline and 'chromium-runtime-bench' in cmdline:
            return 'chromium'
        if cmdline.startswith('Xvfb') and descends(pid, root_pid):
            return 'xvfb'
        if PREFIX in read(f'/proc/{pid}/environ'):
            return 'wine'
    else:
        if 'chromium-alone-' in cmdline:
            return 'chromium'
        if 'chromium_alone.mjs' in cmdline:
            return 'node'
    return None


def cpu_ticks(pid):
    stat = read(f'/proc/{pid}/stat').decode(errors='replace')
    if ')' not in stat:
        return None
    fields = stat.rsplit(')', 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def main():
    side, seconds = sys.argv[1], float(sys.argv[2])
    command = sys.argv[sys.argv.index('--') + 1:]
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    root_pid = str(proc.pid)
    lines, frames_at = [], []

    def reader():
        for line in proc.stdout:
            lines.append(line)
            if 'frames/s' in line:
                frames_at.append(time.time())

    threading.Thread(target=reader, daemon=True).start()
    samples = []  # (time, {pid: (group, ticks)})
    while proc.poll() is None:
        snapshot = {}
        for pid in filter(str.isdigit, os.listdir('/proc')):
            name = group(side, pid, root_pid)
            ticks = cpu_ticks(pid) if name else None
            if ticks is not None:
                snapshot[pid] = (name, ticks)
        samples.append((time.time(), snapshot))
        time.sleep(0.5)
    frame_lines = [line for line in lines if 'frames/s' in line]
    if not frames_at or not frame_lines:
        sys.exit('the benchmark printed no frame count:\n' + ''.join(lines))
    frames = int(re.search(r'frames(?: painted)?: (\d+)', frame_lines[0]).group(1))
    end = frames_at[0]
    nearest = lambda t: min(samples, key=lambda s: abs(s[0] - t))[1]
    first, last = nearest(end - seconds), nearest(end)
    totals = {}
    for pid, (name, ticks) in last.items():
        totals[name] = totals.get(name, 0) + ticks - first.get(pid, (name, 0))[1]
    print(frame_lines[0].strip())
    for name, ticks in sorted(totals.items()):
        cpu = ticks / HZ
        print(f'  {name}: {cpu / seconds * 100:.0f}% of one core, '
              f'{cpu * 1000 / max(frames, 1):.0f} ms CPU a frame')


if __name__ == '__main__':
    main()

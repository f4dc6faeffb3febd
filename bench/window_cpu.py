#!/usr/bin/env python3
"""The game in a real window under Xvfb, beside a bare SDL program.

Prints, each with its reference from the same run and the ratio:
  - CPU seconds per second and peak RSS of the start window (its pulse animates
    every frame) and of the level 1 room left idle, beside `sdl_floor window`
    (one full-screen texture presented per frame on the same renderer path);
  - peak RSS after the level 1 walkthrough has visited every view;
  - headless start to the first drawn frame, beside `sdl_floor boot`.

usage: window_cpu.py BUILD_DIR [--seconds S] [--runs N] [--display :N]
Needs Xvfb. Linux only (reads /proc).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TICKS = os.sysconf("SC_CLK_TCK")

ROOM_SCRIPT = """\
frames 10
tap UIRoot/WindowPanel/Window_Start/Start
wait-idle
tap @Window_Chat.Btn_ContentClick
tap @Window_Chat.Btn_ContentClick
wait-idle
tap @Window_Chat.Btn_ContentClick
wait-idle
tap @Window_Chat.Btn_ContentClick
wait-idle
tap @Window_Chat.Btn_ContentClick
wait-idle
tap @Window_Chat.Btn_ContentClick
expect UIRoot/WindowPanel/Window_Chat active false
wait-idle
screenshot in_room.png
wait 600
"""


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def peak_rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


def stop(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def measure(cmd, env, seconds, warmup=3.0, ready=None, timeout=120):
    """Starts cmd, waits `warmup` s (or until the file `ready` exists and then
    `warmup`), and reports (CPU-s per s over the next `seconds`, peak RSS MB)."""
    proc = subprocess.Popen(cmd, env=env, cwd=ROOT, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if ready:
            limit = time.time() + timeout
            while not os.path.exists(ready):
                if proc.poll() is not None or time.time() > limit:
                    raise RuntimeError(f"{cmd[0]} never reached {os.path.basename(ready)}")
                time.sleep(0.1)
        time.sleep(warmup)
        c0, t0 = cpu_seconds(proc.pid), time.monotonic()
        time.sleep(seconds)
        c1, t1 = cpu_seconds(proc.pid), time.monotonic()
        return (c1 - c0) / (t1 - t0), peak_rss_mb(proc.pid)
    finally:
        stop(proc)


def run_to_end(cmd, env, timeout=600):
    """Runs cmd to its end; returns (exit code, peak RSS MB seen just before)."""
    proc = subprocess.Popen(cmd, env=env, cwd=ROOT, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    peak, limit = 0.0, time.time() + timeout
    try:
        while proc.poll() is None and time.time() < limit:
            try:
                peak = max(peak, peak_rss_mb(proc.pid))
            except (FileNotFoundError, ProcessLookupError):
                break
            time.sleep(0.05)
    finally:
        stop(proc)
    return proc.returncode, peak


def wall(cmd, env):
    t0 = time.monotonic()
    subprocess.run(cmd, env=env, cwd=ROOT, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - t0


def line(what, value, unit, ref_what, ref, target=None):
    ratio = value / ref if ref > 0 else float("inf")
    s = f"{what:<44} {value:8.3f} {unit:<7} | {ref_what:<34} {ref:8.3f} | ratio {ratio:5.2f}"
    if target:
        s += f" | target {target}"
    print(s, flush=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--seconds", type=float, default=20)
    ap.add_argument("--runs", type=int, default=1, help="median of this many runs per figure")
    ap.add_argument("--display", default=os.environ.get("BENCH_DISPLAY", ":93"))
    a = ap.parse_args()
    game = os.path.join(a.build, "escape")
    floor = os.path.join(a.build, "bench", "sdl_floor")
    for exe in (game, floor):
        if not os.access(exe, os.X_OK):
            sys.exit(f"window_cpu: {exe} is missing (build the release first)")
    if not shutil.which("Xvfb"):
        print("window_cpu: skipped (no Xvfb; scripts/setup installs it)")
        return

    tmp = tempfile.mkdtemp(prefix="window_cpu.")
    xvfb = subprocess.Popen(["Xvfb", a.display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1.0)
        if xvfb.poll() is not None:
            sys.exit(f"window_cpu: Xvfb could not start on {a.display} (in use? set --display)")
        env = dict(os.environ, DISPLAY=a.display, SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        headless = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")

        def median(fn):
            vals = [fn(i) for i in range(a.runs)]
            return tuple(statistics.median(v[k] for v in vals) for k in range(len(vals[0])))

        def fresh(name, i):
            d = os.path.join(tmp, f"{name}{i}")
            shutil.rmtree(d, ignore_errors=True)
            return d

        print(f"== window_cpu ({a.seconds:g} s per figure, median of {a.runs}, Xvfb {a.display} 1280x720)")
        floor_cpu, floor_rss = median(lambda i: measure([floor, "window", str(a.seconds + 10), "software"], env, a.seconds))
        gpu_cpu, _ = median(lambda i: measure([floor, "window", str(a.seconds + 10), "gpu"], env, a.seconds))
        start_cpu, start_rss = median(lambda i: measure(
            [game, "--data-dir", fresh("start", i), "--fresh-data"], env, a.seconds))
        forced_cpu, _ = median(lambda i: measure(
            [game, "--data-dir", fresh("startgpu", i), "--fresh-data", "--renderer", "gpu"], env, a.seconds))
        script = os.path.join(tmp, "room.txt")
        with open(script, "w") as f:
            f.write(ROOM_SCRIPT)

        def room(i):
            shots = fresh("roomshots", i)
            os.makedirs(shots)
            return measure([game, "--data-dir", fresh("room", i), "--fresh-data", "--script", script,
                            "--screenshot-dir", shots], env, a.seconds, ready=os.path.join(shots, "in_room.png"))
        room_cpu, room_rss = median(room)

        def walk(i):
            shots = fresh("walkshots", i)
            code, peak = run_to_end([game, "--data-dir", fresh("walk", i), "--fresh-data", "--script",
                                     os.path.join(ROOT, "tests/walkthroughs/mission1.txt"), "--screenshot-dir", shots], env)
            if code != 0:
                raise RuntimeError(f"the level 1 walkthrough failed in a window (exit {code})")
            return (peak,)
        (walk_rss,) = median(walk)

        line("start window, CPU-s per s", start_cpu, "", "bare SDL, one texture per frame", floor_cpu, "<= 1.5x and <= 0.05")
        line("start window, accelerated path forced", forced_cpu, "", "bare SDL on the accelerated path", gpu_cpu)
        line("level 1 room idle, CPU-s per s", room_cpu, "", "bare SDL, one texture per frame", floor_cpu)
        line("start window, peak RSS", start_rss, "MB", "bare SDL window", floor_rss, "<= 80 MB")
        line("level 1 room, peak RSS", room_rss, "MB", "bare SDL window", floor_rss)
        line("level 1 every view visited, peak RSS", walk_rss, "MB", "bare SDL window", floor_rss, "<= 110 MB")

        first = os.path.join(tmp, "first.txt")
        with open(first, "w") as f:
            f.write("screenshot first.png\n")
        boots, floors = [], []
        for i in range(max(5, a.runs)):
            boots.append(wall([game, "--headless", "--data-dir", fresh("boot", i), "--fresh-data", "--script", first,
                               "--screenshot-dir", tmp], headless))
            floors.append(wall([floor, "boot", os.path.join(ROOT, "content"), os.path.join(tmp, "floor.png")], headless))
        line("headless start to first frame (s, median)", statistics.median(boots), "s",
             "bare SDL: fonts + 20 SVGs", statistics.median(floors), "<= 1.2x")
    finally:
        stop(xvfb)
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The game in a real window under Xvfb, beside a bare SDL program.

Every window figure counts the X server's CPU beside the program's: a window
costs the player what the game spends and what the X server spends copying
its pictures. Prints, each against the bare SDL program of the same run
(`sdl_floor window`: one full-screen texture presented 60 times a second on
the same renderer path, with its X server share counted too):
  - CPU seconds per second (game, X server, both) of the start window (its
    pulse loops endlessly), of level 7's room (its lamp flickers endlessly)
    and of every other room left idle after its opening dialogue;
  - peak RSS of the start window, of the level 1 room, after the level 1
    walkthrough has visited every view, and after the whole game played;
  - headless start to the first drawn frame, beside `sdl_floor boot`.

usage: window_cpu.py BUILD_DIR [--before BUILD_DIR] [--seconds S] [--runs N] [--display :N]
                     [--rooms 1,7,...] [--no-walks]
--before measures another build (main's, say) with the same bare program in
the same run, each of its figures printed above the build's own.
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


def source_root(build):
    """The source tree a build was configured from (its walkthroughs match its game)."""
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            for text in f:
                if text.startswith("CMAKE_HOME_DIRECTORY:"):
                    return text.split("=", 1)[1].strip()
    except OSError:
        pass
    return ROOT
TICKS = os.sysconf("SC_CLK_TCK")


def room_script(level):
    """From the start window into a level's room: its opening dialogue tapped
    through (a tap finishes a typed line, the next moves on; taps once it is
    closed fail and are skipped), then left idle."""
    lines = ["frames 10"]
    if level > 1:
        lines += [f"goto-level {level}", "wait-idle"]
    lines += ["tap UIRoot/WindowPanel/Window_Start/Start", "wait-idle", "on-failure skip"]
    lines += ["tap @Window_Chat.Btn_ContentClick", "wait-idle"] * 16
    lines += ["on-failure stop", "expect UIRoot/WindowPanel/Window_Chat active false", "wait-idle",
              "screenshot in_room.png", "wait 3600"]
    return "\n".join(lines) + "\n"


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


class Window:
    """Figures of one program in a window: CPU-s per s of it and of the X server, peak RSS."""

    def __init__(self, cpu, x, rss):
        self.cpu, self.x, self.rss = cpu, x, rss

    @property
    def total(self):
        return self.cpu + self.x


def measure(cmd, env, seconds, xserver, warmup=3.0, ready=None, timeout=180):
    """Starts cmd, waits `warmup` s (or until the file `ready` exists and then
    `warmup`), and measures it and the X server over the next `seconds`."""
    proc = subprocess.Popen(cmd, env=env, cwd=ROOT, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if ready:
            limit = time.time() + timeout
            while not os.path.exists(ready):
                if proc.poll() is not None or time.time() > limit:
                    raise RuntimeError(f"{' '.join(cmd[:3])} never reached {os.path.basename(ready)}")
                time.sleep(0.1)
        time.sleep(warmup)
        c0, x0, t0 = cpu_seconds(proc.pid), cpu_seconds(xserver), time.monotonic()
        time.sleep(seconds)
        c1, x1, t1 = cpu_seconds(proc.pid), cpu_seconds(xserver), time.monotonic()
        return Window((c1 - c0) / (t1 - t0), (x1 - x0) / (t1 - t0), peak_rss_mb(proc.pid))
    finally:
        stop(proc)


def run_to_end(cmd, env, timeout=1800):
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


def cpu_line(what, w, floor, target=None):
    ratio = w.total / floor.total if floor.total > 0 else float("inf")
    s = (f"{what:<40} game {w.cpu:7.4f} + X {w.x:7.4f} = {w.total:7.4f} CPU-s/s | "
         f"bare SDL {floor.cpu:6.4f} + X {floor.x:6.4f} = {floor.total:6.4f} | ratio {ratio:5.3f}")
    if target:
        s += f" | target <= {target}"
    print(s, flush=True)


def line(what, value, unit, ref_what, ref, target=None):
    ratio = value / ref if ref > 0 else float("inf")
    s = f"{what:<40} {value:8.3f} {unit:<7} | {ref_what:<34} {ref:8.3f} | ratio {ratio:5.2f}"
    if target:
        s += f" | target {target}"
    print(s, flush=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--before", help="another build measured in the same run (its figures first)")
    ap.add_argument("--seconds", type=float, default=20)
    ap.add_argument("--runs", type=int, default=1, help="median of this many runs per figure")
    ap.add_argument("--display", default=os.environ.get("BENCH_DISPLAY", ":93"))
    ap.add_argument("--rooms", default="1,2,3,4,5,6,7,8,9,10", help="the levels whose rooms are measured")
    ap.add_argument("--no-walks", action="store_true", help="skip the walkthroughs' peak RSS and the boot time")
    a = ap.parse_args()
    builds = ([("before", a.before)] if a.before else []) + [("", a.build)]
    floor_exe = os.path.join(a.build, "bench", "sdl_floor")
    for exe in [os.path.join(b, "escape") for _, b in builds] + [floor_exe]:
        if not os.access(exe, os.X_OK):
            sys.exit(f"window_cpu: {exe} is missing (build the release first)")
    if not shutil.which("Xvfb"):
        print("window_cpu: skipped (no Xvfb; scripts/setup installs it)")
        return
    rooms = [int(r) for r in a.rooms.split(",") if r.strip()]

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
        counter = [0]

        def median(fn):
            vals = [fn() for _ in range(a.runs)]
            return Window(*(statistics.median(getattr(v, k) for v in vals) for k in ("cpu", "x", "rss")))

        def fresh(name):
            counter[0] += 1
            d = os.path.join(tmp, f"{name}{counter[0]}")
            shutil.rmtree(d, ignore_errors=True)
            return d

        def window(cmd, ready=None):
            return median(lambda: measure(cmd(), env, a.seconds, xvfb.pid, ready=ready() if ready else None))

        print(f"== window_cpu ({a.seconds:g} s per figure, median of {a.runs}, Xvfb {a.display} 1280x720; "
              f"CPU-s/s of the program and of the X server)")
        floor = window(lambda: [floor_exe, "window", str(a.seconds + 10), "software"])
        gpu_floor = window(lambda: [floor_exe, "window", str(a.seconds + 10), "gpu"])
        print(f"{'bare SDL, one full-screen texture a frame':<40} {floor.cpu:7.4f} + X {floor.x:7.4f} = {floor.total:7.4f}"
              f" | accelerated path {gpu_floor.total:7.4f} | peak RSS {floor.rss:.1f} MB", flush=True)

        for tag, build in builds:
            game = os.path.join(build, "escape")
            name = lambda what: f"{tag + ': ' if tag else ''}{what}"
            start = window(lambda: [game, "--data-dir", fresh("start"), "--fresh-data"])
            cpu_line(name("start window"), start, floor, "0.4x")
            forced = window(lambda: [game, "--data-dir", fresh("startgpu"), "--fresh-data", "--renderer", "gpu"])
            cpu_line(name("start window, accelerated path forced"), forced, gpu_floor)
            line(name("start window, peak RSS"), start.rss, "MB", "bare SDL window", floor.rss, "<= 80 MB")
            for level in rooms:
                script = os.path.join(tmp, f"room{level}.txt")
                with open(script, "w") as f:
                    f.write(room_script(level))
                shots = [None]

                def cmd():
                    shots[0] = fresh("roomshots")
                    os.makedirs(shots[0])
                    return [game, "--data-dir", fresh("room"), "--fresh-data", "--script", script,
                            "--screenshot-dir", shots[0]]
                r = window(cmd, ready=lambda: os.path.join(shots[0], "in_room.png"))
                what = "level 7 room (the lamp flickers)" if level == 7 else f"level {level} room idle"
                cpu_line(name(what), r, floor, "0.4x" if level == 7 else "0.05x")
                if level == 1:
                    line(name("level 1 room, peak RSS"), r.rss, "MB", "bare SDL window", floor.rss)
            if a.no_walks:
                continue
            for walk, what, target in (("mission1.txt", "level 1 every view visited", "<= 110 MB"),
                                       ("full_game.txt", "the whole game played", "<= 80 MB")):
                code, peak = run_to_end([game, "--data-dir", fresh("walk"), "--fresh-data", "--script",
                                         os.path.join(source_root(build), "tests/walkthroughs", walk), "--screenshot-dir",
                                         fresh("walkshots"), "--lang", "en"], env)
                if code != 0:
                    raise RuntimeError(f"{walk} failed in a window (exit {code})")
                line(name(f"{what}, peak RSS"), peak, "MB", "bare SDL window", floor.rss, target)

        if a.no_walks:
            return
        first = os.path.join(tmp, "first.txt")
        with open(first, "w") as f:
            f.write("screenshot first.png\n")
        for tag, build in builds:
            boots, floors = [], []
            for _ in range(max(5, a.runs)):
                boots.append(wall([os.path.join(build, "escape"), "--headless", "--data-dir", fresh("boot"), "--fresh-data",
                                   "--script", first, "--screenshot-dir", tmp], headless))
                floors.append(wall([floor_exe, "boot", os.path.join(ROOT, "content"), os.path.join(tmp, "floor.png")],
                                   headless))
            line(f"{tag + ': ' if tag else ''}headless start to first frame (s, median)", statistics.median(boots), "s",
                 "bare SDL: fonts + 20 SVGs", statistics.median(floors), "<= 1.2x")
    finally:
        stop(xvfb)
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()

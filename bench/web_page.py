#!/usr/bin/python3
"""The browser build's figures, each beside the desktop's from the same run:
  - bytes on the wire for a first start, gzip'd as tools/web/serve.py (a static server)
    sends them, file by file;
  - page load to the first drawn frame in headless Chromium (a fresh profile each run, so
    nothing is cached), beside the desktop's headless start to its first frame;
  - CPU seconds per second of the idle start window (its pulse animates every frame):
    every process of headless Chromium, beside the desktop game in a window and the Xvfb
    server it draws through.

usage: web_page.py BUILD_DIR [--seconds S] [--runs N] [--display :N]
BUILD_DIR is the desktop build whose escape runs beside (the release one); the page is
build/web (scripts/web). Linux only (reads /proc). Needs Xvfb for the window figure.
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
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
sys.path.insert(0, os.path.join(ROOT, "tools", "web"))
sys.path.insert(0, os.path.join(ROOT, "bench"))
import cdp  # noqa: E402
import serve  # noqa: E402
import window_cpu  # noqa: E402

PAGE = os.path.join(ROOT, "build", "web")


def tree(pid):
    """pid and every process below it."""
    kids = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        kids.setdefault(ppid, []).append(int(entry))
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(kids.get(p, []))
    return out


def tree_cpu(pid):
    total = {}
    for p in tree(pid):
        try:
            total[p] = window_cpu.cpu_seconds(p)
        except OSError:
            pass
    return total


def first_start(seconds_idle=0.0):
    """One first start in a fresh browser: (ms to the first frame, bytes on the wire,
    per-file bytes, idle CPU-s per s or None)."""
    server, base = serve.start(PAGE)
    browser = cdp.Browser()
    try:
        page = browser.new_page(1280, 720)
        page.navigate(base)
        ms = page.wait_for("window.firstFrameAt === undefined ? null : window.firstFrameAt", 120)
        sent = list(server.RequestHandlerClass.sent)
        cpu = None
        if seconds_idle:
            time.sleep(3)  # past the start window's opening
            before = tree_cpu(browser.proc.pid)
            time.sleep(seconds_idle)
            after = tree_cpu(browser.proc.pid)
            cpu = sum(after[p] - before[p] for p in after if p in before) / seconds_idle
        return ms, sum(n for _, n in sent), sent, cpu
    finally:
        browser.close()
        server.shutdown()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--seconds", type=float, default=20)
    ap.add_argument("--runs", type=int, default=5, help="first starts timed (the median is printed)")
    ap.add_argument("--display", default=os.environ.get("BENCH_DISPLAY", ":93"))
    a = ap.parse_args()
    game = os.path.join(a.build, "escape")
    if not os.path.isfile(os.path.join(PAGE, "index.html")):
        sys.exit("web_page: build/web is missing (run scripts/web)")
    if not os.access(game, os.X_OK):
        sys.exit(f"web_page: {game} is missing (build the release first)")

    print(f"== web_page (median of {a.runs} first starts; idle CPU over {a.seconds:g} s)")
    runs = [first_start() for _ in range(a.runs)]
    _, wire, sent, _ = runs[0]
    raw = {name: os.path.getsize(os.path.join(PAGE, name)) for name in os.listdir(PAGE)}
    for path, n in sent:
        name = path.lstrip("/") or "index.html"
        print(f"   {name:<22} {raw.get(name, 0) / 1e6:7.2f} MB raw, {n / 1e6:7.2f} MB sent")
    print(f"first start, bytes on the wire (gzip)         {wire / 1e6:8.2f} MB      | target < 10 MB")

    tmp = tempfile.mkdtemp(prefix="web_page.")
    try:
        first = os.path.join(tmp, "first.txt")
        with open(first, "w") as f:
            f.write("screenshot first.png\n")
        headless = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        boots = []
        for i in range(a.runs):
            boots.append(window_cpu.wall([game, "--headless", "--data-dir", os.path.join(tmp, f"boot{i}"), "--fresh-data",
                                          "--script", first, "--screenshot-dir", tmp], headless))
        page_s = statistics.median(r[0] for r in runs) / 1000
        window_cpu.line("page load to first frame (s, median)", page_s, "s", "desktop headless start to first frame",
                        statistics.median(boots), "< 3 s")

        (_, _, _, page_cpu) = first_start(a.seconds)
        native_cpu, why = None, "no Xvfb"
        if shutil.which("Xvfb"):
            why = f"Xvfb could not start on {a.display} (in use? --display)"
            xvfb = subprocess.Popen(["Xvfb", a.display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                time.sleep(1.0)
                if xvfb.poll() is None:
                    env = dict(os.environ, DISPLAY=a.display, SDL_AUDIODRIVER="dummy")
                    env.pop("SDL_VIDEODRIVER", None)
                    w = window_cpu.measure([game, "--data-dir", os.path.join(tmp, "window"), "--fresh-data"],
                                           env, a.seconds, xvfb.pid)
                    native_cpu = w.total  # the game and the X server it draws through
            finally:
                window_cpu.stop(xvfb)
        if native_cpu is None:
            print(f"start window idle, CPU-s per s (Chromium)     {page_cpu:8.3f}         | ({why}: no window beside it)")
        else:
            window_cpu.line("start window idle, CPU-s per s (Chromium)", page_cpu, "", "desktop window + Xvfb", native_cpu)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()

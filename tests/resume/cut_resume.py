#!/usr/bin/env python3
"""Kills the game in the middle of a walkthrough and plays the rest after a restart.

For every chosen cut, two runs of the game share one data folder:
  1. the walkthrough up to the cut, then `kill` (SIGKILL: nothing saved at exit);
  2. a new process on the same data folder: Start on the start window (which
     must show the continue cue), then the rest of the walkthrough, with all its
     expectations, to the exit.

Cuts are actions of the walkthrough (tap, select, type, drag, key ...), chosen by
rule: every EVERY-th action "settled" (after the action the script waits until
its change is on disk, `wait-saved`, so the kill may still fall in a running
animation; the rest starts after the action), and half-way between those one
"instant" (the kill comes in the frame after the action, before its change can
have been saved; the room comes back as it was before, and the rest starts with
that action again; the rest of a settled cut that looks inside the action's
animations starts where they end, at its `wait-idle`, as the resumed room shows
them ended). The wait for the save is at most a second: longer, and the
walkthrough's own timing would change (a timer running down); then, and where
something besides the room is on screen that a restart does not bring back (a
confirmation box, the hint or settings window, a banner or a video), `cut-point` declines
and the cut is skipped. A cut is also
skipped when the rest would start by checking a log line, an opened address, an
analytics event or a video that the killed process produced.

The exit (the action after which the walkthrough checks the "mission_finished"
event) is also cut in the middle of its escape beat: the level is finished at
the tap, so the restart must find no saved room and offer no continue cue, with
the progress the walkthrough expects already stored.

Prints one line per cut and a closing "N passed, N failed, N skipped" line;
exits 1 when any cut failed.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import signal
import subprocess
import sys

ACTIONS = {"tap", "tap-at", "type", "select", "drag", "drag-at", "press", "press-at", "tap-any", "key"}
HISTORY = re.compile(r"^\s*(expect\s+(log|url|event)\b|ad\s)")


def flatten(path, depth=0):
    """The script's lines with every include replaced by the included lines."""
    if depth > 32:
        raise SystemExit(f"{path}: includes nested too deep")
    out = []
    with open(path, encoding="utf-8") as f:
        for raw in f.read().splitlines():
            line = raw.rstrip("\r")
            words = line.split()
            if words and words[0] == "include":
                inc = line.split(None, 1)[1].strip()
                out += flatten(inc if os.path.isabs(inc) else os.path.join(os.path.dirname(path), inc), depth + 1)
            elif words and words[0] == "screenshot":
                continue  # pictures do not change the game; leaving them out saves time
            else:
                out.append(line)
    return out


def header(path, repo):
    """Content roots and extra flags named in the script's first three lines."""
    content, flags = [os.path.join(repo, "content")], []
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines()[:3]:
            m = re.match(r"^# content: (.+)$", line)
            if m:
                content = [os.path.join(repo, d) for d in m.group(1).split()]
            m = re.match(r"^# flags: (.+)$", line)
            if m:
                flags = m.group(1).split()
    return content, flags


def first_word(line):
    w = line.split()
    return w[0] if w and not w[0].startswith("#") else ""


def cuts(lines, every, offset):
    start = next((i for i, l in enumerate(lines) if first_word(l) == "tap" and "Window_Start/Start" in l), None)
    if start is None:
        raise SystemExit("the walkthrough never taps Start")
    actions = [i for i in range(start + 1, len(lines)) if first_word(lines[i]) in ACTIONS]
    chosen = []
    for n, i in enumerate(actions):
        if (n - offset) % every == 0:
            chosen.append((i, "settled"))
        elif every > 1 and (n - offset - every // 2) % every == 0:
            chosen.append((i, "instant"))
    return chosen, actions


def exit_action(lines, actions):
    """The action that finishes the level: the walkthrough checks its event after it."""
    for n, i in enumerate(actions):
        nxt = actions[n + 1] if n + 1 < len(actions) else len(lines)
        if any(re.match(r"^\s*expect\s+event\s+mission_finished\b", l) for l in lines[i + 1:nxt]):
            return i
    return None


def settled_rest(lines, i, actions):
    """Where the rest starts after a settled cut at action i: right after it, or,
    when the walkthrough looks inside the action's animations (a `frames` or
    `wait` before the `wait-idle` that ends them), at that `wait-idle`. The
    resumed room shows every animation at its end, so those moments are gone."""
    nxt = next((a for a in actions if a > i), len(lines))
    peeked = False
    for j in range(i + 1, nxt):
        w = first_word(lines[j])
        if w in ("frames", "wait"):
            peeked = True
        elif w == "wait-idle":
            return j if peeked else i + 1
    return i + 1


def rest_reads_history(lines, i, actions):
    """Whether the lines after action i, up to the next action, check what only the killed process saw."""
    nxt = next((a for a in actions if a > i), len(lines))
    return any(HISTORY.match(l) for l in lines[i + 1:nxt])


PREAMBLE = [
    "frames 5",
    "wait-idle",
    "expect UIRoot/WindowPanel/Window_Start/Cover/Continue active true",
    "tap UIRoot/WindowPanel/Window_Start/Start",
    "frames 2",
    "expect log resumed",
]


def run_cut(args, lines, content, flags, i, mode, actions):
    label = f"cut at line {i + 1} ({mode}): {lines[i].strip()}"
    if mode == "settled" and rest_reads_history(lines, i, actions):
        return "skipped", label + ": the rest checks what the killed run logged"
    work = os.path.join(args.work, f"cut_{i + 1}_{mode}")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    if mode == "beat":
        nxt = next((a for a in actions if a > i), len(lines))
        first = lines[:i + 1] + ["frames 20", "expect EscapeBeat.m_Playing true", "kill"]
        rest = ["frames 5", "wait-idle", "expect UIRoot/WindowPanel/Window_Start/Cover/Continue active false"]
        rest += [l for l in lines[i + 1:nxt] if re.match(r"^\s*expect\s+pref\b", l)]
    elif mode == "settled":
        first = lines[:i + 1] + ["wait-saved 1", "cut-point", "kill"]
        rest = lines[settled_rest(lines, i, actions):]
    else:
        first = lines[:i] + ["wait-saved 1", "cut-point", lines[i], "kill"]
        rest = lines[i:]
    for name, body in (("first.txt", first), ("rest.txt", rest if mode == "beat" else PREAMBLE + rest)):
        with open(os.path.join(work, name), "w", encoding="utf-8") as f:
            f.write("\n".join(body) + "\n")
    base = [args.escape, "--headless", "--lang", "en", "--data-dir", os.path.join(work, "data"), "--screenshot-dir", work]
    for c in content:
        base += ["--content", c]
    base += flags
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")

    def play(script, fresh):
        cmd = base + ["--script", os.path.join(work, script)] + (["--fresh-data"] if fresh else [])
        with open(os.path.join(work, script + ".log"), "w") as log:
            return subprocess.run(cmd, stdout=log, stderr=subprocess.STDOUT, env=env, timeout=600).returncode

    def tail(script):
        with open(os.path.join(work, script + ".log"), errors="replace") as f:
            return "".join(f.readlines()[-6:])

    rc = play("first.txt", True)
    if rc == 3:
        return "skipped", label + ": " + tail("first.txt").strip().splitlines()[-1]
    if rc != -signal.SIGKILL:
        return "failed", f"{label}: the run up to the cut ended with {rc}, not killed\n{tail('first.txt')}"
    saved = os.path.exists(os.path.join(work, "data", "room.json"))
    if mode == "beat" and saved:
        return "failed", f"{label}: the finished level's room is still saved after the exit"
    if not saved and mode != "beat":
        # Finishing or leaving the level lets its room go: there is nothing to resume.
        return "skipped", label + ": no room is saved (the action left the level)"
    rc = play("rest.txt", False)
    if rc != 0:
        return "failed", f"{label}: the resumed run ended with {rc}\n{tail('rest.txt')}\nreplay: {' '.join(base)} --script {work}/rest.txt"
    shutil.rmtree(work, ignore_errors=True)
    return "passed", label


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--escape", required=True)
    ap.add_argument("--script", required=True, help="a walkthrough, e.g. tests/walkthroughs/mission3.txt")
    ap.add_argument("--work", required=True)
    ap.add_argument("--repo", default=os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    ap.add_argument("--every", type=int, default=4, help="a settled cut every EVERY actions, an instant one half-way")
    ap.add_argument("--offset", type=int, default=1, help="the first settled cut falls on this action")
    ap.add_argument("--jobs", type=int, default=1)
    args = ap.parse_args()

    lines = flatten(args.script)
    content, flags = header(args.script, args.repo)
    chosen, actions = cuts(lines, max(args.every, 1), args.offset)
    done = exit_action(lines, actions)
    if done is not None:
        chosen.append((done, "beat"))
    counts = {"passed": 0, "failed": 0, "skipped": 0}
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(args.jobs, 1)) as pool:
        futures = [pool.submit(run_cut, args, lines, content, flags, i, mode, actions) for i, mode in chosen]
        for fut in futures:
            result, text = fut.result()
            counts[result] += 1
            print(f"{result}: {text}", flush=True)
    print(f"{os.path.basename(args.script)}: {len(actions)} actions, {len(chosen)} cuts")
    print(f"{counts['passed']} passed, {counts['failed']} failed, {counts['skipped']} skipped")
    return 1 if counts["failed"] or not counts["passed"] else 0


if __name__ == "__main__":
    sys.exit(main())

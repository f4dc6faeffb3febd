#!/usr/bin/env python3
"""Plays every walkthrough headless with two builds and compares their screenshots.

usage: compare_shots.py ROOT_A ROOT_B [--preset release] [--jobs 4] [--out DIR] [--only NAME...]

ROOT_A and ROOT_B are source trees, each with its build (build/PRESET/escape),
its content/ and its tests/walkthroughs/. Each walkthrough of ROOT_B runs with
both builds (the same flags and content roots as the test suite gives it,
with --lang en) and every PNG is compared by name: byte-identical files match;
for the others ImageMagick's `compare` (needed only then) counts the pixels
that differ and the largest difference of one channel (0-255). Prints one
line per walkthrough that differs and the totals; exits 1 when a run fails
or the two runs took different screenshots.
"""
import argparse
import concurrent.futures
import filecmp
import os
import shlex
import shutil
import subprocess
import sys
import tempfile


def script_args(script, root):
    """Content roots and extra flags the suite gives a script (from its first three lines)."""
    content = ["--content", os.path.join(root, "content")]
    flags = []
    with open(script) as f:
        head = [f.readline().rstrip("\n") for _ in range(3)]
    for line in head:
        if line.startswith("# content: "):
            content = []
            for d in shlex.split(line[len("# content: "):]):
                content += ["--content", os.path.join(root, d)]
        elif line.startswith("# flags: "):
            flags = shlex.split(line[len("# flags: "):])
    return content + flags


def play(root, preset, rel, out):
    script = os.path.join(root, "tests", rel)
    shots = os.path.join(out, "shots")
    os.makedirs(shots, exist_ok=True)
    cmd = [os.path.join(root, "build", preset, "escape"), "--headless", "--script", script,
           *script_args(script, root), "--data-dir", os.path.join(out, "data"), "--fresh-data",
           "--screenshot-dir", shots, "--lang", "en"]
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    r = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return r.returncode, r.stderr[-400:], shots


def pngs(folder):
    out = {}
    for base, _, files in os.walk(folder):
        for f in files:
            if f.endswith(".png"):
                p = os.path.join(base, f)
                out[os.path.relpath(p, folder)] = p
    return out


def difference(a, b):
    """(pixels that differ, largest channel difference 0-255)."""
    def metric(name):
        r = subprocess.run(["compare", "-metric", name, a, b, "null:"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, text=True)
        return r.stderr.strip()
    ae = metric("AE").split()[0]
    pae = metric("PAE")  # "raw (normalised)"
    peak = float(pae.split("(")[1].rstrip(")")) if "(" in pae else float(pae.split()[0]) / 65535
    return int(float(ae)), round(peak * 255)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("a")
    ap.add_argument("b")
    ap.add_argument("--preset", default="release")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--out", help="keep the screenshots here (default: a temporary folder)")
    ap.add_argument("--only", nargs="*", help="walkthrough file names (mission7.txt ...)")
    a = ap.parse_args()
    tests = os.path.join(a.b, "tests")
    rels = sorted(os.path.join("walkthroughs", f) for f in os.listdir(os.path.join(tests, "walkthroughs"))
                  if f.endswith(".txt") and (not a.only or f in a.only))
    out = a.out or tempfile.mkdtemp(prefix="compare_shots.")
    failed = False
    totals = {"shots": 0, "same": 0, "differ": 0}
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        jobs = {}
        for rel in rels:
            name = os.path.splitext(os.path.basename(rel))[0]
            for side, root in (("a", a.a), ("b", a.b)):
                jobs[(name, side)] = pool.submit(play, root, a.preset, rel, os.path.join(out, side, name))
        for rel in rels:
            name = os.path.splitext(os.path.basename(rel))[0]
            (ca, ea, sa), (cb, eb, sb) = jobs[(name, "a")].result(), jobs[(name, "b")].result()
            if ca != cb or ca != 0:
                print(f"{name}: exit {ca} with A, {cb} with B\n  A: {ea.strip()}\n  B: {eb.strip()}")
                failed = True
            pa, pb = pngs(sa), pngs(sb)
            if set(pa) != set(pb):
                print(f"{name}: screenshots only with A: {sorted(set(pa) - set(pb))}, only with B: {sorted(set(pb) - set(pa))}")
                failed = True
            lines = []
            for shot in sorted(set(pa) & set(pb)):
                totals["shots"] += 1
                if filecmp.cmp(pa[shot], pb[shot], shallow=False):
                    totals["same"] += 1
                    continue
                totals["differ"] += 1
                if not shutil.which("compare"):
                    lines.append(f"  {shot}: differs")
                    continue
                n, peak = difference(pa[shot], pb[shot])
                lines.append(f"  {shot}: {n} pixels differ, by at most {peak}/255 in a channel")
            if lines:
                print(f"{name}: {len(lines)} of {len(set(pa) & set(pb))} screenshots differ")
                print("\n".join(lines))
    print(f"== {totals['shots']} screenshots: {totals['same']} identical, {totals['differ']} differ"
          f" (screenshots in {out})")
    if not a.out and not failed and totals["differ"] == 0:
        shutil.rmtree(out, ignore_errors=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()

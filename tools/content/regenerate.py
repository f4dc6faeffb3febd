#!/usr/bin/env python3
"""Runs every content generator: the windows and scene, each level's template,
the localisation file and the test fixture levels.

    python3 tools/content/regenerate.py            # rewrite the generated files in place
    python3 tools/content/regenerate.py --check    # run them on a copy; list what would change (exit 1)
    python3 tools/content/regenerate.py --level 3  # only level 3 and the localisation file

Run from the repository root."""
import filecmp
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# What the generators read and write; a check copies these and compares them.
TREES = ["content", "tools/content", "tests/fixtures"]


def generators(level=None):
    if level is not None:
        return [f"tools/content/build_mission{level}.py", "tools/content/build_texts.py"]
    found = [os.path.relpath(p, ROOT) for p in glob.glob(os.path.join(ROOT, "tools/content/build_*.py"))]
    found += [os.path.relpath(p, ROOT) for p in glob.glob(os.path.join(ROOT, "tests/fixtures/*/make_*.py"))]

    def key(p):
        m = re.search(r"build_mission(\d+)\.py$", p)
        return (0 if "build_shell" in p or "build_windows" in p else 1 if m else 2 if "build_texts" in p else 3,
                int(m.group(1)) if m else 0, p)
    return sorted(found, key=key)


def run_all(where, level=None):
    for g in generators(level):
        if not os.path.exists(os.path.join(where, g)):
            print(f"no generator {g}", file=sys.stderr)
            return False
        r = subprocess.run([sys.executable, g], cwd=where)
        if r.returncode != 0:
            print(f"{g} failed (exit {r.returncode})", file=sys.stderr)
            return False
    return True


def differences(a, b):
    out = []
    cmp = filecmp.dircmp(a, b, ignore=["__pycache__"])

    def walk(c, rel):
        out.extend(os.path.join(rel, f) + " (would be removed)" for f in c.left_only)
        out.extend(os.path.join(rel, f) + " (would be written)" for f in c.right_only)
        for f in c.common_files:
            if not filecmp.cmp(os.path.join(c.left, f), os.path.join(c.right, f), shallow=False):
                out.append(os.path.join(rel, f))
        for name, sub in c.subdirs.items():
            walk(sub, os.path.join(rel, name))
    walk(cmp, "")
    return out


def main(argv):
    level = None
    if "--level" in argv:
        level = int(argv[argv.index("--level") + 1])
    if "--check" not in argv:
        return 0 if run_all(ROOT, level) else 1
    with tempfile.TemporaryDirectory() as tmp:
        for t in TREES:
            shutil.copytree(os.path.join(ROOT, t), os.path.join(tmp, t), ignore=shutil.ignore_patterns("__pycache__"))
        # Cropped pictures are written afresh, so a stale one shows up as "would be removed".
        for d in glob.glob(os.path.join(tmp, "content/Sprites/*/generated")) + glob.glob(os.path.join(tmp, "tests/fixtures/*/Sprites/*/generated")):
            shutil.rmtree(d)
        if not run_all(tmp, level):
            return 1
        changed = []
        for t in TREES:
            changed += [os.path.join(t, d) for d in differences(os.path.join(ROOT, t), os.path.join(tmp, t))]
    if changed:
        print("The generators change these files; run python3 tools/content/regenerate.py and commit the result:")
        print("\n".join("  " + c for c in changed))
        return 1
    print(f"generated content is up to date ({len(generators(level))} generators)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

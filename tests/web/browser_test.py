#!/usr/bin/python3
"""The browser test: the page scripts/web built, played in headless Chromium.

    browser_test.py [--build DIR] [--work DIR]

--build is the desktop debug build (its escape runs the same scripts headless for the
screenshots to compare, its png_diff compares them); the page comes from build/web and
build/web-automation. Checks, in one browser profile:
  walkthrough   the level-1 walkthrough passes in the page; its start-window and room
                screenshots match the desktop's headless ones
  progress      the progress is back after a reload, and in a new tab after the old one closed
  touch, mouse  a finger tap and a mouse click on the sound switch reach the game, on a
                phone held upright and one held sideways (letterboxed both ways)
  hidden        the page hidden behind another tab, and hidden and frozen, pauses the game
  typing        a finger on level 4's password field, then the keyboard the browser gives
                the page, types into it (and deletes)
  room          level 1's room reaches the page's storage after a change and when the page
                is hidden (read back from IndexedDB itself), comes back after a reload
                with the same bag, and leaves the storage when the player goes home
  languages     the opening dialogue in Chinese (simplified, traditional), Japanese and
                Korean sets as on the desktop (the carried subset fonts)
  webgl         the start window and the dialogue drawn through WebGL (what a phone with a
                GPU takes; headless Chromium rasterises WebGL on the CPU, so the page's own
                choice there is the software renderer) match the desktop's
Prints one line per check; exit code 1 when any fails.
"""
import argparse
import json
import os
import pathlib
import re
import subprocess
import sys
import time

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(ROOT / "tools" / "web"))
import cdp  # noqa: E402
import serve  # noqa: E402

# Screenshots match when at most a share of their pixels differs by more than 32 in a
# channel and the mean difference stays small. Where the page draws with SDL's software
# renderer, as the desktop's headless run does, they differ nowhere: one wrong glyph (a
# Chinese character in its traditional form, say) is already too many. Through WebGL a
# translucent picture (the start button's pulse) blends a little differently, so a screen
# may differ in a few thousand pixels there.
SAME = (0.0001, 0.05)
WEBGL = (0.005, 0.5)
LANGUAGES = ["zh", "zh-Hant", "ja", "ko"]


class Failed(Exception):
    pass


class Run:
    def __init__(self, build, work):
        self.build = build
        self.work = work
        self.failures = 0

    def check(self, name, fn):
        t0 = time.monotonic()
        try:
            detail = fn() or ""
            print(f"browser: ok    {name} ({time.monotonic() - t0:.1f} s){' ' + detail if detail else ''}", flush=True)
        except (Failed, cdp.CdpError) as e:
            self.failures += 1
            print(f"browser: FAIL  {name} ({time.monotonic() - t0:.1f} s): {e}", flush=True)

    def native(self, script, lang, name):
        """The desktop's headless run of a script; returns its screenshot folder."""
        shots = self.work / "native" / name
        cmd = [str(self.build / "escape"), "--headless", "--script", str(script), "--lang", lang, "--fresh-data",
               "--data-dir", str(self.work / "native-data" / name), "--screenshot-dir", str(shots)]
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        r = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=600)
        if r.returncode != 0:
            raise Failed(f"the desktop run of {script.name} failed ({r.returncode}):\n{r.stderr[-2000:]}")
        return shots

    def letterboxed(self, page_png, rect, name):
        """The page shows the game's picture in `rect` (device pixels) and black around it."""
        shot = self.work / "browser" / name
        shot.parent.mkdir(parents=True, exist_ok=True)
        shot.write_bytes(page_png)
        r = subprocess.run([str(self.build / "png_diff"), "--frame", str(shot), *map(str, rect)], capture_output=True, text=True)
        if r.returncode != 0:
            raise Failed(r.stderr.strip())
        outside, inside = (float(v) for v in r.stdout.split())
        if outside > 0.002 or inside < 0.5:
            raise Failed(f"the page does not show the game letterboxed in {rect}: {outside:.1%} lit outside, "
                         f"{inside:.1%} inside; see {shot}")

    def compare(self, browser_png, native_png, tolerance):
        r = subprocess.run([str(self.build / "png_diff"), str(browser_png), str(native_png)], capture_output=True, text=True)
        if r.returncode != 0:
            raise Failed(r.stderr.strip())
        far, mean = (float(v) for v in r.stdout.split())
        if far > tolerance[0] or mean > tolerance[1]:
            raise Failed(f"{browser_png.name} differs from the desktop's: {far:.3%} of pixels far off, mean {mean:.3f} "
                         f"(allowed {tolerance[0]:.3%}, {tolerance[1]}); see {browser_png} and {native_png}")
        return f"{far:.3%}/{mean:.2f}"


def script_url(base, script, lang="en", renderer=None):
    return f"{base}index.html?script={script}&lang={lang}" + (f"&renderer={renderer}" if renderer else "")


def play(page, url=None, reload=False, timeout=300):
    """Loads the page (or reloads it) and waits for its script's exit code."""
    page.evaluate("window.__escapeOld = true")
    if reload:
        page.reload()
    else:
        page.navigate(url)
    try:
        return page.wait_for("window.__escapeOld ? null : (window.gameExit === undefined ? null : window.gameExit)", timeout)
    except cdp.CdpError as e:
        raise Failed(f"{e}; the page said:\n" + "\n".join(page.console[-30:]))


def expect_pass(page, code, what):
    if code != 0:
        tail = "\n".join(page.console[-30:])
        raise Failed(f"{what}: exit code {code}; the page said:\n{tail}")


def said(browser, page, text, timeout=60):
    """Waits until the page's console shows a line holding `text`; returns that line."""
    deadline = time.monotonic() + timeout
    while True:
        for line in page.console:
            if text in line:
                return line
        ended = page.evaluate("window.__escapeOld ? null : (window.gameExit === undefined ? null : window.gameExit)")
        if time.monotonic() > deadline or ended is not None:
            raise Failed(f"the page never said '{text}':\n" + "\n".join(page.console[-20:]))
        browser.pump(0.05)
        page._take_events()


def where(browser, page, path, ready):
    """The reference point the script's `where PATH` logged, once it logged `ready`."""
    said(browser, page, ready)
    m = re.search(r"reference ([\d.]+) ([\d.]+)", said(browser, page, f"where {path}: reference"))
    return float(m.group(1)), float(m.group(2))


def letterbox(width, height):
    """Where the reference picture (1280 x 720) lies in a page of this size: it fills the
    short side, centred, with bars on the long one. (left, top, scale) in CSS pixels."""
    s = min(width / 1280, height / 720)
    return (width - 1280 * s) / 2, (height - 720 * s) / 2, s


def stored(path):
    """A JS promise of the text of a data-folder file as the browser's storage for the page
    (the IndexedDB copy of the folder) holds it, or null when it holds none."""
    return ("new Promise(function(done) {"
            " var open = indexedDB.open('/data');"
            " open.onerror = function() { done(null); };"
            " open.onsuccess = function() {"
            "  var db = open.result;"
            "  if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); return done(null); }"
            f"  var get = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get({json.dumps(path)});"
            "  get.onsuccess = function() { db.close(); var e = get.result;"
            "   done(e && e.contents ? new TextDecoder().decode(e.contents) : null); };"
            "  get.onerror = function() { db.close(); done(null); };"
            " };"
            "})")


def save(page, path, out):
    data = page.read_file(path)
    if data is None:
        raise Failed(f"the page wrote no {path}")
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(data)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=str(ROOT / "build" / "debug"))
    ap.add_argument("--work", default=str(ROOT / "build" / "web-test"))
    a = ap.parse_args()
    build, work = pathlib.Path(a.build), pathlib.Path(a.work)
    page_dir, auto_dir = ROOT / "build" / "web", ROOT / "build" / "web-automation"
    for need in (page_dir / "index.html", auto_dir / "automation.data.js", build / "escape", build / "png_diff"):
        if not need.exists():
            sys.exit(f"browser test: {need} is missing (scripts/web and the debug build make it)")
    work.mkdir(parents=True, exist_ok=True)
    run = Run(build, work)
    server, base = serve.start(str(page_dir), scripts=str(auto_dir))
    browser = cdp.Browser()
    try:
        page = browser.new_page(1280, 720)
        walk = ROOT / "tests" / "walkthroughs" / "mission1.txt"

        def walkthrough():
            expect_pass(page, play(page, script_url(base, "walkthroughs/mission1.txt")), "mission1.txt in the page")
            native = run.native(walk, "en", "mission1")
            shown = []
            for shot in ("m1_00_start.png", "m1_03_room.png"):
                mine = save(page, "/shots/" + shot, work / "browser" / "mission1" / shot)
                shown.append(f"{shot} {run.compare(mine, native / shot, SAME)}")
            return "; ".join(shown)

        run.check("walkthrough: level 1 in the page, screenshots as on the desktop", walkthrough)

        def progress():
            nonlocal page
            url = script_url(base, "web/progress_kept.txt")
            expect_pass(page, play(page, url), "progress_kept.txt")
            expect_pass(page, play(page, reload=True), "progress_kept.txt after a reload")
            page.close()
            page = browser.new_page(1280, 720)
            expect_pass(page, play(page, url), "progress_kept.txt in a new tab")

        run.check("progress: kept over a reload and a closed tab", progress)

        def pointer(width, height, scale):
            def fn():
                p = browser.new_page(width, height, scale, mobile=True, touch=True)
                try:
                    p.evaluate("window.__escapeOld = true")
                    p.navigate(script_url(base, "web/pointer.txt"))
                    ref = where(browser, p, "UIRoot/WindowPanel/Window_Start/Sound", "pointer: ready")
                    left, top, s = letterbox(width, height)
                    run.letterboxed(p.screenshot(), [round(v * scale) for v in (left, top, 1280 * s, 720 * s)],
                                    f"pointer-{width}x{height}.png")
                    x, y = left + ref[0] * s, top + ref[1] * s
                    p.tap(x, y)
                    p.wait_for("(function(){try{return /\\nSound\\t0\\n/.test(FS.readFile('/data/prefs.txt',"
                               "{encoding:'utf8'}))||null}catch(e){return null}})()", 60)
                    p.click(x, y)
                    code = p.wait_for("window.__escapeOld ? null : (window.gameExit === undefined ? null : window.gameExit)", 120)
                    expect_pass(p, code, "pointer.txt")
                    return f"at ({x:.0f}, {y:.0f}) of {width} x {height}"
                finally:
                    p.close()
            return fn

        run.check("touch, mouse: a phone held upright", pointer(390, 844, 3))
        run.check("touch, mouse: a phone held sideways", pointer(844, 390, 2))

        def hidden():
            other = browser.new_page(1280, 720)  # a new tab comes to the front: bring the page back
            browser.call("Target.activateTarget", {"targetId": page.target})
            try:
                page.evaluate("window.__escapeOld = true")
                page.navigate(script_url(base, "web/page_hidden.txt"))
                said(browser, page, "page: ready")
                browser.call("Target.activateTarget", {"targetId": other.target})
                browser.call("Target.activateTarget", {"targetId": page.target})
                said(browser, page, "page: closed")
                browser.call("Target.activateTarget", {"targetId": other.target})
                page.call("Page.setWebLifecycleState", {"state": "frozen"})
                page.call("Page.setWebLifecycleState", {"state": "active"})
                browser.call("Target.activateTarget", {"targetId": page.target})
                code = page.wait_for("window.__escapeOld ? null : (window.gameExit === undefined ? null : window.gameExit)", 60)
                expect_pass(page, code, "page_hidden.txt")
            finally:
                other.close()

        run.check("hidden: a hidden or frozen page pauses the game", hidden)

        def typing():
            p = browser.new_page(390, 844, 3, mobile=True, touch=True)
            try:
                p.evaluate("window.__escapeOld = true")
                p.navigate(script_url(base, "web/typing.txt"))
                ref = where(browser, p, "UIRoot/MissionPanel/Mission4/ComputerPanel/LoginInput", "typing: ready")
                left, top, s = letterbox(390, 844)
                p.tap(left + ref[0] * s, top + ref[1] * s)
                p.wait_for("document.activeElement && document.activeElement.id === 'escape-text-entry' || null", 30)
                p.call("Input.insertText", {"text": "dreamx"})
                for kind in ("rawKeyDown", "keyUp"):
                    p.call("Input.dispatchKeyEvent", {"type": kind, "key": "Backspace", "code": "Backspace",
                                                      "windowsVirtualKeyCode": 8})
                code = p.wait_for("window.__escapeOld ? null : (window.gameExit === undefined ? null : window.gameExit)", 120)
                expect_pass(p, code, "typing.txt")
            finally:
                p.close()

        run.check("typing: a tapped field takes the keyboard the page is given", typing)

        dialogue = ROOT / "tests" / "web" / "dialogue.txt"
        for lang in LANGUAGES:
            def fn(lang=lang):
                expect_pass(page, play(page, script_url(base, "web/dialogue.txt", lang)), f"dialogue.txt in {lang}")
                mine = save(page, "/shots/dialogue.png", work / "browser" / f"dialogue-{lang}.png")
                native = run.native(dialogue, lang, f"dialogue-{lang}")
                return run.compare(mine, native / "dialogue.png", SAME)
            run.check(f"languages: {lang} sets as on the desktop", fn)

        def room():
            def stored_room(test, what):
                # A copy to IndexedDB takes milliseconds; the scripts wait far longer than this.
                try:
                    page.wait_for(f"{stored('/data/room.json')}.then(function(t){{return ({test}) || null}})", 5)
                except cdp.CdpError:
                    raise Failed(f"{what}; the page said:\n" + "\n".join(page.console[-20:]))

            def bag_of(n):
                return f"t !== null && JSON.parse(t).bag.items.length === {n}"

            other = browser.new_page(1280, 720)  # a tab to bring to the front, hiding the page
            browser.call("Target.activateTarget", {"targetId": page.target})
            try:
                page.evaluate("window.__escapeOld = true")
                page.navigate(script_url(base, "web/room_kept.txt"))
                said(browser, page, "room: held")
                stored_room(bag_of(1), "the stored room never held the hammer")
                # The held press keeps the camera's change unsaved: only the hide can store it.
                if len(json.loads(page.read_file("/data/room.json"))["bag"]["items"]) != 1:
                    raise Failed("the camera's change was saved while the press was held")
                browser.call("Target.activateTarget", {"targetId": other.target})
                stored_room(bag_of(2), "hiding the page did not store the room with the camera")
                browser.call("Target.activateTarget", {"targetId": page.target})
                code = page.wait_for("window.__escapeOld ? null : (window.gameExit === undefined ? null : window.gameExit)", 60)
                expect_pass(page, code, "room_kept.txt")
            finally:
                other.close()
            page.evaluate("window.__escapeOld = true")
            page.navigate(script_url(base, "web/room_resumed.txt"))
            said(browser, page, "room: left")
            stored_room("t === null", "the room left through the home button is still in the page's storage")
            page.navigate("about:blank")

        run.check("room: kept in the page's storage, resumed after a reload, let go at home", room)

        def webgl():
            # A browser of its own: a first start, as the desktop's run with fresh data is
            # (the level finished above marks its picture on the start window).
            fresh = cdp.Browser()
            try:
                p = fresh.new_page(1280, 720)
                if not p.evaluate("!!document.createElement('canvas').getContext('webgl')"):
                    return "skipped: this Chromium gives pages no WebGL"
                expect_pass(p, play(p, script_url(base, "web/dialogue.txt", "en", "gpu")), "dialogue.txt on WebGL")
                if not any("renderer: accelerated" in line for line in p.console):
                    raise Failed("the page did not draw through WebGL:\n" + "\n".join(p.console[-10:]))
                native = run.native(dialogue, "en", "dialogue-en")
                shown = []
                for shot in ("start.png", "dialogue.png"):
                    mine = save(p, "/shots/" + shot, work / "browser" / f"webgl-{shot}")
                    shown.append(f"{shot} {run.compare(mine, native / shot, WEBGL)}")
                return "; ".join(shown)
            finally:
                fresh.close()

        run.check("webgl: drawn through WebGL as on the desktop", webgl)
    finally:
        browser.close()
        server.shutdown()
    return 1 if run.failures else 0


if __name__ == "__main__":
    sys.exit(main())

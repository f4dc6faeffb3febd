"""A small driver for headless Chromium over its DevTools protocol.

Chromium is taken from $CHROMIUM, else `chromium` or `chromium-browser` on PATH; it runs
headless with a fresh profile, and without its sandbox only when running as root (the
sandbox refuses root). The protocol runs over a pair of pipes (--remote-debugging-pipe:
JSON messages ended by a NUL byte, in on fd 3, out on fd 4), so no port is open for
anyone else on the machine to drive the browser through.
"""
import base64
import fcntl
import json
import os
import select
import shutil
import subprocess
import tempfile
import threading
import time

FLAGS = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--disable-default-apps", "--mute-audio",
    "--remote-debugging-pipe",
    # WebGL without a GPU: Chromium rasterises it with SwiftShader only when asked to (the
    # pages it opens here are the game's own).
    "--enable-unsafe-swiftshader",
]


class CdpError(Exception):
    pass


def find_chromium():
    explicit = os.environ.get("CHROMIUM")
    if explicit:
        return explicit
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    raise CdpError("no chromium on PATH (scripts/setup installs it; CHROMIUM=PATH names another)")


class Browser:
    def __init__(self, extra_flags=(), headless=True):
        self.profile = tempfile.mkdtemp(prefix="escape-chromium-")
        flags = [f for f in FLAGS if headless or f != "--headless"] + list(extra_flags)
        if os.getuid() == 0:
            flags.append("--no-sandbox")
        cmd = [find_chromium(), *flags, f"--user-data-dir={self.profile}", "about:blank"]
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()

        def pipes_at_3_and_4():
            # Out of the way first, so neither lands on the other's number.
            a = fcntl.fcntl(to_browser_r, fcntl.F_DUPFD, 10)
            b = fcntl.fcntl(from_browser_w, fcntl.F_DUPFD, 10)
            os.dup2(a, 3)
            os.dup2(b, 4)

        self.proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                     preexec_fn=pipes_at_3_and_4, pass_fds=(3, 4))
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.stderr_tail = []
        # Keep reading its stderr so it never blocks on a full pipe.
        threading.Thread(target=self._drain, daemon=True).start()
        self.buffer = b""
        self.next_id = 0
        self.events = []  # (sessionId, method, params) not yet taken
        try:
            self.call("Browser.getVersion", timeout=60)
        except CdpError:
            self.close()
            raise CdpError("chromium did not start:\n" + "".join(self.stderr_tail))

    def _drain(self):
        for line in self.proc.stderr:
            self.stderr_tail = (self.stderr_tail + [line])[-20:]

    def _send(self, method, params=None, session=None):
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        data = json.dumps(msg).encode() + b"\0"
        while data:
            data = data[os.write(self.to_browser, data):]
        return self.next_id

    def _read(self, timeout):
        """The next message, or None when none came within `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while b"\0" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.from_browser], [], [], left)[0]:
                return None
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise CdpError("chromium went away:\n" + "".join(self.stderr_tail))
            self.buffer += chunk
        raw, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(raw)

    def call(self, method, params=None, session=None, timeout=120):
        want = self._send(method, params, session)
        deadline = time.monotonic() + timeout
        while True:
            msg = self._read(max(0.0, deadline - time.monotonic()))
            if msg is None:
                raise CdpError(f"{method}: no answer in {timeout} s")
            if msg.get("id") == want:
                if "error" in msg:
                    raise CdpError(f"{method}: {msg['error'].get('message')}")
                return msg.get("result", {})
            if "method" in msg:
                self.events.append((msg.get("sessionId"), msg["method"], msg.get("params", {})))

    def pump(self, timeout):
        """Reads events for up to `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while True:
            msg = self._read(max(0.0, deadline - time.monotonic()))
            if msg is None:
                return
            if "method" in msg:
                self.events.append((msg.get("sessionId"), msg["method"], msg.get("params", {})))

    def new_page(self, width=1280, height=720, scale=1, mobile=False, touch=False):
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        return Page(self, target, session, width, height, scale, mobile, touch)

    def close(self):
        try:
            try:
                self.call("Browser.close", timeout=10)
            except (CdpError, OSError):
                pass
        finally:
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
            for fd in (self.to_browser, self.from_browser):
                try:
                    os.close(fd)
                except OSError:
                    pass
            shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, browser, target, session, width, height, scale, mobile, touch):
        self.b, self.target, self.session = browser, target, session
        self.console = []  # text of every console message and uncaught exception
        self.call("Runtime.enable")
        self.call("Page.enable")
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})
        if touch:
            self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def call(self, method, params=None):
        r = self.b.call(method, params, self.session)
        self._take_events()
        return r

    def _take_events(self):
        keep = []
        for session, method, params in self.b.events:
            if session != self.session:
                keep.append((session, method, params))
                continue
            if method == "Runtime.consoleAPICalled":
                self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", [])))
            elif method == "Runtime.exceptionThrown":
                d = params.get("exceptionDetails", {})
                self.console.append("exception: " + str(d.get("exception", {}).get("description", d.get("text"))))
        self.b.events = keep

    def navigate(self, url):
        self.call("Page.navigate", {"url": url})

    def reload(self):
        self.call("Page.reload", {"ignoreCache": False})

    def evaluate(self, expression):
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True})
        if "exceptionDetails" in r:
            raise CdpError(f"{expression}: {r['exceptionDetails'].get('text')}")
        return r.get("result", {}).get("value")

    def wait_for(self, expression, timeout, interval=0.05):
        """Polls until `expression` is neither null nor undefined; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            v = self.evaluate(expression)
            if v is not None:
                return v
            if time.monotonic() > deadline:
                raise CdpError(f"timed out after {timeout} s waiting for {expression}")
            self.b.pump(interval)
            self._take_events()

    def read_file(self, path):
        """A file of the page's virtual file system (screenshots, the data folder), or None."""
        b64 = self.evaluate(
            "(function(){try{var d=FS.readFile(%s);var s='';for(var i=0;i<d.length;i+=32768)"
            "s+=String.fromCharCode.apply(null,d.subarray(i,i+32768));return btoa(s);}catch(e){return null;}})()"
            % json.dumps(path))
        return None if b64 is None else base64.b64decode(b64)

    def tap(self, x, y):
        """A finger down and up at (x, y) CSS pixels, as a touch screen sends it."""
        self.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
        self.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def click(self, x, y):
        self.call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    def screenshot(self):
        return base64.b64decode(self.call("Page.captureScreenshot", {"format": "png"})["data"])

    def close(self):
        self.b.call("Target.closeTarget", {"targetId": self.target})

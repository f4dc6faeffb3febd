"""A small driver for headless Chromium over its DevTools protocol (python3-websocket).

Chromium is taken from $CHROMIUM, else `chromium` or `chromium-browser` on PATH; it runs
headless with a fresh profile, and without its sandbox only when running as root (the
sandbox refuses root).
"""
import base64
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

import websocket

FLAGS = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--disable-default-apps", "--mute-audio",
    "--remote-debugging-port=0", "--remote-allow-origins=*",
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
        self.proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        url = None
        deadline = time.monotonic() + 60
        self.stderr_tail = []
        while time.monotonic() < deadline:
            line = self.proc.stderr.readline()
            if not line:
                break
            self.stderr_tail = (self.stderr_tail + [line])[-20:]
            m = re.search(r"DevTools listening on (ws://\S+)", line)
            if m:
                url = m.group(1)
                break
        if not url:
            self.close()
            raise CdpError("chromium did not start:\n" + "".join(self.stderr_tail))
        # Keep reading its stderr so it never blocks on a full pipe.
        threading.Thread(target=self._drain, daemon=True).start()
        self.ws = websocket.create_connection(url, timeout=120, suppress_origin=True)
        self.next_id = 0
        self.events = []  # (sessionId, method, params) not yet taken

    def _drain(self):
        for _ in self.proc.stderr:
            pass

    def _send(self, method, params=None, session=None):
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        self.ws.send(json.dumps(msg))
        return self.next_id

    def _read(self):
        raw = self.ws.recv()
        return json.loads(raw)

    def call(self, method, params=None, session=None):
        want = self._send(method, params, session)
        while True:
            msg = self._read()
            if msg.get("id") == want:
                if "error" in msg:
                    raise CdpError(f"{method}: {msg['error'].get('message')}")
                return msg.get("result", {})
            if "method" in msg:
                self.events.append((msg.get("sessionId"), msg["method"], msg.get("params", {})))

    def pump(self, timeout):
        """Reads events for up to `timeout` seconds."""
        self.ws.settimeout(timeout)
        try:
            msg = self._read()
            if "method" in msg:
                self.events.append((msg.get("sessionId"), msg["method"], msg.get("params", {})))
        except websocket.WebSocketTimeoutException:
            pass
        finally:
            self.ws.settimeout(120)

    def new_page(self, width=1280, height=720, scale=1, mobile=False, touch=False):
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        return Page(self, target, session, width, height, scale, mobile, touch)

    def close(self):
        try:
            if getattr(self, "ws", None):
                try:
                    self.call("Browser.close")
                except Exception:
                    pass
                self.ws.close()
        finally:
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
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

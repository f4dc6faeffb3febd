#!/usr/bin/python3
"""Serves the browser build as a static server would: gzip when the browser accepts it,
the types a page needs (application/wasm for the program), nothing outside the folder.

    serve.py DIR [--port PORT] [--public] [--scripts DIR]

Listens on 127.0.0.1 (--public: on every address, to try the page on a phone on the
same network) and prints the address. --scripts serves a second folder (the automation
package, scripts/web's build/web-automation) under /automation/.
Port 0 picks a free port. Also imported by the browser test and the bench.
"""
import argparse
import gzip
import http.server
import os
import posixpath
import socket
import socketserver
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".json": "application/json",
    ".txt": "text/plain; charset=utf-8",
}
COMPRESSED = {".html", ".js", ".wasm", ".data", ".svg", ".json", ".txt"}


class Handler(http.server.BaseHTTPRequestHandler):
    roots = {}  # URL prefix -> folder; the longest matching prefix wins
    gzip_cache = {}  # (path, mtime, size) -> bytes
    lock = threading.Lock()
    sent = []  # (path, bytes on the wire) of every answer, for the bench
    quiet = True

    def log_message(self, fmt, *args):
        if not self.quiet:
            sys.stderr.write("serve: " + fmt % args + "\n")

    def resolve(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if "\0" in path or "\\" in path:
            return None
        path = posixpath.normpath(path)
        if not path.startswith("/"):
            return None
        for prefix in sorted(self.roots, key=len, reverse=True):
            if path == prefix.rstrip("/") or path.startswith(prefix):
                rel = path[len(prefix):].lstrip("/") or "index.html"
                if any(part in ("", ".", "..") for part in rel.split("/")):
                    return None
                root = os.path.realpath(self.roots[prefix])
                full = os.path.realpath(os.path.join(root, rel))
                if full != root and not full.startswith(root + os.sep):
                    return None
                if os.path.isdir(full):
                    full = os.path.join(full, "index.html")
                return full if os.path.isfile(full) else None
        return None

    def body(self, full, want_gzip):
        st = os.stat(full)
        ext = os.path.splitext(full)[1]
        with open(full, "rb") as f:
            raw = f.read()
        if not (want_gzip and ext in COMPRESSED):
            return raw, False
        key = (full, st.st_mtime_ns, st.st_size)
        with self.lock:
            cached = self.gzip_cache.get(key)
        if cached is None:
            cached = gzip.compress(raw, compresslevel=6, mtime=0)
            with self.lock:
                self.gzip_cache[key] = cached
        return cached, True

    def answer(self, head_only):
        full = self.resolve()
        if full is None:
            self.send_error(404)
            return
        accepts = self.headers.get("Accept-Encoding", "")
        data, zipped = self.body(full, "gzip" in accepts)
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(full)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        if zipped:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        if not head_only:
            self.wfile.write(data)
            with self.lock:
                self.sent.append((self.path, len(data)))

    def do_GET(self):
        self.answer(False)

    def do_HEAD(self):
        self.answer(True)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def start(root, port=0, public=False, scripts=None, quiet=True):
    """Starts serving in a thread; returns (server, base URL)."""
    roots = {"/": root}
    if scripts:
        roots["/automation/"] = scripts
    handler = type("BoundHandler", (Handler,), {"roots": roots, "quiet": quiet, "sent": [], "gzip_cache": {}})
    server = Server(("0.0.0.0" if public else "127.0.0.1", port), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    host = "127.0.0.1"
    if public:
        try:
            with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
                s.connect(("192.0.2.1", 9))  # picks the outgoing interface; sends nothing
                host = s.getsockname()[0]
        except OSError:
            pass
    return server, f"http://{host}:{server.server_address[1]}/"


def main():
    p = argparse.ArgumentParser(description="Serve the browser build.")
    p.add_argument("root")
    p.add_argument("--port", type=int, default=8080)
    p.add_argument("--public", action="store_true", help="listen on every address, not only 127.0.0.1")
    p.add_argument("--scripts", help="folder served under /automation/ (the automation package)")
    a = p.parse_args()
    if not os.path.isfile(os.path.join(a.root, "index.html")):
        sys.exit(f"serve: no index.html in {a.root} (run scripts/web first)")
    server, url = start(a.root, a.port, a.public, a.scripts, quiet=False)
    print(f"Serving {a.root} at {url}" + ("" if a.public else "  (127.0.0.1 only; --public to reach it from a phone)"), flush=True)
    if a.scripts:
        print(f"  scripts: {url}index.html?script=walkthroughs/mission1.txt", flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        server.shutdown()


if __name__ == "__main__":
    main()

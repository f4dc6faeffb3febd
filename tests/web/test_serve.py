"""tools/web/serve.py answers as a static server would and nothing outside its folders."""
import gzip
import http.client
import os
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "web"))
import serve  # noqa: E402


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        root = pathlib.Path(cls.tmp.name)
        (root / "page").mkdir()
        (root / "page" / "index.html").write_text("<html>page</html>")
        (root / "page" / "escape.wasm").write_bytes(b"\0asm" + bytes(4000))
        (root / "scripts").mkdir()
        (root / "scripts" / "a.txt").write_text("frames 1\n")
        (root / "secret.txt").write_text("not served")
        os.symlink(root / "secret.txt", root / "page" / "link.txt")
        cls.server, url = serve.start(str(root / "page"), scripts=str(root / "scripts"))
        cls.port = cls.server.server_address[1]

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.tmp.cleanup()

    def get(self, path, gzip_ok=False):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        c.putrequest("GET", path, skip_accept_encoding=True)
        if gzip_ok:
            c.putheader("Accept-Encoding", "gzip, deflate")
        c.endheaders()
        r = c.getresponse()
        body = r.read()
        c.close()
        return r.status, dict(r.getheaders()), body

    def test_files_with_their_types_gzip_when_accepted(self):
        status, headers, body = self.get("/escape.wasm", gzip_ok=True)
        self.assertEqual((status, headers["Content-Type"], headers.get("Content-Encoding")), (200, "application/wasm", "gzip"))
        self.assertEqual(gzip.decompress(body)[:4], b"\0asm")
        status, headers, body = self.get("/")
        self.assertEqual((status, headers.get("Content-Encoding"), body), (200, None, b"<html>page</html>"))
        self.assertEqual(self.get("/automation/a.txt")[2], b"frames 1\n")

    def test_nothing_outside_the_folders(self):
        for path in ("/../secret.txt", "/%2e%2e/secret.txt", "/automation/../../secret.txt", "/link.txt",
                     "/automation/%2e%2e/page/index.html/..", "/nothing-here", "/a%00b"):
            with self.subTest(path=path):
                self.assertEqual(self.get(path)[0], 404)


if __name__ == "__main__":
    unittest.main()

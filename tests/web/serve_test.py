#!/usr/bin/env python3
"""quire-serve against a folder of its own: each file as its precompressed
copy where the request takes that encoding (and as itself where it does
not), with the file's own type; HEAD and a revalidation; nothing outside the
folder, however the path is spelled; and a socket on 127.0.0.1 alone.

usage: serve_test.py QUIRE_SERVE
"""

import gzip
import http.client
import os
import re
import subprocess
import sys
import tempfile
import unittest

SERVE = sys.argv.pop(1) if len(sys.argv) > 1 else "quire-serve"


def listening_addresses(port):
    """Local addresses of the sockets listening on `port` (IPv4 and IPv6)."""
    found = []
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        with open(table) as f:
            next(f)
            for line in f:
                fields = line.split()
                address, hex_port = fields[1].rsplit(":", 1)
                if int(hex_port, 16) == port and fields[3] == "0A":
                    found.append(address)
    return found


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="quire-serve-")
        root = os.path.join(cls.work.name, "site")
        os.makedirs(os.path.join(root, "sub"))
        cls.page = b"<!doctype html><title>x</title>" + b" " * 500
        cls.wasm = b"\0asm\1\0\0\0" + bytes(range(256)) * 40
        cls.page_gz = gzip.compress(cls.page, mtime=0)
        cls.wasm_gz = gzip.compress(cls.wasm, mtime=0)
        files = {
            "index.html": cls.page,
            "index.html.gz": cls.page_gz,
            "index.html.br": b"stands in for brotli",
            "quire.wasm": cls.wasm,
            "quire.wasm.gz": cls.wasm_gz,
            "sub/index.html": b"below",
            "plain.png": b"\x89PNG not compressed",
        }
        for name, data in files.items():
            with open(os.path.join(root, name), "wb") as f:
                f.write(data)
        with open(os.path.join(cls.work.name, "secret"), "wb") as f:
            f.write(b"outside")
        os.symlink(os.path.join(cls.work.name, "secret"), os.path.join(root, "link"))
        cls.server = subprocess.Popen([SERVE, root, "--port", "0", "--quiet"], stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, text=True)
        line = cls.server.stdout.readline()
        match = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
        if not match:
            cls.server.kill()
            raise RuntimeError(f"quire-serve said: {line!r} {cls.server.stderr.read()!r}")
        cls.port = int(match.group(1))

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(timeout=10)
        cls.server.stdout.close()
        cls.server.stderr.close()
        cls.work.cleanup()

    def get(self, path, encodings=None, method="GET", headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        sent = dict(headers or {})
        if encodings is not None:
            sent["Accept-Encoding"] = encodings
        connection.putrequest(method, path, skip_accept_encoding=True)
        for name, value in sent.items():
            connection.putheader(name, value)
        connection.endheaders()
        response = connection.getresponse()
        body = response.read()
        connection.close()
        return response, body

    def test_each_file_as_the_copy_the_request_takes(self):
        cases = [
            ("/", "br, gzip", "br", b"stands in for brotli"),
            ("/index.html", "gzip, deflate, br", "br", b"stands in for brotli"),
            ("/index.html", "gzip", "gzip", self.page_gz),
            ("/index.html", "br;q=0, gzip;q=0.5", "gzip", self.page_gz),
            ("/index.html", None, None, self.page),
            ("/quire.wasm", "br, gzip", "gzip", self.wasm_gz),
            ("/plain.png", "br, gzip", None, b"\x89PNG not compressed"),
        ]
        for path, encodings, wanted, body in cases:
            with self.subTest(path=path, encodings=encodings):
                response, got = self.get(path, encodings)
                self.assertEqual(response.status, 200)
                self.assertEqual(response.getheader("Content-Encoding"), wanted)
                self.assertEqual(got, body)
                self.assertEqual(int(response.getheader("Content-Length")), len(body))
                self.assertEqual(response.getheader("Vary"), "Accept-Encoding")
        self.assertEqual(self.get("/quire.wasm", "gzip")[0].getheader("Content-Type"), "application/wasm")
        self.assertTrue(self.get("/", "br")[0].getheader("Content-Type").startswith("text/html"))
        self.assertEqual(self.get("/sub/", None)[1], b"below")

    def test_head_and_revalidation(self):
        response, body = self.get("/quire.wasm", "gzip", method="HEAD")
        self.assertEqual((response.status, body), (200, b""))
        tag = response.getheader("ETag")
        again, body = self.get("/quire.wasm", "gzip", headers={"If-None-Match": tag})
        self.assertEqual((again.status, body), (304, b""))
        other, _ = self.get("/quire.wasm", None, headers={"If-None-Match": tag})
        self.assertEqual(other.status, 200)

    def test_nothing_outside_the_folder(self):
        for path in ["/../secret", "/%2e%2e/secret", "/sub/../../secret", "/link", "/missing",
                     "/index.html%00.png", "//etc/passwd"]:
            with self.subTest(path=path):
                response, body = self.get(path, None)
                self.assertEqual(response.status, 404)
                self.assertNotIn(b"outside", body)

    def test_listens_on_the_loopback_alone(self):
        self.assertEqual(listening_addresses(self.port), ["0100007F"])


if __name__ == "__main__":
    unittest.main(verbosity=2)

#!/usr/bin/env python3
"""The page's own web server (host/web/serve.py) as a hostile or a careless
client meets it: what it serves, what it refuses, how it treats idle
connections, and how it says no to a bad command line."""
import gzip
import http.client
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SERVE = os.path.join(HERE, "..", "..", "host", "web", "serve.py")
sys.path.insert(0, os.path.dirname(SERVE))
import serve  # noqa: E402


def make_site(top):
    """A site folder inside `top`, beside a secret outside it."""
    site = os.path.join(top, "site")
    os.makedirs(os.path.join(site, "sub"))
    os.makedirs(os.path.join(site, ".git"))
    files = {
        "index.html": b"<!doctype html><title>x</title>" * 50,
        "intro.wasm": bytes(range(256)) * 64,
        "page.js": b"console.log('page');\n" * 200,
        "picture.png": b"\x89PNG not really",
        ".htpasswd": b"user:secret",
        ".git/config": b"[core]",
    }
    for name, body in files.items():
        with open(os.path.join(site, name), "wb") as f:
            f.write(body)
    with open(os.path.join(top, "secret.txt"), "wb") as f:
        f.write(b"outside")
    os.symlink(os.path.join(top, "secret.txt"), os.path.join(site, "out-link.txt"))
    os.symlink(top, os.path.join(site, "out-folder"))
    os.symlink("page.js", os.path.join(site, "in-link.js"))
    return site, files


class Served(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.top = tempfile.mkdtemp()
        cls.site, cls.files = make_site(cls.top)
        cls.process = subprocess.Popen([sys.executable, SERVE, cls.site, "0"],
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = cls.process.stdout.readline()
        cls.port = int(line.split("127.0.0.1:")[1].split("/")[0])

    @classmethod
    def tearDownClass(cls):
        cls.process.terminate()
        _, errors = cls.process.communicate(timeout=20)
        subprocess.run(["rm", "-rf", cls.top], check=True)
        # Nothing a client sent made the server print a traceback.
        assert "Traceback" not in errors, errors

    def get(self, path, headers=None, method="GET"):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        connection.putrequest(method, path, skip_accept_encoding=True)
        for name, value in (headers or {}).items():
            connection.putheader(name, value)
        connection.endheaders()
        response = connection.getresponse()
        body = response.read()
        connection.close()
        return response, body

    def test_files_of_the_folder_are_served_with_their_type_and_caching(self):
        cases = [("/", "index.html", "text/html; charset=utf-8"),
                 ("/index.html?seed=3&keys=at%2010s", "index.html", "text/html; charset=utf-8"),
                 ("/intro.wasm", "intro.wasm", "application/wasm"),
                 ("/page.js", "page.js", "text/javascript; charset=utf-8"),
                 ("/in-link.js", "page.js", "text/javascript; charset=utf-8"),
                 ("/picture.png", "picture.png", "image/png")]
        for path, name, kind in cases:
            with self.subTest(path=path):
                response, body = self.get(path)
                self.assertEqual(response.status, 200)
                self.assertEqual(body, self.files[name])
                self.assertEqual(response.getheader("Content-Type"), kind)
                self.assertEqual(response.getheader("Cache-Control"), "no-cache")
                tag = response.getheader("ETag")
                again, body = self.get(path, {"If-None-Match": tag})
                self.assertEqual((again.status, body), (304, b""))

    def test_wasm_and_scripts_go_gzipped_to_a_browser_that_takes_it(self):
        for path, name in [("/intro.wasm", "intro.wasm"), ("/page.js", "page.js")]:
            with self.subTest(path=path):
                response, body = self.get(path, {"Accept-Encoding": "br, gzip;q=0.8"})
                self.assertEqual(response.getheader("Content-Encoding"), "gzip")
                self.assertEqual(response.getheader("Vary"), "Accept-Encoding")
                self.assertLess(len(body), len(self.files[name]))
                self.assertEqual(gzip.decompress(body), self.files[name])
                plain, body = self.get(path, {"Accept-Encoding": "gzip;q=0"})
                self.assertIsNone(plain.getheader("Content-Encoding"))
                self.assertEqual(body, self.files[name])
        response, body = self.get("/picture.png", {"Accept-Encoding": "gzip"})
        self.assertIsNone(response.getheader("Content-Encoding"))

    def test_what_is_outside_hidden_or_a_listing_is_refused(self):
        cases = [("/out-link.txt", 404), ("/out-folder/secret.txt", 404), ("/.htpasswd", 404),
                 ("/.git/config", 404), ("/sub/", 404), ("/sub", 404), ("/../secret.txt", 404),
                 ("/%2e%2e/secret.txt", 404), ("/sub/%2e%2e/%2e%2e/secret.txt", 404),
                 ("/%00", 400), ("/index.html%00.png", 400), ("/%ff%fe", 400),
                 ("/a\\..\\secret.txt", 400), ("/missing.js", 404)]
        for path, status in cases:
            with self.subTest(path=path):
                response, body = self.get(path)
                self.assertEqual(response.status, status)
                self.assertNotIn(b"outside", body)
                self.assertNotIn(b"secret", body.replace(b"secret.txt", b""))
        for method in ("POST", "PUT", "DELETE"):
            with self.subTest(method=method):
                response, _ = self.get("/index.html", method=method)
                self.assertEqual(response.status, 501)


class IdleConnections(unittest.TestCase):
    def test_idle_connections_time_out_and_do_not_shut_others_out(self):
        with tempfile.TemporaryDirectory() as top:
            site, files = make_site(top)
            server = serve.make_server(site, 0, timeout_seconds=0.5)
            threading.Thread(target=server.serve_forever, daemon=True).start()
            try:
                idle = [socket.create_connection(("127.0.0.1", server.server_port))
                        for _ in range(3 * serve.MOST_CONNECTIONS)]
                for s in idle[:serve.MOST_CONNECTIONS]:
                    s.sendall(b"GET / HTTP/1.1\r\n")  # half a request, then silence
                started = time.monotonic()
                connection = http.client.HTTPConnection("127.0.0.1", server.server_port,
                                                        timeout=20)
                connection.request("GET", "/page.js")
                response = connection.getresponse()
                self.assertEqual((response.status, response.read()), (200, files["page.js"]))
                self.assertLess(time.monotonic() - started, 10)
                connection.close()
                # The server closed the silent ones.
                idle[0].settimeout(5)
                self.assertEqual(idle[0].recv(100), b"")
                for s in idle:
                    s.close()
            finally:
                server.shutdown()
                server.server_close()


class CommandLine(unittest.TestCase):
    def test_a_bad_command_line_is_refused_in_one_line(self):
        with tempfile.TemporaryDirectory() as top:
            busy = socket.socket()
            busy.bind(("127.0.0.1", 0))
            busy.listen()
            cases = [([top, "abc"], 2, "PORT is a number from 0 to 65535, not 'abc'"),
                     ([top, "99999"], 2, "not '99999'"), ([top, "-1"], 2, "not '-1'"),
                     ([os.path.join(top, "none")], 2, "is not a folder"),
                     ([top, str(busy.getsockname()[1])], 1, "cannot listen on 127.0.0.1:"),
                     ([], 2, "usage: serve.py FOLDER [PORT]")]
            for arguments, status, message in cases:
                with self.subTest(arguments=arguments):
                    ran = subprocess.run([sys.executable, SERVE] + arguments, capture_output=True,
                                         text=True, timeout=20)
                    self.assertEqual(ran.returncode, status)
                    self.assertIn(message, ran.stderr)
                    self.assertNotIn("Traceback", ran.stderr)
            busy.close()


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""Serves a folder (the web page's) on 127.0.0.1 as a careful static web server:
files inside the folder only (a link that leads out of it is not followed), no
hidden files, no folder listings, GET and HEAD only; a connection that sends
nothing for a while is closed and at most a few dozen are served at once; the
WebAssembly and the scripts go gzipped to a browser that takes it, and every
answer says how it may be cached.

usage: serve.py FOLDER [PORT]   (PORT 0 or none: any free port)"""
import collections
import email.utils
import gzip
import http.server
import os
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",  # compiled as it arrives only when it says what it is
    ".json": "application/json",
    ".txt": "text/plain; charset=utf-8",
    ".png": "image/png",
    ".gif": "image/gif",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
}
GZIPPED = {".wasm", ".js", ".mjs", ".html", ".css", ".json", ".svg", ".txt"}
MOST_GZIPPED_BYTES = 32 << 20  # larger files go as they are
TIMEOUT_SECONDS = 10  # of silence from a client before its connection is closed
MOST_CONNECTIONS = 32  # served at once; the rest wait in the listen backlog
BACKLOG = 128


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "serve.py"
    sys_version = ""
    protocol_version = "HTTP/1.1"

    def setup(self):
        self.timeout = self.server.timeout_seconds  # the socket's, for every read
        super().setup()

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.answer(with_body=True)

    def do_HEAD(self):
        self.answer(with_body=False)

    def answer(self, with_body):
        status, path = self.resolve()
        if status != 200:
            self.send_error(status)
            return
        stat = os.stat(path)
        extension = os.path.splitext(path)[1].lower()
        tag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}"'
        zipped = extension in GZIPPED and stat.st_size <= MOST_GZIPPED_BYTES and self.takes_gzip()
        if zipped:
            tag = tag[:-1] + '-gz"'
        if tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            self.send_caching(tag, stat, zipped)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        body = self.server.gzipped(path, stat) if zipped else None
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(extension, "application/octet-stream"))
        self.send_caching(tag, stat, zipped)
        if zipped:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body) if zipped else stat.st_size))
        self.end_headers()
        if not with_body:
            return
        if zipped:
            self.wfile.write(body)
            return
        with open(path, "rb") as f:
            while chunk := f.read(1 << 16):
                self.wfile.write(chunk)

    def send_caching(self, tag, stat, zipped):
        # Always asked again, and answered 304 while the file is unchanged: a
        # page that was rebuilt is never shown half old.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("X-Content-Type-Options", "nosniff")

    def takes_gzip(self):
        for part in self.headers.get("Accept-Encoding", "").split(","):
            name, _, parameters = part.strip().partition(";")
            if name.strip().lower() == "gzip":
                return parameters.replace(" ", "") not in ("q=0", "q=0.0", "q=0.00", "q=0.000")
        return False

    def resolve(self):
        """(200, the file's path), or the status that refuses the request."""
        try:
            path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path, errors="strict")
        except (UnicodeDecodeError, ValueError):
            return 400, None
        if "\0" in path or "\\" in path or not path.startswith("/"):
            return 400, None
        parts = [p for p in path.split("/") if p]
        # Hidden names, "." and ".." alike: nothing outside, nothing private.
        if any(p.startswith(".") for p in parts):
            return 404, None
        root = self.server.root
        candidate = os.path.join(root, *parts)
        if os.path.isdir(candidate):
            candidate = os.path.join(candidate, "index.html")
        real = os.path.realpath(candidate)
        inside = os.path.commonpath([real, root]) == root
        hidden = any(p.startswith(".") for p in os.path.relpath(real, root).split(os.sep))
        if not inside or hidden or not os.path.isfile(real):
            return 404, None
        return 200, real


class Server(http.server.ThreadingHTTPServer):
    request_queue_size = BACKLOG
    daemon_threads = True

    def __init__(self, folder, port, timeout_seconds=TIMEOUT_SECONDS):
        self.root = os.path.realpath(folder)
        self.timeout_seconds = timeout_seconds
        self.slots = threading.BoundedSemaphore(MOST_CONNECTIONS)
        self.zipped = collections.OrderedDict()  # (path, mtime, size) -> bytes, newest last
        self.zipped_lock = threading.Lock()
        super().__init__(("127.0.0.1", port), Handler)

    def process_request(self, request, client_address):
        self.slots.acquire()  # beyond the most, a connection waits to be accepted
        try:
            super().process_request(request, client_address)
        except Exception:
            self.slots.release()
            raise

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self.slots.release()

    def handle_error(self, request, client_address):
        pass  # a client that went away or sent nonsense: nothing to report

    def gzipped(self, path, stat):
        key = (path, stat.st_mtime_ns, stat.st_size)
        with self.zipped_lock:
            if key in self.zipped:
                self.zipped.move_to_end(key)
                return self.zipped[key]
        with open(path, "rb") as f:
            body = gzip.compress(f.read(), compresslevel=9, mtime=0)
        with self.zipped_lock:
            self.zipped[key] = body
            while len(self.zipped) > 32:
                self.zipped.popitem(last=False)
        return body


def make_server(folder, port=0, timeout_seconds=TIMEOUT_SECONDS):
    return Server(folder, port, timeout_seconds)


def main(arguments):
    if len(arguments) not in (1, 2):
        print(__doc__, file=sys.stderr)
        return 2
    folder = arguments[0]
    if not os.path.isdir(folder):
        print(f"serve.py: {folder} is not a folder", file=sys.stderr)
        return 2
    port_text = arguments[1] if len(arguments) == 2 else "0"
    if not port_text.isdigit() or int(port_text) > 65535:
        print(f"serve.py: PORT is a number from 0 to 65535, not '{port_text}'", file=sys.stderr)
        return 2
    try:
        server = make_server(folder, int(port_text))
    except OSError as e:
        print(f"serve.py: cannot listen on 127.0.0.1:{port_text}: {e.strerror}", file=sys.stderr)
        return 1
    print(f"The intro is at http://127.0.0.1:{server.server_port}/ (Ctrl+C stops the server)",
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

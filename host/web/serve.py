#!/usr/bin/env python3
"""Serves the web page's folder on 127.0.0.1, as any static web server would.

usage: serve.py FOLDER [PORT]   (PORT 0 or none: any free port)"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    # Browsers compile WebAssembly as it arrives only when it says what it is.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


def make_server(folder, port=0):
    handler = functools.partial(Handler, directory=folder)
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    server = make_server(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 0)
    print(f"The intro is at http://127.0.0.1:{server.server_port}/ (Ctrl+C stops the server)",
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass

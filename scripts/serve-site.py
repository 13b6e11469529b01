#!/usr/bin/env python3
"""Serves a built site folder on 127.0.0.1 for scripts/web.sh.

    serve-site.py DIR PORT [--pick]

A file with a precompressed FILE.gz beside it is sent compressed to browsers
that take gzip. With --pick, a taken PORT is passed over for the next free
one (said on one line); without it, a taken port is said and the server ends
with status 1.
"""
import http.server
import os
import socket
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".mjs": "text/javascript",
        ".webmanifest": "application/manifest+json",
    }

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        gz = path + ".gz"
        takes_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (takes_gzip and os.path.isfile(path) and os.path.isfile(gz)):
            return super().send_head()
        try:
            f = open(gz, "rb")
        except OSError:
            return super().send_head()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.end_headers()
        return f

    def log_message(self, *args):
        pass


def free(port):
    with socket.socket() as s:
        try:
            s.bind(("127.0.0.1", port))
            return True
        except OSError:
            return False


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    folder, port, pick = sys.argv[1], int(sys.argv[2]), "--pick" in sys.argv[3:]
    if not free(port):
        if not pick:
            print(f"web.sh: port {port} is taken; pick another with --port N", file=sys.stderr)
            return 1
        asked = port
        port = next((p for p in range(asked + 1, asked + 100) if free(p)), 0)
        if port == 0:
            print(f"web.sh: ports {asked} to {asked + 99} are taken; pick one with --port N", file=sys.stderr)
            return 1
        print(f"web.sh: port {asked} is taken, so port {port} it is (--port N picks another)", file=sys.stderr)
    os.chdir(folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), SiteHandler)
    print(f"Vornitch is at http://127.0.0.1:{port}/ (Ctrl+C stops the server)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())

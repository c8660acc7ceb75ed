#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Serves the web page's folder on 127.0.0.1 until interrupted.

    tools/serve_web.py FOLDER [PORT]      (PORT 0 or none: any free port)

Prints the address, http://127.0.0.1:PORT/, as its first line. A file is
sent as its .br or .gz copy beside it when the browser takes that encoding,
as a static host configured for them would.
"""
import http.server
import os
import sys

Encodings = (("br", ".br"), ("gzip", ".gz"))
Types = {
    ".mjs": "text/javascript",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".ttf": "font/ttf",
    ".svg": "image/svg+xml",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **Types}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepted = {part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")}
        for encoding, suffix in Encodings:
            if encoding in accepted and os.path.isfile(path + suffix):
                return self.send_file(path + suffix, self.guess_type(path), encoding)
        if not os.path.isfile(path):
            return super().send_head()
        return self.send_file(path, self.guess_type(path), None)

    def send_file(self, path, content_type, encoding):
        file = open(path, "rb")
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(os.fstat(file.fileno()).st_size))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return file

    def copyfile(self, source, destination):
        try:
            super().copyfile(source, destination)
        except ConnectionError:
            pass  # the browser went away mid-file: a reload, a closed tab

    def log_message(self, format, *args):
        pass


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: serve_web.py FOLDER [PORT]")
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 0

    def handler(*args, **kwargs):
        return Handler(*args, directory=folder, **kwargs)

    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()

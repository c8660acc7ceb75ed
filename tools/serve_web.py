#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Serves the web page's folder until interrupted.

    tools/serve_web.py [--host HOST] FOLDER [PORT]

HOST defaults to 127.0.0.1 (this machine only). PORT defaults to 8412, or
the next free one after it when that is taken, so that a shared address,
the offline copy and an installed app keep working from one start to the
next; a PORT given is used or refused; 0 takes any free port.
Prints the address, http://HOST:PORT/, as its first line. A file is
sent as its .br or .gz copy beside it when the browser takes that encoding,
as a static host configured for them would.
"""
import argparse
import errno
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


DefaultPort = 8412
PortsTried = 20  # after the default, before giving up


def bound_server(host, port, handler):
    """The server on the port asked for, or with none asked for on the first
    free one from the default on."""
    ports = [port] if port is not None else range(DefaultPort, DefaultPort + PortsTried)
    for candidate in ports:
        try:
            return http.server.ThreadingHTTPServer((host, candidate), handler)
        except OSError as error:
            if error.errno != errno.EADDRINUSE:
                raise
            if port is not None:
                sys.exit(f"serve_web.py: port {port} is taken")
    sys.exit(f"serve_web.py: ports {DefaultPort} to {DefaultPort + PortsTried - 1} are all taken")


def main():
    parser = argparse.ArgumentParser(prog="serve_web.py")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("folder")
    parser.add_argument("port", nargs="?", type=int)
    arguments = parser.parse_args()

    def handler(*args, **kwargs):
        return Handler(*args, directory=arguments.folder, **kwargs)

    with bound_server(arguments.host, arguments.port, handler) as server:
        print(f"http://{arguments.host}:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()

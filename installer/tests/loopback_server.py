#!/usr/bin/env python3
"""The installer tests' stand-in for the bootstrapper's download server, on
127.0.0.1 only. Serves the files of one folder, plus two redirects:

  /redirect/<name>   302 to /<name> on this server (a hop the installer follows)
  /to-plain-http     302 to http://example.invalid/setup.exe (a hop it must refuse;
                     nothing ever connects there)

usage: loopback_server.py <folder> <port file> <request log>
Writes the chosen port to <port file> once listening, appends each request
line to <request log>, and stops by itself after 15 minutes at the latest.
"""
import http.server
import sys
import threading
from pathlib import Path

folder, port_file, request_log = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=str(folder), **kwargs)

    def log_message(self, fmt, *args):
        with request_log.open("a") as log:
            log.write(self.requestline + "\n")

    def do_GET(self):
        if self.path.startswith("/redirect/"):
            self.redirect("/" + self.path[len("/redirect/"):])
        elif self.path == "/to-plain-http":
            self.redirect("http://example.invalid/setup.exe")
        else:
            super().do_GET()

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
threading.Timer(15 * 60, server.shutdown).start()
port_file.write_text(str(server.server_address[1]))
server.serve_forever()

#!/usr/bin/env python3
"""A folder served over HTTPS, as a vendor's apt repository is.

usage: repository_server.py <cert.pem> <key.pem> <folder> <address> <port> <ready file>
Writes "ready" to <ready file> once it listens, then serves until killed.
"""
import functools
import http.server
import ssl
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        sys.stderr.write("repository: " + (format % args) + "\n")


def main():
    cert, key, folder, address, port, ready = sys.argv[1:7]
    server = http.server.ThreadingHTTPServer(
        (address, int(port)), functools.partial(Handler, directory=folder))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(ready, "w") as f:
        f.write("ready\n")
    server.serve_forever()


if __name__ == "__main__":
    main()

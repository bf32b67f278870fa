#!/usr/bin/env python3
"""The service's site as the system tests need it: HTTPS on loopback with a
test certificate, one page whose colour a click changes.

usage: fixture_site.py <cert.pem> <key.pem> <port file>
Writes the port it listens on to <port file>, then serves until killed.
"""
import http.server
import ssl
import sys

PAGE = b"""<!doctype html>
<html><head><title>Velmora fixture</title>
<script>window.__firstScript = typeof window.__VELMORA__;</script></head>
<body style="margin:0;height:100vh;background:rgb(200,40,120)">
<h1 style="margin:0;padding:24px;font:32px sans-serif;color:white">VelmoraAI fixture page
\xe2\x80\x94 \xe4\xb8\xad\xe6\x96\x87 rendered by Chromium</h1>
<script>
document.addEventListener('mousedown', () => {
  document.body.style.background = 'rgb(40,200,120)';
});
</script></body></html>"""


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(PAGE)))
        self.end_headers()
        self.wfile.write(PAGE)

    def log_message(self, *args):
        pass


def main():
    cert, key, port_file = sys.argv[1:4]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(port_file, "w") as f:
        f.write(str(server.server_address[1]))
    server.serve_forever()


if __name__ == "__main__":
    main()

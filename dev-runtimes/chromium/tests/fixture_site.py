#!/usr/bin/env python3
"""The service's site as the system tests need it: HTTPS on loopback with a
test certificate.

usage: fixture_site.py <cert.pem> <key.pem> <port file> [<scenario folder> [<port>]]
Writes the port it listens on to <port file>, then serves until killed. The
port is any free one unless given (the Linux tests serve the service's own
443 inside a private network namespace).

Without a scenario folder the home page is one page whose colour a click
changes. With one, the home page is a runner: it asks the site which page to
show next and goes there, so one client session walks through many scenario
pages; each page reports what it saw back to the site, where the test reads
it. The test steers over the same port:

  POST /control/go            body: the path to show next (the runner takes it)
  GET  /control/report/<name> the report a page posted under <name>, waited
                              for up to ?wait= seconds (504 when none came);
                              taken, so the next wait is for a new one
  GET  /control/hits/<path>   how often <path> was asked for (any method)
  GET  /control/cache/<path>  the Cache-Control and Pragma headers of the
                              last request for <path>, "cache-control|pragma"

and the pages use:

  GET  /next                  (runner) the next path, waited for up to 20 s; 204 if none
  POST /report/<name>         a page's report (JSON)
  GET  /s/<file>              a file of the scenario folder
  GET  /download/<name>       <name> as an attachment, its text in the body
  GET  /attachment?name=<n>   the same for any name <n> (UTF-8, control
                              characters and separators included), sent as
                              filename*=UTF-8''<n percent-encoded>
  anything else               a small page, counted in the hits
"""
import collections
import http.server
import os
import queue
import ssl
import sys
import threading
import urllib.parse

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

# Asks for the next page until it gets one. A failed ask (the site busy) is
# simply asked again a moment later. Pages replace one another, so a session
# keeps one history entry: WebKit lets a page's window.close() through only
# for a window with no history to go back to.
RUNNER = b"""<!doctype html>
<html><head><title>Velmora runner</title></head>
<body style="margin:0;height:100vh;background:rgb(30,60,90)">
<script>
(async () => {
  for (;;) {
    try {
      const answer = await fetch('/next', {cache: 'no-store'});
      if (answer.status === 200) {
        location.replace(await answer.text());
        return;
      }
    } catch (e) {
      await new Promise((r) => setTimeout(r, 200));
    }
  }
})();
</script></body></html>"""

OTHER = b"<!doctype html><title>Velmora other</title><p>other page</p>"

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8"}


class Site:
    def __init__(self, scenarios):
        self.scenarios = scenarios
        self.next_paths = queue.Queue()
        self.reports = {}
        self.hits = collections.Counter()
        self.cache_headers = {}
        self.changed = threading.Condition()

    def put_report(self, name, body):
        with self.changed:
            self.reports[name] = body
            self.changed.notify_all()

    def take_report(self, name, seconds):
        with self.changed:
            self.changed.wait_for(lambda: name in self.reports, timeout=seconds)
            return self.reports.pop(name, None)


class Handler(http.server.BaseHTTPRequestHandler):
    site = None

    def answer(self, status, body=b"", content_type="text/plain", headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def body(self):
        return self.rfile.read(int(self.headers.get("Content-Length") or 0))

    def route(self):
        url = urllib.parse.urlsplit(self.path)
        path, query = url.path, urllib.parse.parse_qs(url.query)
        site = self.site
        with site.changed:
            site.hits[path] += 1
            site.cache_headers[path] = "%s|%s" % (self.headers.get("Cache-Control", ""),
                                                  self.headers.get("Pragma", ""))
        if site.scenarios is None:
            return self.answer(200, PAGE, "text/html; charset=utf-8")
        if path == "/":
            return self.answer(200, RUNNER, "text/html; charset=utf-8")
        if path == "/next":
            try:
                next_path = site.next_paths.get(timeout=20)
            except queue.Empty:
                return self.answer(204)
            try:
                return self.answer(200, next_path.encode())
            except OSError:
                # The asker is gone (a runner of a client that has ended):
                # the path goes to the next one that asks.
                site.next_paths.put(next_path)
                return None
        if path.startswith("/report/") and self.command == "POST":
            site.put_report(path[len("/report/"):], self.body())
            return self.answer(204)
        if path == "/control/go" and self.command == "POST":
            site.next_paths.put(self.body().decode())
            return self.answer(204)
        if path.startswith("/control/report/"):
            report = site.take_report(path[len("/control/report/"):],
                                      float(query.get("wait", ["60"])[0]))
            if report is None:
                return self.answer(504, b"no report")
            return self.answer(200, report, "application/json")
        if path.startswith("/control/hits/"):
            with site.changed:
                count = site.hits["/" + path[len("/control/hits/"):]]
            return self.answer(200, str(count).encode())
        if path.startswith("/control/cache/"):
            with site.changed:
                seen = site.cache_headers.get("/" + path[len("/control/cache/"):], "")
            return self.answer(200, seen.encode())
        if path.startswith("/s/"):
            name = os.path.basename(path[len("/s/"):])
            try:
                with open(os.path.join(site.scenarios, name), "rb") as f:
                    data = f.read()
            except OSError:
                return self.answer(404, b"no such scenario file")
            return self.answer(200, data, TYPES.get(os.path.splitext(name)[1], "text/plain"))
        if path.startswith("/download/"):
            name = os.path.basename(path[len("/download/"):])
            return self.answer(200, ("fixture download " + name + "\n").encode(),
                               "application/octet-stream",
                               [("Content-Disposition", 'attachment; filename="%s"' % name)])
        if path == "/attachment":
            name = query.get("name", [""])[0]
            return self.answer(200, ("fixture download " + name + "\n").encode(),
                               "application/octet-stream",
                               [("Content-Disposition", "attachment; filename*=UTF-8''%s"
                                 % urllib.parse.quote(name, safe=""))])
        if self.command == "POST":
            self.body()
        return self.answer(200, OTHER, "text/html; charset=utf-8")

    def do_GET(self):
        self.route()

    def do_POST(self):
        self.route()

    def log_message(self, *args):
        pass


def main():
    cert, key, port_file = sys.argv[1:4]
    Handler.site = Site(sys.argv[4] if len(sys.argv) > 4 else None)
    port = int(sys.argv[5]) if len(sys.argv) > 5 else 0
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(port_file, "w") as f:
        f.write(str(server.server_address[1]))
    server.serve_forever()


if __name__ == "__main__":
    main()

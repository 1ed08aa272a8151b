#!/usr/bin/env python3
"""File server for the settings-script adaptor's tests: serves the files of
--root over plain HTTP on --port and over TLS on --tls-port (with --cert and
--key), one request log for both in --log ("http /path" or "https /path", one
line per request, in order).

A file answers 200 with an ETag and Last-Modified; a request whose
If-None-Match carries that ETag gets 304. A file's companion "<file>.status"
lists answers for its next requests, one per line, used up in order: a status
code (answered with a short body), "empty" (200 without a body), "stall"
(nothing for 30 s) or "endless" (200 with a chunked body that never ends,
until the client goes away). Missing files answer 404."""
import argparse
import hashlib
import http.server
import os
import ssl
import sys
import threading
import time
import urllib.parse

LOCK = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."
    log_path = ""
    scheme = "http"

    def log_message(self, fmt, *args):
        pass

    def send(self, code, body, headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        if code != 304:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if code != 304:
            self.wfile.write(body)

    def endless(self):
        self.send_response(200)
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        chunk = b"%x\r\n%s\r\n" % (65536, b"SET X 1\n" * 8192)
        try:
            while True:
                self.wfile.write(chunk)
        except OSError:
            self.close_connection = True

    def next_scripted(self, path):
        control = path + ".status"
        with LOCK:
            if not os.path.isfile(control):
                return None
            with open(control) as f:
                lines = [line.strip() for line in f if line.strip()]
            if not lines:
                return None
            with open(control, "w") as f:
                f.write("\n".join(lines[1:]))
            return lines[0]

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        with LOCK:
            with open(self.log_path, "a") as log:
                log.write("%s %s\n" % (self.scheme, url.path))
        path = os.path.normpath(os.path.join(self.root, urllib.parse.unquote(url.path).lstrip("/")))
        if not path.startswith(os.path.abspath(self.root)):
            self.send(404, b"not found")
            return
        scripted = self.next_scripted(path)
        if scripted == "stall":
            time.sleep(30)
            self.send(200, b"late")
            return
        if scripted == "endless":
            self.endless()
            return
        if scripted == "empty":
            self.send(200, b"")
            return
        if scripted is not None:
            self.send(int(scripted), ("status " + scripted).encode())
            return
        if not os.path.isfile(path):
            self.send(404, b"not found")
            return
        with open(path, "rb") as f:
            body = f.read()
        etag = '"%s"' % hashlib.md5(body).hexdigest()
        headers = [("ETag", etag), ("Last-Modified", "Wed, 01 May 2019 10:00:00 GMT")]
        if self.headers.get("If-None-Match") == etag:
            self.send(304, b"", headers)
        else:
            self.send(200, body, headers)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def serve(port, scheme, args):
    handler = type("H" + scheme, (Handler,), {"root": os.path.abspath(args.root), "log_path": args.log,
                                              "scheme": scheme})
    server = Server(("127.0.0.1", port), handler)
    if scheme == "https":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    server.serve_forever()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--tls-port", type=int, required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    args = parser.parse_args()
    threading.Thread(target=serve, args=(args.tls_port, "https", args), daemon=True).start()
    serve(args.port, "http", args)


if __name__ == "__main__":
    sys.exit(main())

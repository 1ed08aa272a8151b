#!/usr/bin/env python3
"""HTTP(S) server for the HTTP client's tests, for what no real server does
on demand. Paths:
  /echo            the request as received: request line, header lines in
                   order, a blank line, the body
  /drip?count=N&delay=MS   N bytes (Content-Length N), one every MS ms
  /stall?seconds=S nothing at all for S seconds, then a short reply
  /chunked[?size=N]  N bytes in chunks of 64 KiB (no Content-Length); without
                   a size the chunks never end, until the client goes away
  /status/CODE[?retry=R]   that status (and Retry-After: R); no body for
                   204 and 304
  /utf16, /notutf16, /utf8, /big   bodies of odd encodings and sizes
  /digest?alg=A&userhash=1&stale=1   digest login of DIGEST_USER with the
                   password DIGEST_PASSWORD in DIGEST_REALM, algorithm A (MD5
                   or MD5-sess), qop "auth"; userhash=1 asks for the hashed
                   user name, stale=1 calls the first nonce stale once
Any method is answered; HEAD gets the headers only. With --cert and --key it
speaks TLS; with --client-ca it also demands a client certificate.
The log holds request lines only, never headers or bodies."""
import argparse
import hashlib
import http.server
import ssl
import sys
import time
import urllib.parse

BODIES = {
    "/utf16": b"\xff\xfe\x23\x00" + "ok\u00e9".encode("utf-16-le") + b"\x00\x00tail",
    "/notutf16": b"\xff\xfe\x41\x00\x42\x00",
    "/utf8": "h\u00e9llo \u20ac".encode("utf-8"),
    "/big": b"x" * 1000,
}


DIGEST_USER = "fixuser"
DIGEST_REALM = "fixture-realm"
DIGEST_PASSWORD = "Fx-pw-2290-secret"


def md5(text):
    return hashlib.md5(text.encode("utf-8")).hexdigest()


def digest_params(value):
    """The auth-params of a Digest Authorization value."""
    params = {}
    rest = value[len("Digest "):]
    while rest:
        rest = rest.lstrip(" ,")
        name, _, rest = rest.partition("=")
        if rest.startswith('"'):
            end = rest.index('"', 1)
            params[name.strip()] = rest[1:end]
            rest = rest[end + 1:]
        else:
            token, _, rest = rest.partition(",")
            params[name.strip()] = token.strip()
    return params


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def __getattr__(self, name):
        if name.startswith("do_"):
            return self.answer
        raise AttributeError(name)

    def log_message(self, fmt, *args):
        sys.stderr.write("%s %s\n" % (self.log_date_time_string(), self.requestline))
        sys.stderr.flush()

    def send(self, code, body, headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        if code not in (204, 304):
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD" and code not in (204, 304):
            self.wfile.write(body)

    def answer(self):
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        length = int(self.headers.get("Content-Length", "0") or "0")
        body = self.rfile.read(length) if length > 0 else b""
        if url.path == "/echo":
            lines = [self.requestline]
            lines += ["%s: %s" % (name, value) for name, value in self.headers.items()]
            self.send(200, ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1") + body,
                      [("Content-Type", "text/plain")])
        elif url.path == "/drip":
            count = int(query.get("count", "100"))
            delay = int(query.get("delay", "100")) / 1000.0
            self.send_response(200)
            self.send_header("Content-Length", str(count))
            self.end_headers()
            try:
                for _ in range(count):
                    self.wfile.write(b"d")
                    self.wfile.flush()
                    time.sleep(delay)
            except OSError:
                pass
        elif url.path == "/chunked":
            self.chunked(int(query["size"]) if "size" in query else None)
        elif url.path == "/stall":
            time.sleep(float(query.get("seconds", "20")))
            self.send(200, b"late")
        elif url.path.startswith("/status/"):
            code = int(url.path[len("/status/"):])
            headers = [("Retry-After", query["retry"])] if "retry" in query else []
            self.send(code, ("status %d" % code).encode(), headers)
        elif url.path == "/digest":
            self.digest(query)
        elif url.path in BODIES:
            self.send(200, BODIES[url.path])
        else:
            self.send(404, b"not found")


    def chunked(self, size):
        self.send_response(200)
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        block = b"c" * 65536
        sent = 0
        try:
            while size is None or sent < size:
                part = block if size is None else block[:size - sent]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(part), part))
                sent += len(part)
            self.wfile.write(b"0\r\n\r\n")
        except OSError:
            self.close_connection = True

    def digest(self, query):
        algorithm = query.get("alg", "MD5")
        userhash = query.get("userhash") == "1"
        nonce = "second-nonce" if query.get("stale") == "1" else "only-nonce"
        value = self.headers.get("Authorization", "")
        if value.startswith("Digest "):
            p = digest_params(value)
            user = md5(DIGEST_USER + ":" + DIGEST_REALM) if userhash else DIGEST_USER
            ha1 = md5(DIGEST_USER + ":" + DIGEST_REALM + ":" + DIGEST_PASSWORD)
            if algorithm == "MD5-sess":
                ha1 = md5(ha1 + ":" + p.get("nonce", "") + ":" + p.get("cnonce", ""))
            ha2 = md5(self.command + ":" + self.path)
            expected = md5(":".join([ha1, p.get("nonce", ""), p.get("nc", ""), p.get("cnonce", ""), "auth", ha2]))
            good = (p.get("username") == user and p.get("realm") == DIGEST_REALM and p.get("uri") == self.path
                    and p.get("qop") == "auth" and p.get("opaque") == "fixture-opaque"
                    and p.get("response") == expected and (p.get("userhash") == "true") == userhash)
            if good and p.get("nonce") == nonce:
                self.send(200, b"digest ok")
                return
            if good and p.get("nonce") == "first-nonce":
                self.challenge(algorithm, userhash, nonce, True)
                return
        self.challenge(algorithm, userhash, "first-nonce" if query.get("stale") == "1" else nonce, False)

    def challenge(self, algorithm, userhash, nonce, stale):
        value = 'Digest realm="%s", nonce="%s", opaque="fixture-opaque", qop="auth", algorithm=%s' % (
            DIGEST_REALM, nonce, algorithm)
        if userhash:
            value += ", userhash=true"
        if stale:
            value += ", stale=true"
        self.send(401, b"login", [("WWW-Authenticate", 'Basic realm="other"'), ("WWW-Authenticate", value)])


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--client-ca")
    args = parser.parse_args()
    server = Server(("127.0.0.1", args.port), Handler)
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        if args.client_ca:
            context.verify_mode = ssl.CERT_REQUIRED
            context.load_verify_locations(args.client_ca)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    server.serve_forever()


if __name__ == "__main__":
    main()

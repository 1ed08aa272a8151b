#!/usr/bin/env python3
"""HTTP(S) peer of the tests, for what no packaged server does on demand.

It listens on 127.0.0.1: plain HTTP on --port and HTTPS on --tls-port (with
--cert and --key, read again for the next connection once the --cert file
is replaced; with --client-ca the HTTPS port also demands a client
certificate that CA issued), either or both. Any method is answered; HEAD
gets the headers only. Each request is answered by the first that applies:

1. A scripted answer: "<root>/<path>.status" lists the answers for the
   path's next requests, one per line, used up in order: a status code
   (with a short body), "empty" (200 without a body), "stall" (nothing for
   30 s, then a short reply), "endless" (a chunked body that never ends,
   until the client goes away), "huge" (200 announcing HUGE_SIZE bytes in
   its Content-Length and sending them, until the client goes away),
   "cut" (200 announcing 1000 bytes, of which 10 come before the connection
   closes), "gzip" (200 with a gzip body in chunks that never end, each
   64 KiB or so of it inflating to 64 MiB of zeros, whatever the request's
   Accept-Encoding said), "challenge-huge" (the basic login of /basic, its
   401 announcing CHALLENGE_SIZE bytes and sending them, until the client
   goes away), "challenge N VALUE" (401 with the WWW-Authenticate value
   VALUE, "Basic realm=\"r\"" say, and a body of N bytes, whatever the
   request carried) or a status line as it is to be sent ("HTTP/1.1 404",
   a reason phrase or none), with a short body ("error page"). After an
   "endless", "huge", "gzip" or "challenge-huge" 401, "<root>/<path>.sent" holds the number of body bytes the connection took
   (its send buffer kept small, so that they are about what reached the
   client's side).
2. A file below --root (GET and HEAD), with an ETag and a Last-Modified; a
   request whose If-None-Match carries that ETag gets 304.
3. A route:
   /echo            the request as received: request line, header lines in
                    order, a blank line, the body
   /drip?count=N&delay=MS   N bytes (Content-Length N), one every MS ms
   /stall?seconds=S nothing at all for S seconds, then a short reply
   /chunked[?size=N]  N bytes in chunks of 64 KiB (no Content-Length);
                    without a size the chunks never end
   /status/CODE[?retry=R]   that status (and Retry-After: R); no body for
                    204 and 304
   /utf16, /notutf16, /utf8, /big   bodies of odd encodings and sizes
   /redirect?to=URL 302 to URL
   /cookie?name=N&value=V   200 setting the cookie N=V
   /digest?alg=A&userhash=1&stale=1&realm=R&user=U&password=P   digest
                    login of U (DIGEST_USER) with the password P
                    (DIGEST_PASSWORD) in the realm R (DIGEST_REALM),
                    algorithm A (MD5 or MD5-sess), qop "auth", offered beside
                    a Basic challenge of the realm "other"; userhash=1 asks
                    for the hashed user name, stale=1 calls the first nonce
                    stale once
   /basic           basic login of DIGEST_USER with DIGEST_PASSWORD in the
                    realm BASIC_REALM
4. 404.

--log names the request log: one line "<scheme> <method> <target>" per
request as it arrives, in order. --auth-log names the log of what a login
test needs to see of each request, one line as its response starts:
"<connection> <method> <target> <status> <authorization>", the connection
numbered from 1 in the order they came, the status "line" for a status
line sent as scripted, and the authorization "-" without one, "Basic
<user>:<password>" decoded, "Digest <user> <realm>", or another scheme's
name. No other log holds headers or bodies."""
import argparse
import base64
import binascii
import hashlib
import http.cookies
import http.server
import itertools
import os
import socket
import ssl
import sys
import threading
import time
import urllib.parse
import zlib

BODIES = {
    "/utf16": b"\xff\xfe\x23\x00" + "ok\u00e9".encode("utf-16-le") + b"\x00\x00tail",
    "/notutf16": b"\xff\xfe\x41\x00\x42\x00",
    "/utf8": "h\u00e9llo \u20ac".encode("utf-8"),
    "/big": b"x" * 1000,
}

DIGEST_USER = "fixuser"
DIGEST_REALM = "fixture-realm"
DIGEST_PASSWORD = "Fx-pw-2290-secret"
BASIC_REALM = "fixture-basic"

LAST_MODIFIED = "Wed, 01 May 2019 10:00:00 GMT"
SCRIPTED_STALL_SECONDS = 30
CHUNK_SIZE = 65536
HUGE_SIZE = 256 * 1024 * 1024
CHALLENGE_SIZE = 512 * 1024 * 1024
SENT_SOCKET_BUFFER = 65536

# The cookie of a peer's sign-in session ("cookie-session").
SESSION_COOKIE = "session"

# The request log and the scripted answers are shared by every connection
# of both ports.
LOCK = threading.Lock()

# The numbers of the connections in the authorization log.
CONNECTIONS = itertools.count(1)


def chunks(body):
    """The body in parts of CHUNK_SIZE bytes, for send_chunked."""
    return (body[start:start + CHUNK_SIZE] for start in range(0, len(body), CHUNK_SIZE))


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
            # A quoted string; a backslash takes the next character as it is.
            value, end = "", 1
            while end < len(rest) and rest[end] != '"':
                if rest[end] == "\\" and end + 1 < len(rest):
                    end += 1
                value += rest[end]
                end += 1
            params[name.strip()] = value
            rest = rest[end + 1:]
        else:
            token, _, rest = rest.partition(",")
            params[name.strip()] = token.strip()
    return params


def gzip_bomb():
    """The parts of a gzip stream that never ends: the header with a first
    block, then the same block again and again (each ends on a full flush,
    so each inflates alone), 64 MiB of zeros each."""
    zeros = bytes(64 * 1024 * 1024)
    deflate = zlib.compressobj(9, zlib.DEFLATED, 31)
    first = deflate.compress(zeros) + deflate.flush(zlib.Z_FULL_FLUSH)
    again = deflate.compress(zeros) + deflate.flush(zlib.Z_FULL_FLUSH)
    yield first
    yield from itertools.repeat(again)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    scheme = "http"
    root = None
    log_path = None
    auth_log_path = None

    def setup(self):
        super().setup()
        self.connection_number = next(CONNECTIONS)
    def __getattr__(self, name):
        if name.startswith("do_"):
            return self.answer
        raise AttributeError(name)

    def log_request(self, code="-", size="-"):
        pass  # requests are logged as they arrive, in log_arrival

    def log_message(self, fmt, *args):
        sys.stderr.write("%s %s\n" % (self.log_date_time_string(), fmt % args))
        sys.stderr.flush()

    def table(self, name):
        """The path of a file of the table below the root."""
        return os.path.join(self.root, name)

    def read_table(self, name):
        """The bytes of a file of the table, or None without it."""
        path = self.table(name)
        if not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def log_arrival(self):
        if not self.log_path:
            return
        with LOCK:
            with open(self.log_path, "a") as log:
                log.write("%s %s %s\n" % (self.scheme, self.command, self.path))

    def authorization(self):
        """The request's Authorization as the authorization log shows it."""
        value = self.headers.get("Authorization", "") if getattr(self, "headers", None) else ""
        if not value:
            return "-"
        scheme, _, credentials = value.partition(" ")
        if scheme.lower() == "basic":
            try:
                return "Basic " + base64.b64decode(credentials.strip(), validate=True).decode("latin-1")
            except (binascii.Error, ValueError):
                return "Basic ?"
        if scheme.lower() == "digest":
            params = digest_params(value)
            return "Digest %s %s" % (params.get("username", "?"), params.get("realm", "?"))
        return scheme

    def log_authorization(self, status):
        if not self.auth_log_path:
            return
        line = "%d %s %s %s %s\n" % (self.connection_number, getattr(self, "command", "-"),
                                     getattr(self, "path", "-"), status, self.authorization())
        with LOCK:
            with open(self.auth_log_path, "a") as log:
                log.write(line)

    def send_response(self, code, message=None):
        self.log_authorization(code)
        super().send_response(code, message)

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
        self.log_arrival()
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        length = int(self.headers.get("Content-Length", "0") or "0")
        body = self.rfile.read(length) if length > 0 else b""
        if self.refused(url.path):
            return
        local = self.local_path(url.path)
        scripted = self.next_scripted(local)
        if scripted is not None:
            self.scripted(scripted, local)
        elif local and self.command in ("GET", "HEAD") and os.path.isfile(local):
            self.file(local)
        else:
            self.route(url.path, query, body)

    def refused(self, path):
        """Whether a sign-in guards the path and the request was refused
        (and answered); the peers with a sign-in say so."""
        return False

    def session_refused(self, signed_in, challenge):
        """The sign-in of a peer's table covering more than its login: with
        the table file "realm-wide" the request needs the basic login
        (signed_in), else 401 with the challenge; with "cookie-session" it
        needs the cookie a login set (start_session), else 403. True when
        the request was refused (and answered)."""
        if self.read_table("realm-wide") is not None and not signed_in:
            self.send(401, b"sign in", challenge)
            return True
        if self.read_table("cookie-session") is not None:
            session = self.read_table("session")
            cookies = http.cookies.SimpleCookie(self.headers.get("Cookie", ""))
            if not session or SESSION_COOKIE not in cookies or cookies[SESSION_COOKIE].value != session.decode():
                self.send(403, b"no session")
                return True
        return False

    def start_session(self):
        """The header that starts a session at a login, with the table file
        "cookie-session" (a new cookie each time); none without it."""
        if self.read_table("cookie-session") is None:
            return []
        session = base64.b16encode(os.urandom(12)).decode().lower()
        with open(self.table("session"), "w") as f:
            f.write(session)
        return [("Set-Cookie", "%s=%s; Path=/; HttpOnly" % (SESSION_COOKIE, session))]

    def local_path(self, path):
        """The path below the root, or None without a root or outside it."""
        if not self.root:
            return None
        local = os.path.normpath(os.path.join(self.root, urllib.parse.unquote(path).lstrip("/")))
        return local if local.startswith(self.root + os.sep) else None

    def next_scripted(self, local):
        if not local:
            return None
        control = local + ".status"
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

    def scripted(self, answer, local):
        if answer == "stall":
            self.stall(SCRIPTED_STALL_SECONDS)
        elif answer == "challenge-huge" and self.basic_login():
            self.send(200, b"basic ok")
        elif answer in ("endless", "huge", "gzip", "challenge-huge"):
            if os.path.exists(local + ".sent"):
                os.remove(local + ".sent")
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, SENT_SOCKET_BUFFER)
            if answer == "endless":
                sent = self.chunked(None)
            elif answer == "gzip":
                sent = self.send_chunked(200, gzip_bomb(), [("Content-Encoding", "gzip")])
            elif answer == "challenge-huge":
                sent = self.huge(401, CHALLENGE_SIZE, self.basic_challenge())
            else:
                sent = self.huge(200, HUGE_SIZE)
            with open(local + ".sent.new", "w") as f:
                f.write("%d\n" % sent)
            os.replace(local + ".sent.new", local + ".sent")
        elif answer == "cut":
            self.cut()
        elif answer == "empty":
            self.send(200, b"")
        elif answer.startswith("challenge "):
            _, size, value = answer.split(" ", 2)
            self.send(401, b"c" * int(size), [("WWW-Authenticate", value)])
        elif answer.startswith("HTTP/"):
            self.status_line(answer)
        else:
            self.send(int(answer), ("status " + answer).encode())

    def file(self, local):
        with open(local, "rb") as f:
            content = f.read()
        etag = '"%s"' % hashlib.md5(content).hexdigest()
        headers = [("ETag", etag), ("Last-Modified", LAST_MODIFIED)]
        if self.headers.get("If-None-Match") == etag:
            self.send(304, b"", headers)
        else:
            self.send(200, content, headers)

    def route(self, path, query, body):
        if path == "/echo":
            lines = [self.requestline]
            lines += ["%s: %s" % (name, value) for name, value in self.headers.items()]
            self.send(200, ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1") + body,
                      [("Content-Type", "text/plain")])
        elif path == "/drip":
            self.drip(int(query.get("count", "100")), int(query.get("delay", "100")) / 1000.0)
        elif path == "/chunked":
            self.chunked(int(query["size"]) if "size" in query else None)
        elif path == "/stall":
            self.stall(float(query.get("seconds", "20")))
        elif path.startswith("/status/"):
            code = int(path[len("/status/"):])
            headers = [("Retry-After", query["retry"])] if "retry" in query else []
            self.send(code, ("status %d" % code).encode(), headers)
        elif path == "/redirect":
            self.send(302, b"moved", [("Location", query.get("to", "/"))])
        elif path == "/cookie":
            cookie = "%s=%s; Path=/" % (query.get("name", "c"), query.get("value", "1"))
            self.send(200, b"cookie set", [("Set-Cookie", cookie), ("Content-Type", "text/plain")])
        elif path == "/digest":
            self.digest(query)
        elif path == "/basic":
            self.basic()
        elif path in BODIES:
            self.send(200, BODIES[path])
        else:
            self.send(404, b"not found")

    def stall(self, seconds):
        time.sleep(seconds)
        self.send(200, b"late")

    def status_line(self, line):
        self.log_authorization("line")
        body = b"error page"
        self.wfile.write(("%s\r\nContent-Length: %d\r\n\r\n" % (line, len(body))).encode("latin-1"))
        if self.command != "HEAD":
            self.wfile.write(body)
        self.wfile.flush()

    def cut(self):
        self.send_response(200)
        self.send_header("Content-Length", "1000")
        self.end_headers()
        self.wfile.write(b"cut short!")
        self.wfile.flush()
        self.close_connection = True

    def drip(self, count, delay):
        self.send_response(200)
        self.send_header("Content-Length", str(count))
        self.end_headers()
        try:
            for _ in range(count):
                self.wfile.write(b"d")
                self.wfile.flush()
                time.sleep(delay)
        except OSError:
            self.close_connection = True

    def chunked(self, size):
        block = b"c" * CHUNK_SIZE
        return self.send_chunked(200, itertools.repeat(block) if size is None else (
            block[:min(CHUNK_SIZE, size - sent)] for sent in range(0, size, CHUNK_SIZE)))

    def send_chunked(self, code, parts, headers=()):
        """The parts (byte strings) as the chunks of a body without a
        Content-Length; a client that goes away ends it. Returns the body
        bytes sent."""
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        sent = 0
        try:
            for part in parts:
                self.wfile.write(b"%x\r\n%s\r\n" % (len(part), part))
                sent += len(part)
            self.wfile.write(b"0\r\n\r\n")
        except OSError:
            self.close_connection = True
        return sent

    def huge(self, code, size, headers=()):
        """The status with size bytes announced and sent, until the client
        goes away; returns the bytes sent."""
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(size))
        self.end_headers()
        block = b"h" * CHUNK_SIZE
        sent = 0
        try:
            while sent < size:
                self.wfile.write(block)
                sent += len(block)
        except OSError:
            self.close_connection = True
        return sent

    def basic_login(self):
        """Whether the request carries the basic login of DIGEST_USER."""
        expected = "Basic " + base64.b64encode(("%s:%s" % (DIGEST_USER, DIGEST_PASSWORD)).encode()).decode()
        return self.headers.get("Authorization", "") == expected

    def basic_challenge(self):
        return [("WWW-Authenticate", 'Basic realm="%s"' % BASIC_REALM)]

    def basic(self):
        if self.basic_login():
            self.send(200, b"basic ok")
        else:
            self.send(401, b"login", self.basic_challenge())

    def digest(self, query):
        realm = query.get("realm", DIGEST_REALM)
        login = query.get("user", DIGEST_USER)
        password = query.get("password", DIGEST_PASSWORD)
        algorithm = query.get("alg", "MD5")
        userhash = query.get("userhash") == "1"
        nonce = "second-nonce" if query.get("stale") == "1" else "only-nonce"
        value = self.headers.get("Authorization", "")
        if value.startswith("Digest "):
            p = digest_params(value)
            user = md5(login + ":" + realm) if userhash else login
            ha1 = md5(login + ":" + realm + ":" + password)
            if algorithm == "MD5-sess":
                ha1 = md5(ha1 + ":" + p.get("nonce", "") + ":" + p.get("cnonce", ""))
            ha2 = md5(self.command + ":" + self.path)
            expected = md5(":".join([ha1, p.get("nonce", ""), p.get("nc", ""), p.get("cnonce", ""), "auth", ha2]))
            good = (p.get("username") == user and p.get("realm") == realm and p.get("uri") == self.path
                    and p.get("qop") == "auth" and p.get("opaque") == "fixture-opaque"
                    and p.get("response") == expected and (p.get("userhash") == "true") == userhash)
            if good and p.get("nonce") == nonce:
                self.send(200, b"digest ok")
                return
            if good and p.get("nonce") == "first-nonce":
                self.challenge(realm, algorithm, userhash, nonce, True)
                return
        self.challenge(realm, algorithm, userhash, "first-nonce" if query.get("stale") == "1" else nonce, False)

    def challenge(self, realm, algorithm, userhash, nonce, stale):
        value = 'Digest realm="%s", nonce="%s", opaque="fixture-opaque", qop="auth", algorithm=%s' % (
            realm, nonce, algorithm)
        if userhash:
            value += ", userhash=true"
        if stale:
            value += ", stale=true"
        self.send(401, b"login", [("WWW-Authenticate", 'Basic realm="other"'), ("WWW-Authenticate", value)])


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


class TlsServer(Server):
    """An HTTPS server that reads its certificate and key again for the
    next connection once the certificate file was replaced, so that a test
    may present another certificate on the same port."""

    def watch(self, context, cert, key):
        self.context, self.cert, self.key = context, cert, key
        self.loaded = self.stamp()
        context.load_cert_chain(cert, key)

    def stamp(self):
        info = os.stat(self.cert)
        return (info.st_ino, info.st_mtime_ns, info.st_size)

    def get_request(self):
        if self.stamp() != self.loaded:
            self.loaded = self.stamp()
            self.context.load_cert_chain(self.cert, self.key)
        return super().get_request()


def server(port, scheme, args, base):
    """A server of the handler class `base` on the port; HTTPS for scheme "https"."""
    root = os.path.abspath(args.root) if args.root else None
    handler = type("Handler_" + scheme, (base,), {"scheme": scheme, "root": root, "log_path": args.log,
                                                  "auth_log_path": getattr(args, "auth_log", None)})
    listening = (TlsServer if scheme == "https" else Server)(("127.0.0.1", port), handler)
    if scheme == "https":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        listening.watch(context, args.cert, args.key)
        if getattr(args, "client_ca", None):
            context.verify_mode = ssl.CERT_REQUIRED
            context.load_verify_locations(args.client_ca)
        listening.socket = context.wrap_socket(listening.socket, server_side=True)
    return listening


def listen_arguments(parser):
    """The port, TLS, root and log options every peer of this kind takes."""
    parser.add_argument("--port", type=int, help="plain HTTP port")
    parser.add_argument("--tls-port", type=int, help="HTTPS port (needs --cert and --key)")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--root", help="folder of the served files and the scripted answers")
    parser.add_argument("--log", help="request log")
    parser.add_argument("--auth-log", help="authorization log (connection, request, status, login)")


def serve(parser, base):
    """Parses the options and serves the handler class on the ports given."""
    args = parser.parse_args()
    if args.port is None and args.tls_port is None:
        parser.error("give --port, --tls-port or both")
    if args.tls_port is not None and not (args.cert and args.key):
        parser.error("--tls-port needs --cert and --key")
    servers = []
    if args.port is not None:
        servers.append(server(args.port, "http", args, base))
    if args.tls_port is not None:
        servers.append(server(args.tls_port, "https", args, base))
    for other in servers[1:]:
        threading.Thread(target=other.serve_forever, daemon=True).start()
    servers[0].serve_forever()


def main():
    parser = argparse.ArgumentParser(description="HTTP(S) peer of the tests")
    listen_arguments(parser)
    parser.add_argument("--client-ca")
    serve(parser, Handler)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Calendar server peer of the tests: the WebDAV dialect of a mail server's
calendar and contacts folders (PROPFIND, SEARCH, SUBSCRIBE, UNSUBSCRIBE,
POLL), driven by a table, with change notifications over UDP.

It listens on 127.0.0.1 like http_peer.py (--port, --log for the request
log) and answers every method from the table in --root. A table entry is
named by its key: the method, a blank and the path, with every character
other than a letter or a digit written as "%XX" (upper-case hexadecimal).

  <key>.<n>.answer   the answer to the n-th request of the key (from 1); the
                     last answer given stays for the requests after it. Its
                     first line is a status code, or "hang" (no answer until
                     the client goes away, at most 30 s); after the status
                     "chunked" sends the body in chunks without a
                     Content-Length, "cut" declares twice the body's length
                     and closes the connection after the body; header lines
                     "Name: value" follow, then a blank line and the body,
                     sent as it stands ("@PEER@" becomes
                     http://127.0.0.1:<port>)
  <key>.body         the request body must be exactly these bytes
  <key>.headers      header lines the request must hold: "Name: value" with
                     exactly that value, "!Name" for a header that must be
                     absent
  login              "digest <user> <password>" or "basic <user> <password>":
                     every request must log in so (digest: realm "exchange",
                     qop "auth"); without it the answer is 401

A request that fails a check is answered with 400 and its reason, and the
reason is appended to <root>/failures.log. A request without a table entry
gets 404. Every request's headers and body are kept as
<root>/received/<n>.txt, numbered from 1 in arrival order; those refused for
want of a login as <root>/refused/<n>.txt.

The Call-Back header of the last SUBSCRIBE ("httpu://host:port/path") is
where notifications go. --control-port takes control datagrams on
127.0.0.1: "notify <source address>" followed by a line end and the
notification's bytes; the peer sends those bytes from the source address to
the call-back and answers the control datagram with "sent" or "error: <why>"."""
import argparse
import base64
import os
import select
import socket
import sys
import threading
import time

import http_peer

HANG_SECONDS = 30
REALM = "exchange"
NONCE = "dav-nonce"

# The answer counters, the received numbering and the call-back are shared by
# every connection.
STATE_LOCK = threading.Lock()
COUNTS = {}
CALL_BACK = {"address": None}


def key_of(method, path):
    return "".join(c if c.isalnum() and c.isascii() else "%%%02X" % ord(c) for c in method + " " + path)


def call_back_address(value):
    """(host, port) of an "httpu://host:port/..." call-back, or None."""
    if not value.startswith("httpu://"):
        return None
    hostport = value[len("httpu://"):].split("/", 1)[0]
    host, _, port = hostport.rpartition(":")
    return (host, int(port)) if host and port.isdigit() else None


class Handler(http_peer.Handler):
    def keep(self, body, folder_name):
        folder = self.table(folder_name)
        with STATE_LOCK:
            os.makedirs(folder, exist_ok=True)
            number = len(os.listdir(folder)) + 1
            with open(os.path.join(folder, "%d.txt" % number), "wb") as f:
                f.write(("%s %s\r\n" % (self.command, self.path)).encode("latin-1"))
                for name, value in self.headers.items():
                    f.write(("%s: %s\r\n" % (name, value)).encode("latin-1"))
                f.write(b"\r\n" + body)

    def fail(self, reason):
        with STATE_LOCK:
            with open(self.table("failures.log"), "a") as log:
                log.write("%s %s: %s\n" % (self.command, self.path, reason))
        self.send(400, reason.encode("utf-8"), [("Content-Type", "text/plain")])

    def answer(self):
        self.log_arrival()
        length = int(self.headers.get("Content-Length", "0") or "0")
        body = self.rfile.read(length) if length > 0 else b""
        challenge = self.login_challenge()
        if challenge:
            # Kept before the answer, so that the client never sees the 401
            # before the peer's record of it.
            self.keep(body, "refused")
            self.send(401, b"login", [("WWW-Authenticate", challenge)])
            return
        self.keep(body, "received")
        key = key_of(self.command, self.path)
        expected = self.read_table(key + ".body")
        if expected is not None and body != expected:
            self.fail("body differs: expected %r, got %r" % (expected, body))
            return
        for line in (self.read_table(key + ".headers") or b"").decode("utf-8").splitlines():
            reason = self.header_check(line)
            if reason:
                self.fail(reason)
                return
        if self.command == "SUBSCRIBE" and "Call-Back" in self.headers:
            with STATE_LOCK:
                CALL_BACK["address"] = call_back_address(self.headers["Call-Back"])
        self.table_answer(key)

    def header_check(self, line):
        if not line:
            return None
        if line.startswith("!"):
            return "header %s must be absent" % line[1:] if line[1:] in self.headers else None
        name, _, value = line.partition(": ")
        got = self.headers.get(name)
        return None if got == value else "header %s: expected %r, got %r" % (name, value, got)

    def login_challenge(self):
        """None when the request logs in as the table asks, else the challenge."""
        login = (self.read_table("login") or b"").decode("utf-8").split()
        if len(login) != 3:
            return None
        scheme, user, password = login
        value = self.headers.get("Authorization", "")
        if scheme == "basic":
            good = value == "Basic " + base64.b64encode(("%s:%s" % (user, password)).encode()).decode()
            challenge = 'Basic realm="%s"' % REALM
        else:
            good = value.startswith("Digest ") and self.digest_good(http_peer.digest_params(value), user, password)
            challenge = 'Digest realm="%s", nonce="%s", qop="auth", algorithm=MD5' % (REALM, NONCE)
        return None if good else challenge

    def digest_good(self, p, user, password):
        ha1 = http_peer.md5(user + ":" + REALM + ":" + password)
        ha2 = http_peer.md5(self.command + ":" + self.path)
        expected = http_peer.md5(":".join([ha1, NONCE, p.get("nc", ""), p.get("cnonce", ""), "auth", ha2]))
        return (p.get("username") == user and p.get("realm") == REALM and p.get("nonce") == NONCE
                and p.get("uri") == self.path and p.get("response") == expected)

    def table_answer(self, key):
        with STATE_LOCK:
            count = COUNTS.get(key, 0) + 1
            COUNTS[key] = count
        answer = None
        for n in range(count, 0, -1):
            answer = self.read_table("%s.%d.answer" % (key, n))
            if answer is not None:
                break
        if answer is None:
            self.send(404, b"not found")
            return
        head, _, body = answer.partition(b"\n\n")
        lines = head.decode("utf-8").splitlines()
        words = lines[0].split()
        if words[0] == "hang":
            self.hang()
            return
        peer = ("http://127.0.0.1:%d" % self.server.server_address[1]).encode()
        headers = []
        for line in lines[1:]:
            name, _, value = line.partition(": ")
            headers.append((name, value.replace("@PEER@", peer.decode())))
        status, body = int(words[0]), body.replace(b"@PEER@", peer)
        delivery = words[1] if len(words) > 1 else ""
        if delivery == "chunked":
            self.send_chunked(status, http_peer.chunks(body), headers)
        elif delivery == "cut":
            self.send_cut(status, body, headers)
        else:
            self.send(status, body, headers)

    def send_cut(self, status, body, headers):
        """The body under a Content-Length of twice its length, then the
        connection closed."""
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(2 * len(body)))
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()
        self.close_connection = True

    def hang(self):
        """No answer until the client closes its side, at most HANG_SECONDS."""
        deadline = time.monotonic() + HANG_SECONDS
        while time.monotonic() < deadline:
            readable, _, _ = select.select([self.connection], [], [], 0.1)
            if readable and not self.connection.recv(1, socket.MSG_PEEK):
                break
        self.close_connection = True


def control_loop(control):
    """Sends each notification the control datagrams ask for."""
    while True:
        datagram, sender = control.recvfrom(65536)
        command, _, notification = datagram.partition(b"\n")
        words = command.decode("utf-8", "replace").split()
        with STATE_LOCK:
            target = CALL_BACK["address"]
        if len(words) != 2 or words[0] != "notify":
            reply = "error: unknown control %r" % command
        elif target is None:
            reply = "error: no call-back recorded"
        else:
            try:
                with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as out:
                    out.bind((words[1], 0))
                    out.sendto(notification, target)
                reply = "sent"
            except OSError as error:
                reply = "error: %s" % error
        control.sendto(reply.encode(), sender)


def main():
    parser = argparse.ArgumentParser(description="calendar server peer of the tests")
    http_peer.listen_arguments(parser)
    parser.add_argument("--control-port", type=int, required=True)
    args = parser.parse_args(sys.argv[1:])
    control = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    control.bind(("127.0.0.1", args.control_port))
    threading.Thread(target=control_loop, args=(control,), daemon=True).start()
    http_peer.serve(parser, Handler)


if __name__ == "__main__":
    sys.exit(main())

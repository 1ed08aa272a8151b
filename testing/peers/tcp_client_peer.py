#!/usr/bin/env python3
"""A TCP client of a test: idle connections held, or one request sent in pieces.

  tcp_client_peer.py hold PORT COUNT [--host H] [--uid UID] [--settle S]
      starts COUNT connections at once, as the user UID when given (root
      only), waits until each is open or failed (at most S seconds, 10 by
      default), prints "opened N waiting W failed F" (W: still connecting,
      as while the server's queue is full) and holds them all, sending
      nothing, until its standard input closes.
  tcp_client_peer.py send [--host H] [--gap MS] PORT [PIECE ...]
      connects, sends the pieces GAP ms apart (backslash escapes as in
      Python), reads until the server closes (bounded by 30 s) and prints
      one JSON line: {"ms": time from the connect to the end, "closed":
      whether the server closed, "reply": what it sent} or {"error": ...}.
"""
import argparse
import errno
import json
import os
import resource
import select
import socket
import sys
import time


def hold(args):
    need = args.count + 64
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft < need:
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(need, hard), hard))
    if args.uid is not None:
        os.setgroups([])
        os.setgid(args.uid)
        os.setuid(args.uid)
    family = socket.AF_INET6 if ":" in args.host else socket.AF_INET
    sockets = []
    failed = 0
    poller = select.poll()
    connecting = {}
    for _ in range(args.count):
        s = socket.socket(family)
        s.setblocking(False)
        if s.connect_ex((args.host, args.port)) not in (0, errno.EINPROGRESS):
            failed += 1
            s.close()
            continue
        sockets.append(s)
        connecting[s.fileno()] = s
        poller.register(s, select.POLLOUT)
    opened = 0
    end = time.monotonic() + args.settle
    while connecting and time.monotonic() < end:
        for fd, _ in poller.poll(100):
            s = connecting.pop(fd)
            poller.unregister(fd)
            if s.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR) == 0:
                opened += 1
            else:
                failed += 1
    print("opened", opened, "waiting", len(connecting), "failed", failed, flush=True)
    sys.stdin.read()


def send(args):
    s = socket.socket(socket.AF_INET6 if ":" in args.host else socket.AF_INET)
    s.settimeout(30)
    try:
        s.connect((args.host, args.port))
    except OSError as e:
        print(json.dumps({"error": type(e).__name__}), flush=True)
        return
    start = time.monotonic()
    reply = b""
    closed = False
    try:
        for i, piece in enumerate(args.pieces):
            if i:
                time.sleep(args.gap / 1000.0)
            s.sendall(piece.encode("latin-1").decode("unicode_escape").encode("latin-1"))
        while True:
            data = s.recv(65536)
            if not data:
                closed = True
                break
            reply += data
    except (ConnectionResetError, BrokenPipeError):
        closed = True
    except socket.timeout:
        pass
    print(json.dumps({"ms": int((time.monotonic() - start) * 1000), "closed": closed,
                      "reply": reply.decode("latin-1")}), flush=True)


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="mode", required=True)
    h = sub.add_parser("hold")
    h.add_argument("port", type=int)
    h.add_argument("count", type=int)
    h.add_argument("--host", default="127.0.0.1")
    h.add_argument("--uid", type=int)
    h.add_argument("--settle", type=float, default=10)
    d = sub.add_parser("send")
    d.add_argument("port", type=int)
    d.add_argument("--host", default="127.0.0.1")
    d.add_argument("--gap", type=int, default=300)
    d.add_argument("pieces", nargs="*")
    args = parser.parse_args()
    hold(args) if args.mode == "hold" else send(args)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""A TCP client of a test: idle connections held, or one request sent in pieces.

  tcp_client_peer.py hold PORT COUNT [--host H] [--uid UID]
      opens COUNT connections (each connect bounded by 3 s, all by 60 s),
      as the user UID when given (root only), prints "opened N" and holds
      them, sending nothing, until its standard input closes.
  tcp_client_peer.py send [--host H] [--gap MS] PORT [PIECE ...]
      connects, sends the pieces GAP ms apart (backslash escapes as in
      Python), reads until the server closes (bounded by 30 s) and prints
      one JSON line: {"ms": time from the connect to the end, "closed":
      whether the server closed, "reply": what it sent} or {"error": ...}.
"""
import argparse
import json
import os
import socket
import sys
import time


def hold(args):
    if args.uid is not None:
        os.setgroups([])
        os.setgid(args.uid)
        os.setuid(args.uid)
    sockets = []
    end = time.monotonic() + 60
    while len(sockets) < args.count and time.monotonic() < end:
        s = socket.socket(socket.AF_INET6 if ":" in args.host else socket.AF_INET)
        s.settimeout(3)
        try:
            s.connect((args.host, args.port))
            sockets.append(s)
        except OSError:
            s.close()
    print("opened", len(sockets), flush=True)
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
    d = sub.add_parser("send")
    d.add_argument("port", type=int)
    d.add_argument("--host", default="127.0.0.1")
    d.add_argument("--gap", type=int, default=300)
    d.add_argument("pieces", nargs="*")
    args = parser.parse_args()
    hold(args) if args.mode == "hold" else send(args)


if __name__ == "__main__":
    main()

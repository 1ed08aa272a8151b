#!/usr/bin/env python3
"""SIP-over-TCP peer of the tests: writes bytes to a SIP server's TCP port
exactly as a plan says and reports the responses it gets back.

    sip_stream_peer.py --port PORT --plan FILE

It first listens on a free port of 127.0.0.1 of its own (for a server that
answers to the Via sent-by port by opening a connection of its own); every
"{via_port}" in the bytes it writes becomes that port. The plan has one step
per line, run in order:

    connect NAME            opens connection NAME to 127.0.0.1:PORT
    send NAME FILE          writes FILE's bytes (one write) on NAME; a write
                            the server's close refused prints
                            "SENDFAILED NAME" and the plan goes on
    pause MS                sleeps MS milliseconds
    expect NAME COUNT MS    waits at most MS milliseconds until NAME holds
                            COUNT responses in all (connections the server
                            opened are read meanwhile too)
    closed NAME MS          waits at most MS milliseconds until the server
                            has closed NAME
    close NAME              closes NAME

Each response is printed when it is complete, framed by its Content-Length:

    REPLY <where> <status> <Call-ID> <reason phrase>

where is the connection's NAME, or "listener" for a connection the server
opened. "TIMEOUT NAME GOT" reports an expect that ran out, "CLOSED NAME" a
connection the server closed, "OPEN NAME" a closed step that ran out. The exit code is 0 when the plan ran, 2 when
it could not (bad plan, refused connection)."""
import argparse
import re
import select
import socket
import sys
import time


class Stream:
    def __init__(self, name, sock):
        self.name = name
        self.sock = sock
        self.buffer = b""
        self.replies = 0
        self.open = True


def frame(stream):
    """Prints and drops every complete response at the head of the buffer."""
    while True:
        stripped = stream.buffer.lstrip(b"\r\n")
        stream.buffer = stripped
        end = stripped.find(b"\r\n\r\n")
        if end < 0:
            return
        head = stripped[:end].decode("latin-1")
        length = 0
        match = re.search(r"^(?:content-length|l)[ \t]*:[ \t]*(\d+)", head, re.I | re.M)
        if match:
            length = int(match.group(1))
        if len(stripped) < end + 4 + length:
            return
        stream.buffer = stripped[end + 4 + length:]
        lines = head.split("\r\n")
        status = lines[0].split(" ", 2)
        call_id = ""
        for line in lines[1:]:
            name, _, value = line.partition(":")
            if name.strip().lower() in ("call-id", "i"):
                call_id = value.strip()
        code = status[1] if len(status) > 1 else "0"
        reason = status[2] if len(status) > 2 else ""
        print("REPLY %s %s %s %s" % (stream.name, code, call_id or "-", reason), flush=True)
        stream.replies += 1


def pump(streams, listener, seconds):
    """Reads whatever arrives within `seconds` on every open stream."""
    sockets = [s.sock for s in streams.values() if s.open] + [listener]
    readable, _, _ = select.select(sockets, [], [], max(seconds, 0))
    for sock in readable:
        if sock is listener:
            accepted, _ = listener.accept()
            name = "listener"
            streams[("listener", accepted.fileno())] = Stream(name, accepted)
            continue
        stream = next(s for s in streams.values() if s.sock is sock)
        try:
            data = sock.recv(65536)
        except OSError:
            data = b""
        if not data:
            stream.open = False
            print("CLOSED %s" % stream.name, flush=True)
            continue
        stream.buffer += data
        frame(stream)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--plan", required=True)
    args = parser.parse_args()

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    via_port = str(listener.getsockname()[1]).encode()

    streams = {}
    with open(args.plan) as plan:
        steps = [line.split() for line in plan if line.strip()]
    for step in steps:
        verb = step[0]
        if verb == "connect":
            sock = socket.create_connection(("127.0.0.1", args.port), timeout=5)
            sock.settimeout(None)
            streams[step[1]] = Stream(step[1], sock)
        elif verb == "send":
            with open(step[2], "rb") as payload:
                data = payload.read().replace(b"{via_port}", via_port)
            try:
                streams[step[1]].sock.sendall(data)
            except (BrokenPipeError, ConnectionResetError):
                print("SENDFAILED %s" % step[1], flush=True)
        elif verb == "pause":
            end = time.monotonic() + int(step[1]) / 1000.0
            while time.monotonic() < end:
                pump(streams, listener, end - time.monotonic())
        elif verb == "expect":
            name, count = step[1], int(step[2])
            end = time.monotonic() + int(step[3]) / 1000.0
            total = lambda: sum(s.replies for s in streams.values() if s.name in (name, "listener"))
            while total() < count and time.monotonic() < end:
                pump(streams, listener, end - time.monotonic())
            if total() < count:
                print("TIMEOUT %s %d" % (name, total()), flush=True)
        elif verb == "closed":
            stream = streams[step[1]]
            end = time.monotonic() + int(step[2]) / 1000.0
            while stream.open and time.monotonic() < end:
                pump(streams, listener, end - time.monotonic())
            if stream.open:
                print("OPEN %s" % step[1], flush=True)
        elif verb == "close":
            streams[step[1]].sock.close()
            streams[step[1]].open = False
        else:
            print("bad step: %s" % " ".join(step), file=sys.stderr)
            return 2
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except OSError as error:
        print("peer error: %s" % error, file=sys.stderr)
        sys.exit(2)

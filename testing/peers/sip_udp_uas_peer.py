#!/usr/bin/env python3
"""SIP-over-UDP answering peer of the tests: receives the requests a user
agent sends it and answers them with exactly the responses a plan gives.

    sip_udp_uas_peer.py --plan FILE

It binds a free port of 127.0.0.1 and prints "READY <port>" once it listens.
The plan has one step per line, run in order:

    expect METHOD MS      waits at most MS milliseconds for one more request
                          of METHOD than the earlier expects of METHOD took
    reply METHOD FILE     sends FILE's response to the last METHOD request
    pause MS              sleeps MS milliseconds, receiving meanwhile

A response file holds the status line and header lines, then optionally an
empty line and the body; lines end in "\\n" and are sent with CR LF, and
Content-Length is added. It goes to the top Via's sent-by port (or its
rport value) at the request's source address. In it "{via}" becomes the request's Via lines,
"{from}", "{to}", "{call_id}" and "{cseq}" the values of those headers of
the request, and "{contact}" the peer's own URI.

Each request is printed once, when it first arrives (a retransmission,
same method, CSeq and branch, is not printed again):

    REQUEST <method> <CSeq> <Via branch> <RAck or -> <To tag or -> <body bytes>

followed, when it has a body, by the body's bytes in hexadecimal:

    BODY <hex>

"TIMEOUT METHOD GOT" reports an expect that ran out. The exit code is 0 when
the plan ran, 1 when an expect ran out, 2 when it could not run."""
import argparse
import re
import select
import socket
import sys
import time


def header(head, name, short=None):
    """Every value of the header, in order."""
    names = [name.lower()] + ([short] if short else [])
    values = []
    for line in head.split("\r\n")[1:]:
        key, _, value = line.partition(":")
        if key.strip().lower() in names:
            values.append(value.strip())
    return values


def response_target(head, source):
    """Where a response goes over UDP: the top Via's sent-by port (its rport
    when that has a value) at the address the request came from."""
    vias = header(head, "Via", "v")
    if not vias:
        return source
    rport = re.search(r";\s*rport=(\d+)", vias[0])
    sent_by = re.match(r"SIP/2\.0/\S+\s+[^:;\s]+(?::(\d+))?", vias[0])
    if rport:
        return (source[0], int(rport.group(1)))
    if sent_by and sent_by.group(1):
        return (source[0], int(sent_by.group(1)))
    return (source[0], 5060)


class Peer:
    def __init__(self, sock):
        self.sock = sock
        self.port = sock.getsockname()[1]
        self.seen = set()
        self.counts = {}
        self.last = {}

    def receive(self, seconds):
        """Takes the next datagram when one arrives within `seconds`."""
        readable, _, _ = select.select([self.sock], [], [], max(seconds, 0))
        if readable:
            data, source = self.sock.recvfrom(65535)
            self.take(data, source)

    def take(self, data, source):
        text = data.decode("latin-1")
        head, _, body = text.partition("\r\n\r\n")
        start = head.split("\r\n", 1)[0]
        if start.startswith("SIP/2.0"):
            return
        method = start.split(" ", 1)[0]
        cseq = (header(head, "CSeq") or [""])[0]
        vias = header(head, "Via", "v")
        match = re.search(r";\s*branch=([^;,\s]+)", vias[0]) if vias else None
        branch = match.group(1) if match else "-"
        key = (method, cseq, branch)
        if key in self.seen:
            return
        self.seen.add(key)
        self.counts[method] = self.counts.get(method, 0) + 1
        self.last[method] = (head, source)
        rack = (header(head, "RAck") or ["-"])[0]
        to = (header(head, "To", "t") or [""])[0]
        tag = re.search(r";\s*tag=([^;\s]+)", to)
        print("REQUEST %s %s %s %s %s %d" % (method, cseq.replace(" ", "_"), branch, rack.replace(" ", "_"),
                                             tag.group(1) if tag else "-", len(body)), flush=True)
        if body:
            print("BODY %s" % body.encode("latin-1").hex(), flush=True)

    def reply(self, method, template):
        head, source = self.last[method]
        values = {
            "{via}": "\n".join("Via: " + via for via in header(head, "Via", "v")),
            "{from}": (header(head, "From", "f") or [""])[0],
            "{to}": (header(head, "To", "t") or [""])[0],
            "{call_id}": (header(head, "Call-ID", "i") or [""])[0],
            "{cseq}": (header(head, "CSeq") or [""])[0],
            "{contact}": "sip:peer@127.0.0.1:%d" % self.port,
        }
        for name, value in values.items():
            template = template.replace(name, value)
        response_head, _, body = template.partition("\n\n")
        body = body.replace("\r\n", "\n").replace("\n", "\r\n")
        lines = [line for line in response_head.split("\n") if line]
        lines.append("Content-Length: %d" % len(body.encode("latin-1")))
        self.sock.sendto(("\r\n".join(lines) + "\r\n\r\n" + body).encode("latin-1"), response_target(head, source))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--plan", required=True)
    args = parser.parse_args()
    with open(args.plan) as plan:
        steps = [line.split() for line in plan if line.strip()]

    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    peer = Peer(sock)
    print("READY %d" % peer.port, flush=True)

    expected = {}
    result = 0
    for step in steps:
        verb = step[0]
        if verb == "expect":
            method = step[1]
            expected[method] = expected.get(method, 0) + 1
            end = time.monotonic() + int(step[2]) / 1000.0
            while peer.counts.get(method, 0) < expected[method] and time.monotonic() < end:
                peer.receive(end - time.monotonic())
            if peer.counts.get(method, 0) < expected[method]:
                print("TIMEOUT %s %d" % (method, peer.counts.get(method, 0)), flush=True)
                result = 1
                break
        elif verb == "reply":
            if step[1] not in peer.last:
                print("no %s to answer" % step[1], flush=True)
                result = 1
                break
            with open(step[2]) as response:
                peer.reply(step[1], response.read())
        elif verb == "pause":
            end = time.monotonic() + int(step[1]) / 1000.0
            while time.monotonic() < end:
                peer.receive(end - time.monotonic())
        else:
            print("bad step: %s" % " ".join(step), file=sys.stderr)
            return 2
    return result


if __name__ == "__main__":
    try:
        sys.exit(main())
    except OSError as error:
        print("peer error: %s" % error, file=sys.stderr)
        sys.exit(2)

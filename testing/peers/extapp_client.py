#!/usr/bin/env python3
"""A client of the agent's external-application interface, standard library
only: the example of how another application of the same user drives the
station's calls, and the test kit's client of that interface.

The interface is a SEQPACKET Unix socket named "QeltoTPLZ-<user>" in
$XDG_RUNTIME_DIR/qelto-agent (else /tmp/qelto-agent-<uid>). Every message,
both ways, is one socket record: a JSON object whose one member is named by
the message's type and holds its body, followed by a NUL byte. Type names are
"vnd.qelto.clientresources." + kind + the version (".v1", ".v1.1", ".v1.2"),
e.g. "vnd.qelto.clientresources.call.HoldRequest.v1.2". Every body carries a
"transactionId", which the answer repeats; events repeat the one of the
client's RegisterRequest.

    client = ExtAppClient(".v1.2")
    client.connect()
    client.request("RegisterRequest", applicationId="crm")
    answer = client.request("call.CreateRequest", remotePartyNumber="2000")
    call_id = answer.body["vnd.qelto.clientresources.Call.v1.2"]["callId"]
    client.wait_for(lambda m: m.call().get("callState") == "established")
    client.request("call.HoldRequest", callId=call_id, held=True)
    # The answer shows the call as it was asked ("established"); the event
    # after it brings the state the hold leads to.
    client.wait_for(lambda m: m.call().get("callState") == "held")

Run as a program it registers, lists the calls and prints every message it
receives: extapp_client.py [--version .v1.2] [--socket PATH].
"""

import argparse
import itertools
import json
import os
import select
import socket
import sys
import time

PREFIX = "vnd.qelto.clientresources."
VERSIONS = (".v1", ".v1.1", ".v1.2")


def socket_path(user=None):
    """Where the agent of this user listens."""
    user = user or os.environ.get("USER") or os.environ.get("USERNAME") or "plovd"
    runtime = os.environ.get("XDG_RUNTIME_DIR")
    folder = os.path.join(runtime, "qelto-agent") if runtime else "/tmp/qelto-agent-%d" % os.getuid()
    return os.path.join(folder, "QeltoTPLZ-" + user)


class Message:
    """One received message: its full type name, its kind (the name without
    the prefix and the version) and its body."""

    def __init__(self, type_name, body):
        self.type = type_name
        self.body = body
        kind = type_name[len(PREFIX):] if type_name.startswith(PREFIX) else type_name
        for version in sorted(VERSIONS, key=len, reverse=True):
            if kind.endswith(version):
                kind = kind[:-len(version)]
                break
        self.kind = kind

    def call(self):
        """The call data the message holds ({} when none)."""
        for name, value in self.body.items():
            if name.startswith(PREFIX + "Call.") and isinstance(value, dict):
                return value
        return {}

    def __repr__(self):
        return "%s %s" % (self.type, json.dumps(self.body, sort_keys=True))


class ExtAppClient:
    """One connection, speaking one version."""

    def __init__(self, version=".v1", path=None):
        if version not in VERSIONS:
            raise ValueError("version is one of %s" % ", ".join(VERSIONS))
        self.version = version
        self.path = path or socket_path()
        self.sock = None
        self.pending = []  # received while waiting for something else
        self.ids = itertools.count(1)

    def connect(self):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
        self.sock.connect(self.path)
        return self

    def close(self):
        if self.sock:
            self.sock.close()
            self.sock = None

    def send(self, kind, **body):
        """Sends a request of this client's version; its transaction id."""
        body.setdefault("transactionId", "%s-%d" % (kind, next(self.ids)))
        for name, value in body.items():
            if isinstance(value, bool):
                body[name] = "true" if value else "false"
        text = json.dumps({PREFIX + kind + self.version: body})
        self.sock.send(text.encode("utf-8") + b"\0")
        return body["transactionId"]

    def receive(self, timeout=30.0):
        """The next message; None when none came in time. EOFError when the
        agent closed the connection."""
        if self.pending:
            return self.pending.pop(0)
        ready, _, _ = select.select([self.sock], [], [], timeout)
        if not ready:
            return None
        data = self.sock.recv(1 << 20)
        if not data:
            raise EOFError("the agent closed the connection")
        root = json.loads(data.rstrip(b"\0").decode("utf-8"))
        (type_name, body), = root.items()
        return Message(type_name, body)

    def wait_for(self, matches, timeout=30.0):
        """The first message that matches; the others stay queued. None when
        none came in time."""
        end = time.monotonic() + timeout
        skipped = []
        try:
            while True:
                left = end - time.monotonic()
                if left <= 0:
                    return None
                message = self.receive(left)
                if message is None:
                    return None
                if matches(message):
                    return message
                skipped.append(message)
        finally:
            self.pending = skipped + self.pending

    def request(self, kind, timeout=30.0, **body):
        """Sends a request and gives its answer (a response or an error)."""
        transaction = self.send(kind, **body)
        return self.wait_for(lambda m: m.kind != "call.UpdatedEvent" and m.kind != "DisconnectRequest"
                             and m.body.get("transactionId") == transaction, timeout)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--version", default=".v1.2", choices=VERSIONS)
    parser.add_argument("--socket", default=None)
    parser.add_argument("--application", default="example")
    args = parser.parse_args(argv)
    client = ExtAppClient(args.version, args.socket).connect()
    print(client.request("RegisterRequest", applicationId=args.application))
    print(client.request("call.GetCallsRequest"))
    try:
        while True:
            message = client.receive(timeout=3600)
            if message:
                print(message, flush=True)
    except (EOFError, KeyboardInterrupt):
        return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

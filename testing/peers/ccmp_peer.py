#!/usr/bin/env python3
"""CCMP (RFC 6503) conference server peer of the tests, driven by a table.

It listens on 127.0.0.1 like http_peer.py (--port, --tls-port with --cert
and --key, --log for the request log) and answers every POST, whatever its
path, from the table in --root, read anew for each request:

  rules            one rule a line: "<kind> <confObjID> <answer> <answer> ...";
                   kind is the request's kind ("blueprints", "confs", "conf",
                   "user", "users"), confObjID the request's confObjID, "-"
                   for a request without one or "*" for any. The first rule
                   that matches answers; its answers are used up in order
                   and the last one is repeated; a " #" ends the rule (what
                   follows tells versions of a rule apart, whose answers
                   start anew). A request no rule matches is answered 500.
  bodies/<name>    answer bodies

An answer is a status code, optionally followed by "|body=<name>" (that body,
as application/ccmp+xml) and "|location=<url>" (a Location header); "empty"
closes the connection without an answer.

The request's kind comes from the xsi:type of its inner "ccmpRequest"
("ccmp:ccmp-<kind>-request-message-type"). Every request is kept as
<root>/received/<n>.xml (the body) and <n>.meta (the lines: scheme, path,
kind, confObjID, operation, Host header, Content-Type header), numbered from
1 in arrival order across both ports."""
import argparse
import os
import re
import sys
import threading
import xml.etree.ElementTree as ElementTree

import http_peer

XSI_TYPE = "{http://www.w3.org/2001/XMLSchema-instance}type"
TYPE_PATTERN = re.compile(r"ccmp-(\w+)-request-message-type$")

# The counters of the rules' answers and the numbering of the kept requests
# are shared by both ports.
STATE_LOCK = threading.Lock()
USED = {}


def describe(body):
    """The kind, confObjID and operation of a request ("?" when unreadable)."""
    try:
        root = ElementTree.fromstring(body)
    except ElementTree.ParseError:
        return "?", "-", "-"
    inner = root.find("ccmpRequest")
    if inner is None:
        return "?", "-", "-"
    found = TYPE_PATTERN.search(inner.get(XSI_TYPE, ""))
    kind = found.group(1) if found else "?"

    def text(name):
        element = inner.find(name)
        return (element.text or "").strip() if element is not None else "-"

    return kind, text("confObjID") or "-", text("operation") or "-"


class Handler(http_peer.Handler):
    def keep(self, body, meta):
        folder = self.table("received")
        with STATE_LOCK:
            os.makedirs(folder, exist_ok=True)
            number = len(os.listdir(folder)) // 2 + 1
            with open(os.path.join(folder, "%d.xml" % number), "wb") as f:
                f.write(body)
            with open(os.path.join(folder, "%d.meta" % number), "w") as f:
                f.write("\n".join(meta) + "\n")

    def next_answer(self, kind, conf_obj_id):
        rules = (self.read_table("rules") or b"").decode("utf-8").splitlines()
        for line in rules:
            words = line.split(" #")[0].split()
            if len(words) < 3 or words[0] != kind or words[1] not in ("*", conf_obj_id):
                continue
            with STATE_LOCK:
                used = USED.get(line, 0)
                USED[line] = used + 1
            answers = words[2:]
            return answers[min(used, len(answers) - 1)]
        return None

    def answer(self):
        self.log_arrival()
        length = int(self.headers.get("Content-Length", "0") or "0")
        body = self.rfile.read(length) if length > 0 else b""
        if self.command != "POST":
            self.send(405, b"method not allowed")
            return
        kind, conf_obj_id, operation = describe(body)
        self.keep(body, [self.scheme, self.path, kind, conf_obj_id, operation, self.headers.get("Host", ""),
                         self.headers.get("Content-Type", "")])
        answer = self.next_answer(kind, conf_obj_id)
        if answer is None:
            self.send(500, ("no rule for %s %s" % (kind, conf_obj_id)).encode())
        elif answer == "empty":
            self.close_connection = True
        else:
            self.send_answer(answer)

    def send_answer(self, answer):
        parts = answer.split("|")
        headers = []
        body = ("status " + parts[0]).encode()
        for part in parts[1:]:
            name, _, value = part.partition("=")
            if name == "location":
                headers.append(("Location", value))
            elif name == "body":
                body = self.read_table(os.path.join("bodies", value)) or b""
                headers.append(("Content-Type", "application/ccmp+xml"))
        self.send(int(parts[0]), body, headers)


def main():
    parser = argparse.ArgumentParser(description="CCMP conference server peer of the tests")
    http_peer.listen_arguments(parser)
    http_peer.serve(parser, Handler)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Profile-manager SOAP service peer of the tests, driven by a table.

It listens on 127.0.0.1 like http_peer.py (--port, --tls-port with --cert
and --key, --log for the request log) and answers from the table in --root:

  service.wsdl     the service description, served for GET /service (any
                   query); "@SERVICE@" in it becomes the service address of
                   the port it was asked on (scheme://127.0.0.1:port/service)
  <op>.reply       the body answered with 200 to a call of operation <op>
  <op>.fault       the body answered with 500 instead (a SOAP fault)
  <op>.expect      texts, one a line, that the request envelope of <op> must
                   contain
  <name>.answers   answers used up in order before the table's own, for the
                   description ("wsdl") or an operation: "503" (no
                   Retry-After), "503 <seconds>", "stall" (nothing for 30 s),
                   "chunked" (the table's own answer in chunks of 64 KiB,
                   without a Content-Length) or another status code

A call is a POST to /service, or to /axis/services/QPR, the fixed service
address of the profile-manager adaptor. The peer checks its envelope: a SOAPAction
header, a text/xml content type, a well-formed SOAP 1.1 Envelope whose Body
holds one element in the description's target namespace, naming an
operation of the table, and the <op>.expect texts. A failed check is
answered with a SOAP fault (faultcode soapenv:Client, the reason in
faultstring). Every envelope received is kept as
<root>/received/<n>-<op>.xml, numbered from 1 in arrival order."""
import argparse
import os
import re
import sys
import threading
import time
import xml.etree.ElementTree as ElementTree

import http_peer

ENVELOPE_NS = "http://schemas.xmlsoap.org/soap/envelope/"
# The paths a call may be posted to.
SERVICE_PATHS = ("/service", "/axis/services/QPR")
STALL_SECONDS = 30
FAULT = ('<soapenv:Envelope xmlns:soapenv="%s"><soapenv:Body><soapenv:Fault>'
         '<faultcode>soapenv:Client</faultcode><faultstring>%s</faultstring>'
         '</soapenv:Fault></soapenv:Body></soapenv:Envelope>')

# The numbering of the received envelopes is shared by both ports.
RECEIVED_LOCK = threading.Lock()


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


class Handler(http_peer.Handler):
    def next_answer(self, name):
        """The next scripted answer for the description or an operation."""
        path = self.table(name + ".answers")
        with http_peer.LOCK:
            if not os.path.isfile(path):
                return None
            with open(path) as f:
                lines = [line.strip() for line in f if line.strip()]
            if not lines:
                return None
            with open(path, "w") as f:
                f.write("\n".join(lines[1:]))
            return lines[0]

    def scripted(self, answer):
        if answer == "stall":
            time.sleep(STALL_SECONDS)
            self.send(200, b"late")
            return
        words = answer.split()
        headers = [("Retry-After", words[1])] if len(words) > 1 else []
        self.send(int(words[0]), ("status " + words[0]).encode(), headers)

    def send_table(self, code, body, headers, chunked):
        """A body of the table, whole or in chunks."""
        if chunked:
            self.send_chunked(code, http_peer.chunks(body), headers)
        else:
            self.send(code, body, headers)

    def fault(self, reason):
        self.send(500, (FAULT % (ENVELOPE_NS, escape(reason))).encode("utf-8"),
                  [("Content-Type", "text/xml; charset=utf-8")])

    def answer(self):
        self.log_arrival()
        path = self.path.split("?", 1)[0]
        length = int(self.headers.get("Content-Length", "0") or "0")
        body = self.rfile.read(length) if length > 0 else b""
        if path not in SERVICE_PATHS:
            self.send(404, b"not found")
        elif self.command == "GET":
            self.description()
        elif self.command == "POST":
            self.call(body)
        else:
            self.send(405, b"method not allowed")

    def description(self):
        answer = self.next_answer("wsdl")
        if answer not in (None, "chunked"):
            self.scripted(answer)
            return
        wsdl = self.read_table("service.wsdl")
        if wsdl is None:
            self.send(404, b"no description")
            return
        address = "%s://127.0.0.1:%d/service" % (self.scheme, self.server.server_address[1])
        self.send_table(200, wsdl.replace(b"@SERVICE@", address.encode()), [("Content-Type", "text/xml")],
                        answer == "chunked")

    def target_namespace(self):
        wsdl = self.read_table("service.wsdl") or b""
        found = re.search(rb'targetNamespace="([^"]*)"', wsdl)
        return found.group(1).decode("utf-8") if found else ""

    def operation(self, body):
        """The operation the envelope calls, or raises ValueError with why not."""
        if "SOAPAction" not in self.headers:
            raise ValueError("no SOAPAction header")
        if not self.headers.get("Content-Type", "").startswith("text/xml"):
            raise ValueError("content type is not text/xml")
        try:
            root = ElementTree.fromstring(body)
        except ElementTree.ParseError as error:
            raise ValueError("envelope not well formed: %s" % error)
        if root.tag != "{%s}Envelope" % ENVELOPE_NS:
            raise ValueError("root is not a SOAP 1.1 Envelope: %s" % root.tag)
        bodies = root.findall("{%s}Body" % ENVELOPE_NS)
        if len(bodies) != 1 or len(bodies[0]) != 1:
            raise ValueError("the envelope needs one Body with one element")
        element = bodies[0][0]
        namespace, _, name = element.tag[1:].partition("}") if element.tag.startswith("{") else ("", "", element.tag)
        if namespace != self.target_namespace():
            raise ValueError("operation namespace %r is not the target namespace" % namespace)
        return name

    def keep(self, name, body):
        folder = self.table("received")
        with RECEIVED_LOCK:
            os.makedirs(folder, exist_ok=True)
            number = len(os.listdir(folder)) + 1
            with open(os.path.join(folder, "%d-%s.xml" % (number, name)), "wb") as f:
                f.write(body)

    def call(self, body):
        try:
            name = self.operation(body)
        except ValueError as error:
            self.keep("unknown", body)
            self.fault(str(error))
            return
        self.keep(name, body)
        answer = self.next_answer(name)
        if answer not in (None, "chunked"):
            self.scripted(answer)
            return
        chunked = answer == "chunked"
        text = body.decode("utf-8", "replace")
        for expected in (self.read_table(name + ".expect") or b"").decode("utf-8").splitlines():
            if expected and expected not in text:
                self.fault("envelope check failed: %s not found" % expected)
                return
        fault = self.read_table(name + ".fault")
        reply = self.read_table(name + ".reply")
        if fault is not None:
            self.send_table(500, fault, [("Content-Type", "text/xml; charset=utf-8")], chunked)
        elif reply is not None:
            self.send_table(200, reply, [("Content-Type", "text/xml; charset=utf-8")], chunked)
        else:
            self.fault("no such operation: %s" % name)


def main():
    parser = argparse.ArgumentParser(description="profile-manager SOAP service peer of the tests")
    http_peer.listen_arguments(parser)
    http_peer.serve(parser, Handler)


if __name__ == "__main__":
    sys.exit(main())

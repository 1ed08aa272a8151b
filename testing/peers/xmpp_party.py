#!/usr/bin/env python3
"""The other party of an XMPP test: a slixmpp client signed in to the test's
server (or, with --component, a multicast service of that server), which
reports what reaches it, one JSON line per event on its standard output
(flushed at once), and sends what the test writes into its command file.

  xmpp_party.py --jid JID --password PW --server ADDRESS --ca CA.pem
                [--echo] [--commands FILE]
  xmpp_party.py --component --jid DOMAIN --password SECRET --server ADDRESS
                --port PORT [--commands FILE]

Lines: {"event": "ready"} once signed in (after its own presence),
{"event": "message", "from", "id", "type", "body", "xml"} for each message
(also one without a body),
{"event": "presence", "from", "type", "show", "status", "xml"} for each
presence (the stanza as it came, with any rich-presence body),
{"event": "disconnected"} when its stream ends. With --echo every message
with a body goes back to its sender with the same body and id.

Each line the test appends to the command file is one stanza, sent as it
stands.

As a component it answers service discovery with the multicast feature
(XEP-0033) and passes every message carrying addresses on to each "to"
address, with the addresses and the original sender as "ofrom".
"""
import argparse
import asyncio
import json
import os
import sys

import slixmpp
from slixmpp.xmlstream import ET
from slixmpp.xmlstream.handler import Callback
from slixmpp.xmlstream.matcher import MatchXPath

ADDRESS_NS = "http://jabber.org/protocol/address"


def report(**fields):
    sys.stdout.write(json.dumps(fields) + "\n")
    sys.stdout.flush()


def report_message(msg):
    report(event="message", **{"from": str(msg["from"])}, id=msg["id"], type=msg["type"], body=msg["body"],
           xml=str(msg))


async def follow_commands(xmpp, path):
    """Sends each line appended to the file, in order."""
    offset = 0
    while True:
        if os.path.exists(path):
            with open(path, encoding="utf-8") as commands:
                commands.seek(offset)
                text = commands.read()
            complete = text[:text.rfind("\n") + 1]
            offset += len(complete.encode("utf-8"))
            for line in complete.splitlines():
                if line.strip():
                    xmpp.send_raw(line)
        await asyncio.sleep(0.02)


class Party(slixmpp.ClientXMPP):
    def __init__(self, args):
        super().__init__(args.jid, args.password)
        self.echo = args.echo
        self.commands = args.commands
        self.ca_certs = args.ca
        self.add_event_handler("session_start", self.started)
        self.add_event_handler("message", self.message)
        self.add_event_handler("presence", self.presence)
        self.add_event_handler("disconnected", lambda _: report(event="disconnected"))
        # The library's "message" event leaves out messages without a body (chat states alone).
        self.register_handler(Callback("bodiless message", MatchXPath("{%s}message" % self.default_ns),
                                       lambda msg: None if msg["body"] else report_message(msg)))

    async def started(self, _):
        self.send_presence()
        await self.get_roster()
        if self.commands:
            asyncio.ensure_future(follow_commands(self, self.commands))
        report(event="ready")

    def message(self, msg):
        report_message(msg)
        if self.echo and msg["body"]:
            reply = self.make_message(mto=msg["from"], mbody=msg["body"], mtype="chat")
            reply["id"] = msg["id"]
            reply.send()

    def presence(self, presence):
        report(event="presence", **{"from": str(presence["from"])}, type=presence["type"], show=presence["show"],
               status=presence["status"], xml=str(presence))


class MulticastService(slixmpp.ComponentXMPP):
    def __init__(self, args):
        super().__init__(args.jid, args.password, args.server, args.port)
        self.commands = args.commands
        self.register_plugin("xep_0030")
        self.add_event_handler("session_start", self.started)
        self.add_event_handler("message", self.message)

    async def started(self, _):
        self["xep_0030"].add_feature(ADDRESS_NS)
        if self.commands:
            asyncio.ensure_future(follow_commands(self, self.commands))
        report(event="ready")

    def message(self, msg):
        report_message(msg)
        addresses = msg.xml.find("{%s}addresses" % ADDRESS_NS)
        if addresses is None:
            return
        ofrom = ET.SubElement(addresses, "{%s}address" % ADDRESS_NS)
        ofrom.set("type", "ofrom")
        ofrom.set("jid", str(msg["from"]))
        for address in addresses.findall("{%s}address" % ADDRESS_NS):
            if address.get("type") != "to":
                continue
            copy = self.make_message(mto=address.get("jid"), mfrom=self.boundjid.bare, mtype=msg["type"])
            for child in msg.xml:
                copy.xml.append(child)
            copy.send()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--jid", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--ca")
    parser.add_argument("--port", type=int, default=5222)
    parser.add_argument("--echo", action="store_true")
    parser.add_argument("--component", action="store_true")
    parser.add_argument("--commands")
    args = parser.parse_args()
    if args.component:
        service = MulticastService(args)
        service.connect()
        service.process(forever=True)
        return
    party = Party(args)
    party.connect(address=(args.server, 5222))
    party.process(forever=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The other party of an XMPP test: a slixmpp client signed in to the test's
server that reports what reaches it, one JSON line per event on its standard
output (flushed at once).

  xmpp_party.py --jid JID --password PW --server ADDRESS --ca CA.pem [--echo]

Lines: {"event": "ready"} once signed in (after its own presence),
{"event": "message", "from", "id", "type", "body"} for each message,
{"event": "presence", "from", "type", "show", "status"} for each presence,
{"event": "disconnected"} when its stream ends. With --echo every message
with a body goes back to its sender with the same body and id.
"""
import argparse
import json
import sys

import slixmpp


def report(**fields):
    sys.stdout.write(json.dumps(fields) + "\n")
    sys.stdout.flush()


class Party(slixmpp.ClientXMPP):
    def __init__(self, args):
        super().__init__(args.jid, args.password)
        self.echo = args.echo
        self.ca_certs = args.ca
        self.add_event_handler("session_start", self.started)
        self.add_event_handler("message", self.message)
        self.add_event_handler("presence", self.presence)
        self.add_event_handler("disconnected", lambda _: report(event="disconnected"))

    async def started(self, _):
        self.send_presence()
        await self.get_roster()
        report(event="ready")

    def message(self, msg):
        report(event="message", **{"from": str(msg["from"])}, id=msg["id"], type=msg["type"], body=msg["body"])
        if self.echo and msg["body"]:
            reply = self.make_message(mto=msg["from"], mbody=msg["body"], mtype="chat")
            reply["id"] = msg["id"]
            reply.send()

    def presence(self, presence):
        report(event="presence", **{"from": str(presence["from"])}, type=presence["type"], show=presence["show"],
               status=presence["status"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--jid", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--ca", required=True)
    parser.add_argument("--echo", action="store_true")
    args = parser.parse_args()
    party = Party(args)
    party.connect(address=(args.server, 5222))
    party.process(forever=True)


if __name__ == "__main__":
    main()

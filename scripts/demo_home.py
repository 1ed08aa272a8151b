#!/usr/bin/env python3
"""Writes the demo client's data folder: a user who went through the first
run (agreement accepted, the full-window interface) and a station signed in
at the start as extension 1000 of the demo's server (the server list comes
from the command line). With --h323 GATEKEEPER the station is an H.323
station (SignalingProtocolAllocation 1) registering with that gatekeeper
(its password is stored apart, in the folder's credential store), and with
--eke it offers the encrypted key exchange (EnableSignalChannelEncryption).
With --xmpp SERVER the station also signs in to chat at that XMPP server as
1000@xmpp.test (the demo peers' --xmpp domain). Settings the folder already
holds stay.

    demo_home.py HOME [--h323 GATEKEEPER [--eke]] [--xmpp SERVER]"""
import argparse
import os
from xml.sax.saxutils import escape

STATION = {
    "ApplicationSetting740": "sip:1000@127.0.0.2",  # the station's user
    "ApplicationSetting742": "1",  # sign the station in at the start
    # With the local configuration: no configuration server's sign-in first.
    "ApplicationSetting743": "3",
    # The sound device over a WAV file (QELTO_AGENT_WAV_AUDIO) as loudspeaker,
    # microphone and ringer, so that a call to the station rings where its
    # calls are heard; without them the default device is taken.
    "ApplicationSetting725": "wav:qelto-agent",
    "ApplicationSetting726": "wav:qelto-agent",
    "ApplicationSetting727": "wav:qelto-agent",
    # Settings of this program version: its settings counters at their
    # latest, so that the start runs no upgrade step on them.
    "SettingsVersion": "5",
    "SettingsRevision": "3",
}


H323_STATION = {
    "SignalingProtocolAllocation": "1",
    "SipControllerList": None,  # the gatekeeper's address
    "ApplicationSetting740": "1000",
}


XMPP_STATION = {
    "InstantMsgEnabled": "1",
    "PresenceServerList": None,  # the XMPP server's address
    "InstantMsgDomain": "xmpp.test",
    "InstantMsgUserName": "1000",
}


def main(home, gatekeeper=None, eke=False, xmpp=None):
    station = dict(STATION)
    if xmpp is not None:
        station.update(XMPP_STATION, PresenceServerList=xmpp)
    if gatekeeper is not None:
        station.update(H323_STATION, SipControllerList=gatekeeper)
        if eke:
            station["EnableSignalChannelEncryption"] = "1"
    os.makedirs(home, exist_ok=True)
    startup = os.path.join(home, "startupconfig.ini")
    if not os.path.exists(startup):
        with open(startup, "w", encoding="utf-8") as f:
            f.write("[General]\nEulaAcceptance=2020-06\nLanguage=en_US\nStartMode=1\n")
    config = os.path.join(home, "config.xml")
    if not os.path.exists(config):
        params = "".join(
            "<parameter>\n<name>%s</name>\n<value>%s</value>\n</parameter>\n" % (escape(k), escape(v))
            for k, v in station.items())
        with open(config, "w", encoding="utf-8") as f:
            f.write('<ConfigData xmlns="http://www.qelto.com/endpointAPI">\n<version>1</version>\n%s</ConfigData>'
                    % params)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("home")
    parser.add_argument("--h323", metavar="GATEKEEPER")
    parser.add_argument("--eke", action="store_true")
    parser.add_argument("--xmpp", metavar="SERVER")
    args = parser.parse_args()
    if args.eke and args.h323 is None:
        parser.error("--eke needs --h323")
    main(args.home, args.h323, args.eke, args.xmpp)

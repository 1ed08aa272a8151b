#!/usr/bin/env python3
"""Writes the demo client's data folder: a user who went through the first
run (agreement accepted, the full-window interface) and a station signed in
at the start as extension 1000 of the demo's server (the server list comes
from the command line). Settings the folder already holds stay."""
import os
import sys
from xml.sax.saxutils import escape

STATION = {
    "ApplicationSetting740": "sip:1000@127.0.0.2",  # the station's user
    "ApplicationSetting742": "1",  # sign the station in at the start
    # With the local configuration: no configuration server's sign-in first.
    "ApplicationSetting743": "3",
    # The sound device over a WAV file (QELTO_AGENT_WAV_AUDIO) as loudspeaker
    # and microphone; without it the default device is taken.
    "ApplicationSetting725": "wav:qelto-agent",
    "ApplicationSetting726": "wav:qelto-agent",
}


def main(home):
    os.makedirs(home, exist_ok=True)
    startup = os.path.join(home, "startupconfig.ini")
    if not os.path.exists(startup):
        with open(startup, "w", encoding="utf-8") as f:
            f.write("[General]\nEulaAcceptance=2020-06\nLanguage=en_US\nStartMode=1\n")
    config = os.path.join(home, "config.xml")
    if not os.path.exists(config):
        params = "".join(
            "<parameter>\n<name>%s</name>\n<value>%s</value>\n</parameter>\n" % (escape(k), escape(v))
            for k, v in STATION.items())
        with open(config, "w", encoding="utf-8") as f:
            f.write('<ConfigData xmlns="http://www.qelto.com/endpointAPI">\n<version>1</version>\n%s</ConfigData>'
                    % params)


if __name__ == "__main__":
    main(sys.argv[1])

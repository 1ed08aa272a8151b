#!/usr/bin/env python3
"""The external-application clients of ExtAppCoreTest, through the kit's
client (testing/peers/extapp_client.py).

    extapp_scenario.py calls <kit> <socket> <callee> <go file>
        Two clients, of versions 1 and 1.2, register, list the calls, and
        the first calls the callee: the call is answered, held and resumed
        (the audio directions listed meanwhile: "AUDIO ...") ("RESUMED"), sent the digit 5 ("DTMF-SENT") and ended
        ("CALLS-DONE"). After each of the first two lines it waits until
        <go file>.<line> exists: the test has seen the callee take the
        resumed call's offer, and the digit arrive. Each client must
        see every state of the call as "call.UpdatedEvent" of its own
        version ("STATES v1 ..."). Both then wait for the agent's
        DisconnectRequest of their version ("DISCONNECTED"). Exit 0 when all
        held; otherwise a line "FAILED <what>" and exit 1.
    extapp_scenario.py refused <kit> <socket>
        "REFUSED" and exit 0 when the agent takes no request of this user.
"""

import os
import sys
import time

BOUND = 60.0


class Failed(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failed(what)


def say(text):
    print(text, flush=True)


def step(line, go_file):
    """Says the line and waits for the test's go."""
    say(line)
    end = time.monotonic() + 2 * BOUND
    while not os.path.exists(go_file + "." + line):
        check(time.monotonic() < end, "no go after " + line)
        time.sleep(0.05)


def calls(kit, path, callee, go_file):
    sys.path.insert(0, kit)
    import extapp_client
    first = extapp_client.ExtAppClient(".v1", path).connect()
    second = extapp_client.ExtAppClient(".v1.2", path).connect()
    for client, application in ((first, "crm"), (second, "wallboard")):
        answer = client.request("RegisterRequest", applicationId=application, transactionId="reg-" + application)
        check(answer and answer.type == extapp_client.PREFIX + "RegisterResponse" + client.version,
              "register %s: %r" % (client.version, answer))
    listed = first.request("call.GetCallsRequest")
    check(listed and listed.kind == "call.GetCallsResponse", "list: %r" % listed)

    created = first.request("call.CreateRequest", remotePartyNumber=callee, subject="Order 7")
    check(created and created.kind == "call.CreateResponse", "create: %r" % created)
    call_id = created.call().get("callId")
    check(call_id, "create gave no call id: %r" % created)
    seen = {first: [], second: []}
    examined = {}  # a message kept waiting is looked at again (kept, so no id is reused)

    def reach(state):
        for client in (first, second):
            def matches(message):
                if message.kind != "call.UpdatedEvent" or message.call().get("callId") != call_id:
                    return False
                check(message.type.endswith(client.version), "%s got %s" % (client.version, message.type))
                check(message.body.get("transactionId", "").startswith("reg-"), "event tid: %r" % message)
                if id(message) not in examined:
                    examined[id(message)] = message
                    seen[client].append(message.call().get("callState"))
                return message.call().get("callState") == state
            check(client.wait_for(matches, BOUND), "%s never saw %s (saw %s)" % (client.version, state, seen[client]))

    def ask(kind, expected, **body):
        answer = first.request(kind, callId=call_id, **body)
        check(answer and answer.kind == expected, "%s: %r" % (kind, answer))
        return answer

    def audio(wanted):
        """The call's audio direction as version 1.2 lists it, once wanted()
        holds for it (the last one seen when it never does)."""
        end = time.monotonic() + BOUND
        while True:
            listed = second.request("call.GetCallsRequest")
            calls = [c for k, v in (listed.body.items() if listed else []) if "Call." in k
                     for c in (v if isinstance(v, list) else [v])]
            direction = calls[0].get("audioDirection") if calls else None
            if wanted(direction) or time.monotonic() > end:
                return direction
            time.sleep(0.05)

    reach("established")
    directions = [audio(lambda d: d == "send_receive")]
    ask("call.HoldRequest", "call.HoldResponse", held=True)
    reach("held")
    directions.append(audio(lambda d: d not in ("send_receive", None)))
    ask("call.HoldRequest", "call.HoldResponse", held=False)
    reach("established")
    directions.append(audio(lambda d: d == "send_receive"))
    say("AUDIO " + " ".join(str(d) for d in directions))
    step("RESUMED", go_file)
    ask("call.DTMFRequest", "call.DTMFResponse", dtmfstring="5")
    step("DTMF-SENT", go_file)
    ended = ask("call.TerminateRequest", "call.TerminateResponse")
    check(ended.call().get("callState") == "ending", "terminate: %r" % ended)
    reach("ended")
    after = first.request("call.GetCallsRequest")
    check(after and not after.call() and not any(after.body.get(k) for k in after.body if "Call." in k),
          "the ended call is still listed: %r" % after)
    for client in (first, second):
        say("STATES %s %s" % (client.version, " ".join(s.replace(" ", "_") for s in seen[client])))
    say("CALLS-DONE")

    for client in (first, second):
        disconnect = client.wait_for(lambda m: m.kind == "DisconnectRequest", 2 * BOUND)
        check(disconnect and disconnect.type == extapp_client.PREFIX + "DisconnectRequest" + client.version,
              "%s disconnect: %r" % (client.version, disconnect))
        check(disconnect.body.get("transactionId"), "disconnect without transaction id")
    say("DISCONNECTED")


def refused(kit, path):
    sys.path.insert(0, kit)
    import extapp_client
    try:
        client = extapp_client.ExtAppClient(".v1", path).connect()
        answer = client.request("RegisterRequest", applicationId="intruder", timeout=10)
    except (OSError, EOFError) as error:
        say("REFUSED %s" % type(error).__name__)
        return
    check(answer is None, "another user was answered: %r" % answer)
    say("REFUSED no answer")


def main(argv):
    try:
        if argv[:1] == ["calls"] and len(argv) == 5:
            calls(*argv[1:])
        elif argv[:1] == ["refused"] and len(argv) == 3:
            refused(*argv[1:])
        else:
            say("FAILED usage: " + __doc__.split("\n\n")[1])
            return 2
    except Failed as failure:
        say("FAILED %s" % failure)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

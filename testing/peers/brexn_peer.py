#!/usr/bin/env python3
"""Control-manager server peer of the tests, driven by a table.

It listens on 127.0.0.1 like http_peer.py (--port, --tls-port with --cert
and --key, --log for the request log) and answers below /cm/ from the
table in --root, after http_peer.py's scripted answers ("cm/<name>.status")
and files:

  users            "name:password" lines: GET /cm/login with one of them as
                   Basic credentials is answered 200, without them 401 with
                   a Basic challenge
  negotiate        instead of users: the single sign-on, one rule a line,
                   "<token> <answer>": a login whose Authorization is
                   "Negotiate <token>" (base64) gets the answer, "ok" (200)
                   or "challenge <base64>" (401, WWW-Authenticate
                   "Negotiate <base64>"); any other login gets 401 with
                   "Negotiate, NTLM"
  negotiate.connection  with negotiate: the sign-in is bound to its
                   connection, as NTLM's is: "ok" counts only on the
                   connection whose last answer was a challenge; every
                   other request below /cm/ is then signed in on that
                   connection without a header, and gets 401 with
                   "Negotiate, NTLM" on any other
  kerberos         instead of users: the Kerberos single sign-on (needs the
                   gssapi module and the service's keytab in KRB5_KTNAME): a
                   login whose "Negotiate" token the service accepts is
                   answered 200 and the client's name written to
                   "kerberos.user"; any other gets 401 with a bare
                   "Negotiate"
  profiles.txt     the body of GET /cm/profiles
  packages/<p>/    GET /cm/configuration?profile=<p> answers the folder's
                   files as a zip archive, names relative to the folder
  packages/<p>.cut when present, that answer announces the whole archive
                   and closes the connection after half of it
  realm-wide       when present, the basic login's realm covers every
                   path below /cm/: each request needs the credentials
                   (401 with the challenge without them)
  cookie-session   when present, a basic login sets a session cookie and
                   every other request below /cm/ needs it (403 without)

PUT /cm/configurationweq stores its body as "uploaded.zip" in the root and
is answered 200. The request log has the targets with their queries."""
import argparse
import base64
import io
import os
import sys
import zipfile

import http_peer

BASIC_CHALLENGE = [("WWW-Authenticate", 'Basic realm="control manager"')]
SCHEMES = [("WWW-Authenticate", "Negotiate, NTLM")]


def zipped(folder):
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w", zipfile.ZIP_DEFLATED) as archive:
        for parent, _, names in sorted(os.walk(folder)):
            for name in sorted(names):
                path = os.path.join(parent, name)
                archive.write(path, os.path.relpath(path, folder))
    return data.getvalue()


class Handler(http_peer.Handler):
    def lines(self, name):
        data = self.read_table(name)
        return [] if data is None else data.decode("utf-8").splitlines()

    def basic_pair(self):
        header = self.headers.get("Authorization", "")
        if not header.startswith("Basic "):
            return None
        try:
            return base64.b64decode(header[6:]).decode("utf-8")
        except ValueError:
            return None

    def signed_in(self):
        pair = self.basic_pair()
        return bool(pair) and pair in self.lines("users")

    def connection_bound(self):
        return self.read_table("negotiate.connection") is not None

    def refused(self, path):
        if not path.startswith("/cm/") or path == "/cm/login":
            return False
        if self.connection_bound() and not getattr(self, "connection_signed_in", False):
            self.send(401, b"sign in", SCHEMES)
            return True
        return self.session_refused(self.signed_in(), BASIC_CHALLENGE)

    def route(self, path, query, body):
        if path == "/cm/login":
            self.login()
        elif path == "/cm/profiles":
            self.send(200, self.read_table("profiles.txt") or b"", [("Content-Type", "text/plain")])
        elif path == "/cm/configuration":
            self.package(query.get("profile", ""))
        elif path == "/cm/configurationweq" and self.command == "PUT":
            with open(self.table("uploaded.zip"), "wb") as f:
                f.write(body)
            self.send(200, b"stored")
        else:
            super().route(path, query, body)

    def login(self):
        header = self.headers.get("Authorization", "")
        if self.read_table("kerberos") is not None:
            self.kerberos(header)
            return
        rules = self.lines("negotiate")
        if rules:
            answers = dict(rule.split(" ", 1) for rule in rules if " " in rule)
            answer = answers.get(header[len("Negotiate "):]) if header.startswith("Negotiate ") else None
            # A handler serves one connection: what it keeps is the connection's.
            challenged, self.challenged = getattr(self, "challenged", False), False
            if answer == "ok" and (challenged or not self.connection_bound()):
                self.connection_signed_in = True
                self.send(200, b"signed in")
            elif answer and answer.startswith("challenge "):
                self.challenged = True
                self.send(401, b"sign in", [("WWW-Authenticate", "Negotiate " + answer.split(" ", 1)[1])])
            else:
                self.send(401, b"sign in", SCHEMES)
            return
        if self.signed_in():
            self.send(200, b"signed in", self.start_session())
        else:
            self.send(401, b"sign in", BASIC_CHALLENGE)

    def kerberos(self, header):
        import gssapi
        if header.startswith("Negotiate "):
            try:
                context = gssapi.SecurityContext(usage="accept")
                answer = context.step(base64.b64decode(header[len("Negotiate "):]))
                if context.complete:
                    with open(self.table("kerberos.user"), "w") as f:
                        f.write(str(context.initiator_name))
                    mutual = [("WWW-Authenticate", "Negotiate " + base64.b64encode(answer).decode())] if answer else []
                    self.send(200, b"signed in", mutual)
                    return
            except (gssapi.exceptions.GSSError, ValueError) as error:
                self.log_message("Negotiate refused: %s", error)
        self.send(401, b"sign in", [("WWW-Authenticate", "Negotiate")])

    def package(self, profile):
        folder = self.table(os.path.join("packages", profile))
        if not profile or "/" in profile or profile.startswith(".") or not os.path.isdir(folder):
            self.send(404, b"no such profile")
            return
        data = zipped(folder)
        if not os.path.exists(folder + ".cut"):
            self.send(200, data, [("Content-Type", "application/zip")])
            return
        self.send_response(200)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data[:len(data) // 2])
        self.wfile.flush()
        self.close_connection = True


def main():
    options = argparse.ArgumentParser(description="control-manager server peer of the tests")
    http_peer.listen_arguments(options)
    http_peer.serve(options, Handler)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Device-services server peer of the tests, driven by a table.

It listens on 127.0.0.1 like http_peer.py (--port, --tls-port with --cert
and --key, --log for the request log; "@BASE@" in a table file becomes
scheme://127.0.0.1:port of the port asked) and answers from the table in
--root, after http_peer.py's scripted answers ("<path>.status") and files:

  users            "name:password" lines: the basic sign-in's accounts
  settings.txt     the settings file: the answer to a signed-in GET of
                   /korp/<any> (basic) or /oauth/configurations (bearer)
  sso.location     when present, a sign-in without valid basic credentials
                   gets 401 with this Location (the authorize URL) instead
                   of a basic challenge
  token.json       the token reply (200) of GET /oauth/token with
                   grant_type=authorization_code, or with grant_type=
                   refresh_token and the refresh_token it holds
  refresh.json     replaces token.json as the answer to a refresh
  refresh.error    a refresh is answered 400 with this body instead
  bearer.refused   when present, every bearer request is refused (401 with
                   a Bearer challenge), the token of token.json too
  realm-wide       when present, the basic sign-in's realm covers the files
                   too: GET /files/<name> needs the credentials (401 with
                   the challenge without them)
  cookie-session   when present, a basic sign-in sets a session cookie and
                   GET /files/<name> needs it (403 without)

A refresh with another refresh token gets 400 {"error": "invalid_grant"}.
GET /oauth/ with the bearer token of token.json lists the resources:
{"sessionManagement": {"href": "@BASE@/oauth/session"}}. DELETE
/oauth/session with it is answered 200. A bearer request with another
token gets 401."""
import argparse
import base64
import json
import sys

import http_peer

BASIC_CHALLENGE = [("WWW-Authenticate", 'Basic realm="korp"')]


class Handler(http_peer.Handler):
    def base(self):
        return "%s://127.0.0.1:%d" % (self.scheme, self.server.server_address[1])

    def text(self, name):
        data = self.read_table(name)
        return None if data is None else data.replace(b"@BASE@", self.base().encode())

    def token(self):
        data = self.text("token.json")
        return json.loads(data) if data else {}

    def basic_user(self):
        header = self.headers.get("Authorization", "")
        if not header.startswith("Basic "):
            return None
        try:
            pair = base64.b64decode(header[6:]).decode("utf-8")
        except ValueError:
            return None
        users = (self.text("users") or b"").decode("utf-8").splitlines()
        return pair if pair in users else None

    def bearer_valid(self):
        expected = self.token().get("access_token")
        return bool(expected) and self.headers.get("Authorization", "") == "Bearer " + expected

    def json_reply(self, code, value):
        body = value if isinstance(value, bytes) else json.dumps(value).encode()
        self.send(code, body, [("Content-Type", "application/json")])

    def refused(self, path):
        return path.startswith("/files/") and self.session_refused(self.basic_user() is not None, BASIC_CHALLENGE)

    def route(self, path, query, body):
        if path.startswith("/korp/"):
            self.sign_in()
        elif path == "/oauth/token":
            self.token_reply(query)
        elif path == "/oauth/":
            self.bearer(lambda: self.json_reply(200, {"sessionManagement": {"href": self.base() + "/oauth/session"}}))
        elif path == "/oauth/configurations":
            self.bearer(lambda: self.send(200, self.text("settings.txt") or b"", [("Content-Type", "text/plain")]))
        elif path == "/oauth/session" and self.command == "DELETE":
            self.bearer(lambda: self.send(200, b"ended"))
        else:
            super().route(path, query, body)

    def sign_in(self):
        if self.basic_user():
            self.send(200, self.text("settings.txt") or b"", [("Content-Type", "text/plain")] + self.start_session())
            return
        location = self.text("sso.location")
        if location is not None:
            self.send(401, b"sign in", [("Location", location.decode().strip())])
        else:
            self.send(401, b"sign in", BASIC_CHALLENGE)

    def bearer(self, answer):
        if self.bearer_valid() and self.read_table("bearer.refused") is None:
            answer()
        else:
            self.send(401, b"bad token", [("WWW-Authenticate", "Bearer")])

    def token_reply(self, query):
        token = self.token()
        grant = query.get("grant_type")
        if grant == "authorization_code" and query.get("code"):
            self.json_reply(200, token)
        elif grant == "refresh_token":
            error = self.text("refresh.error")
            if error is not None:
                self.json_reply(400, error)
            elif query.get("refresh_token") != token.get("refresh_token"):
                self.json_reply(400, {"error": "invalid_grant", "error_description": "Token is not active"})
            else:
                self.json_reply(200, self.text("refresh.json") or json.dumps(token).encode())
        else:
            self.json_reply(400, {"error": "unsupported_grant_type"})


def main():
    options = argparse.ArgumentParser(description="device-services server peer of the tests")
    http_peer.listen_arguments(options)
    http_peer.serve(options, Handler)


if __name__ == "__main__":
    sys.exit(main())

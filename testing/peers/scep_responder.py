#!/usr/bin/python3
"""A SCEP responder for the enrolment client's tests.

It runs on the kit's HTTP server (http_peer.py: 127.0.0.1, --port) and
answers GetCACert, GetCACaps and PKIOperation (GET, and POST with the
message as body) over HTTP/1.0. It makes a CA and an
RA certificate at start and writes them as PEM files. The first segment of
the request path chooses the behaviour:

  success        PKCSReq and GetCertInitial are answered SUCCESS
  pending        PKCSReq is answered PENDING; the GetCertInitial poll of a
                 transaction held pending is answered SUCCESS
  pending-always every request is answered PENDING
  failure/N      FAILURE with failInfo N
  bad-transid, bad-nonce, bad-signature, bad-msgtype, no-status,
  empty-success, unsigned, garbage, http-error
                 a SUCCESS reply spoiled in one way
  ca-single, ra-ca-certs, html
                 GetCACert content types (default: the CA and RA
                 certificates as application/x-x509-ca-ra-cert)
  endless        any request, whatever its operation, is answered 200 with
                 a body without a length that never ends, until the client
                 goes away

A reply without an enveloped part (PENDING, FAILURE) carries an empty data
content, or none at all when a later path segment is "absent".

Every request is checked the way a CA checks it (signature and message
digest over the signed attributes, the enveloped request decrypted with the
CA or the RA key); a request that fails a check is answered FAILURE with
failInfo 1 (badMessageCheck). One line per request goes to standard output.
"""
import argparse
import base64
import datetime
import hashlib
import os
import sys
import threading
from urllib.parse import parse_qs, urlsplit

try:
    from asn1crypto import algos, cms, core
    from asn1crypto import x509 as asn1_x509
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import padding, rsa
    from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
    from cryptography.x509.oid import NameOID
except ImportError as error:
    print("scep_responder: missing Python package: %s" % error.name, flush=True)
    sys.exit(3)

import http_peer

SCEP_OIDS = {
    "2.16.840.1.113733.1.9.2": "message_type_scep",
    "2.16.840.1.113733.1.9.3": "pki_status",
    "2.16.840.1.113733.1.9.4": "fail_info",
    "2.16.840.1.113733.1.9.5": "sender_nonce",
    "2.16.840.1.113733.1.9.6": "recipient_nonce",
    "2.16.840.1.113733.1.9.7": "trans_id",
}


class SetOfPrintable(core.SetOf):
    _child_spec = core.PrintableString


class SetOfOctets(core.SetOf):
    _child_spec = core.OctetString


class IssuerAndSubject(core.Sequence):
    _fields = [("issuer", asn1_x509.Name), ("subject", asn1_x509.Name)]


cms.CMSAttributeType._map.update(SCEP_OIDS)
cms.CMSAttributeType._reverse_map = None
for _name in ("message_type_scep", "pki_status", "fail_info", "trans_id"):
    cms.CMSAttribute._oid_specs[_name] = SetOfPrintable
for _name in ("sender_nonce", "recipient_nonce"):
    cms.CMSAttribute._oid_specs[_name] = SetOfOctets

HASHES = {"md5": hashes.MD5, "sha1": hashes.SHA1, "sha256": hashes.SHA256}
NOW = datetime.datetime.utcnow()


def make_cert(subject, key, issuer, issuer_key, ca):
    builder = (x509.CertificateBuilder()
               .subject_name(x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, subject)]))
               .issuer_name(issuer)
               .public_key(key.public_key())
               .serial_number(x509.random_serial_number())
               .not_valid_before(NOW - datetime.timedelta(hours=1))
               .not_valid_after(NOW + datetime.timedelta(days=365))
               .add_extension(x509.BasicConstraints(ca=ca, path_length=None), critical=True)
               # The CA signs the replies, the RA takes the enveloped requests.
               .add_extension(x509.KeyUsage(digital_signature=ca, content_commitment=False,
                                            key_encipherment=not ca, data_encipherment=False,
                                            key_agreement=False, key_cert_sign=ca, crl_sign=ca,
                                            encipher_only=False, decipher_only=False), critical=True))
    return builder.sign(issuer_key, hashes.SHA256())


class Authority:
    def __init__(self):
        self.ca_key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
        ca_name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "Test SCEP CA")])
        self.ca_cert = make_cert("Test SCEP CA", self.ca_key, ca_name, self.ca_key, True)
        self.ra_key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
        self.ra_cert = make_cert("Test SCEP RA", self.ra_key, ca_name, self.ca_key, False)
        self.held = {}  # transaction id -> request held pending
        self.lock = threading.Lock()

    def der(self, cert):
        return cert.public_bytes(serialization.Encoding.DER)

    def key_for(self, serial):
        for cert, key in ((self.ca_cert, self.ca_key), (self.ra_cert, self.ra_key)):
            if cert.serial_number == serial:
                return key
        raise ValueError("request not encrypted for the CA or the RA")

    def issue(self, request):
        return (x509.CertificateBuilder()
                .subject_name(request.subject)
                .issuer_name(self.ca_cert.subject)
                .public_key(request.public_key())
                .serial_number(x509.random_serial_number())
                .not_valid_before(NOW - datetime.timedelta(hours=1))
                .not_valid_after(NOW + datetime.timedelta(days=365))
                .sign(self.ca_key, hashes.SHA256()))


def certs_only(der_certs):
    """A degenerate signed message carrying the certificates."""
    signed = cms.SignedData({
        "version": "v1",
        "digest_algorithms": [],
        "encap_content_info": {"content_type": "data"},
        "certificates": [asn1_x509.Certificate.load(d) for d in der_certs],
        "signer_infos": [],
    })
    return cms.ContentInfo({"content_type": "signed_data", "content": signed}).dump()


def unpad(data):
    count = data[-1]
    if count < 1 or count > 8 or data[-count:] != bytes([count]) * count:
        raise ValueError("bad padding")
    return data[:-count]


def envelope(data, recipient):
    """Enveloped data for the recipient's RSA key, with triple DES."""
    key = os.urandom(24)
    iv = os.urandom(8)
    count = 8 - len(data) % 8
    encryptor = Cipher(algorithms.TripleDES(key), modes.CBC(iv)).encryptor()
    ciphertext = encryptor.update(data + bytes([count]) * count) + encryptor.finalize()
    cert = asn1_x509.Certificate.load(recipient.public_bytes(serialization.Encoding.DER))
    enveloped = cms.EnvelopedData({
        "version": "v0",
        "recipient_infos": [cms.RecipientInfo(name="ktri", value=cms.KeyTransRecipientInfo({
            "version": "v0",
            "rid": cms.RecipientIdentifier(name="issuer_and_serial_number", value=cms.IssuerAndSerialNumber({
                "issuer": cert.issuer, "serial_number": cert.serial_number})),
            "key_encryption_algorithm": {"algorithm": "rsaes_pkcs1v15"},
            "encrypted_key": recipient.public_key().encrypt(key, padding.PKCS1v15()),
        }))],
        "encrypted_content_info": {
            "content_type": "data",
            "content_encryption_algorithm": {"algorithm": "tripledes_3key", "parameters": core.OctetString(iv)},
            "encrypted_content": ciphertext,
        },
    })
    return cms.ContentInfo({"content_type": "enveloped_data", "content": enveloped}).dump()


def attribute(signer_info, name):
    for attr in signer_info["signed_attrs"]:
        if attr["type"].native == name:
            return attr["values"][0].native
    return None


class PkiRequest:
    """A received pkiMessage, checked and decrypted."""

    def __init__(self, authority, der):
        content = cms.ContentInfo.load(der)
        signed = content["content"]
        self.signer_info = signed["signer_infos"][0]
        self.signer_cert = x509.load_der_x509_certificate(signed["certificates"][0].chosen.dump())
        self.trans_id = attribute(self.signer_info, "trans_id")
        self.message_type = int(attribute(self.signer_info, "message_type_scep"))
        self.sender_nonce = attribute(self.signer_info, "sender_nonce")
        enveloped_der = signed["encap_content_info"]["content"].native
        digest_name = self.signer_info["digest_algorithm"]["algorithm"].native
        self.valid = self.check_signature(enveloped_der, digest_name)
        self.inner = self.decrypt(authority, enveloped_der)

    def check_signature(self, content, digest_name):
        if attribute(self.signer_info, "message_digest") != hashlib.new(digest_name, content).digest():
            return False
        signed_attrs = self.signer_info["signed_attrs"].dump()
        try:
            self.signer_cert.public_key().verify(self.signer_info["signature"].native,
                                                 b"\x31" + signed_attrs[1:], padding.PKCS1v15(),
                                                 HASHES[digest_name]())
        except Exception:
            return False
        return True

    def decrypt(self, authority, enveloped_der):
        enveloped = cms.ContentInfo.load(enveloped_der)["content"]
        recipient = enveloped["recipient_infos"][0].chosen
        key = authority.key_for(recipient["rid"].chosen["serial_number"].native)
        content_key = key.decrypt(recipient["encrypted_key"].native, padding.PKCS1v15())
        info = enveloped["encrypted_content_info"]
        algorithm = info["content_encryption_algorithm"]
        self.cipher = algorithm["algorithm"].native
        iv = algorithm["parameters"].native
        decryptor = Cipher(algorithms.TripleDES(content_key), modes.CBC(iv)).decryptor()
        return unpad(decryptor.update(info["encrypted_content"].native) + decryptor.finalize())


class Handler(http_peer.Handler):
    protocol_version = "HTTP/1.0"
    authority = None

    def log_message(self, format, *args):
        pass

    def reply(self, code, content_type, body):
        self.send(code, body, [("Content-Type", content_type)])

    def do_GET(self):
        self.handle_request(None)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.handle_request(self.rfile.read(length))

    def handle_request(self, body):
        print(self.requestline, flush=True)
        parts = urlsplit(self.path)
        query = parse_qs(parts.query)
        operation = query.get("operation", [""])[0]
        segments = [s for s in parts.path.split("/") if s]
        mode = segments[0] if segments else "success"
        if mode == "endless":
            self.endless()
            return
        try:
            if operation == "GetCACert":
                self.get_ca_cert(mode)
            elif operation == "GetCACaps":
                self.reply(200, "text/plain", b"SHA-256\nSHA-1\nDES3\nPOSTPKIOperation\n")
            elif operation == "PKIOperation":
                der = body if body is not None else base64.b64decode(query.get("message", [""])[0])
                self.pki_operation(mode, segments, der)
            else:
                self.reply(400, "text/plain", b"unknown operation")
        except Exception as error:  # a broken request is the client's fault: say why
            print("error: %r" % error, flush=True)
            self.reply(500, "text/plain", str(error).encode())

    def endless(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/x-pki-message")
        self.end_headers()
        block = b"\x30" * 65536
        sent = 0
        try:
            while True:
                self.wfile.write(block)
                sent += len(block)
        except OSError:
            print("endless reply: client went after %d bytes" % sent, flush=True)

    def get_ca_cert(self, mode):
        authority = self.authority
        if mode == "html":
            self.reply(200, "text/html", b"<html>not a CA</html>")
        elif mode == "ca-single":
            self.reply(200, "application/x-x509-ca-cert", authority.der(authority.ca_cert))
        else:
            kind = "application/x-x509-ra-ca-certs" if mode == "ra-ca-certs" else "application/x-x509-ca-ra-cert"
            self.reply(200, kind, certs_only([authority.der(authority.ca_cert), authority.der(authority.ra_cert)]))

    def pki_operation(self, mode, segments, der):
        if mode == "http-error":
            self.reply(503, "text/plain", b"unavailable")
            return
        if mode == "garbage":
            self.reply(200, "application/x-pki-message", b"\x30\x03not a message")
            return
        authority = self.authority
        request = PkiRequest(authority, der)
        print("messageType=%d transId=%s cipher=%s valid=%s" %
              (request.message_type, request.trans_id, request.cipher, request.valid), flush=True)
        status, fail_info, cert = self.decide(mode, segments, request)
        content = b""
        if cert is not None:
            content = envelope(certs_only([authority.der(cert), authority.der(authority.ca_cert)]),
                               request.signer_cert)
        if mode == "empty-success":
            content = b""
        self.reply(200, "application/x-pki-message",
                   self.cert_rep(mode, request, status, fail_info, content, "absent" in segments))

    def decide(self, mode, segments, request):
        """pkiStatus, failInfo and the certificate to issue."""
        authority = self.authority
        if not request.valid:
            return "2", "1", None
        if request.message_type == 19:
            csr = x509.load_der_x509_csr(request.inner)
            if not csr.is_signature_valid:
                return "2", "1", None
        elif request.message_type == 20:
            IssuerAndSubject.load(request.inner).native
            csr = None
        else:
            return "2", "2", None
        if mode == "failure":
            return "2", segments[1] if len(segments) > 1 else "2", None
        if mode == "pending-always":
            return "3", None, None
        with authority.lock:
            if mode == "pending" and request.message_type == 19:
                authority.held[request.trans_id] = csr
                return "3", None, None
            if request.message_type == 20:
                csr = authority.held.pop(request.trans_id, None)
                if csr is None:
                    return "2", "4", None
        return "0", None, authority.issue(csr)

    def cert_rep(self, mode, request, status, fail_info, content, absent):
        authority = self.authority
        trans_id = request.trans_id
        if mode == "bad-transid":
            trans_id = trans_id[:-1] + ("0" if trans_id[-1] != "0" else "1")
        nonce = request.sender_nonce
        if mode == "bad-nonce":
            nonce = bytes([nonce[0] ^ 1]) + nonce[1:]
        attrs = [
            {"type": "content_type", "values": ["data"]},
            {"type": "message_digest", "values": [hashlib.sha256(content).digest()]},
            {"type": "trans_id", "values": [trans_id]},
            {"type": "message_type_scep", "values": ["4" if mode == "bad-msgtype" else "3"]},
            {"type": "sender_nonce", "values": [os.urandom(16)]},
            {"type": "recipient_nonce", "values": [nonce]},
        ]
        if mode != "no-status":
            attrs.append({"type": "pki_status", "values": [status]})
        if fail_info is not None:
            attrs.append({"type": "fail_info", "values": [fail_info]})
        signed_attrs = cms.CMSAttributes(attrs)
        signature = authority.ca_key.sign(signed_attrs.dump(), padding.PKCS1v15(), hashes.SHA256())
        if mode == "bad-signature":
            signature = bytes([signature[0] ^ 1]) + signature[1:]
        ca = asn1_x509.Certificate.load(authority.der(authority.ca_cert))
        encap = {"content_type": "data"}
        if content or not absent:
            encap["content"] = content
        signed = cms.SignedData({
            "version": "v1",
            "digest_algorithms": [{"algorithm": "sha256"}],
            "encap_content_info": encap,
            "certificates": [ca],
            "signer_infos": [{
                "version": "v1",
                "sid": cms.SignerIdentifier(name="issuer_and_serial_number", value=cms.IssuerAndSerialNumber({
                    "issuer": ca.issuer, "serial_number": ca.serial_number})),
                "digest_algorithm": {"algorithm": "sha256"},
                "signed_attrs": signed_attrs,
                "signature_algorithm": {"algorithm": "rsassa_pkcs1v15"},
                "signature": signature,
            }],
        })
        if mode == "unsigned":
            return envelope(b"not signed", request.signer_cert)
        return cms.ContentInfo({"content_type": "signed_data", "content": signed}).dump()


def main():
    parser = argparse.ArgumentParser(description="SCEP responder for tests")
    http_peer.listen_arguments(parser)
    parser.add_argument("--ca-out", required=True, help="where the CA certificate is written (PEM)")
    parser.add_argument("--ra-out", required=True, help="where the RA certificate is written (PEM)")
    args = parser.parse_args()
    authority = Authority()
    for path, cert in ((args.ca_out, authority.ca_cert), (args.ra_out, authority.ra_cert)):
        with open(path + ".tmp", "wb") as out:
            out.write(cert.public_bytes(serialization.Encoding.PEM))
        os.rename(path + ".tmp", path)
    Handler.authority = authority
    http_peer.serve(parser, Handler)

if __name__ == "__main__":
    main()

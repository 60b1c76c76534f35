#!/usr/bin/python3
"""HTTP server for the web access tests, on 127.0.0.1 only.

usage: http_server.py ROOT

Prints "PORT <n>" on its first line once it listens.  Paths:
  /files/NAME         the file ROOT/NAME, Last-Modified from its mtime
  /nolastmod/NAME     the same without Last-Modified
  /badlastmod/NAME    the same with a Last-Modified that is no date
  /empty              200 with an empty body
  /status/N           status N with a short body
  /loop               a redirect to itself
  /redirect/NAME      a redirect to /files/NAME
  /cut                promises 100000 bytes, sends 1000 and closes
  /cuthead            a status line and two header lines, then closes
  /slow               sends headers and one byte, then stalls
  /basic              Basic user:pass, else 401
  /digest             Digest user:pass (realm "web"), else 401
  /setcookie          sets the cookie session=s3cr3t
  /cookie             the request's Cookie header as the body
  /echo               the request's header lines as the body
  PUT /upload/NAME    stores the body as ROOT/up-NAME
An absolute URL (a request to a proxy) is served by its path.
"""
import base64
import email.utils
import hashlib
import http.server
import os
import sys
import time

import loopback_server

ROOT = sys.argv[1]
NONCE = "4a1e9c1f"
REALM = "web"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, code, body=b"", headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def serve_file(self, name, lastmod):
        path = os.path.join(ROOT, name)
        if "/" in name or not os.path.isfile(path):
            return self.reply(404, b"no such file\n")
        with open(path, "rb") as f:
            body = f.read()
        headers = []
        if lastmod == "file":
            headers.append(("Last-Modified", email.utils.formatdate(os.path.getmtime(path), usegmt=True)))
        elif lastmod == "bad":
            headers.append(("Last-Modified", "not a date"))
        self.reply(200, body, headers)

    def digest_ok(self):
        auth = self.headers.get("Authorization", "")
        if not auth.startswith("Digest "):
            return False
        fields = {}
        for part in auth[7:].split(","):
            key, _, value = part.strip().partition("=")
            fields[key] = value.strip('"')
        ha1 = hashlib.md5(f"user:{REALM}:pass".encode()).hexdigest()
        ha2 = hashlib.md5(f"{self.command}:{fields.get('uri', '')}".encode()).hexdigest()
        if "qop" in fields:
            expect = hashlib.md5(f"{ha1}:{NONCE}:{fields.get('nc')}:{fields.get('cnonce')}:{fields['qop']}:{ha2}"
                                 .encode()).hexdigest()
        else:
            expect = hashlib.md5(f"{ha1}:{NONCE}:{ha2}".encode()).hexdigest()
        return fields.get("username") == "user" and fields.get("response") == expect

    def do_GET(self):
        p = self.path
        if p.startswith("http://"):
            # Asked as a proxy: serve the path of the absolute URL.
            p = "/" + p.split("/", 3)[3]
        if p.startswith("/files/"):
            return self.serve_file(p[7:], "file")
        if p.startswith("/nolastmod/"):
            return self.serve_file(p[11:], "none")
        if p.startswith("/badlastmod/"):
            return self.serve_file(p[12:], "bad")
        if p == "/empty":
            return self.reply(200)
        if p.startswith("/status/"):
            return self.reply(int(p[8:]), b"status page\n")
        if p == "/loop":
            return self.reply(302, b"", [("Location", "/loop")])
        if p.startswith("/redirect/"):
            return self.reply(301, b"moved\n", [("Location", "/files/" + p[10:])])
        if p == "/cut":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b"c" * 1000)
            self.wfile.flush()
            self.close_connection = True
            return
        if p == "/cuthead":
            # No blank line: the header block itself is cut.
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nX-Part: one\r\n")
            self.wfile.flush()
            self.close_connection = True
            return
        if p == "/slow":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b"s")
            self.wfile.flush()
            time.sleep(30)
            self.close_connection = True
            return
        if p == "/basic":
            good = "Basic " + base64.b64encode(b"user:pass").decode()
            if self.headers.get("Authorization", "").lower() == good.lower():
                return self.reply(200, b"welcome\n")
            return self.reply(401, b"who are you\n", [("WWW-Authenticate", f'Basic realm="{REALM}"')])
        if p == "/digest":
            if self.digest_ok():
                return self.reply(200, b"digest welcome\n")
            return self.reply(401, b"who are you\n",
                              [("WWW-Authenticate", f'Digest realm="{REALM}", nonce="{NONCE}", qop="auth"')])
        if p == "/setcookie":
            return self.reply(200, b"cookie set\n", [("Set-Cookie", "session=s3cr3t; Path=/")])
        if p == "/cookie":
            return self.reply(200, self.headers.get("Cookie", "").encode())
        if p == "/echo":
            lines = "".join(f"{k}: {v}\n" for k, v in self.headers.items())
            return self.reply(200, lines.encode())
        return self.reply(404, b"unknown path\n")

    def do_HEAD(self):
        self.do_GET()

    def do_PUT(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        name = self.path[len("/upload/"):]
        with open(os.path.join(ROOT, "up-" + name), "wb") as f:
            f.write(body)
        self.reply(201, b"stored\n")


def main():
    loopback_server.serve(http.server.HTTPServer, Handler)


if __name__ == "__main__":
    main()

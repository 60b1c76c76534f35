#!/usr/bin/python3
"""Gopher server for the web access tests, on 127.0.0.1 only.

usage: gopher_server.py ROOT

Answers a selector "/NAME" with the bytes of ROOT/NAME and closes the
connection; prints "PORT <n>" once it listens.
"""
import os
import socketserver
import sys

import loopback_server

ROOT = sys.argv[1]


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        selector = self.rfile.readline().decode("latin-1").rstrip("\r\n")
        name = selector.lstrip("/")
        path = os.path.join(ROOT, name)
        if "/" in name or not os.path.isfile(path):
            self.wfile.write(b"3no such file\t\terror.host\t1\r\n.\r\n")
            return
        with open(path, "rb") as f:
            self.wfile.write(f.read())


def main():
    loopback_server.serve(socketserver.TCPServer, Handler)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""FTP server for the web access tests (pyftpdlib), on 127.0.0.1 only.

usage: ftp_server.py ROOT

Serves ROOT read-only to user "user" with password "pass" and to
anonymous; prints "PORT <n>" once it listens.
"""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    logging.disable(logging.CRITICAL)
    authorizer = DummyAuthorizer()
    authorizer.add_user("user", "pass", sys.argv[1], perm="elr")
    authorizer.add_anonymous(sys.argv[1], perm="elr")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.auth_failed_timeout = 0  # answer a wrong password at once
    server = FTPServer(("127.0.0.1", 0), handler)
    print(f"PORT {server.address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()

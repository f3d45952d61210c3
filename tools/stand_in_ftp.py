#!/usr/bin/env python3
"""Stand-in upload server for tests: pyftpdlib's FTP server on 127.0.0.1.

  stand_in_ftp.py ROOT USER PASSWORD [--start-dir DIR] [--anonymous]

Serves the folder ROOT to one account with full rights, listens on an
ephemeral port and prints "port N" once it is ready. Every command it
receives is printed as "command VERB ARGUMENT" (the password is not printed),
so a test can follow the conversation without waiting for a fixed time.
With --start-dir the session starts in that folder below ROOT instead of at
its top, as servers do that place an account in a home folder. With
--anonymous, the anonymous account may read ROOT.
"""

import argparse
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def _emit(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("user")
    parser.add_argument("password")
    parser.add_argument("--start-dir", default="")
    parser.add_argument("--anonymous", action="store_true")
    args = parser.parse_args()

    # Only problems reach standard error; the conversation goes to standard output.
    logger = logging.getLogger("pyftpdlib")
    logger.addHandler(logging.StreamHandler(sys.stderr))
    logger.setLevel(logging.WARNING)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    if args.anonymous:
        authorizer.add_anonymous(args.root)

    class Handler(FTPHandler):
        def pre_process_command(self, line, cmd, arg):
            shown = "****" if cmd == "PASS" else (arg or "")
            _emit(("command %s %s" % (cmd, shown)).rstrip())
            super().pre_process_command(line, cmd, arg)

        def on_login(self, username):
            if args.start_dir:
                self.fs.cwd = "/" + args.start_dir.strip("/")

    Handler.authorizer = authorizer
    Handler.permit_foreign_addresses = False
    # A refused login is answered at once; tests have no use for the delay.
    Handler.auth_failed_timeout = 0
    server = FTPServer(("127.0.0.1", 0), Handler)
    _emit("port %d" % server.address[1])
    try:
        server.serve_forever()
    finally:
        server.close_all()


if __name__ == "__main__":
    main()

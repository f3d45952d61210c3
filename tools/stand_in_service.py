#!/usr/bin/env python3
"""Stand-in ordering service for tests: an HTTP server on 127.0.0.1.

It listens on an ephemeral port (or --port) and prints "port N" once it is
ready. The test that started it scripts the replies on standard input and
reads what the server received on standard output, so nothing ever has to
wait for a fixed time.

Commands on standard input (each one answered by the line "ok"):

  reply STATUS HEADERS LENGTH   then HEADERS lines "Name: value" and LENGTH
                                bytes of body. Queues one reply. STATUS 0
                                sends the body bytes alone, with no status line
                                and no headers, and closes the connection.
  stall                         queues a reply that never comes: the request is
                                held open until the client goes away.
  quit                          ends the server.

With --ordering BUILTIN_XML [--ftp-root DIR] the server answers the ordering service's SOAP
methods itself (tools/stand_in_ordering.py) whenever no scripted reply is
queued, and runs an FTP server for the uploads. More commands then:

  inject METHOD KIND LENGTH     then LENGTH bytes (the fault message for kind
                                "fault CODE", written as fault:CODE here).
                                The next request of METHOD gets that fault.
  option NAME VALUE             ftp-logon, ftp-password (what CreateOrder names;
                                an empty VALUE names none), ftp-mode, ftp-drop-after
                                (the FTP session is dropped once an upload has
                                brought that many bytes; once).
  ftp                           answered "ok PORT ROOT": the FTP server.
  requests                      answered "ok" and the SOAP methods received so
                                far, in order, blank-separated; CloseOrder as
                                CloseOrder:VERB.

With --ordering the FTP server also prints "uploaded NAME SIZE" for every
file it received.

A request that finds no queued reply gets 404 with an empty body.

For every request the server prints, before it answers:

  request METHOD PATH HEADLENGTH BODYLENGTH
  HEADLENGTH bytes: the header lines as received, each "Name: value\\r\\n"
  BODYLENGTH bytes of body, then "\\n"

With --tls CERT KEY the server speaks HTTPS only.
"""

import argparse
import collections
import http.server
import re
import socket
import ssl
import sys
import threading

_lock = threading.Lock()
_replies = collections.deque()
_out = sys.stdout.buffer
_ordering = None
_methods = []


def _emit(data):
    with _lock:
        _out.write(data)
        _out.flush()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    server_version = "StandIn/1.0"

    def log_message(self, *args):
        pass

    def _record(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        head = "".join("%s: %s\r\n" % (k, v) for k, v in self.headers.items()).encode("latin-1")
        line = "request %s %s %d %d\n" % (self.command, self.path, len(head), len(body))
        _emit(line.encode("latin-1") + head + body + b"\n")
        self._body = body
        method = self.headers.get("SOAPAction", "").strip('"').rsplit("/", 1)[-1]
        if method:
            verb = re.search(rb'Verb="([^"]*)"', body) if method == "CloseOrder" else None
            with _lock:
                _methods.append(method + (":" + verb.group(1).decode() if verb else ""))

    def _answer(self):
        self._record()
        with _lock:
            reply = _replies.popleft() if _replies else None
        if reply is None and _ordering is not None:
            answer = _ordering.answer(self, self._body)
            if answer is None:
                self.close_connection = True
                return
            body = answer[1].encode("utf-8")
            reply = ("reply", answer[0], [("Content-Type", "text/xml; charset=utf-8")], body)
        if reply is None:
            reply = ("reply", 404, [], b"")
        if reply[0] == "stall":
            # Hold the request: read until the client closes the connection.
            try:
                while self.connection.recv(4096):
                    pass
            except OSError:
                pass
            self.close_connection = True
            return
        _, status, headers, body = reply
        if status == 0:
            self.wfile.write(body)
            self.close_connection = True
            return
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    do_GET = _answer
    do_POST = _answer
    do_HEAD = _answer
    do_PUT = _answer


def _read_commands(server):
    stdin = sys.stdin.buffer
    while True:
        line = stdin.readline()
        if not line:
            break
        words = line.decode("latin-1").split()
        if not words:
            continue
        if words[0] == "reply":
            status, count, length = int(words[1]), int(words[2]), int(words[3])
            headers = []
            for _ in range(count):
                name, _, value = stdin.readline().decode("latin-1").rstrip("\r\n").partition(":")
                headers.append((name.strip(), value.strip()))
            body = stdin.read(length) if length else b""
            with _lock:
                _replies.append(("reply", status, headers, body))
        elif words[0] == "stall":
            with _lock:
                _replies.append(("stall",))
        elif words[0] == "inject" and _ordering is not None:
            argument = stdin.read(int(words[3])) if int(words[3]) else b""
            _ordering.inject(words[1], words[2].replace("fault:", "fault "), argument)
        elif words[0] == "option" and _ordering is not None:
            _ordering.set_option(words[1], " ".join(words[2:]))
        elif words[0] == "ftp" and _ordering is not None:
            _emit(("ok %d %s\n" % (_ordering.ftp_port, _ordering.root)).encode("utf-8"))
            continue
        elif words[0] == "requests":
            with _lock:
                listed = " ".join(_methods)
            _emit(("ok %s\n" % listed).encode("utf-8"))
            continue
        elif words[0] == "quit":
            break
        _emit(b"ok\n")
    server.shutdown()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--ordering", metavar="BUILTIN_XML")
    parser.add_argument("--ftp-root", help="the FTP server's folder (default: a new one)")
    args = parser.parse_args()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    if args.ordering:
        global _ordering
        from stand_in_ordering import Ordering
        _ordering = Ordering(args.ordering, _emit, args.ftp_root)
        _ordering.http_port = server.server_address[1]
    _emit(b"port %d\n" % server.server_address[1])
    threading.Thread(target=_read_commands, args=(server,), daemon=True).start()
    try:
        server.serve_forever()
    finally:
        server.server_close()


if __name__ == "__main__":
    socket.setdefaulttimeout(None)
    main()

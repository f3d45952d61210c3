"""The ordering service's side of an order run, for stand_in_service.py --ordering.

Answers the seven SOAP methods the way the service does: BeginTransaction opens
a transaction and names the order server, CreateOrder names an FTP account and
a folder on a real FTP server (pyftpdlib, started here on a loopback port),
GetAssetInfo reports the size and CRC-32 of the file that actually arrived
there, CloseOrder assigns a global id to every photo that arrived,
EndTransaction confirms, GetApplicationConfig delivers the built-in
configuration and RequestKey hands out a key.

Faults are injected per method for its next request (see inject()).
"""

import os
import re
import socket
import struct
import tempfile
import threading
import xml.etree.ElementTree as ElementTree
import zlib

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

ENVELOPE = ('<?xml version="1.0" encoding="utf-8"?><soap:Envelope '
            'xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/" '
            'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
            'xmlns:xsd="http://www.w3.org/2001/XMLSchema"><soap:Body>%s</soap:Body></soap:Envelope>')
NAMESPACE = "http://www.lumenhaven.com/OVRAService/"
FTP_USER = "order-upload"
FTP_PASSWORD = "stand-in-secret"


def _escape(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


def _local(tag):
    return tag.rsplit("}", 1)[-1].rsplit(":", 1)[-1]


def _find(node, name):
    """The first element below node (or node itself) whose local name is name."""
    for element in node.iter():
        if _local(element.tag) == name:
            return element
    return None


def _attribute(element, name):
    if element is None:
        return ""
    for key, value in element.attrib.items():
        if _local(key) == name:
            return value
    return ""


def _text(node, name):
    found = _find(node, name) if node is not None else None
    return (found.text or "") if found is not None else ""


class _Refused(Exception):
    """A request the service turns down with a REQUEST fault."""


def _transaction_id(text):
    """The client's TransactionID when it is a plain number. It names a folder
    under the FTP root, so nothing else may ever reach a path."""
    if not re.fullmatch(r"[0-9]+", text or ""):
        raise _Refused("TransactionID is not a number")
    return text


def _result(method, members):
    return ENVELOPE % ('<%sResponse xmlns="%s"><%sResult>%s</%sResult></%sResponse>'
                       % (method, NAMESPACE, method, members, method, method))


def _fault(code, message):
    return ENVELOPE % ('<soap:Fault><faultcode>soap:Server</faultcode><faultstring>%s</faultstring>'
                       '<detail><ExceptionInfo><ExceptionCode>%s</ExceptionCode><Message>%s'
                       '</Message></ExceptionInfo></detail></soap:Fault>'
                       % (_escape(code), _escape(code), _escape(message)))


class Ordering:
    def __init__(self, builtin_path, emit, root=None):
        with open(builtin_path, "rb") as f:
            self.configuration = f.read().decode("utf-8")
        self.emit = emit
        self.lock = threading.Lock()
        self.injections = {}      # method -> list of (kind, argument)
        self.options = {"ftp-logon": FTP_USER, "ftp-password": FTP_PASSWORD, "ftp-mode": "PASSIVE"}
        self.next_transaction = 4700
        self.orders = {}          # transaction id -> list of (client asset id, file name)
        self.http_port = 0
        self.root = root or tempfile.mkdtemp(prefix="stand-in-ftp-")
        self._start_ftp()

    # ---- FTP

    def _start_ftp(self):
        authorizer = DummyAuthorizer()
        authorizer.add_user(FTP_USER, FTP_PASSWORD, self.root, perm="elradfmwMT")
        emit = self.emit

        ordering = self

        class DroppingDTP(DTPHandler):
            """Drops the whole FTP session once an upload has brought the
            bytes option ftp-drop-after names (once; 0 or none: never)."""

            def handle_read(self):
                DTPHandler.handle_read(self)
                with ordering.lock:
                    limit = int(ordering.options.get("ftp-drop-after") or 0)
                    dropping = limit and self.tot_bytes_received >= limit
                    if dropping:
                        ordering.options["ftp-drop-after"] = "0"
                if dropping:
                    emit(b"dropped\n")
                    self.cmd_channel.close()

            # The loop calls handle_read_event, which the base class binds to
            # its own handle_read.
            handle_read_event = handle_read

        class Handler(FTPHandler):
            dtp_handler = DroppingDTP

            def on_file_received(self, path):
                emit(("uploaded %s %d\n" % (os.path.basename(path), os.path.getsize(path)))
                     .encode("utf-8"))

        Handler.authorizer = authorizer
        Handler.permit_foreign_addresses = False
        Handler.auth_failed_timeout = 0
        self.ftp = FTPServer(("127.0.0.1", 0), Handler)
        self.ftp_port = self.ftp.address[1]
        threading.Thread(target=self.ftp.serve_forever, daemon=True).start()

    # ---- Commands from the test

    def inject(self, method, kind, argument=b""):
        """Queues a fault for the next request of method. Kinds:
        fault CODE        a SOAP fault with that ExceptionCode; argument = its Message
        drop              the connection is closed with no reply at all
        reset             the connection is reset
        empty             status 200 with an empty body
        malformed         status 200, the method's response element without its result
        garbled           status 200, a body of plain text that is not XML at all
        stall             no reply until the client goes away
        hollow            status 200, the method's result element with nothing in it
        wrong-crc         (GetAssetInfo) the real size with a CRC off by one
        no-ftp            (CreateOrder) a result that names no FTP account
        pass              answered as usual (holds a place in the method's queue)
        """
        with self.lock:
            self.injections.setdefault(method, []).append((kind, argument))

    def set_option(self, name, value):
        with self.lock:
            self.options[name] = value

    # ---- Requests

    def _take_injection(self, method):
        with self.lock:
            queue = self.injections.get(method)
            return queue.pop(0) if queue else None

    def answer(self, handler, body):
        """Answers one request; returns (status, body) or None when the
        connection was handled here (dropped, reset, stalled)."""
        action = handler.headers.get("SOAPAction", "").strip('"')
        method = action.rsplit("/", 1)[-1]
        injection = self._take_injection(method)
        if injection:
            kind, argument = injection
            if kind.startswith("fault "):
                return 500, _fault(kind[6:], argument.decode("utf-8"))
            if kind == "drop":
                return None
            if kind == "reset":
                handler.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                              struct.pack("ii", 1, 0))
                return None
            if kind == "empty":
                return 200, ""
            if kind == "malformed":
                return 200, ENVELOPE % ("<%sResponse xmlns=\"%s\"><Unexpected/></%sResponse>"
                                        % (method, NAMESPACE, method))
            if kind == "garbled":
                return 200, "Service busy, please try again later"
            if kind == "hollow":
                return 200, _result(method, "")
            if kind == "stall":
                try:
                    while handler.connection.recv(4096):
                        pass
                except OSError:
                    pass
                return None
        try:
            request = ElementTree.fromstring(body)
        except ElementTree.ParseError:
            return 500, _fault("REQUEST", "The request is not well-formed XML")
        answer = getattr(self, "_" + method, None)
        if answer is None:
            return 500, _fault("METHOD", "Unknown method " + method)
        try:
            return 200, answer(request, injection)
        except _Refused as refused:
            return 500, _fault("REQUEST", str(refused))

    def _BeginTransaction(self, request, injection):
        with self.lock:
            self.next_transaction += 1
            tid = self.next_transaction
        target = "http://127.0.0.1:%d/orders/vraservice.asmx" % self.http_port
        return _result("BeginTransaction",
                       "<TransactionID>%d</TransactionID><TransactionDuration>600"
                       "</TransactionDuration><TargetOrderServer><URI>%s</URI><Protocol>HTTP"
                       "</Protocol><Port>%d</Port></TargetOrderServer>"
                       % (tid, target, self.http_port))

    def _CreateOrder(self, request, injection):
        tid = _transaction_id(_text(request, "TransactionID"))
        assets = []
        for element in request.iter():
            if _local(element.tag) == "OrderAsset":
                upload = _find(element, "UploadFile")
                assets.append((_attribute(element, "ClientAssetID"),
                               _attribute(upload, "ClientFileName")))
        folder = os.path.join(self.root, "orders", tid)
        os.makedirs(folder, exist_ok=True)
        with self.lock:
            self.orders[tid] = assets
            logon = self.options["ftp-logon"]
            password, mode = self.options["ftp-password"], self.options["ftp-mode"]
        ftp = ("<FTPProperties><FTPMode>%s</FTPMode><ServerURI>ftp://127.0.0.1:%d</ServerURI>"
               "<Port>%d</Port><LogonName>%s</LogonName><LogonPassword>%s</LogonPassword>"
               "<RootAssetPath>/orders/%s</RootAssetPath><BinaryModeEnabled>true"
               "</BinaryModeEnabled></FTPProperties>"
               % (mode, self.ftp_port, self.ftp_port, _escape(logon), _escape(password), tid))
        if injection and injection[0] == "no-ftp":
            ftp = ""
        return _result("CreateOrder",
                       "<OrderReference>LH-%s</OrderReference><UploadProtocolType>FTP"
                       "</UploadProtocolType>%s" % (tid, ftp))

    def _GetAssetInfo(self, request, injection):
        info = _find(request, "AssetInfo")
        tid = _transaction_id(_attribute(info, "TransactionID"))
        name = os.path.basename(_attribute(info, "AssetFileName"))
        path = os.path.join(self.root, "orders", tid, name)
        size, crc = 0, 0
        if os.path.isfile(path):
            with open(path, "rb") as f:
                data = f.read()
            size, crc = len(data), zlib.crc32(data) & 0xFFFFFFFF
        if injection and injection[0] == "wrong-crc":
            crc = (crc + 1) & 0xFFFFFFFF
        return _result("GetAssetInfo",
                       "<Asset><TransactionID>%s</TransactionID><AssetFileSize>%d</AssetFileSize>"
                       "<AssetFileCRC32>%d</AssetFileCRC32><UNCPath>orders/%s/%s</UNCPath></Asset>"
                       % (tid, size, crc, tid, _escape(name)))

    def _CloseOrder(self, request, injection):
        tid = _transaction_id(_text(request, "TransactionID"))
        verb = _attribute(_find(request, "OrderAction"), "Verb")
        items = ""
        if verb == "COMMIT":
            with self.lock:
                assets = list(self.orders.get(tid, []))
            folder = os.path.join(self.root, "orders", tid)
            present = set(os.listdir(folder)) if os.path.isdir(folder) else set()
            for client_id, name in assets:
                arrived = (name in present if name else
                           any(f.startswith(client_id + ".") for f in present))
                items += ('<AssetIDAssignment ClientAssetID="%s" GlobalAssetID="%s"/>'
                          % (client_id, ("G%s-%s" % (tid, client_id)) if arrived else ""))
        return _result("CloseOrder", "<TransactionID>%s</TransactionID><AssetsReceived>%s"
                                     "</AssetsReceived>" % (tid, items))

    def _EndTransaction(self, request, injection):
        return ENVELOPE % ('<EndTransactionResponse xmlns="%s"/>' % NAMESPACE)

    def _GetApplicationConfig(self, request, injection):
        configuration = self.configuration
        if configuration.startswith("<?xml"):
            configuration = configuration[configuration.index("?>") + 2:]
        return ENVELOPE % ('<GetApplicationConfigResponse xmlns="%s">%s'
                           '</GetApplicationConfigResponse>' % (NAMESPACE, configuration))

    def _RequestKey(self, request, injection):
        logon = _attribute(_find(request, "TextCredentials"), "LogonName")
        return _result("RequestKey", "<AuthenticationKey>K-%s</AuthenticationKey><SystemCode>"
                                     "LHIC</SystemCode><LogonName>%s</LogonName><AccountStatus>1"
                                     "</AccountStatus>" % (_escape(logon or "guest"),
                                                           _escape(logon)))

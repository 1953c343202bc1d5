#!/usr/bin/python3
"""Scripted game server for the client's tests: plays the server's side of the protocol.

Written apart from the client's own packet code (standard library only, its own framing and
field code), so that one misreading of the protocol is not made on both sides.

Usage: test_server.py SCENARIO
  SCENARIO is a JSON file, or JSON text when it starts with "{".

The server listens on 127.0.0.1 on a port the system picks and prints "port N" on stdout (the
transcript of every message goes to stderr). It then accepts one connection per entry of
"connections" (or one for "steps") and plays that entry's steps in order. Once every step has
run it prints "done" and keeps the connections open until the client closes them or stdin
closes; any message the client sends after that is a failure. It exits with 0 when the whole
scenario ran, or prints "FAIL: ..." on stderr and exits with 1 at the first difference, when a
wait runs out ("timeout", seconds, default 10) or when stdin closes before the end.

Scenario keys:
  "accept": false         never accept: the listen queue is filled, so a connect hangs
  "accounts": {name: {"password", "id", "won", "lost", "experience", "coins"}}
  "timeout": seconds      bound of every wait
  "steps": [...] or "connections": [[...], ...]

Steps:
  {"expect": NAME, "fields": {...}, "password": P, "bytes": HEX}
      read one client message: its type must be NAME's, each given field must match, the
      "digest" field must be the lower-case hex MD5 of P's UTF-8 when "password" is given, and
      the whole frame must be HEX when "bytes" is given
  {"send": NAME, "fields": {...}}    send a server message (missing fields are 0 or empty)
  {"send_raw": HEX}                  send bytes as they stand
  {"answer_login": {}}               read a LoginRequest and answer it from "accounts": a guest
                                     (empty name and digest) or a known name with the right
                                     digest is signed in, anything else refused
  {"close": true}                    close this connection
  {"expect_close": true}             the client must close this connection

Later messages are added as rows of CLIENT_MESSAGES and SERVER_MESSAGES.
"""

import hashlib
import json
import select
import socket
import struct
import sys
import time

HEADER_SIZE = 12
MAX_MESSAGE = 1 << 20
VERSION = 0x00040100
GUEST_ID_BASE = 9000

# Field kinds: struct format of the fixed-size ones; "text" is UTF-8 ended by one zero byte.
FIXED = {"byte": "<b", "int16": "<h", "int32": "<i", "int64": "<q", "float": "<f"}

# Client -> server messages by type: name and fields in wire order.
CLIENT_MESSAGES = {
    1: ("RegisterRequest", [("name", "text"), ("digest", "text"), ("mail", "text"), ("version", "int32")]),
    3: ("LoginRequest", [("name", "text"), ("digest", "text"), ("version", "int32")]),
}

# Server -> client messages by name: type and fields in wire order. A field with a third entry
# (field, value) is present only when that earlier field has that value.
SERVER_MESSAGES = {
    "AccountResult": (1, [("ok", "byte"), ("reason", "text", ("ok", 0))]),
    "LoginResult": (3, [("ok", "byte"),
                        ("id", "int32", ("ok", 1)), ("name", "text", ("ok", 1)),
                        ("won", "int32", ("ok", 1)), ("lost", "int32", ("ok", 1)),
                        ("experience", "int64", ("ok", 1)), ("coins", "int64", ("ok", 1)),
                        ("reason", "text", ("ok", 0))]),
}

CLIENT_TYPES = {name: number for number, (name, _) in CLIENT_MESSAGES.items()}


class Failure(Exception):
    pass


# --- Framing and fields ---------------------------------------------------------------------

def frame(payload):
    return struct.pack("<I", HEADER_SIZE + len(payload)) + bytes(8) + payload


def encode_server(name, values):
    if name not in SERVER_MESSAGES:
        raise Failure("scenario names an unknown server message %r" % name)
    number, fields = SERVER_MESSAGES[name]
    out = bytearray(struct.pack("<b", number))
    for field in fields:
        key, kind = field[0], field[1]
        if len(field) > 2 and values.get(field[2][0], 0) != field[2][1]:
            continue
        value = values.get(key, "" if kind == "text" else 0)
        if kind == "text":
            out += value.encode("utf-8") + b"\0"
        else:
            out += struct.pack(FIXED[kind], value)
    return frame(bytes(out))


def decode_client(payload):
    """Name and field values of one client message; every byte must be used."""
    if not payload:
        raise Failure("client message without a type byte")
    number = struct.unpack_from("<b", payload, 0)[0]
    if number not in CLIENT_MESSAGES:
        raise Failure("client sent unknown message type %d: %s" % (number, payload.hex()))
    name, fields = CLIENT_MESSAGES[number]
    at, values = 1, {}
    for key, kind in fields:
        if kind == "text":
            end = payload.find(b"\0", at)
            if end < 0:
                raise Failure("%s: text field %s has no terminator" % (name, key))
            values[key] = payload[at:end].decode("utf-8")
            at = end + 1
        else:
            size = struct.calcsize(FIXED[kind])
            if at + size > len(payload):
                raise Failure("%s: field %s is cut off" % (name, key))
            values[key] = struct.unpack_from(FIXED[kind], payload, at)[0]
            at += size
    if at != len(payload):
        raise Failure("%s: %d bytes after the last field" % (name, len(payload) - at))
    return name, values


def shown(values):
    """Field values for the transcript; digests are not printed."""
    return " ".join("%s=%r" % (k, "<digest>" if k == "digest" and v else v) for k, v in values.items())


# --- The connection -------------------------------------------------------------------------

class Server:
    def __init__(self, scenario):
        self.scenario = scenario
        self.timeout = float(scenario.get("timeout", 10))
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.fillers = []

    def say(self, line):
        """A line for the test that started the server: "port N" and "done"."""
        sys.stdout.write(line + "\n")
        sys.stdout.flush()

    def log(self, line):
        """The transcript, on stderr, which nobody has to read for the server to go on."""
        sys.stderr.write("server: " + line + "\n")
        sys.stderr.flush()

    def wait(self, sock, what):
        """Waits until sock is readable; stdin closing or the time running out fails."""
        deadline = time.monotonic() + self.timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure("timed out waiting for " + what)
            ready, _, _ = select.select([sock, sys.stdin], [], [], left)
            if sock in ready:
                return
            if sys.stdin in ready and not sys.stdin.buffer.read1(4096):
                raise Failure("stdin closed while waiting for " + what)

    def receive_exactly(self, conn, count, what):
        data = b""
        while len(data) < count:
            self.wait(conn, what)
            chunk = conn.recv(count - len(data))
            if not chunk:
                raise Failure("client closed the connection while the server waited for " + what)
            data += chunk
        return data

    def read_message(self, conn, what):
        header = self.receive_exactly(conn, HEADER_SIZE, what)
        length = struct.unpack_from("<I", header, 0)[0]
        if length < HEADER_SIZE + 1 or length > MAX_MESSAGE:
            raise Failure("client sent a header with length %d" % length)
        if header[4:] != bytes(8):
            raise Failure("reserved header bytes are not zero: " + header.hex())
        payload = self.receive_exactly(conn, length - HEADER_SIZE, what)
        name, values = decode_client(payload)
        self.log("recv %s %s" % (name, shown(values)))
        return header + payload, name, values

    # --- Steps --------------------------------------------------------------------------

    def expect(self, conn, step):
        wanted = step["expect"]
        if wanted not in CLIENT_TYPES:
            raise Failure("scenario names an unknown client message %r" % wanted)
        raw, name, values = self.read_message(conn, wanted)
        if name != wanted:
            raise Failure("expected %s, client sent %s" % (wanted, name))
        if "bytes" in step and raw.hex() != step["bytes"].replace(" ", "").lower():
            raise Failure("%s bytes differ: got %s, wanted %s" % (name, raw.hex(), step["bytes"]))
        for key, value in step.get("fields", {}).items():
            if values.get(key) != value:
                raise Failure("%s field %s is %r, wanted %r" % (name, key, values.get(key), value))
        if "password" in step:
            digest = hashlib.md5(step["password"].encode("utf-8")).hexdigest()
            if values.get("digest") != digest:
                raise Failure("%s digest is not the MD5 of the password" % name)

    def send(self, conn, data, what):
        conn.sendall(data)
        self.log("sent " + what)

    def answer_login(self, conn, guests):
        _, name, values = self.read_message(conn, "LoginRequest")
        if name != "LoginRequest":
            raise Failure("expected LoginRequest, client sent " + name)
        if values["version"] != VERSION:
            raise Failure("LoginRequest version is %#x" % values["version"])
        account = self.scenario.get("accounts", {}).get(values["name"])
        if values["name"] == "" and values["digest"] == "":
            guests[0] += 1
            reply = {"ok": 1, "id": GUEST_ID_BASE + guests[0], "name": "Guest %d" % guests[0],
                     "coins": 50000}
        elif account and values["digest"] == hashlib.md5(account["password"].encode("utf-8")).hexdigest():
            reply = {"ok": 1, "name": values["name"]}
            reply.update({k: account.get(k, 0) for k in ("id", "won", "lost", "experience", "coins")})
        else:
            reply = {"ok": 0, "reason": "wrong name or password"}
        self.send(conn, encode_server("LoginResult", reply), "LoginResult " + shown(reply))

    def expect_close(self, conn):
        self.wait(conn, "the client to close")
        data = conn.recv(4096)
        if data:
            raise Failure("client sent %s instead of closing" % data.hex())

    def play(self, conn, steps, guests):
        for step in steps:
            if "expect" in step:
                self.expect(conn, step)
            elif "send" in step:
                self.send(conn, encode_server(step["send"], step.get("fields", {})),
                          step["send"] + " " + shown(step.get("fields", {})))
            elif "send_raw" in step:
                self.send(conn, bytes.fromhex(step["send_raw"]), "raw " + step["send_raw"])
            elif "answer_login" in step:
                self.answer_login(conn, guests)
            elif step.get("close"):
                conn.close()
                return None
            elif step.get("expect_close"):
                self.expect_close(conn)
                conn.close()
                return None
            else:
                raise Failure("unknown scenario step %r" % step)
        return conn

    def linger(self, open_connections):
        """After the scenario: until stdin closes; client data is a failure, a close is not."""
        while open_connections:
            ready, _, _ = select.select(open_connections + [sys.stdin], [], [])
            if sys.stdin in ready and not sys.stdin.buffer.read1(4096):
                return
            for conn in [c for c in ready if c is not sys.stdin]:
                data = conn.recv(4096)
                if data:
                    raise Failure("client sent %s after the scenario's end" % data.hex())
                open_connections.remove(conn)
                conn.close()
        while sys.stdin.buffer.read1(4096):
            pass

    def fill_listen_queue(self):
        """Listens with no room: one connection fills the queue, so later connects hang."""
        self.listener.listen(0)
        port = self.listener.getsockname()[1]
        for _ in range(64):
            filler = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            filler.setblocking(False)
            filler.connect_ex(("127.0.0.1", port))
            self.fillers.append(filler)
            _, writable, _ = select.select([], [filler], [], 0.3)
            if not writable:
                return
        raise Failure("the listen queue never filled")

    def run(self):
        if self.scenario.get("accept", True) is False:
            self.fill_listen_queue()
            self.say("port %d" % self.listener.getsockname()[1])
            self.linger([])
            return
        self.listener.listen(8)
        self.say("port %d" % self.listener.getsockname()[1])
        connections = self.scenario.get("connections", [self.scenario.get("steps", [])])
        guests = [0]
        still_open = []
        for number, steps in enumerate(connections, 1):
            self.wait(self.listener, "connection %d" % number)
            conn, _ = self.listener.accept()
            self.log("accepted %d" % number)
            conn = self.play(conn, steps, guests)
            if conn is not None:
                still_open.append(conn)
        self.say("done")
        self.linger(still_open)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    text = sys.argv[1]
    if not text.lstrip().startswith("{"):
        with open(text, encoding="utf-8") as source:
            text = source.read()
    try:
        Server(json.loads(text)).run()
    except Failure as failure:
        sys.stderr.write("FAIL: %s\n" % failure)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

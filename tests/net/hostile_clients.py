#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Hostile clients against the real brisko-qorva-server.

A well-behaved game (bot_game: a host and two guests, with a computer seat)
runs in one room while other connections attack the server: bytes that are no
HTTP; HTTP requests for paths outside the page (traversal, plain and
encoded), with other methods, too large, too slow, too many or never read;
upgrades with a malformed key, handshakes with a wrong or missing protocol
version, a handshake a few bytes a second, connections that never
speak, frames that are too large or binary, floods, malformed and hostile
messages, replays of other players' messages, guessed invitation codes and
too many connections from one address, and over TLS a plain handshake, garbage
and a silent connection. The page's files (a fixture folder made here) must
be served with the headers they are owed. Each attack checks what the server answered (a
refusal with its reason, or a close with its code and reason) and that the
server still takes a new player. In the end the game must have been played to
the win with every die verified, the server must stop cleanly on SIGTERM, and
its log must not show any invitation code.

Every connection is on the loopback interface; attacks come from their own
addresses in 127.0.0.0/8, so that per-address limits hit only the attacker.
"""
import argparse
import asyncio
import hashlib
import json
import os
import pathlib
import re
import select
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import time

try:
    import websockets
except ImportError:
    print("FAIL: python3-websockets is not installed (tools/install-deps.sh)")
    sys.exit(1)

SUBPROTOCOL = "brisko-qorva.v1"
MAX_PER_ADDRESS = 16
HANDSHAKE_TIMEOUT_S = 5  # the server's
HOST = "127.0.0.1"
NONCE = "ab" * 32
TWO_SEATS = [{"kind": "host", "name": "Prober"}, {"kind": "computer", "name": "Bot"},
             {"kind": "none"}, {"kind": "none"}]


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


# ---------------------------------------------------------------- processes

def free_port():
    with socket.socket() as s:
        s.bind((HOST, 0))
        return s.getsockname()[1]


class Server:
    def __init__(self, program, work, name, extra=()):
        self.port = free_port()
        self.log = work / f"{name}.log"
        self.process = subprocess.Popen(
            [program, "--listen", HOST, "--port", str(self.port), *extra],
            stdout=subprocess.DEVNULL, stderr=open(self.log, "w"))
        deadline = time.monotonic() + 10
        while "listening on" not in self.log.read_text():
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise Failure(f"{name} server did not start: {self.log.read_text()}")
            time.sleep(0.05)

    def alive(self):
        return self.process.poll() is None

    def stop(self):
        """SIGTERM: the server must be gone, with exit code 0, within 2 s."""
        if not self.alive():
            return f"had already exited with {self.process.returncode}"
        started = time.monotonic()
        self.process.send_signal(signal.SIGTERM)
        try:
            code = self.process.wait(timeout=3)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure("the server did not stop within 3 s of SIGTERM")
        took = time.monotonic() - started
        check(code == 0, f"the server exited with {code} on SIGTERM")
        check(took < 2.5, f"the server took {took:.1f} s to stop")
        return f"stopped in {took:.2f} s"


# ---------------------------------------------------------------- clients

class Client:
    """A WebSocket client speaking the protocol, from a chosen loopback address."""

    def __init__(self, ws):
        self.ws = ws
        self.next_id = 1

    @classmethod
    async def open(cls, port, source=HOST, subprotocols=(SUBPROTOCOL,), tls=None):
        scheme = "wss" if tls else "ws"
        ws = await websockets.connect(
            f"{scheme}://{HOST}:{port}/", subprotocols=list(subprotocols) if subprotocols else None,
            ssl=tls, local_addr=(source, 0), max_size=None, open_timeout=5, ping_interval=None)
        return cls(ws)

    async def send(self, message):
        await self.ws.send(message if isinstance(message, (str, bytes)) else json.dumps(message))

    async def ask(self, message, want=None):
        """Sends a message with the next id and returns the answer for it."""
        message = dict(message, id=self.next_id)
        self.next_id += 1
        await self.send(message)
        return await self.expect(lambda m: m.get("id") == message["id"] or m.get("type") == want)

    async def receive(self, timeout=3):
        return json.loads(await asyncio.wait_for(self.ws.recv(), timeout))

    async def expect(self, wanted, timeout=3):
        """The first message that `wanted` accepts; others in between are skipped."""
        deadline = time.monotonic() + timeout
        while True:
            message = await self.receive(max(0.01, deadline - time.monotonic()))
            if wanted(message):
                return message

    async def attempt(self, message, timeout=3):
        """Sends `message` (text or object); returns "ok" or the refusal's reason."""
        await self.send(message)
        answer = await self.expect(lambda m: m.get("type") in ("refused", "welcome", "ok"), timeout)
        return answer.get("reason", answer["type"])

    async def refusal(self, message, timeout=3):
        """Sends `message` and returns the refusal's reason; anything else fails."""
        got = await self.attempt(message, timeout)
        check(got not in ("ok", "welcome"), f"{message!r} was not refused but answered {got!r}")
        return got

    async def closed(self, timeout=5):
        """Reads until the server closes; returns (code, reason)."""
        try:
            while True:
                await asyncio.wait_for(self.ws.recv(), timeout)
        except websockets.ConnectionClosed as closed:
            return (closed.rcvd.code, closed.rcvd.reason) if closed.rcvd else (None, "")
        except asyncio.TimeoutError:
            raise Failure(f"the server did not close the connection within {timeout} s")

    async def close(self):
        await self.ws.close()


async def create_room(port, source, seats=TWO_SEATS):
    client = await Client.open(port, source)
    welcome = await client.ask({"type": "create", "seats": seats}, want="welcome")
    check(welcome["type"] == "welcome", f"create answered {welcome}")
    return client, welcome


async def still_serves(port, source=HOST, tls=None):
    """A new well-behaved player can open a room and leave it again."""
    client = await Client.open(port, source, tls=tls)
    check(client.ws.subprotocol == SUBPROTOCOL, f"the server chose {client.ws.subprotocol!r}")
    welcome = await client.ask({"type": "create", "seats": TWO_SEATS}, want="welcome")
    check(welcome["type"] == "welcome" and welcome["phase"] == "lobby", f"create answered {welcome}")
    ok = await client.ask({"type": "leave"})
    check(ok == {"type": "ok", "for": "leave", "id": 2}, f"leave answered {ok}")
    await client.close()


def raw_connect(port, source, timeout=10):
    s = socket.create_connection((HOST, port), timeout=timeout, source_address=(source, 0))
    return s


def read_until_closed(s, timeout):
    """Everything the server sends until it closes; raises when it does not."""
    s.settimeout(timeout)
    data = b""
    deadline = time.monotonic() + timeout
    try:
        while True:
            s.settimeout(max(0.01, deadline - time.monotonic()))
            chunk = s.recv(4096)
            if not chunk:
                return data
            data += chunk
    except socket.timeout:
        raise Failure(f"the server kept the connection open {timeout} s (got {data[:80]!r})")
    except ConnectionResetError:
        return data


def handshake(key="dGhlIHNhbXBsZSBub25jZQ==", version=13, protocol=SUBPROTOCOL):
    lines = ["GET / HTTP/1.1", f"Host: {HOST}", "Upgrade: websocket", "Connection: Upgrade",
             f"Sec-WebSocket-Version: {version}"]
    if key is not None:
        lines.append(f"Sec-WebSocket-Key: {key}")
    if protocol:
        lines.append(f"Sec-WebSocket-Protocol: {protocol}")
    return ("\r\n".join(lines) + "\r\n\r\n").encode()


# ---------------------------------------------------------------- attacks
# Each returns a line saying what the server did; a Failure says what it did
# wrong. `ctx` holds the ports, the game's code and the TLS context.

async def raw_garbage(ctx):
    s = raw_connect(ctx.port, "127.0.0.2")
    s.sendall(bytes(range(256)) + b"\r\n\r\n")
    answer = read_until_closed(s, 3)
    s.close()
    check(b"101" not in answer, f"garbage was answered {answer!r}")
    return f"closed the connection ({len(answer)} bytes answered)"


async def wrong_websocket_version(ctx):
    s = raw_connect(ctx.port, "127.0.0.2")
    s.sendall(handshake(version=8))
    answer = read_until_closed(s, 3)
    s.close()
    check(answer.startswith(b"HTTP/1.1 4"), f"WebSocket version 8 was answered {answer!r}")
    return f"answered {answer.splitlines()[0].decode()!r} and closed"


async def missing_subprotocol(ctx):
    results = []
    for offered in (None, ["brisko-qorva.v2"], ["chat", "brisko-qorva"]):
        client = await Client.open(ctx.port, "127.0.0.2", subprotocols=offered)
        code, reason = await client.closed()
        check((code, reason) == (1008, "unsupported-version"), f"offering {offered} gave close {code} {reason!r}")
        results.append(str(offered))
    return "closed 1008 'unsupported-version' for " + ", ".join(results)


async def slow_handshake(ctx):
    """Three bytes a second of a valid handshake: cut off by the handshake timeout."""
    loop = asyncio.get_running_loop()

    def run():
        s = raw_connect(ctx.port, "127.0.0.3")
        data = handshake()
        started = time.monotonic()
        for i in range(0, len(data), 3):
            try:
                s.sendall(data[i:i + 3])
            except OSError:
                break
            readable, _, _ = select.select([s], [], [], 1.0)
            if readable:
                break
            if time.monotonic() - started > HANDSHAKE_TIMEOUT_S + 5:
                raise Failure("a handshake at three bytes a second was still open after 10 s")
        answer = read_until_closed(s, HANDSHAKE_TIMEOUT_S + 3)
        s.close()
        return time.monotonic() - started, answer

    took, answer = await loop.run_in_executor(None, run)
    check(b"101" not in answer, f"the slow handshake was answered {answer!r}")
    check(took < HANDSHAKE_TIMEOUT_S + 3, f"closed only after {took:.1f} s")
    return f"closed after {took:.1f} s, before the handshake was complete"


async def half_open(ctx):
    """Forty connections that never speak (half with half a handshake): the
    server serves others meanwhile and closes each after its handshake timeout."""
    sockets = []
    for i in range(40):
        s = raw_connect(ctx.port, "127.0.0.4")
        if i % 2:
            s.sendall(handshake()[:40])
        sockets.append(s)
    started = time.monotonic()
    await still_serves(ctx.port, "127.0.0.5")
    loop = asyncio.get_running_loop()

    def wait_all():
        for s in sockets:
            read_until_closed(s, HANDSHAKE_TIMEOUT_S + 4 - (time.monotonic() - started))
            s.close()
        return time.monotonic() - started

    took = await loop.run_in_executor(None, wait_all)
    return f"served a player meanwhile; closed all 40 within {took:.1f} s"


async def half_closed_after_handshake(ctx):
    """A player in a room shuts its sending side: the server ends the
    connection and shows the seat as not connected."""
    host, welcome = await create_room(ctx.port, "127.0.0.6",
                                      [{"kind": "host", "name": "H"}, {"kind": "guest"}, {"kind": "none"},
                                       {"kind": "none"}])
    s = raw_connect(ctx.port, "127.0.0.6")
    s.sendall(handshake())
    response = b""
    while b"\r\n\r\n" not in response:
        response += s.recv(4096)
    check(response.startswith(b"HTTP/1.1 101"), f"handshake answered {response!r}")
    s.sendall(frame(1, json.dumps({"type": "join", "code": welcome["code"], "name": "Half"}).encode()))
    seats = await host.expect(lambda m: m.get("type") == "seats")
    check(seats["seats"][1]["connected"], f"the guest did not join: {seats}")
    s.shutdown(socket.SHUT_WR)
    seats = await host.expect(lambda m: m.get("type") == "seats", timeout=5)
    check(not seats["seats"][1]["connected"], f"the half-closed guest still counts as connected: {seats}")
    read_until_closed(s, 5)
    s.close()
    await host.close()
    return "closed it and told the room the seat is no longer connected"


def frame(opcode, payload, fin=True, mask=True, rsv=0):
    """One client WebSocket frame."""
    head = bytes([(0x80 if fin else 0) | rsv << 4 | opcode])
    n = len(payload)
    bit = 0x80 if mask else 0
    if n < 126:
        head += bytes([bit | n])
    elif n < 65536:
        head += bytes([bit | 126]) + n.to_bytes(2, "big")
    else:
        head += bytes([bit | 127]) + n.to_bytes(8, "big")
    if not mask:
        return head + payload
    key = os.urandom(4)
    return head + key + bytes(b ^ key[i % 4] for i, b in enumerate(payload))


async def raw_frames(ctx, frames, source="127.0.0.7"):
    """Handshake properly, send `frames`, return the server's close frame (code, reason)."""
    loop = asyncio.get_running_loop()

    def run():
        s = raw_connect(ctx.port, source)
        s.sendall(handshake())
        response = b""
        while b"\r\n\r\n" not in response:
            response += s.recv(4096)
        check(response.startswith(b"HTTP/1.1 101"), f"handshake answered {response!r}")
        rest = response.split(b"\r\n\r\n", 1)[1]
        try:
            s.sendall(b"".join(frames))
        except OSError:
            pass
        rest += read_until_closed(s, 5)
        s.close()
        # The server's frames are unmasked; find its close frame (opcode 8).
        i = 0
        while i + 2 <= len(rest):
            opcode, n = rest[i] & 0x0F, rest[i + 1] & 0x7F
            i += 2
            if n == 126:
                n, i = int.from_bytes(rest[i:i + 2], "big"), i + 2
            elif n == 127:
                n, i = int.from_bytes(rest[i:i + 8], "big"), i + 8
            body = rest[i:i + n]
            i += n
            if opcode == 8:
                return (int.from_bytes(body[:2], "big") if len(body) >= 2 else None), body[2:].decode(errors="replace")
        return None, "no close frame"

    return await loop.run_in_executor(None, run)


async def oversized_and_binary(ctx):
    lines = []
    cases = [
        ("a 5000-byte text frame", [frame(1, b'{"type":"roll","x":"' + b"x" * 4980 + b'"}')], {1009}),
        ("a 3 x 2000-byte fragmented message", [frame(1, b"x" * 2000, fin=False), frame(0, b"x" * 2000, fin=False),
                                                frame(0, b"x" * 2000)], {1009}),
        ("a binary frame", [frame(2, b"\x00\x01\x02")], {1008}),
        ("invalid UTF-8 in a text frame", [frame(1, b'{"type":"\xff\xfe"}')], {1007}),
        ("a reserved bit set", [frame(1, b'{"type":"roll"}', rsv=4)], {1002}),
        ("a reserved opcode", [frame(3, b"abc")], {1002}),
        ("a 200-byte ping", [frame(9, b"p" * 200)], {1002}),
        ("a continuation without a start", [frame(0, b"abc")], {1002}),
    ]
    for what, frames, codes in cases:
        code, reason = await raw_frames(ctx, frames)
        check(code in codes, f"{what}: closed with {code} {reason!r}, expected one of {sorted(codes)}")
        lines.append(f"{what}: close {code} {reason!r}")
    # Qt reads an unmasked client frame like a masked one (the mask protects
    # proxies, not the server): it must at least be read as the message it is.
    code, reason = await raw_frames(ctx, [frame(1, b'{"type":"roll"}', mask=False), frame(8, b"\x03\xe8")])
    check(code == 1000, f"an unmasked frame, then a close: closed with {code} {reason!r}")
    lines.append(f"an unmasked frame: read as usual")
    return "; ".join(lines)


async def flood(ctx):
    """Messages far beyond the rate: refused as "rate-limited", then the
    connection is closed. Sixty go at once (the burst and the strikes), then
    one every 10 ms, so that little is left unread when the server closes
    (unread data turns its close into a reset that may overtake its answers)."""
    floods_before = ctx.plain_log.read_text().count("closed (flood)")
    client = await Client.open(ctx.port, "127.0.0.8")
    sent = 0
    try:
        while sent < 300:
            await client.send({"type": "roll", "id": sent})
            sent += 1
            if sent >= 60:
                await asyncio.sleep(0.01)
            if client.ws.closed:
                break
    except websockets.ConnectionClosed:
        pass
    reasons = []
    try:
        while True:
            message = json.loads(await asyncio.wait_for(client.ws.recv(), 5))
            reasons.append(message.get("reason"))
    except websockets.ConnectionClosed as closed:
        close = (closed.rcvd.code, closed.rcvd.reason) if closed.rcvd else "a reset"
    check(close in ((1008, "flood"), "a reset"), f"the flood ended with close {close}")
    await asyncio.sleep(0.1)
    floods = ctx.plain_log.read_text().count("closed (flood)") - floods_before
    check(floods == 1, f"the server's log shows {floods} connections closed for flooding")
    check(set(reasons) <= {"not-in-room", "rate-limited"}, f"refusals during the flood: {set(reasons)}")
    check(sent < 150, f"still open after {sent} messages")
    return (f"closed it for 'flood' after {sent} messages sent (log); the client saw {reasons.count('not-in-room')} "
            f"answers, {reasons.count('rate-limited')} 'rate-limited', then {close}")


async def malformed_messages(ctx):
    client = await Client.open(ctx.port, "127.0.0.8")
    cases = [
        ("hello", "bad-json"), ("{", "bad-json"), ("[1,2]", "bad-json"), ("null", "bad-json"), ('"roll"', "bad-json"),
        ("[" * 1500 + "]" * 1500, "bad-json"), ('{"type":"roll"} trailing', "bad-json"),
        ({"type": 5}, "bad-field"), ({"kind": "roll"}, "bad-field"), ({"type": None}, "bad-field"),
        ({"type": "join", "code": 5}, "bad-field"), ({"type": "join", "code": "X" * 65}, "bad-field"),
        ({"type": "join", "code": "X", "colour": "Purple"}, "bad-field"), ({"type": "join", "code": "X", "colour": 1}, "bad-field"),
        ({"type": "join", "code": "X", "token": "00" * 15}, "bad-field"), ({"type": "join", "code": "X", "token": "ZZ" * 16}, "bad-field"),
        ({"type": "join", "code": "X", "name": "a\u0000b"}, "bad-name"), ({"type": "join", "code": "X", "name": "n" * 33}, "bad-name"),
        ({"type": "join", "code": "X", "name": "a\u202eb"}, "bad-name"), ({"type": "join", "code": "X", "name": 7}, "bad-name"),
        ({"type": "create", "seats": "four"}, "bad-field"), ({"type": "create", "seats": [{"kind": "host"}] * 3}, "bad-field"),
        ({"type": "create", "seats": [{"kind": "admin"}] * 4}, "bad-field"),
        ({"type": "create", "seats": [{"kind": "host", "name": "a", "colour": "Red"}] * 4}, "unknown-field"),
        ({"type": "nonce", "value": 12}, "bad-field"), ({"type": "nonce", "value": "AB" * 32}, "bad-field"),
        ({"type": "explode"}, "unknown-type"), ({"type": "welcome"}, "unknown-type"), ({"type": "ROLL"}, "unknown-type"),
        ({"type": "roll", "admin": True}, "unknown-field"), ({"type": "start", "force": 1}, "unknown-field"),
        ({"type": "roll", "id": 1e308}, "bad-field"), ({"type": "roll", "id": 2147483648}, "bad-field"),
        ({"type": "roll", "id": -1}, "bad-field"), ({"type": "roll", "id": 1.5}, "bad-field"), ({"type": "roll", "id": "1"}, "bad-field"),
        ('{"type":"roll","id":1e400}', "bad-json"), ('{"type":"roll","id":123456789012345678901234567890}', "bad-field"),
        ({"type": "drop", "from": "Red9", "to": "Image41"}, "bad-field"), ({"type": "drop", "from": "Image0", "to": "Image1"}, "bad-field"),
        ({"type": "drop", "from": "BackGround", "to": "Image1"}, "bad-field"), ({"type": "drop", "from": "", "to": "Image1"}, "bad-field"),
        ({"type": "drop", "from": "Image" * 800, "to": "Image1"}, "bad-field"), ({"type": "drop", "from": 1, "to": 2}, "bad-field"),
        ({"type": "drop", "from": "Image1"}, "bad-field"),
    ]
    for message, reason in cases:
        got = await client.refusal(message)
        check(got == reason, f"{str(message)[:60]!r} refused as {got!r}, expected {reason!r}")
        await asyncio.sleep(0.06)  # below the rate limit: these are about content
    # Messages a stranger may well send, answered without a room.
    for message, reason in [({"type": "roll", "id": 2147483647}, "not-in-room"), ({"type": "start"}, "not-in-room"),
                            ({"type": "drop", "from": "Red1", "to": "Image1"}, "not-in-room"),
                            ({"type": "leave"}, "not-in-room"), ({"type": "nonce", "value": NONCE}, "not-in-room"),
                            ({"type": "create", "seats": [{"kind": "host", "name": "a"}] + [{"kind": "none"}] * 3},
                             "too-few-players")]:
        got = await client.refusal(message)
        check(got == reason, f"{message} refused as {got!r}, expected {reason!r}")
    # After all that the same connection may still play.
    welcome = await client.ask({"type": "create", "seats": TWO_SEATS}, want="welcome")
    check(welcome["type"] == "welcome", f"create after the bad messages answered {welcome}")
    again = await client.refusal({"type": "create", "seats": TWO_SEATS})
    check(again == "already-in-room", f"a second create refused as {again}")
    await client.close()
    return f"refused all {len(cases)} with the right reason and kept the connection, which then opened a room"


async def replays(ctx):
    """A room of the attacker's own: its players' messages sent again, by
    themselves, by each other and by strangers."""
    seats = [{"kind": "host", "name": "H"}, {"kind": "guest"}, {"kind": "none"}, {"kind": "none"}]
    host, welcome = await create_room(ctx.port, "127.0.0.10", seats)
    code = welcome["code"]
    guest_join = {"type": "join", "code": code, "name": "G"}
    guest = await Client.open(ctx.port, "127.0.0.10")
    gw = await guest.ask(guest_join, want="welcome")
    check(gw["type"] == "welcome" and gw["colours"] == ["Blue"], f"guest's join answered {gw}")
    stranger = await Client.open(ctx.port, "127.0.0.11")
    lines = []

    async def expect(client, message, reason, who):
        got = await client.refusal(message)
        check(got == reason, f"{who} replaying {message} refused as {got!r}, expected {reason!r}")
        lines.append(f"{who}: {message['type']} -> {reason}")

    await expect(stranger, guest_join, "room-full", "stranger")
    await expect(guest, guest_join, "already-in-room", "guest")
    # Each commits to a nonce first and reveals it once the host starts.
    host_nonce, guest_nonce = "ab" * 32, "cd" * 32
    commit = {"type": "nonce", "hash": hashlib.sha256(bytes.fromhex(guest_nonce)).hexdigest()}
    check((await host.ask({"type": "nonce", "hash": hashlib.sha256(bytes.fromhex(host_nonce)).hexdigest()}))["type"] == "ok", "host's commitment")
    await expect(guest, {"type": "nonce", "value": guest_nonce}, "not-now", "guest")
    check((await guest.ask(commit))["type"] == "ok", "guest's commitment")
    await expect(guest, commit, "nonce-already", "guest")
    await expect(stranger, commit, "not-in-room", "stranger")
    await expect(guest, {"type": "start"}, "not-host", "guest")
    await expect(stranger, {"type": "start"}, "not-in-room", "stranger")
    check((await host.ask({"type": "start"}))["type"] == "ok", "start")
    await expect(guest, {"type": "nonce", "value": host_nonce}, "nonce-mismatch", "guest")
    check((await host.ask({"type": "nonce", "value": host_nonce}))["type"] == "ok", "host's nonce")
    check((await guest.ask({"type": "nonce", "value": guest_nonce}))["type"] == "ok", "guest's nonce")
    # The game opens with a roll of its own; the players go on from there.
    event = await guest.expect(lambda m: m.get("type") == "event" and m["input"]["kind"] == "settle", timeout=5)
    players = [host, guest]  # Red, Blue

    async def pending_move_checks(position):
        mover = players[position["current"]]
        other = players[1 - position["current"]]
        await expect(other, {"type": "drop", "from": "Red1", "to": "Image1"}, "not-your-turn", "other")
        await expect(other, {"type": "roll"}, "not-your-turn", "other")
        await expect(mover, {"type": "roll"}, "must-move", "mover")
        await expect(mover, {"type": "drop", "from": "Yellow1", "to": "Image40"}, "illegal-move", "mover")
        await expect(mover, {"type": "drop", "from": "Image5", "to": "Image11"}, "illegal-move", "mover")

    if not event["position"]["awaitingRoll"]:  # the opening six: a move is pending
        await pending_move_checks(event["position"])
    else:
        # Whoever is not on turn is refused; the one on turn rolls, and while
        # the die turns nobody may roll or move.
        roller, other = host, guest
        first = await host.attempt({"type": "roll"})
        if first == "not-your-turn":
            lines.append("host: roll out of turn -> not-your-turn")
            roller, other = guest, host
            check((await roller.ask({"type": "roll"}))["type"] == "ok", "the roll of the player on turn")
        else:
            check(first == "ok", f"the host's first roll answered {first}")
        await expect(roller, {"type": "roll"}, "rolling", "roller")
        await expect(other, {"type": "drop", "from": "Red1", "to": "Image1"}, "rolling", "other")
        await expect(stranger, {"type": "roll"}, "not-in-room", "stranger")
        event = await guest.expect(lambda m: m.get("type") == "event" and m["input"]["kind"] == "settle", timeout=5)
        if not event["position"]["awaitingRoll"]:
            await pending_move_checks(event["position"])
        else:
            await expect(other, {"type": "drop", "from": "Red1", "to": "Image1"}, "must-roll", "other")
            # The roll found no move: the turn has passed to the other player.
            await expect(roller, {"type": "drop", "from": "Blue1", "to": "Image40"}, "not-your-turn", "roller")
    # The guest's token, replayed by a stranger, takes the seat over (the
    # token is the proof); once the guest has left it is worth nothing.
    token = gw["token"]
    rejoin = {"type": "join", "code": code, "token": token}
    taker = await Client.open(ctx.port, "127.0.0.11")
    tw = await taker.ask(rejoin, want="welcome")
    check(tw["type"] == "welcome" and tw["colours"] == ["Blue"], f"rejoin with the token answered {tw}")
    closing = await guest.expect(lambda m: m.get("type") == "closing")
    check(closing["reason"] == "replaced", f"the replaced guest was told {closing}")
    close = await guest.closed()
    check(close == (1008, "replaced"), f"the replaced guest's connection closed with {close}")
    lines.append("stranger with the guest's token: welcome; the old connection told 'replaced' and closed 1008 'replaced'")
    check((await taker.ask({"type": "leave"}))["type"] == "ok", "leave")
    await expect(stranger, rejoin, "bad-token", "stranger after the guest left")
    for c in (host, guest, stranger, taker):
        await c.close()
    return "; ".join(lines)


async def live_game_intruders(ctx):
    """Strangers at the well-behaved game: its code without a token, and
    made-up tokens."""
    client = await Client.open(ctx.port, "127.0.0.12")
    lines = []
    got = await client.refusal({"type": "join", "code": ctx.game_code, "name": "Intruder"})
    check(got == "already-started", f"joining the running game refused as {got}")
    lines.append("join by code -> already-started")
    for colour in ("Red", "Blue"):
        got = await client.refusal({"type": "join", "code": ctx.game_code, "colour": colour, "token": "00" * 16})
        check(got == "bad-token", f"a made-up token refused as {got}")
    lines.append("made-up tokens -> bad-token")
    await client.close()
    return "; ".join(lines)


async def guessed_codes(ctx):
    """Wrong codes until the address is refused even with the right one; the
    same right code from another address still works."""
    owner, welcome = await create_room(ctx.port, "127.0.0.13",
                                       [{"kind": "host", "name": "H"}, {"kind": "guest"}, {"kind": "none"},
                                        {"kind": "none"}])
    right = welcome["code"]
    guesser = await Client.open(ctx.port, "127.0.0.14")
    wrong = ["0000-0000-0000-0000", "ZZZZ-ZZZZ-ZZZZ-ZZZZ", "not a code", "", right[:-1] + ("0" if right[-1] != "0" else "1")]
    failures = 0
    while True:
        got = await guesser.refusal({"type": "join", "code": wrong[failures % len(wrong)], "name": "Guess"})
        if got == "too-many-failures":
            break
        check(got == "no-such-room", f"a wrong code refused as {got}")
        failures += 1
        check(failures <= 20, "still no 'too-many-failures' after 20 wrong codes")
        await asyncio.sleep(0.06)
    got = await guesser.refusal({"type": "join", "code": right, "name": "Guess"})
    check(got == "too-many-failures", f"the right code after {failures} failures answered {got}")
    # A new connection from the same address is no way around it.
    again = await Client.open(ctx.port, "127.0.0.14")
    got = await again.refusal({"type": "join", "code": right.lower(), "name": "Guess"})
    check(got == "too-many-failures", f"the right code on a new connection answered {got}")
    friend = await Client.open(ctx.port, "127.0.0.15")
    fw = await friend.ask({"type": "join", "code": right, "name": "Friend"}, want="welcome")
    check(fw["type"] == "welcome", f"the right code from another address answered {fw}")
    for c in (owner, guesser, again, friend):
        await c.close()
    return (f"'no-such-room' {failures} times, then 'too-many-failures' even for the right code "
            f"(also on a new connection); another address joined with it")


async def too_many_connections(ctx):
    source = "127.0.0.16"
    clients = [await Client.open(ctx.port, source) for _ in range(MAX_PER_ADDRESS)]
    extra = await Client.open(ctx.port, source)
    code, reason = await extra.closed()
    check((code, reason) == (1008, "too-many-connections"), f"connection {MAX_PER_ADDRESS + 1} closed {code} {reason!r}")
    # The others are unharmed, and a freed place can be taken again.
    welcome = await clients[0].ask({"type": "create", "seats": TWO_SEATS}, want="welcome")
    check(welcome["type"] == "welcome", f"a connection within the limit answered {welcome}")
    await clients[-1].close()
    await asyncio.sleep(0.2)
    replacement = await Client.open(ctx.port, source)
    got = await replacement.refusal({"type": "roll"})
    check(got == "not-in-room", f"the replacement connection answered {got}")
    await still_serves(ctx.port, "127.0.0.17")
    for c in clients[:-1] + [replacement]:
        await c.close()
    return (f"{MAX_PER_ADDRESS} accepted, the next closed 1008 'too-many-connections'; "
            f"after one closed, a new one was accepted")


async def rooms_from_one_address(ctx):
    """Rooms outlive their host's connection: one address opening room after
    room and vanishing is stopped at its own limit, not at everyone's."""
    source = "127.0.0.18"
    opened = 0
    while True:
        client = await Client.open(ctx.port, source)
        answer = await client.ask({"type": "create", "seats": TWO_SEATS}, want="welcome")
        await client.ws.close()
        if answer["type"] == "refused":
            check(answer["reason"] == "too-many-rooms", f"room {opened + 1} refused as {answer['reason']}")
            break
        opened += 1
        check(opened <= MAX_PER_ADDRESS, f"{opened} rooms opened and left from one address")
    check(opened == MAX_PER_ADDRESS, f"refused after only {opened} rooms")
    await still_serves(ctx.port, "127.0.0.19")
    return f"opened {opened} rooms, then 'too-many-rooms' for that address; another address opened one"


# ---------------------------------------------------------------- HTTP
# The page's files are served on the game's port. `ctx.site` is a small
# folder made here (see make_site), not the real page.

POLICY = ("default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data:; "
          "media-src 'self'; connect-src 'self'; manifest-src 'self'; base-uri 'none'; form-action 'none'; "
          "frame-ancestors 'none'")
MAX_REQUEST = 8 * 1024
KEEP_ALIVE_S = 5


def make_site(work):
    """index.html, a hashed script and a hashed picture (each compressible
    one with its gzip twin), a large file, and beside the folder a secret
    that no request may reach."""
    site = work / "site"
    site.mkdir()
    files = {
        "index.html": b"<!doctype html><title>Fixture</title><script src=app.0123456789ab.js></script>\n",
        "app.0123456789ab.js": b"console.log('fixture');\n" * 40,
        "picture.89abcdef0123.png": b"\x89PNG\r\n\x1a\n" + bytes(range(256)),
        "big.00112233aabb.wasm": os.urandom(1024 * 1024),
        "notes.md": b"not a page file\n",
    }
    for name, body in files.items():
        (site / name).write_bytes(body)
    for name in ("index.html", "app.0123456789ab.js"):
        # Not what gzip would make of it: the server must send the twin, not
        # compress by itself.
        (site / (name + ".gz")).write_bytes(b"\x1f\x8b twin of " + name.encode())
    (work / "secret.txt").write_bytes(b"SECRET-OUTSIDE-THE-SITE\n")
    return site


class Response:
    def __init__(self, status, headers, body):
        self.status, self.headers, self.body = status, headers, body

    def __repr__(self):
        return f"<{self.status} {self.headers} {self.body[:60]!r}>"


def read_response(s, head_only=False, timeout=5):
    """One HTTP answer from `s`; None when the server closed without one."""
    s.settimeout(timeout)
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = s.recv(65536)
        if not chunk:
            check(not data, f"the server closed in the middle of an answer: {data!r}")
            return None
        data += chunk
    head, rest = data.split(b"\r\n\r\n", 1)
    lines = head.decode("latin-1").split("\r\n")
    check(lines[0].startswith("HTTP/1.1 "), f"not an HTTP answer: {lines[0]!r}")
    status = int(lines[0].split()[1])
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        check(name.lower() not in headers, f"header {name} twice")
        headers[name.lower()] = value.strip()
    length = 0 if head_only else int(headers.get("content-length", "0"))
    while len(rest) < length:
        chunk = s.recv(65536)
        check(chunk, "the server closed in the middle of a body")
        rest += chunk
    check(len(rest) == length, f"{len(rest) - length} bytes after the answer's body")
    return Response(status, headers, rest)


def request(path, method="GET", extra=(), version="HTTP/1.1"):
    lines = [f"{method} {path} {version}", f"Host: {HOST}", *extra]
    return ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1")


def ask(port, raw, source="127.0.0.40", tls=None, head_only=False):
    """Sends one raw request on a new connection; returns the answer and
    the still open socket."""
    s = raw_connect(port, source)
    if tls:
        s = tls.wrap_socket(s, server_hostname="localhost")
    s.sendall(raw)
    return read_response(s, head_only), s


def check_common(r, what):
    check(r.headers.get("content-security-policy") == POLICY, f"{what}: CSP {r.headers.get('content-security-policy')!r}")
    check(r.headers.get("x-content-type-options") == "nosniff", f"{what}: no nosniff")
    check(r.headers.get("referrer-policy") == "no-referrer", f"{what}: Referrer-Policy {r.headers.get('referrer-policy')}")
    check("strict-transport-security" not in r.headers, f"{what}: sends Strict-Transport-Security")


def closed_soon(s, within=2):
    """The server closes `s` without sending anything more."""
    rest = read_until_closed(s, within)
    s.close()
    check(rest == b"", f"more came after the answer: {rest[:80]!r}")


async def page_files(ctx):
    site = ctx.site
    index = (site / "index.html").read_bytes()
    script = (site / "app.0123456789ab.js").read_bytes()
    lines = []
    # (what, port, tls, request, status, body, headers that must be, headers that must not be)
    cases = [
        ("GET /", ctx.port, None, request("/"), index,
         {"content-type": "text/html; charset=utf-8", "cache-control": "no-cache"}, ["content-encoding"]),
        ("GET /index.html", ctx.port, None, request("/index.html"), index, {"cache-control": "no-cache"}, []),
        ("GET / over TLS", ctx.tls_port, ctx.tls, request("/"), index, {"cache-control": "no-cache"}, []),
        ("a hashed script", ctx.port, None, request("/app.0123456789ab.js"), script,
         {"content-type": "text/javascript; charset=utf-8", "cache-control": "public, max-age=31536000, immutable",
          "vary": "Accept-Encoding"}, ["content-encoding"]),
        ("a hashed script, gzip accepted", ctx.port, None,
         request("/app.0123456789ab.js", extra=["Accept-Encoding: br, gzip, deflate"]),
         (site / "app.0123456789ab.js.gz").read_bytes(),
         {"content-encoding": "gzip", "vary": "Accept-Encoding", "cache-control": "public, max-age=31536000, immutable"},
         []),
        ("index, gzip accepted", ctx.port, None, request("/", extra=["Accept-Encoding: gzip"]),
         (site / "index.html.gz").read_bytes(), {"content-encoding": "gzip", "cache-control": "no-cache"}, []),
        ("gzip refused with q=0", ctx.port, None, request("/app.0123456789ab.js", extra=["Accept-Encoding: gzip;q=0"]),
         script, {}, ["content-encoding"]),
        ("a picture (no twin)", ctx.port, None, request("/picture.89abcdef0123.png", extra=["Accept-Encoding: gzip"]),
         (site / "picture.89abcdef0123.png").read_bytes(),
         {"content-type": "image/png", "cache-control": "public, max-age=31536000, immutable"},
         ["content-encoding", "vary"]),
    ]
    loop = asyncio.get_running_loop()
    for what, port, tls, raw, body, must, must_not in cases:
        r, s = await loop.run_in_executor(None, ask, port, raw, "127.0.0.40", tls)
        s.close()
        check(r is not None and r.status == 200, f"{what}: answered {r}")
        check_common(r, what)
        check(r.body == body, f"{what}: a body of {len(r.body)} bytes that is not the file's")
        for name, value in must.items():
            check(r.headers.get(name) == value, f"{what}: {name} is {r.headers.get(name)!r}, not {value!r}")
        for name in must_not:
            check(name not in r.headers, f"{what}: has {name}")
    lines.append(f"{len(cases)} GETs answered with the file, its twin when gzip is accepted, and the right headers")

    # HEAD: the headers of GET without its body; the next request on the
    # same connection is answered right after them, so no body came between.
    def head_then_get():
        r, s = ask(ctx.port, request("/app.0123456789ab.js", "HEAD"), head_only=True)
        check(r.status == 200 and r.headers.get("content-length") == str(len(script)), f"HEAD answered {r}")
        check_common(r, "HEAD")
        check(r.body == b"", f"HEAD came with {len(r.body)} bytes of body")
        s.sendall(request("/index.html", extra=["Connection: close"]))
        again = read_response(s)
        check(again.status == 200 and again.body == index, f"the GET after HEAD answered {again}")
        closed_soon(s)

    await loop.run_in_executor(None, head_then_get)
    lines.append("HEAD: GET's headers, no body; a GET after it on the same connection served, then closed as asked")
    return "; ".join(lines)


async def http_outside(ctx):
    """Whatever a path says, only the folder's own files by exact name."""
    paths = ["/../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt", "/..%2fsecret.txt",
             "/.%2e/secret.txt", "//etc/passwd", "/etc/passwd", str(ctx.site.parent / "secret.txt"),
             "http://127.0.0.1/../secret.txt", "/site/index.html", "/notes.md", "/index.html.gz",
             "/index.html%00.js", "/INDEX.HTML", "/app.0123456789ab.js/", "*"]
    loop = asyncio.get_running_loop()

    def run():
        for path in paths:
            r, s = ask(ctx.port, request(path, extra=["Connection: close"]))
            s.close()
            check(r is not None and r.status in (400, 404), f"GET {path} answered {r}")
            check(b"SECRET" not in r.body and b"Fixture" not in r.body, f"GET {path} gave {r.body[:60]!r}")
            check_common(r, f"GET {path}")

    await loop.run_in_executor(None, run)
    return f"{len(paths)} paths outside the page (traversal plain and encoded, absolute, other names): 404"


async def http_methods(ctx):
    methods = [("POST", ["Content-Length: 3"], b"a=1"), ("PUT", ["Content-Length: 3"], b"abc"), ("DELETE", [], b""),
               ("OPTIONS", [], b""), ("TRACE", [], b""), ("PATCH", [], b""), ("CONNECT", [], b""),
               ("BREW", [], b"")]
    loop = asyncio.get_running_loop()
    before = ctx.plain_log.read_text().count(" refused: ")

    def run():
        for method, extra, body in methods:
            path = f"{HOST}:{ctx.port}" if method == "CONNECT" else "/"
            r, s = ask(ctx.port, request(path, method, extra) + body)
            check(r is not None and r.status == 405, f"{method} answered {r}")
            check(r.headers.get("allow") == "GET, HEAD", f"{method}: Allow {r.headers.get('allow')!r}")
            check_common(r, method)
            closed_soon(s)

    await loop.run_in_executor(None, run)
    log = ctx.plain_log.read_text()
    check(log.count(" refused: ") - before == len(methods), "not one log line per refused method")
    check("refused: POST 405" in log and "refused: OTHER 405" in log, "the log does not name the methods")
    return f"{', '.join(m for m, _, _ in methods)}: 405 with Allow: GET, HEAD, closed, one log line each"


async def http_oversized(ctx):
    cases = [
        ("a 10 KiB header", request("/", extra=["X-Filler: " + "a" * 10 * 1024])),
        ("a 20 KiB request line", request("/" + "a" * 20 * 1024)),
        ("300 small headers", request("/", extra=[f"X-{i}: {'b' * 30}" for i in range(300)])),
        ("a POST with a 1 MiB body", request("/", "POST", ["Content-Length: 1048576"]) + b"x" * (1024 * 1024)),
        ("a GET with a chunked body", request("/", extra=["Transfer-Encoding: chunked"])
         + b"".join(b"400\r\n" + b"y" * 1024 + b"\r\n" for _ in range(40))),
    ]
    loop = asyncio.get_running_loop()
    lines = []

    def run():
        for what, raw in cases:
            s = raw_connect(ctx.port, "127.0.0.41")
            started = time.monotonic()
            try:
                s.sendall(raw)
            except OSError:
                pass  # the server may close before all of it is sent
            answer = read_until_closed(s, 3)
            s.close()
            took = time.monotonic() - started
            check(answer.startswith(b"HTTP/1.1 431") or answer == b"", f"{what}: answered {answer[:60]!r}")
            check(took < 2, f"{what}: closed only after {took:.1f} s")
            lines.append(f"{what}: {'431' if answer else 'reset'}")

    await loop.run_in_executor(None, run)
    check("closed (request-too-large)" in ctx.plain_log.read_text(), "the log does not say why")
    # Just under the limit is a request like any other.
    r, s = await loop.run_in_executor(
        None, ask, ctx.port, request("/", extra=["X-Filler: " + "c" * (MAX_REQUEST - 200)]))
    s.close()
    check(r.status == 200, f"a request of almost {MAX_REQUEST} bytes answered {r}")
    lines.append(f"a request just under {MAX_REQUEST} bytes served")
    return "; ".join(lines)


async def http_slow(ctx):
    """A request head a byte a second, and a connection that got its answer
    and then says nothing: each is closed after the handshake timeout."""
    loop = asyncio.get_running_loop()

    def slow():
        s = raw_connect(ctx.port, "127.0.0.42")
        data = request("/", extra=["X-Slow: " + "s" * 40])
        started = time.monotonic()
        for byte in data[:-4]:
            try:
                s.sendall(bytes([byte]))
            except OSError:
                break
            readable, _, _ = select.select([s], [], [], 0.5)
            if readable or time.monotonic() - started > HANDSHAKE_TIMEOUT_S + 5:
                break
        answer = read_until_closed(s, HANDSHAKE_TIMEOUT_S + 3)
        s.close()
        return time.monotonic() - started, answer

    def idle():
        r, s = ask(ctx.port, request("/"), source="127.0.0.43")
        check(r.status == 200, f"the first request answered {r}")
        started = time.monotonic()
        rest = read_until_closed(s, KEEP_ALIVE_S + 3)
        s.close()
        return time.monotonic() - started, rest

    (slow_took, slow_answer), (idle_took, idle_rest) = await asyncio.gather(
        loop.run_in_executor(None, slow), loop.run_in_executor(None, idle))
    check(slow_answer == b"" and HANDSHAKE_TIMEOUT_S - 1 < slow_took < HANDSHAKE_TIMEOUT_S + 3,
          f"a slow request: closed after {slow_took:.1f} s with {slow_answer[:60]!r}")
    check(idle_rest == b"" and KEEP_ALIVE_S - 1 < idle_took < KEEP_ALIVE_S + 3,
          f"an idle keep-alive connection: closed after {idle_took:.1f} s with {idle_rest[:60]!r}")
    check("closed (slow-request)" in ctx.plain_log.read_text(), "the log does not say why")
    return f"slow request closed after {slow_took:.1f} s; idle keep-alive closed after {idle_took:.1f} s"


async def bad_upgrades(ctx):
    """The key must be the base64 of 16 bytes; only "/" is the game."""
    import base64
    cases = [
        ("no key", handshake(key=None)),
        ("an empty key", handshake(key="")),
        ("a key of 15 bytes", handshake(key=base64.b64encode(b"k" * 15).decode())),
        ("a key of 17 bytes", handshake(key=base64.b64encode(b"k" * 17).decode())),
        ("a key that is no base64", handshake(key="!" * 22 + "==")),
        ("a key without its padding", handshake(key=base64.b64encode(b"k" * 16).decode()[:22])),
        ("two keys", handshake().replace(b"\r\n\r\n", b"\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n")),
    ]
    loop = asyncio.get_running_loop()

    def run():
        for what, raw in cases:
            r, s = ask(ctx.port, raw, source="127.0.0.44")
            check(r is not None and r.status == 400, f"{what}: answered {r}")
            closed_soon(s)
        r, s = ask(ctx.port, handshake().replace(b"GET / ", b"GET /game "), source="127.0.0.44")
        check(r is not None and r.status == 404, f"an upgrade of /game answered {r}")
        closed_soon(s)
        r, s = ask(ctx.port, handshake().replace(b"GET / ", b"POST / "), source="127.0.0.44")
        check(r is not None and r.status in (404, 405), f"an upgrade by POST answered {r}")
        closed_soon(s)

    await loop.run_in_executor(None, run)
    return f"{len(cases)} malformed keys: 400 and closed; upgrades of another path or by POST refused"


async def unmasked_frames(ctx):
    """Qt's WebSocket reads a client's unmasked frame like a masked one; the
    protocol's limits hold all the same (see docs/protocol.md)."""
    loop = asyncio.get_running_loop()

    def run():
        s = raw_connect(ctx.port, "127.0.0.45")
        s.sendall(handshake())
        response = b""
        while b"\r\n\r\n" not in response:
            response += s.recv(4096)
        check(response.startswith(b"HTTP/1.1 101"), f"handshake answered {response!r}")
        s.sendall(frame(1, b'{"type":"roll","id":7}', mask=False))
        s.settimeout(3)
        data = response.split(b"\r\n\r\n", 1)[1]
        while b"not-in-room" not in data:
            chunk = s.recv(4096)
            check(chunk, f"closed instead of answering the unmasked message: {data!r}")
            data += chunk
        s.sendall(frame(1, b'{"type":"roll","x":"' + b"x" * 4980 + b'"}', mask=False))
        rest = read_until_closed(s, 5)
        s.close()
        check(rest[:1] == b"\x88" and int.from_bytes(rest[2:4], "big") == 1009, f"an unmasked 5000-byte frame: {rest!r}")

    await loop.run_in_executor(None, run)
    return "an unmasked message answered 'not-in-room'; an unmasked 5000-byte frame closed 1009"


async def http_too_many(ctx):
    """HTTP connections and WebSockets count together against the address."""
    source = "127.0.0.46"
    clients = [await Client.open(ctx.port, source) for _ in range(MAX_PER_ADDRESS // 2)]
    loop = asyncio.get_running_loop()
    sockets = []
    for _ in range(MAX_PER_ADDRESS - len(clients)):
        r, s = await loop.run_in_executor(None, ask, ctx.port, request("/"), source)
        check(r.status == 200, f"a GET within the limit answered {r}")
        sockets.append(s)
    r, s = await loop.run_in_executor(None, ask, ctx.port, request("/"), source)
    check(r.status == 503, f"GET number {MAX_PER_ADDRESS + 1} answered {r}")
    check_common(r, "503")
    await loop.run_in_executor(None, closed_soon, s)
    extra = await Client.open(ctx.port, source)
    code, reason = await extra.closed()
    check((code, reason) == (1008, "too-many-connections"), f"a WebSocket over the limit closed {code} {reason!r}")
    # Another address is not touched, and a freed place can be taken again.
    r, s = await loop.run_in_executor(None, ask, ctx.port, request("/"), "127.0.0.47")
    s.close()
    check(r.status == 200, f"another address answered {r}")
    sockets.pop().close()
    await asyncio.sleep(0.2)
    r, s = await loop.run_in_executor(None, ask, ctx.port, request("/"), source)
    check(r.status == 200, f"a GET after one connection closed answered {r}")
    s.close()
    for s in sockets:
        s.close()
    for c in clients:
        await c.close()
    return (f"{len(clients)} WebSockets and {MAX_PER_ADDRESS - len(clients)} HTTP connections: the next GET 503, "
            f"the next WebSocket closed 1008 'too-many-connections'; other addresses served")


async def http_not_reading(ctx):
    """Requests for a large file, one after another, never reading the
    answers: the server stops at its limit of unsent bytes and closes."""
    loop = asyncio.get_running_loop()

    def run():
        s = raw_connect(ctx.port, "127.0.0.48")
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        started = time.monotonic()
        sent = 0
        try:
            while sent < 100 and time.monotonic() - started < 5:
                s.sendall(request("/big.00112233aabb.wasm"))
                sent += 1
        except OSError:
            pass
        # Read what was sent until the end: the server must have closed.
        s.settimeout(10)
        got = 0
        try:
            while True:
                chunk = s.recv(1 << 20)
                if not chunk:
                    break
                got += len(chunk)
        except (ConnectionResetError, socket.timeout) as e:
            if isinstance(e, socket.timeout):
                raise Failure(f"still open after {sent} requests and {got} bytes read")
        s.close()
        return sent, got

    sent, got = await loop.run_in_executor(None, run)
    check(got < 40 * 1024 * 1024, f"{got} bytes were sent to a peer that did not read")
    check("refused: GET 429" in ctx.plain_log.read_text(), "the log does not say why")
    return f"closed after {sent} requests sent; {got // 1024} KiB were on their way"


# ---------------------------------------------------------------- TLS attacks

async def tls_attacks(ctx):
    port = ctx.tls_port
    lines = []
    # A plain WebSocket handshake to the TLS port.
    s = raw_connect(port, "127.0.0.20")
    s.sendall(handshake())
    answer = read_until_closed(s, 3)
    s.close()
    check(b"101" not in answer, f"a plain handshake on the TLS port was answered {answer!r}")
    lines.append("plain handshake: closed")
    # A TLS record header followed by garbage.
    s = raw_connect(port, "127.0.0.20")
    s.sendall(b"\x16\x03\x01\x00\x40" + bytes(range(64)))
    read_until_closed(s, 3)
    s.close()
    lines.append("broken ClientHello: closed")
    # A complete TLS handshake, then silence: the WebSocket handshake times out.
    loop = asyncio.get_running_loop()

    def silent():
        raw = raw_connect(port, "127.0.0.20")
        wrapped = ctx.tls.wrap_socket(raw, server_hostname="localhost")
        started = time.monotonic()
        try:
            wrapped.settimeout(HANDSHAKE_TIMEOUT_S + 4)
            got = wrapped.recv(4096)
        except (ssl.SSLError, ConnectionResetError, OSError):
            got = b""
        wrapped.close()
        return time.monotonic() - started, got

    took, got = await loop.run_in_executor(None, silent)
    check(got == b"" and took < HANDSHAKE_TIMEOUT_S + 3, f"a silent TLS connection: {took:.1f} s, got {got!r}")
    lines.append(f"TLS then silence: closed after {took:.1f} s")
    # A client that does not trust the certificate gives up; the server lives on.
    try:
        await Client.open(port, "127.0.0.20", tls=ssl.create_default_context())
        raise Failure("a client without the certificate connected")
    except ssl.SSLCertVerificationError:
        pass
    await still_serves(port, "127.0.0.21", tls=ctx.tls)
    lines.append("a well-behaved wss player served afterwards")
    return "; ".join(lines)


# ---------------------------------------------------------------- main

class Context:
    pass


def make_certificate(work):
    cert, key = work / "cert.pem", work / "key.pem"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-days", "1", "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
                    "-keyout", str(key), "-out", str(cert)], check=True, capture_output=True)
    return cert, key


ATTACKS = [
    ("raw TCP garbage", raw_garbage),
    ("the page's files", page_files),
    ("HTTP requests outside the page", http_outside),
    ("HTTP methods other than GET and HEAD", http_methods),
    ("oversized HTTP requests", http_oversized),
    ("malformed WebSocket upgrades", bad_upgrades),
    ("unmasked frames", unmasked_frames),
    ("HTTP and WebSocket connections from one address", http_too_many),
    ("HTTP answers nobody reads", http_not_reading),
    ("WebSocket version 8", wrong_websocket_version),
    ("no or wrong subprotocol", missing_subprotocol),
    ("broken, oversized and binary frames", oversized_and_binary),
    ("flood of messages", flood),
    ("malformed and hostile messages", malformed_messages),
    ("replays of other players' messages", replays),
    ("strangers at the running game", live_game_intruders),
    ("guessed invitation codes", guessed_codes),
    ("too many connections from one address", too_many_connections),
    ("half-closed player", half_closed_after_handshake),
    ("rooms opened and left from one address", rooms_from_one_address),
]
SLOW_ATTACKS = [
    ("slow handshake", slow_handshake),
    ("silent half-open connections", half_open),
    ("TLS port", tls_attacks),
    ("slow HTTP request and idle keep-alive", http_slow),
]


async def attack_all(ctx, servers):
    results = []

    async def run(name, attack):
        started = time.monotonic()
        try:
            outcome = await asyncio.wait_for(attack(ctx), 30)
            # After every attack: both servers alive and serving.
            for server in servers:
                check(server.alive(), f"the server died (exit {server.process.returncode})")
            await still_serves(ctx.port, "127.0.0.30")
            results.append((name, True, f"{outcome} [{time.monotonic() - started:.1f} s]"))
        except Exception as e:  # noqa: BLE001 - every way an attack can go wrong is its failure
            results.append((name, False, f"{type(e).__name__}: {e}"))

    slow = [asyncio.create_task(run(name, attack)) for name, attack in SLOW_ATTACKS]
    for name, attack in ATTACKS:
        await run(name, attack)
    await asyncio.gather(*slow)
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--server", required=True)
    parser.add_argument("--bot-game", required=True)
    args = parser.parse_args()
    started = time.monotonic()
    failed = False
    with tempfile.TemporaryDirectory(prefix="brisko-hostile-") as tmp:
        work = pathlib.Path(tmp)
        cert, key = make_certificate(work)
        site = make_site(work)
        plain = Server(args.server, work, "plain", ["--test-die-tick-ms", "4", "--web-root", str(site)])
        tls_server = Server(args.server, work, "tls", ["--certificate", str(cert), "--key", str(key),
                                                       "--web-root", str(site)])
        servers = [plain, tls_server]
        game = None
        try:
            # The well-behaved game plays slowly while the attacks run, and at
            # once when they are over.
            game = subprocess.Popen([args.bot_game, "--port", str(plain.port), "--guests", "2", "--computers", "1",
                                     "--pace", "150", "--timeout-s", "90"],
                                    stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            ctx = Context()
            ctx.port, ctx.tls_port = plain.port, tls_server.port
            ctx.plain_log = plain.log
            ctx.site = site
            ctx.tls = ssl.create_default_context(cafile=str(cert))
            ctx.game_code = None
            for line in game.stdout:
                if line.startswith("code "):
                    ctx.game_code = line.split()[1]
                if line.strip() == "started":
                    break
            if ctx.game_code is None or game.poll() is not None:
                raise Failure(f"the well-behaved game did not start: {game.stderr.read()}")

            results = asyncio.run(attack_all(ctx, servers))
            game_running = game.poll() is None
            for name, ok, outcome in results:
                print(f"{'PASS' if ok else 'FAIL'} {name}: {outcome}")
                failed |= not ok

            try:
                game.stdin.write("hurry\n")
                game.stdin.flush()
            except BrokenPipeError:
                pass
            out, err = game.communicate(timeout=60)
            ok = game.returncode == 0 and game_running
            print(f"{'PASS' if ok else 'FAIL'} the game beside the attacks: "
                  f"{'ran throughout the attacks' if game_running else 'ENDED BEFORE THE ATTACKS DID'}; "
                  f"exit {game.returncode}: {(out + err).strip()}")
            failed |= not ok

            for name, server in (("plain", plain), ("TLS", tls_server)):
                print(f"PASS {name} server on SIGTERM: {server.stop()}")
            log = plain.log.read_text() + tls_server.log.read_text()
            codes = re.findall(r"[0-9A-Z]{4}-[0-9A-Z]{4}-[0-9A-Z]{4}-[0-9A-Z]{4}", log)
            check(not codes, f"invitation codes in the server's log: {codes[:3]}")
            print("PASS the server's log shows no invitation code")
        except Failure as e:
            print(f"FAIL {e}")
            failed = True
        finally:
            if game is not None and game.poll() is None:
                game.kill()
                game.wait()
            for server in servers:
                if server.alive():
                    server.process.kill()
                    server.process.wait()
            if failed:
                for server in servers:
                    print(f"--- {server.log.name} (last lines)")
                    print("\n".join(server.log.read_text().splitlines()[-40:]))
    print(f"{'FAILED' if failed else 'passed'} in {time.monotonic() - started:.1f} s")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

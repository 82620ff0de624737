#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The server's log says what its manual page says it does.

The forms of the log's lines are read from the LOG section of
brisko-qorva-server(6) itself: each tag there is one form, bold text as
written and italic words standing for a value; a list indented under a form
gives the words its reason may be. The real brisko-qorva-server then runs on
loopback over TLS while a whole game is played in one room (bot_game: a host,
a guest and two computer seats) and a host opens a second room and leaves it
before the game starts. Every line the server writes must have one of the
page's forms, and the rooms' lines must tell their lives: the game's room
started, was won by the colour the players saw win and ended with the
server; the other room ended when its host left, without having started.
The line with the hosts' address names the address given with --listen
(an IPv6 one in brackets), and the lines of a server that cannot start have
the page's forms too.

    server_log.py --server BIN --bot-game BIN --manual brisko-qorva-server.6
"""
import argparse
import base64
import hashlib
import json
import os
import pathlib
import re
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import time

HOST = "127.0.0.1"
COLOURS = ["Red", "Blue", "Green", "Yellow"]
# What the page's italic words stand for; it explains each in words.
VALUES = {
    "time": r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ",
    "version": r"\d+\.\d+\.\d+",
    "address": r"[0-9a-fA-F.:]+(%[\w.-]+)?",
    "host": r"HOST|[0-9.]+|\[[0-9a-fA-F:.]+\]",
    "port": r"[1-9]\d{0,4}",
    "fingerprint": r"[0-9a-f]{64}",
    "dir": r"[^\n]+",
    "method": r"[A-Z]+",
    "status": r"[1-5]\d\d",
    "n": r"[1-9]\d*",
    "c": r"[1-9]\d*",
    "k": r"\d+",
    "m": r"\d+",
    "colour": "|".join(COLOURS),
    "level": "debug|info|warning|critical|fatal",
    "text": r"[^\n]+",
}
ESCAPES = {r"\-": "-", r"\(aq": "'", r"\&": "", r"\e": "\\"}


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


# ---------------------------------------------------------------- the page

def unescape(text, where):
    out = re.sub(r"\\\(aq|\\.", lambda m: ESCAPES.get(m.group(0), m.group(0)), text)
    check("\\" not in out, f"the page has an escape this test does not read in {where!r}")
    return out


def form_pattern(tag, words):
    """A regular expression for one tag of the page, e.g.
    \\fItime\\fP\\fB room \\fP\\fIn\\fP\\fB started\\fP."""
    pattern, seen, font = "", set(), "R"
    for i, piece in enumerate(re.split(r"\\f([BIRP])", tag)):
        if i % 2 == 1:
            font = "R" if piece == "P" else piece
            continue
        if not piece:
            continue
        if font != "I":
            pattern += re.escape(unescape(piece, tag))
            continue
        name = piece
        if name in seen:  # the same word twice is the same value twice
            pattern += f"(?P={name})"
            continue
        seen.add(name)
        if name in VALUES:
            values = VALUES[name]
        else:
            check(words, f"the page does not say what {name!r} stands for in {tag!r}")
            values = "|".join(re.escape(w) for w in words)
            words = None
        pattern += f"(?P<{name}>{values})"
    check(not words, f"the page lists words for {tag!r}, which has nothing they could stand for")
    return re.compile(pattern)


def read_forms(manual):
    text = manual.read_text(encoding="utf-8")
    section = re.search(r"^\.SH LOG\n(.*?)^\.SH ", text, re.S | re.M)
    check(section, f"{manual} has no LOG section")
    lines = section.group(1).splitlines()
    forms = []  # [tag, words]
    depth = 0
    for i, line in enumerate(lines):
        if line == ".RS":
            depth += 1
        elif line == ".RE":
            depth -= 1
        elif line == ".TP":
            tag = lines[i + 1]
            if depth == 0:
                forms.append([tag, []])
            else:
                check(forms and tag.startswith(".B "), f"a word list the test cannot read: {tag!r}")
                forms[-1][1].append(unescape(tag[3:], tag))
    check(len(forms) >= 10, f"only {len(forms)} forms in the LOG section")
    return [(tag, form_pattern(tag, words)) for tag, words in forms]


def unlisted(lines, forms):
    return [line for line in lines if not any(p.fullmatch(line) for _, p in forms)]


# ---------------------------------------------------------------- the server

def free_port(family=socket.AF_INET, host=HOST):
    with socket.socket(family) as s:
        s.bind((host, 0))
        return s.getsockname()[1]


class Server:
    def __init__(self, program, work, name, listen, extra=()):
        family = socket.AF_INET6 if ":" in listen else socket.AF_INET
        self.port = free_port(family, listen)
        self.log = work / f"{name}.log"
        self.out = work / f"{name}.out"
        self.process = subprocess.Popen(
            [program, "--listen", listen, "--port", str(self.port), *extra],
            stdout=open(self.out, "w"), stderr=open(self.log, "w"))
        deadline = time.monotonic() + 10
        while "listening on" not in self.log.read_text():
            check(self.process.poll() is None and time.monotonic() < deadline,
                  f"the {name} server did not start: {self.log.read_text()}")
            time.sleep(0.02)

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            code = self.process.wait(timeout=3)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure("the server did not stop within 3 s of SIGTERM")
        check(code == 0, f"the server exited with {code} on SIGTERM")
        check(self.out.read_text() == "", f"the server wrote on standard output: {self.out.read_text()!r}")
        return self.log.read_text().splitlines()


def certificate(work):
    key, cert = work / "key.pem", work / "cert.pem"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                    "-days", "1", "-subj", "/CN=localhost", "-keyout", key, "-out", cert],
                   check=True, capture_output=True)
    fingerprint = hashlib.sha256(ssl.PEM_cert_to_DER_cert(cert.read_text())).hexdigest()
    return ["--certificate", str(cert), "--key", str(key)], fingerprint


# ---------------------------------------------------------------- a host who leaves

class Player:
    """Just enough of a WebSocket client over TLS to open a room and leave it."""

    def __init__(self, port, fingerprint):
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
        context.check_hostname = False
        context.verify_mode = ssl.CERT_NONE  # pinned below, as the game pins it
        self.sock = context.wrap_socket(socket.create_connection((HOST, port), timeout=10))
        check(hashlib.sha256(self.sock.getpeercert(binary_form=True)).hexdigest() == fingerprint,
              "the server presented another certificate")
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET / HTTP/1.1\r\nHost: {HOST}:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n"
                           "Sec-WebSocket-Protocol: brisko-qorva.v1\r\n\r\n").encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            self.buffer += self.receive()
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        check(head.startswith(b"HTTP/1.1 101"), f"no WebSocket upgrade: {head[:80]!r}")

    def receive(self):
        chunk = self.sock.recv(65536)
        check(chunk, "the server closed the connection")
        return chunk

    def take(self, n):
        while len(self.buffer) < n:
            self.buffer += self.receive()
        taken, self.buffer = self.buffer[:n], self.buffer[n:]
        return taken

    def send(self, message):
        payload, mask = json.dumps(message).encode(), os.urandom(4)
        check(len(payload) < 65536, "a longer message than this client frames")
        length = bytes([0x80 | len(payload)]) if len(payload) < 126 else bytes([0x80 | 126]) + len(payload).to_bytes(2, "big")
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(bytes([0x81]) + length + mask + masked)

    def next(self):
        """The next text message as JSON, or None once the server closes."""
        first, second = self.take(2)
        length = second & 0x7F
        if length >= 126:
            length = int.from_bytes(self.take(2 if length == 126 else 8), "big")
        payload = self.take(length)
        if first & 0x0F == 8:
            return None
        return json.loads(payload) if first & 0x0F == 1 else self.next()

    def until(self, kind):
        while (message := self.next()) is not None:
            if message.get("type") == kind:
                return message
        raise Failure(f"the server closed the connection before a {kind!r}")


# ---------------------------------------------------------------- the cases

def room_lines(lines, room):
    pattern = re.compile(rf"\S+ room {room} (started|finished: .*|ended \(.*\))$")
    return [pattern.match(line).group(1) for line in lines if pattern.match(line)]


def play(args, work, forms):
    tls, fingerprint = certificate(work)
    server = Server(args.server, work, "game", HOST, [*tls, "--test-die-tick-ms", "1"])
    game = subprocess.run([args.bot_game, "--port", str(server.port), "--fingerprint", fingerprint,
                           "--guests", "1", "--computers", "2", "--timeout-s", "40"],
                          capture_output=True, text=True, timeout=50)
    check(game.returncode == 0, f"the game failed: {game.stderr}")
    won = re.search(r"^won by colour ([1-4])", game.stdout, re.M)
    code = re.search(r"^code (\S+)", game.stdout, re.M)
    check(won and code, f"bot_game said: {game.stdout}")
    winner = COLOURS[int(won.group(1)) - 1]

    name = "Quillon Vasp"  # a name the log must never show
    host = Player(server.port, fingerprint)
    seats = [{"kind": "host", "name": name}, {"kind": "computer", "name": name}, {"kind": "none"}, {"kind": "none"}]
    host.send({"type": "create", "id": 1, "seats": seats})
    host.until("welcome")
    host.send({"type": "leave", "id": 2})
    closing = host.until("closing")
    check(closing.get("reason") == "host-left", f"the host who left was told {closing}")
    lines = server.stop()

    stray = unlisted(lines, forms)
    check(not stray, "lines the manual page does not list:\n  " + "\n  ".join(stray))
    check(f"certificate sha256={fingerprint}: hosts open games at "
          f"brisko-qorva://{HOST}:{server.port}?sha256={fingerprint}" in lines,
          "the certificate line does not name the address of --listen")
    check(room_lines(lines, 1) == ["started", f"finished: won by {winner}", "ended (server-shutdown)"],
          f"the game's room (won by {winner}) says {room_lines(lines, 1)}")
    check(room_lines(lines, 2) == ["ended (host-left)"], f"the room its host left says {room_lines(lines, 2)}")
    log = "\n".join(lines)
    check(name not in log and code.group(1) not in log, "the log shows a player's name or an invitation code")
    print(f"PASS {len(lines)} lines of a game won by {winner} and a room left by its host, each of a listed form")


def listen_ipv6(args, work, forms):
    try:
        free_port(socket.AF_INET6, "::1")
    except OSError:
        print("SKIP IPv6: this machine has no ::1")
        return
    tls, fingerprint = certificate(work)
    server = Server(args.server, work, "ipv6", "::1", tls)
    lines = server.stop()
    stray = unlisted(lines, forms)
    check(not stray, "lines the manual page does not list:\n  " + "\n  ".join(stray))
    wanted = f"brisko-qorva://[::1]:{server.port}?sha256={fingerprint}"
    check(any(line.endswith(wanted) for line in lines), f"no {wanted} in {lines}")
    print("PASS --listen ::1 names [::1] in the hosts' address")


def cannot_start(args, work, forms):
    port = str(free_port())
    missing = str(work / "missing.pem")
    cases = [  # arguments, exit status
        (["--port", "0"], 2),
        (["--bogus"], 2),
        (["--listen", HOST, "--port", port, "--certificate", missing, "--key", missing], 1),
    ]
    for arguments, status in cases:
        run = subprocess.run([args.server, *arguments], capture_output=True, text=True, timeout=10)
        check(run.returncode == status, f"{arguments}: exit status {run.returncode}, not {status}")
        lines = run.stderr.splitlines()
        check(lines, f"{arguments}: nothing said")
        stray = unlisted(lines, forms)
        check(not stray, f"{arguments}: lines the manual page does not list: {stray}")
    print("PASS a server that cannot start says so in listed forms")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--bot-game", required=True)
    parser.add_argument("--manual", required=True, type=pathlib.Path)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as temp:
        work = pathlib.Path(temp)
        try:
            forms = read_forms(args.manual)
            for case in (play, listen_ipv6, cannot_start):
                case(args, work, forms)
        except (Failure, subprocess.SubprocessError, OSError) as failure:
            print(f"FAIL {failure}")
            for log in sorted(work.glob("*.log")):
                print(f"--- {log.name}\n{log.read_text()}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

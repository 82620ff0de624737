#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A player's first steps against a running brisko-qorva-server over TLS:

    server_client.py PORT SHA256

connects to wss://127.0.0.1:PORT/ with the game's subprotocol, accepting
only the certificate whose SHA-256 fingerprint (hex) is SHA256, as the game
pins it, creates a room with one player and three computer seats, and prints
"welcomed ROOM-CODE" once the server has answered. It then waits for the
server to close the connection and prints "closed CODE REASON". Exit status
0 only if both happened, within 20 s.
"""
import asyncio
import hashlib
import json
import ssl
import sys

import websockets


async def main(port, fingerprint):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE  # pinned below instead
    async with websockets.connect(f"wss://127.0.0.1:{port}/", ssl=context,
                                  subprotocols=["brisko-qorva.v1"]) as ws:
        presented = ws.transport.get_extra_info("ssl_object").getpeercert(binary_form=True)
        if hashlib.sha256(presented).hexdigest() != fingerprint.lower():
            print("the server presented another certificate", flush=True)
            return 1
        seats = [{"kind": "host", "name": "Probe"}] + [{"kind": "computer", "name": f"Bot {n}"} for n in (2, 3, 4)]
        await ws.send(json.dumps({"type": "create", "id": 1, "seats": seats}))
        while True:
            message = json.loads(await ws.recv())
            if message.get("type") == "welcome":
                print("welcomed", message.get("code"), flush=True)
                break
            if message.get("type") == "refused":
                print("refused", message, flush=True)
                return 1
        try:
            while True:
                await ws.recv()
        except websockets.ConnectionClosed as closed:
            frame = closed.rcvd
            print("closed", frame.code if frame else "-", frame.reason if frame else "-", flush=True)
            return 0


if __name__ == "__main__":
    sys.exit(asyncio.run(asyncio.wait_for(main(int(sys.argv[1]), sys.argv[2]), 20)))

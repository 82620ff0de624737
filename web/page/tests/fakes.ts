// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the session's tests put in place of the browser: a WebSocket the test
// speaks for the server, and a storage in memory. Importing this installs
// the socket as the global WebSocket.

export class FakeSocket {
  static OPEN = 1;
  static all: FakeSocket[] = [];
  // Whether a new socket opens by itself, as soon as the session has set it up.
  static opensAtOnce = false;
  static get last(): FakeSocket | undefined {
    return FakeSocket.all.at(-1);
  }
  readyState = 1;
  protocol = 'brisko-qorva.v1';
  sent: Record<string, unknown>[] = [];
  onopen: (() => void) | null = null;
  onmessage: ((e: { data: string }) => void) | null = null;
  onclose: ((e: { reason: string }) => void) | null = null;
  onerror: (() => void) | null = null;
  constructor(readonly url: string) {
    FakeSocket.all.push(this);
    if (FakeSocket.opensAtOnce) queueMicrotask(() => this.open());
  }
  send(text: string) {
    this.sent.push(JSON.parse(text));
  }
  close() {
    this.readyState = 3;
  }
  open() {
    this.onopen?.();
  }
  receive(message: unknown) {
    this.onmessage?.({ data: JSON.stringify(message) });
  }
  lose(reason = '') {
    this.readyState = 3;
    this.onclose?.({ reason });
  }
}

export class MemoryStorage {
  items = new Map<string, string>();
  getItem(key: string) {
    return this.items.get(key) ?? null;
  }
  setItem(key: string, value: string) {
    this.items.set(key, value);
  }
  removeItem(key: string) {
    this.items.delete(key);
  }
}

const g = globalThis as Record<string, unknown>;
g.WebSocket = FakeSocket;
g.window = globalThis;

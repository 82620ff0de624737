// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The WebSocket to the page's own server. Everything that arrives is a
// stranger's bytes: text only, limited in size, parsed with care, and only a
// JSON object with a string `type` is passed on.

import { isObject, SUBPROTOCOL } from './protocol';

// The server's largest message (a welcome to a game under way) is a few
// kilobytes; anything much bigger is not one of its messages.
export const MAX_MESSAGE = 64 * 1024;

export type Message = Record<string, unknown> & { type: string };

export function parseMessage(data: unknown): Message | null {
  if (typeof data !== 'string' || data.length > MAX_MESSAGE) return null;
  let value: unknown;
  try {
    value = JSON.parse(data);
  } catch {
    return null;
  }
  if (!isObject(value) || typeof value.type !== 'string' || value.type.length > 32) return null;
  return value as Message;
}

export function serverUrl(location: Location): string {
  return `${location.protocol === 'https:' ? 'wss' : 'ws'}://${location.host}/`;
}

export interface ConnectionEvents {
  opened(): void;
  received(message: Message): void;
  closed(reason: string): void;
}

export class Connection {
  private socket: WebSocket | null = null;

  constructor(private readonly url: string, private readonly events: ConnectionEvents) {}

  open(): void {
    this.drop();
    let socket: WebSocket;
    try {
      socket = new WebSocket(this.url, SUBPROTOCOL);
    } catch {
      queueMicrotask(() => this.events.closed('unreachable'));
      return;
    }
    this.socket = socket;
    let told = false;
    const close = (reason: string) => {
      if (told || this.socket !== socket) return;
      told = true;
      this.socket = null;
      this.events.closed(reason);
    };
    socket.onopen = () => {
      if (socket.protocol !== SUBPROTOCOL) {
        socket.close(1000);
        close('unsupported-version');
        return;
      }
      this.events.opened();
    };
    socket.onmessage = (event: MessageEvent) => {
      if (this.socket !== socket) return;
      const message = parseMessage(event.data);
      if (message) this.events.received(message);
    };
    socket.onclose = (event: CloseEvent) => close(event.reason.slice(0, 64) || 'closed');
    socket.onerror = () => close('unreachable');
  }

  get connected(): boolean {
    return this.socket !== null && this.socket.readyState === WebSocket.OPEN;
  }

  send(message: Record<string, unknown>): boolean {
    if (!this.connected) return false;
    this.socket!.send(JSON.stringify(message));
    return true;
  }

  // Closes without telling the owner: it asked for it.
  drop(): void {
    const socket = this.socket;
    this.socket = null;
    if (socket) {
      socket.onopen = socket.onmessage = socket.onclose = socket.onerror = null;
      socket.close(1000);
    }
  }
}

// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Invitation codes and the one-line invitation a host passes to friends.
//
// A code carries 80 bits from the cryptographic generator, written as 16
// characters of Crockford's base32 in four groups ("7KQ3-M9XD-2PWA-H4TE"):
// short to type, hopeless to guess. The invitation names the server, the code
// and, for a server without a certificate authority behind it, the SHA-256
// fingerprint of the one certificate the client may accept:
//   brisko-qorva://host:port/CODE?sha256=HEX      (TLS)
//   brisko-qorva+plain://host:port/CODE           (no TLS; test servers only)
// or as a link a browser opens, the code in the fragment so that it never
// reaches a server's log or a Referer:
//   https://host:port/#CODE       (TLS, judged by certificate authorities)
//   http://host:port/#CODE        (no TLS; a home host's local network)
// A link names no fingerprint: a desktop client that joins through one
// trusts the server as a browser would.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace brisko::net {

inline constexpr int kCodeBytes = 10;
inline constexpr quint16 kDefaultPort = 7427;

QString NewInvitationCode();

// The canonical form of a typed code (upper case, grouped), or nothing when
// the text is not a code. Lower case, spaces, missing dashes and the look-alike
// letters I, L and O are forgiven.
std::optional<QString> NormalizeCode(const QString& text);

struct Invitation {
  QString host;
  quint16 port = kDefaultPort;
  QString code;             // canonical form
  QByteArray fingerprint;   // 32 bytes, empty when the server's certificate needs no pin
  bool tls = true;

  QString ToText() const;
  // The same as a link a browser opens; empty for an invitation that pins a
  // certificate, which no browser could check.
  QString ToLink() const;
  // The WebSocket address to connect to.
  QString Url() const;
};

// Nothing when the text is not an invitation.
std::optional<Invitation> ParseInvitation(const QString& text);
// A dedicated server's address, where a host opens a game: an invitation
// without its code, "brisko-qorva://host:port?sha256=HEX" (the fingerprint
// for a server whose certificate no authority signed). Nothing when the text
// is not one.
// Also a link without its code ("https://host:port/").
std::optional<Invitation> ParseServerAddress(const QString& text);

}  // namespace brisko::net

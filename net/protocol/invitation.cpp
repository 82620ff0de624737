// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "protocol/invitation.h"

#include <QUrl>
#include <QUrlQuery>

#include "protocol/secure_random.h"

namespace brisko::net {

namespace {

constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kCodeChars = kCodeBytes * 8 / 5;
constexpr char kTlsScheme[] = "brisko-qorva";
constexpr char kPlainScheme[] = "brisko-qorva+plain";

QString Grouped(const QString& chars) {
  QString out;
  for (int i = 0; i < chars.size(); ++i) {
    if (i > 0 && i % 4 == 0) out += QLatin1Char('-');
    out += chars[i];
  }
  return out;
}

}  // namespace

QString NewInvitationCode() {
  const QByteArray bytes = SecureRandomBytes(kCodeBytes);
  QString chars;
  quint32 buffer = 0;
  int bits = 0;
  for (char c : bytes) {
    buffer = (buffer << 8) | static_cast<unsigned char>(c);
    bits += 8;
    while (bits >= 5) {
      bits -= 5;
      chars += QLatin1Char(kAlphabet[(buffer >> bits) & 31]);
    }
  }
  return Grouped(chars);
}

std::optional<QString> NormalizeCode(const QString& text) {
  if (text.size() > 64) return std::nullopt;
  QString chars;
  for (QChar ch : text) {
    if (ch == QLatin1Char('-') || ch == QLatin1Char(' ')) continue;
    char c = ch.toUpper().toLatin1();
    if (c == 'I' || c == 'L') c = '1';
    if (c == 'O') c = '0';
    if (c == 0 || std::string_view(kAlphabet).find(c) == std::string_view::npos) return std::nullopt;
    chars += QLatin1Char(c);
  }
  if (chars.size() != kCodeChars) return std::nullopt;
  return Grouped(chars);
}

QString Invitation::ToText() const {
  QUrl url;
  url.setScheme(tls ? kTlsScheme : kPlainScheme);
  url.setHost(host);
  url.setPort(port);
  url.setPath(QLatin1Char('/') + code);
  if (!fingerprint.isEmpty()) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("sha256"), QString::fromLatin1(fingerprint.toHex()));
    url.setQuery(query);
  }
  return url.toString(QUrl::FullyEncoded);
}

QString Invitation::Url() const {
  QUrl url;
  url.setScheme(tls ? QStringLiteral("wss") : QStringLiteral("ws"));
  url.setHost(host);
  url.setPort(port);
  url.setPath(QStringLiteral("/"));
  return url.toString(QUrl::FullyEncoded);
}

namespace {

// An invitation, or with `withCode` false a server's address: the same
// without a code ("brisko-qorva://host:port?sha256=HEX").
std::optional<Invitation> Parse(const QString& text, bool withCode) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || trimmed.size() > 512) return std::nullopt;
  const QUrl url(trimmed, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasFragment()) {
    return std::nullopt;
  }
  Invitation invitation;
  if (url.scheme() == QLatin1String(kTlsScheme)) {
    invitation.tls = true;
  } else if (url.scheme() == QLatin1String(kPlainScheme)) {
    invitation.tls = false;
  } else {
    return std::nullopt;
  }
  invitation.host = url.host();
  const int port = url.port(kDefaultPort);
  if (port <= 0 || port > 65535) return std::nullopt;
  invitation.port = static_cast<quint16>(port);
  const QString path = url.path();
  if (withCode) {
    if (!path.startsWith(QLatin1Char('/'))) return std::nullopt;
    const auto code = NormalizeCode(path.mid(1));
    if (!code) return std::nullopt;
    invitation.code = *code;
  } else if (!path.isEmpty() && path != QLatin1String("/")) {
    return std::nullopt;
  }

  const QUrlQuery query(url);
  const auto items = query.queryItems(QUrl::FullyDecoded);
  for (const auto& [key, value] : items) {
    if (key != QLatin1String("sha256") || !invitation.fingerprint.isEmpty()) return std::nullopt;
    if (value.size() != 64) return std::nullopt;
    for (QChar c : value) {
      if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))) {
        return std::nullopt;
      }
    }
    invitation.fingerprint = QByteArray::fromHex(value.toLatin1());
  }
  if (!invitation.tls && !invitation.fingerprint.isEmpty()) return std::nullopt;
  return invitation;
}

}  // namespace

std::optional<Invitation> ParseInvitation(const QString& text) { return Parse(text, true); }

std::optional<Invitation> ParseServerAddress(const QString& text) { return Parse(text, false); }

}  // namespace brisko::net

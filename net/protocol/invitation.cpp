// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "protocol/invitation.h"

#include <QUrl>
#include <QUrlQuery>

#include "protocol/secure_random.h"

namespace brisko::net {

namespace {

constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
// 10 bytes are 80 bits, exactly 16 symbols of 5 bits, so no bits are left over at the end of the
// loop below.
constexpr int kCodeChars = kCodeBytes * 8 / 5;
constexpr char kTlsScheme[] = "brisko-qorva";
constexpr char kPlainScheme[] = "brisko-qorva+plain";
constexpr char kLinkScheme[] = "https";
constexpr char kPlainLinkScheme[] = "http";
// The longest a DNS name may be written; IsServerHost refuses anything longer.
constexpr int kMaxHostChars = 253;

// A dash goes before every fourth character after the first, so 16 characters become four groups
// of four, e.g. ABCDEFGHJKMNPQRS gives ABCD-EFGH-JKMN-PQRS.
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
  // Bytes enter the accumulator 8 bits at a time, and whenever 5 or more are pending the top 5
  // unread bits pick a symbol: after byte one, 8 are pending, one symbol uses 5 and 3 remain; byte
  // two makes 11, two symbols leave 1. Only the low `bits` bits are read, so older bits shifted
  // past the top do no harm.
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
  // Long input is refused before the loop, which bounds the work on anything pasted in.
  if (text.size() > 64) return std::nullopt;
  QString chars;
  for (QChar ch : text) {
    if (ch == QLatin1Char('-') || ch == QLatin1Char(' ')) continue;
    // toLatin1 gives 0 for a character outside Latin-1, and the check two lines down refuses it.
    char c = ch.toUpper().toLatin1();
    if (c == 'I' || c == 'L') c = '1';
    if (c == 'O') c = '0';
    if (c == 0 || std::string_view(kAlphabet).find(c) == std::string_view::npos) return std::nullopt;
    chars += QLatin1Char(c);
  }
  // Separators were dropped above and are put back by Grouped, so a code typed with any dashes or
  // spaces, or none, comes out in one canonical form.
  if (chars.size() != kCodeChars) return std::nullopt;
  return Grouped(chars);
}

QString Invitation::ToText() const {
  QUrl url;
  // Parse reads this form back; toHex writes lower case, which Fingerprint accepts.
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

QString Invitation::ToLink() const {
  // A pinned fingerprint cannot go into a link, and a link without a code invites to nothing, so
  // both give an empty string.
  if (!fingerprint.isEmpty() || code.isEmpty()) return QString();
  QUrl url;
  url.setScheme(tls ? kLinkScheme : kPlainLinkScheme);
  url.setHost(host);
  url.setPort(port);
  url.setPath(QStringLiteral("/"));
  url.setFragment(code);
  return url.toString(QUrl::FullyEncoded);
}

QString Invitation::Url() const {
  QUrl url;
  // Only the transport is named: code and fingerprint stay out of the address that is connected
  // to.
  url.setScheme(tls ? QStringLiteral("wss") : QStringLiteral("ws"));
  url.setHost(host);
  url.setPort(port);
  url.setPath(QStringLiteral("/"));
  return url.toString(QUrl::FullyEncoded);
}

namespace {

// A host as a server may be named: a DNS name of letters, digits, dashes,
// dots (and underscores, which some local names carry), or an address
// literal. QUrl lets through more than that (percent signs, Unicode), none of
// which a game server is named by.
bool IsServerHost(const QUrl& url) {
  // Read fully encoded, so a percent-encoded or non-ASCII name shows up as characters the loop
  // below refuses.
  const QString host = url.host(QUrl::FullyEncoded);
  if (host.isEmpty() || host.size() > kMaxHostChars) return false;
  // QUrl has read an IPv6 address in brackets strictly already.
  if (host.contains(QLatin1Char(':'))) return true;
  for (QChar c : host) {
    const char a = c.toLatin1();
    const bool allowed = (a >= 'a' && a <= 'z') || (a >= 'A' && a <= 'Z') || (a >= '0' && a <= '9') || a == '-' ||
                         a == '.' || a == '_';
    if (!allowed) return false;
  }
  return true;
}

std::optional<QByteArray> Fingerprint(const QString& hex) {
  // Needs 64 characters, each a digit or a letter a to f in either case, decoded in pairs into 32
  // bytes.
  if (hex.size() != 64) return std::nullopt;
  for (QChar c : hex) {
    if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))) return std::nullopt;
  }
  return QByteArray::fromHex(hex.toLatin1());
}

// A link a browser opens: https://host:port/#CODE, or with `withCode`
// false the server's page, https://host:port/. A browser goes to the
// scheme's own port when the link names none, and so does the game.
std::optional<Invitation> ParseLink(const QUrl& url, bool withCode) {
  Invitation invitation;
  // Parse calls this only for https or http, so anything but https here is http.
  invitation.tls = url.scheme() == QLatin1String(kLinkScheme);
  // port() gives the scheme's own default, 443 or 80, when the link names no port.
  const int port = url.port(invitation.tls ? 443 : 80);
  if (port <= 0 || port > 65535) return std::nullopt;
  invitation.port = static_cast<quint16>(port);
  invitation.host = url.host();
  // The code lives in the fragment, so the path must be empty or a lone slash, and a query is
  // refused as well.
  if (!url.path().isEmpty() && url.path() != QLatin1String("/")) return std::nullopt;
  if (url.hasQuery()) return std::nullopt;
  if (withCode) {
    if (!url.hasFragment()) return std::nullopt;
    // The fragment is decoded before NormalizeCode, which then forgives case and separators.
    const auto code = NormalizeCode(url.fragment(QUrl::FullyDecoded));
    if (!code) return std::nullopt;
    invitation.code = *code;
  } else if (url.hasFragment()) {
    return std::nullopt;
  }
  return invitation;
}

// An invitation, or with `withCode` false a server's address: the same
// without a code ("brisko-qorva://host:port?sha256=HEX").
std::optional<Invitation> Parse(const QString& text, bool withCode) {
  const QString trimmed = text.trimmed();
  // The 512-character bound is checked before QUrl parses anything.
  if (trimmed.isEmpty() || trimmed.size() > 512) return std::nullopt;
  const QUrl url(trimmed, QUrl::StrictMode);
  // A host with credentials in front of it is refused, so the text cannot hide the real host
  // behind a misleading user name.
  if (!url.isValid() || !url.userInfo().isEmpty() || !url.userName().isEmpty() || !IsServerHost(url)) {
    return std::nullopt;
  }
  // "https://@host/" has user info too, only an empty one.
  if (trimmed.section(QLatin1Char('#'), 0, 0).section(QLatin1Char('/'), 2, 2).contains(QLatin1Char('@'))) {
    return std::nullopt;
  }
  if (url.scheme() == QLatin1String(kLinkScheme) || url.scheme() == QLatin1String(kPlainLinkScheme)) {
    return ParseLink(url, withCode);
  }
  // The custom schemes carry the code in the path, so a fragment has no meaning there and is
  // refused.
  if (url.hasFragment()) return std::nullopt;
  Invitation invitation;
  if (url.scheme() == QLatin1String(kTlsScheme)) {
    invitation.tls = true;
  } else if (url.scheme() == QLatin1String(kPlainScheme)) {
    invitation.tls = false;
  } else {
    return std::nullopt;
  }
  invitation.host = url.host();
  // Without a port the custom schemes use kDefaultPort rather than a TLS or HTTP default.
  const int port = url.port(kDefaultPort);
  if (port <= 0 || port > 65535) return std::nullopt;
  invitation.port = static_cast<quint16>(port);
  const QString path = url.path();
  if (withCode) {
    if (!path.startsWith(QLatin1Char('/'))) return std::nullopt;
    // mid(1) drops the leading slash; "/abcd efgh jkmn pqrs" would still normalize to
    // ABCD-EFGH-JKMN-PQRS.
    const auto code = NormalizeCode(path.mid(1));
    if (!code) return std::nullopt;
    invitation.code = *code;
  } else if (!path.isEmpty() && path != QLatin1String("/")) {
    return std::nullopt;
  }

  const QUrlQuery query(url);
  const auto items = query.queryItems(QUrl::FullyDecoded);
  for (const auto& [key, value] : items) {
    // Only one sha256 item may appear: a second one, or any other key, refuses the whole text.
    if (key != QLatin1String("sha256") || !invitation.fingerprint.isEmpty()) return std::nullopt;
    const auto fingerprint = Fingerprint(value);
    if (!fingerprint) return std::nullopt;
    invitation.fingerprint = *fingerprint;
  }
  // A fingerprint pins a TLS certificate, so it is refused on the plain scheme.
  if (!invitation.tls && !invitation.fingerprint.isEmpty()) return std::nullopt;
  return invitation;
}

}  // namespace

std::optional<Invitation> ParseInvitation(const QString& text) { return Parse(text, true); }

std::optional<Invitation> ParseServerAddress(const QString& text) { return Parse(text, false); }

}  // namespace brisko::net

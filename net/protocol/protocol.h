// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The messages a client may send, read strictly from one WebSocket text frame
// of JSON. Everything a peer sends is bad input until this parser has
// accepted it: a size limit first, then a JSON object whose every field is
// known, of its type and within its limits. The full protocol is described
// in docs/protocol.md.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <array>
#include <optional>
#include <variant>

#include "square.h"

namespace brisko::net {

// The WebSocket subprotocol; a new version gets a new name.
inline constexpr char kSubprotocol[] = "brisko-qorva.v1";

inline constexpr int kMaxMessageBytes = 4096;
inline constexpr int kMaxNameLength = 32;
inline constexpr int kTokenBytes = 16;
inline constexpr qint64 kMaxRequestId = 2147483647;

enum class SeatKind { None, Computer, Host, Guest };

struct SeatRequest {
  SeatKind kind = SeatKind::None;
  QString name;
  // A computer seat played by the strong player rather than the scoring
  // rule.
  bool strong = false;
};

struct Intention {
  enum class Type { Create, Join, Nonce, Start, Roll, Drop, Leave, Resume };
  Type type = Type::Roll;
  qint64 id = -1;  // the client's request number, echoed in the answer; -1 when absent

  std::array<SeatRequest, kPlayers> seats{};  // create
  QString code;                               // join
  QString name;                               // join
  QByteArray token;                           // join, when rejoining
  int colour = -1;                            // join: the seat wanted, -1 for any
  QByteArray nonceHash;                       // nonce, before the start: SHA-256 of the nonce
  QByteArray nonce;                           // nonce, when the host starts: the nonce itself
  Square from = Square::None;                 // drop
  Square to = Square::None;                   // drop
};

struct Refusal {
  explicit Refusal(QString why, qint64 request = -1, QString what = {})
      : reason(std::move(why)), id(request), about(std::move(what)) {}
  QString reason;  // a stable word from docs/protocol.md
  qint64 id = -1;
  QString about;   // the refused message's type, when it was readable
};

std::variant<Intention, Refusal> ParseIntention(const QByteArray& utf8);

// Whether a player's name may be used: at most kMaxNameLength characters,
// none of them a control, format or unassigned character.
bool IsAcceptableName(const QString& name);

const char* IntentionName(Intention::Type type);
const char* SeatKindName(SeatKind kind);

// A colour's name ("Red") or -1.
int ColourFromName(const QString& name);

QByteArray ToWire(const QJsonObject& message);

// Fixed-length lower-case hex, decoded; nothing for anything else.
std::optional<QByteArray> ReadHex(const QJsonValue& value, int bytes);

}  // namespace brisko::net

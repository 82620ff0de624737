// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "protocol/protocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <initializer_list>
#include <optional>

#include "protocol/fair_dice.h"

namespace brisko::net {

namespace {

// One row per message type: its wire name, its enum value, and the only keys it may carry besides
// type and id.
struct TypeInfo {
  const char* name;
  Intention::Type type;
  std::initializer_list<const char*> fields;  // besides "type" and "id"
};

// Looked up both ways: by wire name in ParseIntention, by enum in IntentionName.
const TypeInfo kTypes[] = {
    {"create", Intention::Type::Create, {"seats"}},
    {"join", Intention::Type::Join, {"code", "name", "token", "colour"}},
    {"nonce", Intention::Type::Nonce, {"hash", "value"}},
    {"start", Intention::Type::Start, {}},
    {"roll", Intention::Type::Roll, {}},
    {"drop", Intention::Type::Drop, {"from", "to"}},
    {"leave", Intention::Type::Leave, {}},
    {"resume", Intention::Type::Resume, {}},
};

// Indexed by SeatKind's value in SeatKindName and in the Create parser, so the order must match
// None, Computer, Host, Guest.
const char* const kSeatKinds[] = {"none", "computer", "host", "guest"};

std::optional<QString> ReadName(const QJsonValue& value) {
  if (!value.isString()) return std::nullopt;
  const QString name = value.toString();
  if (!IsAcceptableName(name)) return std::nullopt;
  return name;
}

Square ReadSquare(const QJsonValue& value) {
  // Text over 16 characters is refused before conversion; a name that maps to a square off the
  // board also yields Square::None, which the Drop case refuses.
  if (!value.isString() || value.toString().size() > 16) return Square::None;
  const Square square = SquareFromName(value.toString().toStdString());
  return IsBoardSquare(square) ? square : Square::None;
}

}  // namespace

// Upper-case hex is refused, so each value has one spelling; e.g. a 16-byte token must arrive as
// exactly 32 characters of 0-9 and a-f.
std::optional<QByteArray> ReadHex(const QJsonValue& value, int bytes) {
  if (!value.isString()) return std::nullopt;
  const QString text = value.toString();
  if (text.size() != bytes * 2) return std::nullopt;
  for (QChar c : text) {
    if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')))) {
      return std::nullopt;
    }
  }
  return QByteArray::fromHex(text.toLatin1());
}

bool IsAcceptableName(const QString& name) {
  // Characters, not UTF-16 units: a lone surrogate is refused, a pair is one
  // character (and may be any printable one).
  if (name.size() > 2 * kMaxNameLength) return false;
  // A high surrogate followed by a low one is stepped over as a single character; any other
  // surrogate fails the name.
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
      ++i;
    } else if (name[i].isSurrogate()) {
      return false;
    }
  }
  const QList<uint> characters = name.toUcs4();
  // Counted again in code points: 32 characters outside the Basic Multilingual Plane fit the bound
  // above as 64 units and pass, while 33 ordinary ones fail here.
  if (characters.size() > kMaxNameLength) return false;
  for (uint c : characters) {
    // Controls, format characters, private-use, unassigned characters and line or paragraph
    // separators are refused; letters, marks, symbols and spaces pass.
    switch (QChar::category(c)) {
      case QChar::Other_Control:
      case QChar::Other_Format:
      case QChar::Other_Surrogate:
      case QChar::Other_PrivateUse:
      case QChar::Other_NotAssigned:
      case QChar::Separator_Line:
      case QChar::Separator_Paragraph:
        return false;
      default:
        break;
    }
  }
  return true;
}

const char* IntentionName(Intention::Type type) {
  for (const TypeInfo& info : kTypes) {
    if (info.type == type) return info.name;
  }
  // Reached only for a type with no row in kTypes.
  return "?";
}

// No range check: kind must be one of the four enumerators.
const char* SeatKindName(SeatKind kind) { return kSeatKinds[static_cast<int>(kind)]; }

int ColourFromName(const QString& name) {
  for (int p = 0; p < kPlayers; ++p) {
    // Exact, case-sensitive match, so "red" gives -1 where "Red" gives 0.
    if (name == QLatin1String(kColourNames[p])) return p;
  }
  return -1;
}

QByteArray ToWire(const QJsonObject& message) { return QJsonDocument(message).toJson(QJsonDocument::Compact); }

std::variant<Intention, Refusal> ParseIntention(const QByteArray& utf8) {
  // Size comes before any JSON parsing, which bounds the work a hostile frame can cause.
  if (utf8.size() > kMaxMessageBytes) return Refusal{QStringLiteral("too-large")};
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    return Refusal{QStringLiteral("bad-json")};
  }
  const QJsonObject json = document.object();

  Intention intention;
  Refusal refusal{QString()};
  const QJsonValue id = json.value(QLatin1String("id"));
  // A present id must be a whole number from 0 to kMaxRequestId: 3.5, -1 and "7" are all refused,
  // and that refusal carries no id since the id itself was unreadable.
  if (!id.isUndefined()) {
    const double d = id.toDouble(-1);
    if (!id.isDouble() || d < 0 || d > kMaxRequestId || d != static_cast<double>(static_cast<qint64>(d))) {
      return Refusal{QStringLiteral("bad-field")};
    }
    intention.id = static_cast<qint64>(d);
  }
  // From here every refusal echoes the id, or -1 when the message had none.
  refusal.id = intention.id;
  // Each call returns a copy of refusal with its reason filled in, so the id and about set so far
  // travel with it.
  auto refuse = [&](const char* reason) {
    refusal.reason = QLatin1String(reason);
    return refusal;
  };

  const QJsonValue type = json.value(QLatin1String("type"));
  if (!type.isString()) return refuse("bad-field");
  const TypeInfo* info = nullptr;
  // Every row is compared; wire names are distinct, so at most one matches.
  for (const TypeInfo& candidate : kTypes) {
    if (type.toString() == QLatin1String(candidate.name)) info = &candidate;
  }
  if (info == nullptr) return refuse("unknown-type");
  intention.type = info->type;
  // From here a refusal also names the message's type.
  refusal.about = QLatin1String(info->name);

  // A key outside the type's row is refused rather than ignored, for every type, e.g. a "code" key
  // on a "roll".
  for (auto it = json.begin(); it != json.end(); ++it) {
    const QString key = it.key();
    bool known = key == QLatin1String("type") || key == QLatin1String("id");
    for (const char* field : info->fields) known = known || key == QLatin1String(field);
    if (!known) return refuse("unknown-field");
  }

  switch (intention.type) {
    case Intention::Type::Create: {
      const QJsonValue seats = json.value(QLatin1String("seats"));
      if (!seats.isArray()) return refuse("bad-field");
      const QJsonArray array = seats.toArray();
      // Exactly kPlayers seats, each an object with no keys but kind, name and strength.
      if (array.size() != kPlayers) return refuse("bad-field");
      for (int p = 0; p < kPlayers; ++p) {
        if (!array[p].isObject()) return refuse("bad-field");
        const QJsonObject seat = array[p].toObject();
        for (auto it = seat.begin(); it != seat.end(); ++it) {
          if (it.key() != QLatin1String("kind") && it.key() != QLatin1String("name") &&
              it.key() != QLatin1String("strength")) {
            return refuse("unknown-field");
          }
        }
        const QJsonValue kind = seat.value(QLatin1String("kind"));
        int k = -1;
        // 4 is the number of entries in kSeatKinds; a missing or non-string kind leaves k at -1.
        for (int i = 0; i < 4; ++i) {
          if (kind.isString() && kind.toString() == QLatin1String(kSeatKinds[i])) k = i;
        }
        if (k < 0) return refuse("bad-field");
        intention.seats[p].kind = static_cast<SeatKind>(k);
        const QJsonValue name = seat.value(QLatin1String("name"));
        if (!name.isUndefined()) {
          const auto text = ReadName(name);
          if (!text) return refuse("bad-name");
          intention.seats[p].name = *text;
        }
        // Only the server's computer has a strength to choose.
        const QJsonValue strength = seat.value(QLatin1String("strength"));
        if (!strength.isUndefined()) {
          // A strength on any seat but a computer is refused, and "standard" leaves strong false.
          if (intention.seats[p].kind != SeatKind::Computer || !strength.isString()) return refuse("bad-field");
          if (strength.toString() == QLatin1String("strong")) {
            intention.seats[p].strong = true;
          } else if (strength.toString() != QLatin1String("standard")) {
            return refuse("bad-field");
          }
        }
      }
      break;
    }
    case Intention::Type::Join: {
      const QJsonValue code = json.value(QLatin1String("code"));
      // Only the type and length are checked here, the same 64-character bound NormalizeCode
      // applies.
      if (!code.isString() || code.toString().size() > 64) return refuse("bad-field");
      intention.code = code.toString();
      const QJsonValue name = json.value(QLatin1String("name"));
      if (!name.isUndefined()) {
        const auto text = ReadName(name);
        if (!text) return refuse("bad-name");
        intention.name = *text;
      }
      const QJsonValue token = json.value(QLatin1String("token"));
      if (!token.isUndefined()) {
        // kTokenBytes of 16 means 32 lower-case hex characters.
        const auto bytes = ReadHex(token, kTokenBytes);
        if (!bytes) return refuse("bad-field");
        intention.token = *bytes;
      }
      const QJsonValue colour = json.value(QLatin1String("colour"));
      if (!colour.isUndefined()) {
        // A non-string colour becomes -1, so the same check refuses it as an unknown name does.
        intention.colour = colour.isString() ? ColourFromName(colour.toString()) : -1;
        if (intention.colour < 0) return refuse("bad-field");
      }
      break;
    }
    case Intention::Type::Nonce: {
      // Exactly one of the two: the commitment first, the nonce later.
      const QJsonValue hash = json.value(QLatin1String("hash"));
      const QJsonValue value = json.value(QLatin1String("value"));
      // Both present or both absent is refused.
      if (hash.isUndefined() == value.isUndefined()) return refuse("bad-field");
      // The commitment is a 32-byte SHA-256; the nonce itself is kNonceBytes long.
      const auto bytes = hash.isUndefined() ? ReadHex(value, kNonceBytes) : ReadHex(hash, 32);
      if (!bytes) return refuse("bad-field");
      (hash.isUndefined() ? intention.nonce : intention.nonceHash) = *bytes;
      break;
    }
    case Intention::Type::Drop:
      intention.from = ReadSquare(json.value(QLatin1String("from")));
      intention.to = ReadSquare(json.value(QLatin1String("to")));
      // Either square missing, malformed or off the board refuses the drop.
      if (intention.from == Square::None || intention.to == Square::None) return refuse("bad-field");
      break;
    // These types carry no fields beyond type and id, and the key check above has already refused
    // any others.
    case Intention::Type::Start:
    case Intention::Type::Roll:
    case Intention::Type::Leave:
    case Intention::Type::Resume:
      break;
  }
  return intention;
}

}  // namespace brisko::net

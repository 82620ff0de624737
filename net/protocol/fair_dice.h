// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Dice that neither the server nor any player can bend: commit and reveal.
//
// Before any player's nonce is known the server fixes a 256-bit secret and
// publishes its SHA-256 (the commitment). Every player sends a nonce. The
// face of roll n is then HMAC-SHA-256(secret, label || SHA-256(nonces) || n)
// mapped to 1..6 by rejection, so without bias. When the game ends the server
// reveals the secret and every player recomputes every face.
#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace brisko::net {

inline constexpr int kSecretBytes = 32;
inline constexpr int kNonceBytes = 32;

QByteArray Commitment(const QByteArray& secret);

// The nonces in the order the game's start announced them.
QByteArray NonceDigest(const QList<QByteArray>& nonces);

// The face (1..6) of roll `roll` (1 for the game's first roll).
int FairFace(const QByteArray& secret, const QByteArray& nonceDigest, std::uint64_t roll);

// Where the room's faces come from. The honest one derives them as above; a
// test double may lie, which every player's check must then catch.
class DiceSource {
 public:
  virtual ~DiceSource() = default;
  virtual int Face(const QByteArray& secret, const QByteArray& nonceDigest, std::uint64_t roll) {
    return FairFace(secret, nonceDigest, roll);
  }
};

}  // namespace brisko::net

// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "protocol/fair_dice.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace brisko::net {

namespace {

constexpr char kDieLabel[] = "brisko-qorva die v1";

QByteArray BigEndian(std::uint64_t value) {
  QByteArray bytes(8, '\0');
  for (int i = 7; i >= 0; --i, value >>= 8) bytes[i] = static_cast<char>(value & 0xff);
  return bytes;
}

}  // namespace

QByteArray Commitment(const QByteArray& secret) {
  return QCryptographicHash::hash(secret, QCryptographicHash::Sha256);
}

QByteArray NonceDigest(const QList<QByteArray>& nonces) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  for (const QByteArray& nonce : nonces) {
    // Length-prefixed, so no two different lists hash the same bytes.
    hash.addData(BigEndian(static_cast<std::uint64_t>(nonce.size())));
    hash.addData(nonce);
  }
  return hash.result();
}

int FairFace(const QByteArray& secret, const QByteArray& nonceDigest, std::uint64_t roll) {
  // 252 is the largest multiple of 6 below 256: bytes from 252 up are
  // skipped, so every face is exactly as likely. A block has 32 bytes, each
  // skipped with chance 4/256; another block follows in the unlikely case
  // that all of them are.
  for (std::uint64_t block = 0;; ++block) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, secret);
    mac.addData(kDieLabel, sizeof kDieLabel - 1);
    mac.addData(nonceDigest);
    mac.addData(BigEndian(roll));
    mac.addData(BigEndian(block));
    const QByteArray bytes = mac.result();
    for (char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 252) return b % 6 + 1;
    }
  }
}

}  // namespace brisko::net

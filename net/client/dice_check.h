// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A player's side of the fair dice: it keeps the server's commitment, the
// nonces the game started with and every face it saw, and when the server
// reveals its secret it recomputes every face.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>

namespace brisko::net {

class DiceCheck {
 public:
  // From the welcome, before this client sends its nonce.
  void SetCommitment(const QByteArray& commitment) { commitment_ = commitment; }
  void SetOwnNonce(const QByteArray& nonce) { ownNonce_ = nonce; }
  void SetNonces(const QList<QByteArray>& nonces) { nonces_ = nonces; }
  // The players' commitments to their nonces, announced before any nonce
  // was revealed.
  void SetCommitments(const QList<QByteArray>& hashes) { commitments_ = hashes; }
  const QByteArray& ownNonce() const { return ownNonce_; }
  // A face the server said roll `roll` showed. A second, different face for
  // the same roll is remembered as a fault.
  void Saw(std::uint64_t roll, int face);

  struct Verdict {
    bool verified = false;
    int rollsChecked = 0;
    QString problem;  // empty when verified
  };
  Verdict Check(const QByteArray& secret) const;

  int FacesSeen() const { return static_cast<int>(faces_.size()); }
  const QByteArray& commitment() const { return commitment_; }

 private:
  QByteArray commitment_;
  QByteArray ownNonce_;
  QList<QByteArray> nonces_;
  QList<QByteArray> commitments_;
  QMap<std::uint64_t, int> faces_;
  QString fault_;
};

}  // namespace brisko::net

// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "client/dice_check.h"

#include "protocol/fair_dice.h"

namespace brisko::net {

// Each announcement overwrites the face kept for its roll, but only the first conflict is kept as
// the fault. Example: roll 3 seen as 5 and then as 2 sets the fault "roll 3 was announced as 5 and
// as 2" and leaves 2 as roll 3's face.
void DiceCheck::Saw(std::uint64_t roll, int face) {
  const auto it = faces_.constFind(roll);
  if (it != faces_.constEnd() && it.value() != face && fault_.isEmpty()) {
    fault_ = QStringLiteral("roll %1 was announced as %2 and as %3").arg(roll).arg(it.value()).arg(face);
  }
  faces_.insert(roll, face);
}

// The checks run in a fixed order and the first failure is returned: a conflicting announcement,
// then the secret against the commitment, then this player's nonce, then the nonces against the
// commitments, then every face. With no faces seen, a matching secret gives verified with
// rollsChecked 0.
DiceCheck::Verdict DiceCheck::Check(const QByteArray& secret) const {
  Verdict verdict;
  if (!fault_.isEmpty()) {
    verdict.problem = fault_;
    return verdict;
  }
  if (commitment_.size() != 32 || secret.size() != kSecretBytes || Commitment(secret) != commitment_) {
    verdict.problem = QStringLiteral("the revealed secret does not match the commitment");
    return verdict;
  }
  // Skipped when this player's nonce is empty or its commitment was never announced.
  if (!ownNonce_.isEmpty() && commitments_.contains(Commitment(ownNonce_)) && !nonces_.contains(ownNonce_)) {
    verdict.problem = QStringLiteral("the game started without this player's nonce");
    return verdict;
  }
  // Every nonce in the dice was committed to before any was revealed, and
  // none counts twice: no one chose a nonce knowing the others.
  QList<QByteArray> unused = commitments_;
  // removeOne uses up one commitment per nonce, so a nonce listed twice needs two equal
  // commitments. Commitments left over are allowed.
  for (const QByteArray& nonce : nonces_) {
    if (!unused.removeOne(Commitment(nonce))) {
      verdict.problem = QStringLiteral("a nonce in the dice was never committed to");
      return verdict;
    }
  }
  const QByteArray digest = NonceDigest(nonces_);
  // The map runs in roll order, so the mismatch reported is the lowest-numbered roll.
  for (auto it = faces_.constBegin(); it != faces_.constEnd(); ++it) {
    const int expected = FairFace(secret, digest, it.key());
    if (expected != it.value()) {
      verdict.problem = QStringLiteral("roll %1 showed %2, but the dice say %3").arg(it.key()).arg(it.value()).arg(expected);
      return verdict;
    }
    ++verdict.rollsChecked;
  }
  verdict.verified = true;
  return verdict;
}

}  // namespace brisko::net

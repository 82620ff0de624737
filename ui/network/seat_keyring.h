// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The desktop's keyring (the Secret Service) keeps a network player's seat
// pass, so that the program started again after a crash takes the seats
// back. The pass goes to the keyring's session collection: it lives in the
// keyring's memory, never on disk, and goes at the end of the desktop
// session. Without a keyring nothing is kept, and a restarted program joins
// as a newcomer would.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

namespace brisko::ui {

class SeatKeyring {
 public:
  // Keeps `pass` of the player named `player` in the game the invitation
  // `game` names, replacing any earlier one. (Two players of one game may
  // share a desktop.) Does not wait.
  static void Store(const QString& game, const QString& player, const QByteArray& pass);
  // Forgets that pass. Does not wait.
  static void Forget(const QString& game, const QString& player);
  // Looks that pass up and calls `done` with it, or with nothing when there
  // is none, no keyring, or no answer within `timeoutMs`; `keyring` says
  // whether a keyring answered at all. Never calls `done` after `context` is
  // gone.
  static void Find(const QString& game, const QString& player, QObject* context,
                   std::function<void(const QByteArray& pass, bool keyring)> done, int timeoutMs = 3000);
};

}  // namespace brisko::ui

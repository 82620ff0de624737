// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "followed_game.h"

namespace brisko::web {

namespace {
std::unique_ptr<FollowedGame> followed;
}  // namespace

FollowedGame& Followed() {
  if (!followed) followed = std::make_unique<FollowedGame>();
  return *followed;
}

void ForgetFollowed() { followed.reset(); }

}  // namespace brisko::web

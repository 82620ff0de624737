// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Failures that stop start-up. The message is the text the user reads in the
// error box, before its closing full stop is added.
#pragma once

#include <stdexcept>
#include <string>

namespace brisko::ui {

class LoadError : public std::runtime_error {
 public:
  explicit LoadError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace brisko::ui

// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Bytes from the system's cryptographic generator (OpenSSL's RAND_bytes,
// seeded by the kernel). Everything a peer must not guess comes from here:
// the dice secret, invitation codes, seat tokens.
#pragma once

#include <QByteArray>

namespace brisko::net {

// Throws std::runtime_error when the generator cannot deliver; callers never
// fall back to a weaker source.
QByteArray SecureRandomBytes(int count);

}  // namespace brisko::net

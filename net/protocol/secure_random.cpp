// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "protocol/secure_random.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace brisko::net {

QByteArray SecureRandomBytes(int count) {
  QByteArray bytes(count, '\0');
  if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1) {
    throw std::runtime_error("the system's random generator failed");
  }
  return bytes;
}

}  // namespace brisko::net

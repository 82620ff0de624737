// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A fresh key and self-signed certificate, made in memory for one hosted
// game and never written anywhere. Friends accept it by its SHA-256
// fingerprint, which travels in the invitation, so no certificate authority
// is needed and a man in the middle cannot present another.
#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

namespace brisko::net {

struct Credentials {
  QSslCertificate certificate;
  QSslKey key;

  QByteArray Fingerprint() const { return certificate.digest(QCryptographicHash::Sha256); }
  // A server configuration presenting this certificate.
  QSslConfiguration ServerConfiguration() const;
};

// Throws std::runtime_error when OpenSSL cannot make them.
Credentials MakeSelfSigned();

// Reads a PEM certificate (with its chain) and key; throws with a message
// fit for the user when either cannot be read or they do not belong together.
Credentials LoadCredentials(const QString& certificatePath, const QString& keyPath,
                            QList<QSslCertificate>* chain);

}  // namespace brisko::net

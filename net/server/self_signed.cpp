// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "server/self_signed.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "protocol/secure_random.h"

namespace brisko::net {

namespace {

template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

// Runs `write` into a fresh memory BIO and returns a copy of what it wrote. It throws when the BIO
// cannot be made or the writer does not return 1, which is how the PEM writers below report
// success.
QByteArray Pem(const std::function<int(BIO*)>& write) {
  Bio bio(BIO_new(BIO_s_mem()));
  if (!bio || write(bio.get()) != 1) throw std::runtime_error("could not encode the certificate");
  char* data = nullptr;
  // BIO_get_mem_data points `data` at the BIO's own buffer rather than copying it, and returns the
  // byte count.
  const long size = BIO_get_mem_data(bio.get(), &data);
  // The QByteArray copies the bytes, so the result stays valid after `bio` frees that buffer on
  // return.
  return QByteArray(data, static_cast<int>(size));
}

// Parses both PEM texts again through OpenSSL and asks X509_check_private_key whether the key
// matches the certificate's public key. Only the first certificate in `certificatePem` is read.
// Any parse failure gives false rather than an exception.
bool BelongTogether(const QByteArray& certificatePem, const QByteArray& keyPem) {
  // BIO_new_mem_buf reads the QByteArray's bytes in place, so both arrays must outlive these BIOs;
  // as parameters, they do.
  Bio certificateBio(BIO_new_mem_buf(certificatePem.constData(), static_cast<int>(certificatePem.size())));
  Bio keyBio(BIO_new_mem_buf(keyPem.constData(), static_cast<int>(keyPem.size())));
  if (!certificateBio || !keyBio) return false;
  Certificate certificate(PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr));
  Key key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
  return certificate && key && X509_check_private_key(certificate.get(), key.get()) == 1;
}

// Turns every failed OpenSSL step into one exception. The unique_ptr owners above free whatever
// was already built as it unwinds.
void Check(bool ok) {
  if (!ok) throw std::runtime_error("could not make a certificate");
}

}  // namespace

// Starts from Qt's defaults. Clients are not asked for certificates, and anything older than TLS
// 1.2 is refused.
QSslConfiguration Credentials::ServerConfiguration() const {
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.setLocalCertificate(certificate);
  configuration.setPrivateKey(key);
  configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
  configuration.setProtocol(QSsl::TlsV1_2OrLater);
  return configuration;
}

Credentials MakeSelfSigned() {
  // One call makes an EC key on the P-256 curve; it yields null on failure.
  Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  Check(key != nullptr);
  Certificate x509(X509_new());
  Check(x509 != nullptr);
  // X.509 versions are stored zero-based, so 2 means a version 3 certificate.
  Check(X509_set_version(x509.get(), 2) == 1);
  // A random serial, as RFC 5280 asks for one that is unique per issuer.
  QByteArray serial = SecureRandomBytes(16);
  // With the top bit clear the value stays below 2^127. Its DER integer then fits in the 16 octets
  // with no leading zero byte.
  serial[0] = static_cast<char>(serial[0] & 0x7f);
  BIGNUM* bn = BN_bin2bn(reinterpret_cast<const unsigned char*>(serial.constData()), serial.size(), nullptr);
  Check(bn != nullptr);
  Check(BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(x509.get())) != nullptr);
  BN_free(bn);
  // Valid from an hour ago, so a friend's clock a little behind still accepts
  // it, for a week: long enough for any game.
  Check(X509_gmtime_adj(X509_getm_notBefore(x509.get()), -3600) != nullptr);
  // 7 * 24 * 3600 = 604800 seconds, counted from now.
  Check(X509_gmtime_adj(X509_getm_notAfter(x509.get()), 7 * 24 * 3600) != nullptr);
  Check(X509_set_pubkey(x509.get(), key.get()) == 1);
  // The subject name is also set as the issuer name below. That, with signing by the certificate's
  // own key, makes the certificate self-signed.
  X509_NAME* name = X509_get_subject_name(x509.get());
  Check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("Brisko Qorva hosted game"), -1, -1, 0) == 1);
  Check(X509_set_issuer_name(x509.get(), name) == 1);
  // X509_sign returns the signature's size, which is 0 on failure.
  Check(X509_sign(x509.get(), key.get(), EVP_sha256()) > 0);

  const QByteArray certificatePem = Pem([&](BIO* bio) { return PEM_write_bio_X509(bio, x509.get()); });
  const QByteArray keyPem = Pem([&](BIO* bio) {
    // No cipher and no passphrase, so the key PEM is unencrypted and QSslKey can read it without
    // one.
    return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
  // The certificate and key pass to Qt's types as PEM text. QSsl::Ec matches the key made above.
  Credentials credentials{QSslCertificate(certificatePem, QSsl::Pem), QSslKey(keyPem, QSsl::Ec, QSsl::Pem)};
  // A null QSslCertificate or QSslKey means Qt could not parse the PEM.
  Check(!credentials.certificate.isNull() && !credentials.key.isNull());
  return credentials;
}

Credentials LoadCredentials(const QString& certificatePath, const QString& keyPath, QList<QSslCertificate>* chain) {
  QFile certificateFile(certificatePath);
  if (!certificateFile.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("cannot read the certificate " + certificatePath.toStdString() + ": " +
                             certificateFile.errorString().toStdString());
  }
  // fromData returns every PEM block in file order. The first is taken as the server's own
  // certificate and the rest as its chain.
  const QList<QSslCertificate> certificates = QSslCertificate::fromData(certificateFile.readAll(), QSsl::Pem);
  if (certificates.isEmpty()) throw std::runtime_error(certificatePath.toStdString() + " holds no PEM certificate");
  QFile keyFile(keyPath);
  if (!keyFile.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("cannot read the key " + keyPath.toStdString() + ": " + keyFile.errorString().toStdString());
  }
  const QByteArray keyPem = keyFile.readAll();
  QSslKey key;
  // Qt must be told the key's algorithm. EC is tried first, then RSA, and the first that parses is
  // kept.
  for (QSsl::KeyAlgorithm algorithm : {QSsl::Ec, QSsl::Rsa}) {
    key = QSslKey(keyPem, algorithm, QSsl::Pem);
    if (!key.isNull()) break;
  }
  if (key.isNull()) throw std::runtime_error(keyPath.toStdString() + " holds no PEM EC or RSA private key");
  // The match uses the key file's raw bytes together with the first certificate re-encoded as PEM.
  if (!BelongTogether(certificates.first().toPem(), keyPem)) {
    throw std::runtime_error("the key " + keyPath.toStdString() + " does not belong to the certificate " +
                             certificatePath.toStdString());
  }
  // mid(1) is everything after the first certificate; it is empty when the file holds just one.
  // The chain is written only when the caller passes somewhere to put it.
  if (chain != nullptr) *chain = certificates.mid(1);
  return Credentials{certificates.first(), key};
}

}  // namespace brisko::net

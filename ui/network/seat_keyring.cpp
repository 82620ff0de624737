// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libsecret's headers come before Qt's: GLib names a structure field
// "signals", which Qt defines as a keyword.
#include <libsecret/secret.h>

#include "seat_keyring.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace brisko::ui {

namespace {

const SecretSchema* Schema() {
  static const SecretSchema schema = {
      "org.briskoqorva.SeatPass",
      SECRET_SCHEMA_NONE,
      {{"game", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {"player", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

// A lookup waits for whichever comes first, the keyring's answer or the
// timeout; both hold it, so it lives until the later of the two.
struct Lookup {
  QPointer<QObject> context;
  std::function<void(const QByteArray&, bool)> done;
  GCancellable* cancel = g_cancellable_new();
  bool answered = false;

  ~Lookup() { g_object_unref(cancel); }
  void Answer(const QByteArray& pass, bool keyring) {
    if (answered) return;
    answered = true;
    if (context) done(pass, keyring);
  }
};

void Stored(GObject*, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  secret_password_store_finish(result, &error);
  if (error != nullptr) {
    qInfo("The keyring did not keep the seat pass: %s", error->message);
    g_error_free(error);
  }
}

void Cleared(GObject*, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  secret_password_clear_finish(result, &error);
  if (error != nullptr) g_error_free(error);
}

void Found(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::shared_ptr<Lookup>> lookup(static_cast<std::shared_ptr<Lookup>*>(data));
  GError* error = nullptr;
  gchar* pass = secret_password_lookup_finish(result, &error);
  // An error is a keyring that could not be reached (none on this desktop);
  // no pass without one is a keyring that holds none.
  const bool keyring = error == nullptr;
  if (error != nullptr) g_error_free(error);
  (*lookup)->Answer(pass != nullptr ? QByteArray(pass) : QByteArray(), keyring);
  if (pass != nullptr) secret_password_free(pass);
}

}  // namespace

void SeatKeyring::Store(const QString& game, const QString& player, const QByteArray& pass) {
  const QByteArray key = game.toUtf8();
  const QByteArray name = player.toUtf8();
  const QByteArray label = QByteArrayLiteral("Brisko Qorva: ") + name + QByteArrayLiteral("'s seat in ") + key;
  secret_password_store(Schema(), SECRET_COLLECTION_SESSION, label.constData(), pass.constData(), nullptr, Stored,
                        nullptr, "game", key.constData(), "player", name.constData(), nullptr);
}

void SeatKeyring::Forget(const QString& game, const QString& player) {
  const QByteArray key = game.toUtf8();
  const QByteArray name = player.toUtf8();
  secret_password_clear(Schema(), nullptr, Cleared, nullptr, "game", key.constData(), "player", name.constData(),
                        nullptr);
}

void SeatKeyring::Find(const QString& game, const QString& player, QObject* context,
                       std::function<void(const QByteArray&, bool)> done, int timeoutMs) {
  auto lookup = std::make_shared<Lookup>();
  lookup->context = context;
  lookup->done = std::move(done);
  const QByteArray key = game.toUtf8();
  const QByteArray name = player.toUtf8();
  secret_password_lookup(Schema(), lookup->cancel, Found, new std::shared_ptr<Lookup>(lookup), "game",
                         key.constData(), "player", name.constData(), nullptr);
  // The keyring answers through GLib's main loop, which Qt's runs on this
  // desktop; should it not, or should the keyring hang, the join goes on.
  QTimer::singleShot(timeoutMs, context, [lookup] {
    g_cancellable_cancel(lookup->cancel);
    lookup->Answer(QByteArray(), false);
  });
}

}  // namespace brisko::ui

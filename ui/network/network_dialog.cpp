// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "network_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "invitation.h"
#include "network_play.h"
#include "protocol.h"

namespace brisko::ui {

namespace {

enum SeatChoice { kHere, kComputer, kFriend };

QString ColourText(int player) {
  static const char* const kColours[kPlayers] = {QT_TRANSLATE_NOOP("brisko::ui::NetworkDialog", "Red"),
                                                 QT_TRANSLATE_NOOP("brisko::ui::NetworkDialog", "Blue"),
                                                 QT_TRANSLATE_NOOP("brisko::ui::NetworkDialog", "Green"),
                                                 QT_TRANSLATE_NOOP("brisko::ui::NetworkDialog", "Yellow")};
  return NetworkDialog::tr(kColours[player]);
}

}  // namespace

QString NetworkDialog::LocalAddress() {
  for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
    if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol) return address.toString();
  }
  return QStringLiteral("127.0.0.1");
}

NetworkDialog::NetworkDialog(NetworkPlay& play, QWidget* parent) : QDialog(parent), play_(play) {
  setObjectName(QStringLiteral("NetworkDialog"));
  setWindowTitle(tr("Network"));
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  layout->addWidget(tabs_);

  // ---- Host ----
  auto* hostPage = new QWidget(tabs_);
  auto* hostLayout = new QVBoxLayout(hostPage);
  auto* grid = new QGridLayout;
  for (int p = 0; p < kPlayers; ++p) {
    plays_[p] = new QCheckBox(ColourText(p), hostPage);
    plays_[p]->setChecked(p < 2);
    names_[p] = new QLineEdit(p == 0 ? tr("Player 1") : tr("Player %1").arg(p + 1), hostPage);
    names_[p]->setMaxLength(net::kMaxNameLength);
    names_[p]->setAccessibleName(tr("%1 player's name").arg(ColourText(p)));
    seats_[p] = new QComboBox(hostPage);
    seats_[p]->addItems({tr("Here"), tr("Computer"), tr("Friend")});
    seats_[p]->setCurrentIndex(p == 0 ? kHere : kFriend);
    seats_[p]->setAccessibleName(tr("Who plays %1").arg(ColourText(p)));
    // On Linux Qt names a combo box by the choice it shows; the description
    // still tells a screen reader's user which seat the box is for.
    seats_[p]->setAccessibleDescription(seats_[p]->accessibleName());
    grid->addWidget(plays_[p], p, 0);
    grid->addWidget(names_[p], p, 1);
    grid->addWidget(seats_[p], p, 2);
  }
  hostLayout->addLayout(grid);
  auto* form = new QFormLayout;
  where_ = new QComboBox(hostPage);
  where_->addItems({tr("This computer"), tr("A dedicated server")});
  form->addRow(tr("&Server:"), where_);
  port_ = new QSpinBox(hostPage);
  port_->setRange(1024, 65535);
  port_->setValue(net::kDefaultPort);
  form->addRow(tr("&Port:"), port_);
  address_ = new QLineEdit(LocalAddress(), hostPage);
  form->addRow(tr("&Address friends use:"), address_);
  hostLayout->addLayout(form);
  host_ = new QPushButton(tr("&Host"), hostPage);
  hostLayout->addWidget(host_);
  auto* invitationForm = new QFormLayout;
  auto* invitationRow = new QHBoxLayout;
  invitation_ = new QLineEdit(hostPage);
  invitation_->setReadOnly(true);
  // Wide enough to show a whole invitation with its fingerprint's start.
  invitation_->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 56);
  copy_ = new QPushButton(tr("&Copy"), hostPage);
  copy_->setAccessibleName(tr("Copy the invitation"));
  invitationRow->addWidget(invitation_);
  invitationRow->addWidget(copy_);
  invitationForm->addRow(tr("&Invitation:"), invitationRow);
  players_ = new QLabel(hostPage);
  players_->setTextFormat(Qt::PlainText);
  invitationForm->addRow(tr("Players:"), players_);
  hostLayout->addLayout(invitationForm);
  // Alt+S is the server box's.
  start_ = new QPushButton(tr("S&tart"), hostPage);
  start_->setToolTip(tr("Starts the game; a friend's seat nobody has taken is played by the computer."));
  hostLayout->addWidget(start_);
  tabs_->addTab(hostPage, tr("Host a game"));
  // Labels of a form name the field they stand before.
  if (auto* label = qobject_cast<QLabel*>(invitationForm->labelForField(invitationRow))) label->setBuddy(invitation_);
  invitation_->setAccessibleName(tr("Invitation"));

  where_->setAccessibleName(tr("Server"));
  connect(where_, &QComboBox::currentIndexChanged, this, [this](int index) {
    port_->setEnabled(index == 0);
    address_->setText(index == 0 ? LocalAddress() : QStringLiteral("brisko-qorva://"));
  });

  // ---- Join ----
  auto* joinPage = new QWidget(tabs_);
  auto* joinForm = new QFormLayout(joinPage);
  joinInvitation_ = new QLineEdit(joinPage);
  joinInvitation_->setPlaceholderText(QStringLiteral("brisko-qorva://host:port/CODE?sha256=..."));
  joinForm->addRow(tr("&Invitation:"), joinInvitation_);
  joinName_ = new QLineEdit(tr("Player"), joinPage);
  joinName_->setMaxLength(net::kMaxNameLength);
  joinForm->addRow(tr("Your &name:"), joinName_);
  join_ = new QPushButton(tr("&Join"), joinPage);
  joinForm->addRow(join_);
  tabs_->addTab(joinPage, tr("Join a game"));

  status_ = new QLabel(this);
  status_->setTextFormat(Qt::PlainText);
  status_->setWordWrap(true);
  // A label's accessible name is what a screen reader reads of it: it must
  // stay the status itself, so the description says what the line is.
  status_->setAccessibleDescription(tr("Network status"));
  layout->addWidget(status_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
  connect(host_, &QPushButton::clicked, this, &NetworkDialog::HostClicked);
  connect(join_, &QPushButton::clicked, this, &NetworkDialog::JoinClicked);
  connect(start_, &QPushButton::clicked, this, [this] { play_.Start(); });
  connect(copy_, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(invitation_->text()); });
  connect(&play_, &NetworkPlay::status, status_, &QLabel::setText);
  connect(&play_, &NetworkPlay::seatsChanged, this, &NetworkDialog::Refresh);
  connect(&play_, &NetworkPlay::turnChanged, this, &NetworkDialog::Refresh);
  connect(&play_, &NetworkPlay::finished, this, &NetworkDialog::Refresh);
  Refresh();
}

void NetworkDialog::HostClicked() {
  std::array<net::SeatRequest, kPlayers> seats{};
  for (int p = 0; p < kPlayers; ++p) {
    if (!plays_[p]->isChecked()) continue;
    static constexpr net::SeatKind kKinds[] = {net::SeatKind::Host, net::SeatKind::Computer, net::SeatKind::Guest};
    seats[p] = {kKinds[seats_[p]->currentIndex()], names_[p]->text()};
  }
  int playing = 0;
  for (const auto& seat : seats) playing += seat.kind != net::SeatKind::None ? 1 : 0;
  if (playing < 2) {
    status_->setText(tr("Choose at least two colours."));
    return;
  }
  // Tests of whole games between real programs may speed up the die of the
  // room this program serves, and shorten the wait for a person who does not
  // act and its warning; players never set them.
  net::ServerLimits limits;
  const int testTick = qEnvironmentVariableIntValue("BRISKO_TEST_DIE_TICK_MS");
  if (testTick >= 1 && testTick <= 1000) limits.room.dieTickMs = testTick;
  const int testLimit = qEnvironmentVariableIntValue("BRISKO_TEST_TURN_LIMIT_MS");
  if (testLimit >= 5000 && testLimit <= limits.room.turnLimitMs) limits.room.turnLimitMs = testLimit;
  const int testHurry = qEnvironmentVariableIntValue("BRISKO_TEST_HURRY_MS");
  if (testHurry >= 1000 && testHurry < limits.room.turnLimitMs) limits.room.hurryMs = testHurry;
  const QString error =
      where_->currentIndex() == 0
          ? play_.HostHere(static_cast<quint16>(port_->value()), address_->text().trimmed(), seats, limits)
          : play_.HostOn(address_->text(), seats);
  if (!error.isEmpty()) status_->setText(error);
  Refresh();
}

void NetworkDialog::JoinClicked() {
  const QString error = play_.Join(joinInvitation_->text(), joinName_->text());
  if (!error.isEmpty()) status_->setText(error);
  Refresh();
}

void NetworkDialog::Refresh() {
  const bool busy = play_.Active();
  host_->setEnabled(!busy);
  join_->setEnabled(!busy);
  invitation_->setText(play_.InvitationText());
  copy_->setEnabled(!invitation_->text().isEmpty());
  // The room's host may start it, whether its server runs in this program
  // or is a dedicated one.
  start_->setEnabled(busy && play_.Session().IsHost() && !play_.Started() && !invitation_->text().isEmpty());
  QStringList lines;
  for (const QJsonValue& value : play_.Seats()) {
    const QJsonObject seat = value.toObject();
    const QString kind = seat.value(QLatin1String("kind")).toString();
    if (kind == QLatin1String("none")) continue;
    const int p = net::ColourFromName(seat.value(QLatin1String("colour")).toString());
    QString who = seat.value(QLatin1String("name")).toString();
    if (kind == QLatin1String("computer")) {
      who = tr("%1 (computer)").arg(who);
    } else if (kind == QLatin1String("guest") && !seat.value(QLatin1String("taken")).toBool()) {
      who = tr("waiting for a friend");
    } else if (!seat.value(QLatin1String("connected")).toBool(true)) {
      who = tr("%1 (away)").arg(who);
    }
    lines << QStringLiteral("%1: %2").arg(p >= 0 ? ColourText(p) : QString(), who);
  }
  players_->setText(lines.join(QLatin1Char('\n')));
}

}  // namespace brisko::ui

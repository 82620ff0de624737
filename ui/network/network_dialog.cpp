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
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <initializer_list>
#include <optional>

#include "network_play.h"
#include "network_texts.h"
#include "protocol/invitation.h"
#include "protocol/protocol.h"
#include "seat_list_text.h"

namespace brisko::ui {

namespace {

// Who plays a colour, as the seat boxes offer it; each choice is the data of
// its item, so the order of the list may change.
enum SeatChoice { kHere, kComputer, kStrongComputer, kFriend };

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
    // Controls carry names for tests and tools: "RedPlays", "RedName", "RedSeat", ...
    const QString colour = QLatin1String(kColourNames[p]);
    plays_[p] = new QCheckBox(ColourText(p), hostPage);
    plays_[p]->setObjectName(colour + QLatin1String("Plays"));
    plays_[p]->setChecked(p < 2);
    names_[p] = new QLineEdit(p == 0 ? tr("Player 1") : tr("Player %1").arg(p + 1), hostPage);
    names_[p]->setObjectName(colour + QLatin1String("Name"));
    names_[p]->setMaxLength(net::kMaxNameLength);
    names_[p]->setAccessibleName(tr("%1 player's name").arg(ColourText(p)));
    seats_[p] = new QComboBox(hostPage);
    seats_[p]->setObjectName(colour + QLatin1String("Seat"));
    seats_[p]->addItem(tr("Here"), kHere);
    seats_[p]->addItem(tr("Computer"), kComputer);
    seats_[p]->addItem(tr("Strong computer"), kStrongComputer);
    seats_[p]->addItem(tr("Friend"), kFriend);
    seats_[p]->setCurrentIndex(seats_[p]->findData(p == 0 ? kHere : kFriend));
    seats_[p]->setAccessibleName(tr("Who plays %1").arg(ColourText(p)));
    // On Linux Qt names a combo box by the choice it shows; the description
    // still tells a screen reader's user which seat the box is for.
    seats_[p]->setAccessibleDescription(seats_[p]->accessibleName());
    grid->addWidget(plays_[p], p, 0);
    grid->addWidget(names_[p], p, 1);
    grid->addWidget(seats_[p], p, 2);
  }
  hostLayout->addLayout(grid);
  serverForm_ = new QFormLayout;
  where_ = new QComboBox(hostPage);
  where_->setObjectName(QStringLiteral("Server"));
  where_->addItems({tr("This computer"), tr("A dedicated server")});
  serverForm_->addRow(tr("&Server:"), where_);
  port_ = new QSpinBox(hostPage);
  port_->setObjectName(QStringLiteral("Port"));
  port_->setRange(1024, 65535);
  port_->setValue(net::kDefaultPort);
  serverForm_->addRow(tr("&Port:"), port_);
  address_ = new QLineEdit(LocalAddress(), hostPage);
  address_->setObjectName(QStringLiteral("Address"));
  addressLabel_ = new QLabel(tr("&Address friends use:"), hostPage);
  addressLabel_->setBuddy(address_);
  serverForm_->addRow(addressLabel_, address_);
  plainForBrowsers_ = new QCheckBox(PlainForBrowsersText(), hostPage);
  plainForBrowsers_->setObjectName(QStringLiteral("PlainForBrowsers"));
  plainForBrowsers_->setToolTip(PlainForBrowsersWarning());
  plainForBrowsers_->setAccessibleDescription(PlainForBrowsersWarning());
  serverForm_->addRow(plainForBrowsers_);
  hostLayout->addLayout(serverForm_);
  browsers_ = new QLabel(hostPage);
  browsers_->setObjectName(QStringLiteral("Browsers"));
  browsers_->setTextFormat(Qt::PlainText);
  browsers_->setWordWrap(true);
  browsers_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  browsers_->setAccessibleDescription(tr("Friends in a browser"));
  hostLayout->addWidget(browsers_);
  host_ = new QPushButton(tr("&Host"), hostPage);
  host_->setObjectName(QStringLiteral("Host"));
  hostLayout->addWidget(host_);
  auto* invitationForm = new QFormLayout;
  auto* invitationRow = new QHBoxLayout;
  invitation_ = new QPlainTextEdit(hostPage);
  invitation_->setObjectName(QStringLiteral("Invitation"));
  invitation_->setReadOnly(true);
  invitation_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  invitation_->setTabChangesFocus(true);
  // The whole invitation in view, its fingerprint too (some 130 characters):
  // three lines, broken anywhere, since it has no spaces.
  invitation_->setWordWrapMode(QTextOption::WrapAnywhere);
  invitation_->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 56);
  invitation_->setFixedHeight(fontMetrics().lineSpacing() * 3 +
                              2 * (invitation_->frameWidth() + qRound(invitation_->document()->documentMargin())) + 2);
  copy_ = new QPushButton(tr("&Copy"), hostPage);
  copy_->setObjectName(QStringLiteral("Copy"));
  copy_->setAccessibleName(tr("Copy the invitation"));
  invitationRow->addWidget(invitation_);
  invitationRow->addWidget(copy_);
  invitationForm->addRow(tr("&Invitation:"), invitationRow);
  players_ = new QLabel(hostPage);
  players_->setObjectName(QStringLiteral("Players"));
  players_->setTextFormat(Qt::PlainText);
  invitationForm->addRow(tr("Players:"), players_);
  hostLayout->addLayout(invitationForm);
  // Alt+S is the server box's.
  start_ = new QPushButton(tr("S&tart"), hostPage);
  start_->setObjectName(QStringLiteral("Start"));
  start_->setToolTip(tr("Starts the game; a friend's seat nobody has taken is played by the computer."));
  hostLayout->addWidget(start_);
  tabs_->addTab(hostPage, tr("Host a game"));
  // Labels of a form name the field they stand before.
  if (auto* label = qobject_cast<QLabel*>(invitationForm->labelForField(invitationRow))) label->setBuddy(invitation_);
  invitation_->setAccessibleName(tr("Invitation"));

  where_->setAccessibleName(tr("Server"));
  connect(where_, &QComboBox::currentIndexChanged, this, &NetworkDialog::WhereChanged);
  connect(address_, &QLineEdit::textChanged, this, &NetworkDialog::RefreshBrowsers);
  connect(plainForBrowsers_, &QCheckBox::toggled, this, &NetworkDialog::RefreshBrowsers);

  // ---- Join ----
  auto* joinPage = new QWidget(tabs_);
  auto* joinForm = new QFormLayout(joinPage);
  joinInvitation_ = new QLineEdit(joinPage);
  joinInvitation_->setObjectName(QStringLiteral("JoinInvitation"));
  joinInvitation_->setPlaceholderText(tr("https://host:port/#CODE or brisko-qorva://host:port/CODE?sha256=..."));
  joinForm->addRow(tr("&Invitation:"), joinInvitation_);
  joinName_ = new QLineEdit(tr("Player"), joinPage);
  joinName_->setObjectName(QStringLiteral("JoinName"));
  joinName_->setMaxLength(net::kMaxNameLength);
  joinForm->addRow(tr("Your &name:"), joinName_);
  join_ = new QPushButton(tr("&Join"), joinPage);
  join_->setObjectName(QStringLiteral("Join"));
  joinForm->addRow(join_);
  tabs_->addTab(joinPage, tr("Join a game"));

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("Status"));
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
  connect(copy_, &QPushButton::clicked, this, &NetworkDialog::CopyClicked);
  connect(&play_, &NetworkPlay::status, status_, &QLabel::setText);
  connect(&play_, &NetworkPlay::seatsChanged, this, &NetworkDialog::Refresh);
  connect(&play_, &NetworkPlay::turnChanged, this, &NetworkDialog::Refresh);
  connect(&play_, &NetworkPlay::finished, this, &NetworkDialog::Refresh);
  connect(&play_, &NetworkPlay::engagedChanged, this, &NetworkDialog::Refresh);
  Refresh();
}

void NetworkDialog::WhereChanged(int index) {
  // A dedicated server has its own port, in its address.
  const bool here = index == 0;
  serverForm_->setRowVisible(port_, here);
  addressLabel_->setText(here ? tr("&Address friends use:") : tr("Server &address:"));
  address_->setText(here ? LocalAddress() : QStringLiteral("brisko-qorva://"));
  RefreshBrowsers();
}

void NetworkDialog::RefreshBrowsers() {
  std::optional<BrowserSituation> browsers;
  if (play_.Live() && play_.Session().IsHost()) {
    browsers = play_.Browsers();
  } else if (where_->currentIndex() == 0) {
    net::Invitation friends;
    friends.host = address_->text().trimmed();
    browsers = BrowsersFor(friends, true, !FindWebRoot().isEmpty(), plainForBrowsers_->isChecked());
  } else if (const auto server = net::ParseServerAddress(address_->text())) {
    browsers = BrowsersFor(*server, false, false, false);
  }
  // The choice is offered only where it lets nobody beyond the local
  // network in, and where there is a page to serve.
  const bool offered = browsers && (browsers->reach == BrowserReach::OpenOnNetwork ||
                                    (browsers->reach == BrowserReach::SelfSigned && browsers->localNetwork));
  serverForm_->setRowVisible(plainForBrowsers_, offered);
  const QString text = browsers ? BrowserText(*browsers) : QString();
  browsers_->setText(text);
  browsers_->setVisible(!text.isEmpty());
}

void NetworkDialog::CopyClicked() {
  QApplication::clipboard()->setText(invitation_->toPlainText());
  const QString text = tr("The invitation is copied.");
  status_->setText(text);
  emit announce(text);
}

void NetworkDialog::HostClicked() {
  std::array<net::SeatRequest, kPlayers> seats{};
  for (int p = 0; p < kPlayers; ++p) {
    if (!plays_[p]->isChecked()) continue;
    seats[p].name = names_[p]->text();
    switch (seats_[p]->currentData().toInt()) {
      case kHere: seats[p].kind = net::SeatKind::Host; break;
      case kComputer: seats[p].kind = net::SeatKind::Computer; break;
      case kStrongComputer:
        seats[p].kind = net::SeatKind::Computer;
        seats[p].strong = true;
        break;
      case kFriend: seats[p].kind = net::SeatKind::Guest; break;
    }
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
          ? play_.HostHere(static_cast<quint16>(port_->value()), address_->text().trimmed(), seats, limits,
                           plainForBrowsers_->isVisibleTo(this) && plainForBrowsers_->isChecked())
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
  // From Host or Join until the game ends or is won, the choices stay as the
  // room was made with them.
  const bool live = play_.Live();
  host_->setEnabled(!live);
  join_->setEnabled(!live);
  for (int p = 0; p < kPlayers; ++p) {
    plays_[p]->setEnabled(!live);
    names_[p]->setEnabled(!live);
    seats_[p]->setEnabled(!live);
  }
  for (QWidget* choice :
       std::initializer_list<QWidget*>{where_, port_, address_, plainForBrowsers_, joinInvitation_, joinName_}) {
    choice->setEnabled(!live);
  }
  const QString invitation = live ? play_.InvitationText() : QString();
  if (invitation_->toPlainText() != invitation) invitation_->setPlainText(invitation);
  copy_->setEnabled(!invitation.isEmpty());
  // The room's host may start it, whether its server runs in this program
  // or is a dedicated one.
  start_->setEnabled(live && play_.Session().IsHost() && !play_.Started() && !invitation.isEmpty());
  players_->setText(play_.Active() ? SeatList(play_.Seats()) : QString());
  RefreshBrowsers();
}

}  // namespace brisko::ui

// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tabout.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <utility>

#include "link_label.h"

namespace {

// Builds the About box at fixed places and wires its two clicks: OK closes it, and the link label
// opens its address. The address goes through a replaceable opener held in this function-local
// static. When none is set, the desktop's URL handler is used, so tests can see the request
// without leaving the program.
TAbout::UrlOpener& CurrentOpener() {
  static TAbout::UrlOpener opener;
  return opener;
}

}  // namespace

TAbout::TAbout(QWidget* parent)
    : FixedDialog(parent, QStringLiteral("About..."), QSize(212, 191), Placement::ParentCentre,
                  /*staysOnTop=*/true) {
  setObjectName(QStringLiteral("About"));

  Label1 = AddLabel("Label1", QStringLiteral("Brisko Qorva v1.0"), QRect(57, 22, 100, 13),
                    /*bold=*/true);
  Label2 = AddLabel("Label2", QStringLiteral("Developed By:"), QRect(12, 56, 70, 13));
  Label3 = AddLabel("Label3", QLatin1String(kAuthorName), QRect(35, 75, 150, 13), /*bold=*/true);

  auto* link = new LinkLabel(this);
  link->setObjectName(QStringLiteral("Label4"));
  link->setText(QLatin1String(kAuthorPage));
  // The link is at least 132 pixels wide and grows to its text's size hint, as AddLabel does for
  // labels.
  link->setGeometry(40, 111, std::max(132, link->sizeHint().width()), 13);
  Label4 = link;

  Button1 = AddButton("Button1", QStringLiteral("&OK"), QRect(72, 144, 75, 25));

  connect(link, &LinkLabel::clicked, this, [this] { Label4Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

// ExecOnce ignores a second request while the box is already open.
void TAbout::ShowModal() { ExecOnce(); }

void TAbout::Button1Click() { close(); }

void TAbout::Label4Click() {
  // Whether the page could be opened is not the box's concern; it stays open.
  const QUrl page{QString::fromLatin1(kAuthorPage)};
  if (const UrlOpener& opener = CurrentOpener()) {
    opener(page);
  } else {
    QDesktopServices::openUrl(page);
  }
}

TAbout::UrlOpener TAbout::SetUrlOpener(UrlOpener opener) {
  return std::exchange(CurrentOpener(), std::move(opener));
}

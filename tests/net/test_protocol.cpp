// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a peer's bytes become: the message parser's verdict on good and bad
// messages, invitation codes and lines, the dice derivation checked against
// an independent computation, and a rejoining client's copy of the board.

#include <QTest>

#include <array>

#include "client/dice_check.h"
#include "protocol/fair_dice.h"
#include "game.h"
#include "headless_window.h"
#include "invariants.h"
#include "protocol/invitation.h"
#include "protocol/protocol.h"
#include "random_source.h"
#include "protocol/wire_position.h"

using namespace brisko;
using namespace brisko::net;

class Protocol : public QObject {
  Q_OBJECT

 private slots:
  void badMessagesAreRefusedWithTheirReason_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("about");
    const QByteArray hex64(64, 'a');
    const QByteArray name33 = "\"" + QByteArray(33, 'x') + "\"";
    QTest::newRow("not JSON") << QByteArray("roll please") << "bad-json" << "";
    QTest::newRow("a JSON array") << QByteArray("[\"roll\"]") << "bad-json" << "";
    QTest::newRow("truncated") << QByteArray("{\"type\":\"roll\"") << "bad-json" << "";
    QTest::newRow("over the size limit") << ("{\"type\":\"roll\",\"pad\":\"" + QByteArray(4100, 'x') + "\"}") << "too-large" << "";
    QTest::newRow("type missing") << QByteArray("{\"id\":1}") << "bad-field" << "";
    QTest::newRow("type a number") << QByteArray("{\"type\":7}") << "bad-field" << "";
    QTest::newRow("unknown type") << QByteArray("{\"type\":\"cheat\"}") << "unknown-type" << "";
    QTest::newRow("unknown field") << QByteArray("{\"type\":\"roll\",\"face\":6}") << "unknown-field" << "roll";
    QTest::newRow("negative id") << QByteArray("{\"type\":\"roll\",\"id\":-1}") << "bad-field" << "";
    QTest::newRow("fractional id") << QByteArray("{\"type\":\"roll\",\"id\":1.5}") << "bad-field" << "";
    QTest::newRow("huge id") << QByteArray("{\"type\":\"roll\",\"id\":1e300}") << "bad-field" << "";
    QTest::newRow("id a string") << QByteArray("{\"type\":\"roll\",\"id\":\"1\"}") << "bad-field" << "";
    QTest::newRow("unknown square") << QByteArray("{\"type\":\"drop\",\"from\":\"Red1\",\"to\":\"Image41\"}") << "bad-field" << "drop";
    QTest::newRow("the board is no square") << QByteArray("{\"type\":\"drop\",\"from\":\"BackGround\",\"to\":\"Image1\"}") << "bad-field" << "drop";
    QTest::newRow("square a number") << QByteArray("{\"type\":\"drop\",\"from\":57,\"to\":\"Image1\"}") << "bad-field" << "drop";
    QTest::newRow("drop without target") << QByteArray("{\"type\":\"drop\",\"from\":\"Red1\"}") << "bad-field" << "drop";
    QTest::newRow("code a number") << QByteArray("{\"type\":\"join\",\"code\":12345}") << "bad-field" << "join";
    QTest::newRow("name with a bell") << QByteArray("{\"type\":\"join\",\"code\":\"x\",\"name\":\"a\\u0007b\"}") << "bad-name" << "join";
    QTest::newRow("name with a direction override") << QByteArray("{\"type\":\"join\",\"code\":\"x\",\"name\":\"a\\u202eb\"}") << "bad-name" << "join";
    QTest::newRow("name too long") << ("{\"type\":\"join\",\"code\":\"x\",\"name\":" + name33 + "}") << "bad-name" << "join";
    QTest::newRow("token too short") << QByteArray("{\"type\":\"join\",\"code\":\"x\",\"token\":\"abcd\"}") << "bad-field" << "join";
    QTest::newRow("colour unknown") << QByteArray("{\"type\":\"join\",\"code\":\"x\",\"colour\":\"Purple\"}") << "bad-field" << "join";
    QTest::newRow("nonce too short") << QByteArray("{\"type\":\"nonce\",\"value\":\"abcd\"}") << "bad-field" << "nonce";
    QTest::newRow("nonce in capitals") << ("{\"type\":\"nonce\",\"value\":\"" + hex64.toUpper() + "\"}") << "bad-field" << "nonce";
    QTest::newRow("nonce and its hash at once") << ("{\"type\":\"nonce\",\"value\":\"" + hex64 + "\",\"hash\":\"" + hex64 + "\"}") << "bad-field" << "nonce";
    QTest::newRow("nonce with neither") << QByteArray("{\"type\":\"nonce\"}") << "bad-field" << "nonce";
    QTest::newRow("nonce not hex") << ("{\"type\":\"nonce\",\"value\":\"" + QByteArray(64, 'g') + "\"}") << "bad-field" << "nonce";
    QTest::newRow("three seats") << QByteArray("{\"type\":\"create\",\"seats\":[{\"kind\":\"host\",\"name\":\"a\"},{\"kind\":\"guest\"},{\"kind\":\"none\"}]}") << "bad-field" << "create";
    QTest::newRow("seat of unknown kind") << QByteArray("{\"type\":\"create\",\"seats\":[{\"kind\":\"robot\"},{\"kind\":\"guest\"},{\"kind\":\"none\"},{\"kind\":\"none\"}]}") << "bad-field" << "create";
    QTest::newRow("seat with extra field") << QByteArray("{\"type\":\"create\",\"seats\":[{\"kind\":\"guest\",\"x\":1},{\"kind\":\"guest\"},{\"kind\":\"none\"},{\"kind\":\"none\"}]}") << "unknown-field" << "create";
    QTest::newRow("a strength for a person's seat") << QByteArray("{\"type\":\"create\",\"seats\":[{\"kind\":\"host\",\"strength\":\"strong\"},{\"kind\":\"guest\"},{\"kind\":\"none\"},{\"kind\":\"none\"}]}") << "bad-field" << "create";
    QTest::newRow("a strength nobody plays") << QByteArray("{\"type\":\"create\",\"seats\":[{\"kind\":\"computer\",\"strength\":\"perfect\"},{\"kind\":\"guest\"},{\"kind\":\"none\"},{\"kind\":\"none\"}]}") << "bad-field" << "create";
    QTest::newRow("a strength that is no word") << QByteArray("{\"type\":\"create\",\"seats\":[{\"kind\":\"computer\",\"strength\":true},{\"kind\":\"guest\"},{\"kind\":\"none\"},{\"kind\":\"none\"}]}") << "bad-field" << "create";
    QTest::newRow("a strength beside an unknown field") << QByteArray("{\"type\":\"create\",\"seats\":[{\"kind\":\"computer\",\"strength\":\"strong\",\"x\":1},{\"kind\":\"guest\"},{\"kind\":\"none\"},{\"kind\":\"none\"}]}") << "unknown-field" << "create";
  }

  void badMessagesAreRefusedWithTheirReason() {
    QFETCH(QByteArray, message);
    QFETCH(QString, reason);
    QFETCH(QString, about);
    const auto parsed = ParseIntention(message);
    const auto* refusal = std::get_if<Refusal>(&parsed);
    QVERIFY2(refusal != nullptr, "accepted");
    QCOMPARE(refusal->reason, reason);
    QCOMPARE(refusal->about, about);
  }

  void goodMessagesAreRead() {
    const QByteArray nonce(64, 'f');
    struct Case {
      QByteArray text;
      Intention::Type type;
    };
    const Case cases[] = {
        {"{\"type\":\"roll\",\"id\":2147483647}", Intention::Type::Roll},
        {"{\"type\":\"start\"}", Intention::Type::Start},
        {"{\"type\":\"leave\"}", Intention::Type::Leave},
        {"{\"type\":\"resume\"}", Intention::Type::Resume},
        {"{\"type\":\"nonce\",\"value\":\"" + nonce + "\"}", Intention::Type::Nonce},
    };
    for (const Case& c : cases) {
      const auto parsed = ParseIntention(c.text);
      QVERIFY2(std::holds_alternative<Intention>(parsed), c.text.constData());
      QCOMPARE(static_cast<int>(std::get<Intention>(parsed).type), static_cast<int>(c.type));
    }

    const auto drop = std::get<Intention>(ParseIntention("{\"type\":\"drop\",\"id\":9,\"from\":\"Blue3\",\"to\":\"BluePlace4\"}"));
    QCOMPARE(drop.id, 9);
    QCOMPARE(drop.from, YardSquare(1, 2));
    QCOMPARE(drop.to, HomeSquare(1, 3));

    const auto join = std::get<Intention>(ParseIntention(
        "{\"type\":\"join\",\"code\":\"abcd-efgh\",\"name\":\"Zo\xc3\xab\",\"colour\":\"Green\",\"token\":\"" +
        QByteArray(32, '0') + "\"}"));
    QCOMPARE(join.name, QString::fromUtf8("Zo\xc3\xab"));
    QCOMPARE(join.colour, 2);
    QCOMPARE(join.token, QByteArray(16, '\0'));

    const auto create = std::get<Intention>(ParseIntention(
        "{\"type\":\"create\",\"seats\":[{\"kind\":\"host\",\"name\":\"\"},{\"kind\":\"computer\",\"name\":\"Bot\"},"
        "{\"kind\":\"guest\"},{\"kind\":\"computer\",\"strength\":\"strong\"}]}"));
    QCOMPARE(static_cast<int>(create.seats[0].kind), static_cast<int>(SeatKind::Host));
    QCOMPARE(create.seats[1].name, QStringLiteral("Bot"));
    QVERIFY(!create.seats[1].strong);
    QCOMPARE(static_cast<int>(create.seats[2].kind), static_cast<int>(SeatKind::Guest));
    QCOMPARE(static_cast<int>(create.seats[3].kind), static_cast<int>(SeatKind::Computer));
    QVERIFY(create.seats[3].strong);
    const auto standard = std::get<Intention>(ParseIntention(
        "{\"type\":\"create\",\"seats\":[{\"kind\":\"host\"},{\"kind\":\"computer\",\"strength\":\"standard\"},"
        "{\"kind\":\"none\"},{\"kind\":\"none\"}]}"));
    QVERIFY(!standard.seats[1].strong);
  }

  void namesCountCharacters() {
    const QString dice = QString::fromUtf8("\xf0\x9f\x8e\xb2");  // one character, two UTF-16 units
    QVERIFY(IsAcceptableName(dice.repeated(kMaxNameLength)));
    QVERIFY(!IsAcceptableName(dice.repeated(kMaxNameLength + 1)));
    QVERIFY(IsAcceptableName(QString()));
    QVERIFY(!IsAcceptableName(QString(QChar(0xd800))));
    QVERIFY(IsAcceptableName(QString::fromUtf8("Zo\xc3\xab & Ma\xc3\xaf" "a")));
  }

  void theDiceCheckFindsEveryKindOfCheat() {
    const QByteArray secret(32, '\x07');
    const QByteArray mine(32, '\x01'), theirs(32, '\x02'), late(32, '\x03');
    auto check = [&](QList<QByteArray> commitments, QList<QByteArray> nonces, QByteArray shownSecret, int wrongRoll) {
      DiceCheck dice;
      dice.SetCommitment(Commitment(secret));
      dice.SetOwnNonce(mine);
      dice.SetCommitments(commitments);
      dice.SetNonces(nonces);
      const QByteArray digest = NonceDigest(nonces);
      for (int roll = 1; roll <= 20; ++roll) {
        const int face = FairFace(secret, digest, roll);
        dice.Saw(roll, roll == wrongRoll ? face % 6 + 1 : face);
      }
      return dice.Check(shownSecret);
    };
    const QList<QByteArray> both{Commitment(mine), Commitment(theirs)};
    const auto honest = check(both, {mine, theirs}, secret, 0);
    QVERIFY2(honest.verified, qPrintable(honest.problem));
    QCOMPARE(honest.rollsChecked, 20);
    QVERIFY(check(both, {mine, theirs}, secret, 13).problem.startsWith("roll 13 "));
    QVERIFY(check(both, {mine, theirs}, QByteArray(32, '\x08'), 0).problem.contains("commitment"));
    QVERIFY(check(both, {theirs}, secret, 0).problem.contains("without this player's nonce"));
    QVERIFY(check(both, {mine, theirs, late}, secret, 0).problem.contains("never committed"));
    QVERIFY(check(both, {mine, mine}, secret, 0).problem.contains("never committed"));
  }

  void codesAreLongRandomAndForgiving() {
    const QString code = NewInvitationCode();
    QCOMPARE(code.size(), 19);
    QCOMPARE(NormalizeCode(code), code);
    QVERIFY(NewInvitationCode() != code);
    QCOMPARE(NormalizeCode(QStringLiteral("7kq3 m9xd 2pwa h4te")), QStringLiteral("7KQ3-M9XD-2PWA-H4TE"));
    QCOMPARE(NormalizeCode(QStringLiteral("ILO0-0000-0000-0000")), QStringLiteral("1100-0000-0000-0000"));
    for (const char* bad : {"", "7KQ3-M9XD-2PWA-H4T", "7KQ3-M9XD-2PWA-H4TEX", "7KQ3-M9XD-2PWA-H4TU", "7KQ3?M9XD-2PWA-H4TE"}) {
      QVERIFY2(!NormalizeCode(QLatin1String(bad)), bad);
    }
  }

  void invitationsSayWhereAndWhichCertificate() {
    Invitation invitation;
    invitation.host = QStringLiteral("games.example.org");
    invitation.port = 7000;
    invitation.code = QStringLiteral("7KQ3-M9XD-2PWA-H4TE");
    invitation.fingerprint = QByteArray(32, '\x5a');
    const QString text = invitation.ToText();
    QCOMPARE(text, QStringLiteral("brisko-qorva://games.example.org:7000/7KQ3-M9XD-2PWA-H4TE?sha256=") +
                       QString::fromLatin1(QByteArray(32, '\x5a').toHex()));
    const auto back = ParseInvitation(QStringLiteral("  ") + text + QStringLiteral("\n"));
    QVERIFY(back);
    QCOMPARE(back->host, invitation.host);
    QCOMPARE(back->port, invitation.port);
    QCOMPARE(back->code, invitation.code);
    QCOMPARE(back->fingerprint, invitation.fingerprint);
    QCOMPARE(back->Url(), QStringLiteral("wss://games.example.org:7000/"));

    const auto plain = ParseInvitation(QStringLiteral("brisko-qorva+plain://[::1]/7kq3m9xd2pwah4te"));
    QVERIFY(plain);
    QVERIFY(!plain->tls);
    QCOMPARE(plain->port, kDefaultPort);
    QCOMPARE(plain->Url(), QStringLiteral("ws://[::1]:7427/"));

    for (const char* bad : {"https://games.example.org/7KQ3-M9XD-2PWA-H4TE",
                            "brisko-qorva://games.example.org/not-a-code",
                            "brisko-qorva://user@games.example.org/7KQ3-M9XD-2PWA-H4TE",
                            "brisko-qorva://games.example.org/7KQ3-M9XD-2PWA-H4TE?sha256=abc",
                            "brisko-qorva://games.example.org/7KQ3-M9XD-2PWA-H4TE?other=1",
                            "brisko-qorva+plain://games.example.org/7KQ3-M9XD-2PWA-H4TE?sha256="
                            "5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a",
                            "brisko-qorva:///7KQ3-M9XD-2PWA-H4TE"}) {
      QVERIFY2(!ParseInvitation(QLatin1String(bad)), bad);
    }
  }

  // Where a host opens a game on a dedicated server: its address, with the
  // certificate's fingerprint when no authority signed it.
  void aServerAddressIsAnInvitationWithoutCode_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("pinned");
    const QString pin = QStringLiteral("?sha256=") + QString::fromLatin1(QByteArray(32, '\x5a').toHex());
    QTest::newRow("host and port") << QStringLiteral("brisko-qorva://games.example.org:7000") << true << false;
    QTest::newRow("pinned") << QStringLiteral("brisko-qorva://games.example.org:7000") + pin << true << true;
    QTest::newRow("pinned, with a slash") << QStringLiteral("brisko-qorva://games.example.org:7000/") + pin << true
                                          << true;
    QTest::newRow("plain") << QStringLiteral("brisko-qorva+plain://127.0.0.1:7000") << true << false;
    QTest::newRow("with a code") << QStringLiteral("brisko-qorva://games.example.org/7KQ3-M9XD-2PWA-H4TE") << false
                                 << false;
    QTest::newRow("short pin") << QStringLiteral("brisko-qorva://games.example.org?sha256=5a5a") << false << false;
    QTest::newRow("plain and pinned") << QStringLiteral("brisko-qorva+plain://games.example.org") + pin << false
                                      << false;
    QTest::newRow("no host") << QStringLiteral("brisko-qorva://:7000") << false << false;
  }

  void aServerAddressIsAnInvitationWithoutCode() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(bool, pinned);
    const auto where = ParseServerAddress(text);
    QCOMPARE(bool(where), valid);
    if (!where) return;
    QCOMPARE(where->host, text.contains(QLatin1String("example")) ? QStringLiteral("games.example.org")
                                                                 : QStringLiteral("127.0.0.1"));
    QCOMPARE(where->port, quint16(7000));
    QVERIFY(where->code.isEmpty());
    QCOMPARE(where->fingerprint, pinned ? QByteArray(32, '\x5a') : QByteArray());
  }

  // A link a browser opens is an invitation too: the desktop's Join box takes
  // it, and whatever a browser would not go to, or could go somewhere else
  // than it seems, is refused.
  void linksAreInvitationsForBrowsersAndDesktops_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("tls");
    const QString code = QStringLiteral("#7KQ3-M9XD-2PWA-H4TE");
    const auto ok = [&](const char* name, const QString& text, const char* host, int port, bool tls) {
      QTest::newRow(name) << text << true << QString::fromLatin1(host) << port << tls;
    };
    const auto bad = [&](const char* name, const QString& text) {
      QTest::newRow(name) << text << false << QString() << 0 << false;
    };
    ok("https", QStringLiteral("https://games.example.org:7427/") + code, "games.example.org", 7427, true);
    ok("http on a home network", QStringLiteral("http://192.168.1.20:7427/") + code, "192.168.1.20", 7427, false);
    ok("no slash before the code", QStringLiteral("https://games.example.org:7000") + code, "games.example.org", 7000,
       true);
    ok("https without a port goes where a browser goes", QStringLiteral("https://games.example.org/") + code,
       "games.example.org", 443, true);
    ok("http without a port", QStringLiteral("http://10.0.0.5/") + code, "10.0.0.5", 80, false);
    ok("an IPv6 host in brackets", QStringLiteral("https://[2001:db8::7]:7427/") + code, "2001:db8::7", 7427, true);
    ok("a code typed loosely", QStringLiteral("https://games.example.org:7427/#7kq3m9xd-2pwa-h4te"),
       "games.example.org", 7427, true);
    ok("a code with an encoded space", QStringLiteral("https://games.example.org:7427/#7kq3%20m9xd2pwah4te"),
       "games.example.org", 7427, true);
    ok("spaces around it", QStringLiteral(" \thttps://games.example.org:7427/") + code + QStringLiteral("\n"),
       "games.example.org", 7427, true);
    ok("upper-case scheme and host", QStringLiteral("HTTPS://Games.Example.ORG:7427/") + code, "games.example.org",
       7427, true);
    bad("no code", QStringLiteral("https://games.example.org:7427/"));
    bad("an empty code", QStringLiteral("https://games.example.org:7427/#"));
    bad("a bad code", QStringLiteral("https://games.example.org:7427/#7KQ3-M9XD-2PWA-H4TU"));
    bad("a short code", QStringLiteral("https://games.example.org:7427/#7KQ3-M9XD-2PWA"));
    bad("the code in the path", QStringLiteral("https://games.example.org:7427/7KQ3-M9XD-2PWA-H4TE"));
    bad("a user", QStringLiteral("https://ann@games.example.org:7427/") + code);
    bad("a user and password", QStringLiteral("https://ann:secret@games.example.org:7427/") + code);
    bad("an empty user", QStringLiteral("https://@games.example.org:7427/") + code);
    bad("a host hidden behind a user", QStringLiteral("https://games.example.org@evil.example:7427/") + code);
    bad("a path", QStringLiteral("https://games.example.org:7427/play/") + code);
    bad("a path of dots", QStringLiteral("https://games.example.org:7427/../") + code);
    bad("a query", QStringLiteral("https://games.example.org:7427/?room=1") + code);
    bad("an empty query", QStringLiteral("https://games.example.org:7427/?") + code);
    bad("a pin in the query", QStringLiteral("https://games.example.org:7427/?sha256=") +
                                  QString::fromLatin1(QByteArray(32, '\x5a').toHex()) + code);
    bad("port 0", QStringLiteral("https://games.example.org:0/") + code);
    bad("port too large", QStringLiteral("https://games.example.org:65536/") + code);
    bad("port not a number", QStringLiteral("https://games.example.org:74x7/") + code);
    bad("a negative port", QStringLiteral("https://games.example.org:-1/") + code);
    bad("no host", QStringLiteral("https://:7427/") + code);
    bad("a space in the host", QStringLiteral("https://games example.org:7427/") + code);
    bad("an encoded space in the host", QStringLiteral("https://games%20example.org:7427/") + code);
    bad("a tab in the host", QStringLiteral("https://games\texample.org:7427/") + code);
    bad("a line break in the host", QStringLiteral("https://games\nexample.org:7427/") + code);
    bad("a control character in the host", QStringLiteral("https://games\x01" "example.org:7427/") + code);
    bad("a NUL in the host", QStringLiteral("https://games") + QChar(0) + QStringLiteral("example.org:7427/") + code);
    bad("an IPv6 host without brackets", QStringLiteral("https://2001:db8::7:7427/") + code);
    bad("brackets around a name", QStringLiteral("https://[games.example.org]:7427/") + code);
    bad("another scheme", QStringLiteral("ftp://games.example.org:7427/") + code);
    bad("a WebSocket address", QStringLiteral("wss://games.example.org:7427/") + code);
    bad("a fragment on the desktop's own form", QStringLiteral("brisko-qorva://games.example.org:7427/") + code);
    bad("too long", QStringLiteral("https://") + QString(500, QLatin1Char('a')) + QStringLiteral(".org/") + code);
  }

  void linksAreInvitationsForBrowsersAndDesktops() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const auto invitation = ParseInvitation(text);
    QCOMPARE(bool(invitation), valid);
    if (!invitation) return;
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(bool, tls);
    QCOMPARE(invitation->host, host);
    QCOMPARE(int(invitation->port), port);
    QCOMPARE(invitation->tls, tls);
    QCOMPARE(invitation->code, QStringLiteral("7KQ3-M9XD-2PWA-H4TE"));
    // A link pins nothing: the certificate authorities judge the server.
    QVERIFY(invitation->fingerprint.isEmpty());
    // Written back, it is the link in its plain form, which reads the same.
    const QString link = invitation->ToLink();
    QVERIFY(link.startsWith(tls ? QStringLiteral("https://") : QStringLiteral("http://")));
    QVERIFY2(link.endsWith(QStringLiteral("/#7KQ3-M9XD-2PWA-H4TE")), qPrintable(link));
    const auto again = ParseInvitation(link);
    QVERIFY(again);
    QCOMPARE(again->host, host);
    QCOMPARE(int(again->port), port);
    QCOMPARE(again->tls, tls);
    QCOMPARE(again->Url(), invitation->Url());
  }

  void aLinkIsWrittenOnlyWhereABrowserCanUseIt() {
    Invitation invitation;
    invitation.host = QStringLiteral("2001:db8::7");
    invitation.port = 7000;
    invitation.code = QStringLiteral("7KQ3-M9XD-2PWA-H4TE");
    QCOMPARE(invitation.ToLink(), QStringLiteral("https://[2001:db8::7]:7000/#7KQ3-M9XD-2PWA-H4TE"));
    QCOMPARE(invitation.Url(), QStringLiteral("wss://[2001:db8::7]:7000/"));
    invitation.tls = false;
    invitation.host = QStringLiteral("192.168.1.20");
    QCOMPARE(invitation.ToLink(), QStringLiteral("http://192.168.1.20:7000/#7KQ3-M9XD-2PWA-H4TE"));
    QCOMPARE(invitation.Url(), QStringLiteral("ws://192.168.1.20:7000/"));
    // A browser cannot check a pinned certificate, and a link without a
    // code opens no room.
    invitation.tls = true;
    invitation.fingerprint = QByteArray(32, '\x5a');
    QVERIFY(invitation.ToLink().isEmpty());
    invitation.fingerprint.clear();
    invitation.code.clear();
    QVERIFY(invitation.ToLink().isEmpty());
    // The server's page, where a room is opened from a browser, is a
    // server's address; with a code or a fragment it is not.
    const auto page = ParseServerAddress(QStringLiteral("https://games.example.org:7000/"));
    QVERIFY(page);
    QCOMPARE(page->port, quint16(7000));
    QVERIFY(page->tls && page->fingerprint.isEmpty() && page->code.isEmpty());
    QVERIFY(!ParseServerAddress(QStringLiteral("https://games.example.org:7000/#7KQ3-M9XD-2PWA-H4TE")));
    QVERIFY(!ParseServerAddress(QStringLiteral("https://games.example.org:7000/#")));
  }

  // The same numbers come from Python's hashlib and hmac, written from the
  // scheme's description alone: a client in another language gets the same
  // dice.
  void diceFollowThePublishedScheme() {
    QByteArray secret;
    for (int i = 0; i < 32; ++i) secret.append(static_cast<char>(i));
    QCOMPARE(Commitment(secret).toHex(), QByteArray("630dcd2966c4336691125448bbb25b4ff412a49c732db2c8abc1b8581bd710dd"));
    const QByteArray digest = NonceDigest({QByteArray(32, '\xaa'), QByteArray(32, '\x55')});
    QCOMPARE(digest.toHex(), QByteArray("b87c107de7f549636deae22510a3cd610dece924c337a8ec085cc5f74d7512ab"));
    const std::array<int, 10> expected{2, 6, 3, 4, 5, 5, 6, 5, 5, 2};
    for (int roll = 1; roll <= 10; ++roll) QCOMPARE(FairFace(secret, digest, roll), expected[roll - 1]);
    // Another nonce order is another game.
    QVERIFY(NonceDigest({QByteArray(32, '\x55'), QByteArray(32, '\xaa')}) != digest);
  }

  void everyFaceIsEquallyLikely() {
    const QByteArray secret(32, '\x01');
    const QByteArray digest = NonceDigest({QByteArray(32, '\x02')});
    std::array<int, 7> counts{};
    constexpr int kRolls = 60'000;
    for (int roll = 1; roll <= kRolls; ++roll) ++counts[FairFace(secret, digest, roll)];
    QCOMPARE(counts[0], 0);
    // Fixed inputs, so a fixed outcome: a mapping that loses a face or
    // favours one shows here.
    for (int face = 1; face <= 6; ++face) {
      QVERIFY2(std::abs(counts[face] - kRolls / 6) < 300, qPrintable(QString::number(counts[face])));
    }
  }

  // A client that rejoins takes the board from the server's position and
  // plays on with it: its rules must see every piece the position holds.
  void aRestoredBoardPlaysOnLikeTheOriginal() {
    const std::array<bool, kPlayers> all{true, true, true, true};
    HeadlessWindow window;
    Game game(window, std::make_unique<FastRandom>(3));
    window.Attach(&game);
    game.IsActive = all;
    game.IsHuman = {false, false, false, false};
    game.StartGame();
    // Some hundred computer rolls, to a board with pieces out on the track.
    for (int tick = 0; tick < 500 && window.DieTimerEnabled(); ++tick) game.Timer1Timer();
    QVERIFY(game.Pieces[0] | game.Pieces[1] | game.Pieces[2] | game.Pieces[3]);

    HeadlessWindow rejoinedWindow;
    Game rejoined(rejoinedWindow);
    rejoinedWindow.Attach(&rejoined);
    Restore(rejoined, rejoinedWindow, Capture(game));
    QCOMPARE(Capture(rejoined), Capture(game));
    QCOMPARE(FindTableViolation(rejoined, all), std::string());
    for (int player = 0; player < kPlayers; ++player) {
      for (int face = 0; face < 6; ++face) {
        game.CurrentPlayer = rejoined.CurrentPlayer = player;
        game.DieValue = rejoined.DieValue = face;
        const MoveList expected = game.LegalMoves();
        const MoveList moves = rejoined.LegalMoves();
        QCOMPARE(moves.count, expected.count);
        for (int n = 0; n < moves.count; ++n) QVERIFY(moves.moves[n].source == expected.moves[n].source);
        QCOMPARE(rejoined.CheckWinner(), game.CheckWinner());
      }
    }
  }
};

QTEST_GUILESS_MAIN(Protocol)
#include "test_protocol.moc"

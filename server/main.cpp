// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// brisko-qorva-server: the game server for players on other computers.

#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

#include "server/epoll_dispatcher.h"
#include "server/game_server.h"
#include "server/self_signed.h"
#include "server_options.h"

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  // Nothing else is safe in a signal handler; the loop reads the pipe.
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

void Print(const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stderr);
  std::fflush(stderr);
}

// Every line of the running server's log starts with the time in UTC.
void PrintStamped(const QString& line) {
  Print(QStringLiteral("%1 %2\n").arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate), line));
}

// Qt's own messages (a warning of its network code, the event loop's fatal
// error) go into the log in the log's form, so that every line there has one
// the manual page lists; a message of several lines becomes one.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const char* level = "debug";
  switch (type) {
    case QtDebugMsg: level = "debug"; break;
    case QtInfoMsg: level = "info"; break;
    case QtWarningMsg: level = "warning"; break;
    case QtCriticalMsg: level = "critical"; break;
    case QtFatalMsg: level = "fatal"; break;
  }
  QString text = message;
  for (QChar& c : text) {
    const QChar::Category kind = c.category();
    if (kind == QChar::Other_Control || kind == QChar::Separator_Line || kind == QChar::Separator_Paragraph) {
      c = QLatin1Char(' ');
    }
  }
  const QLatin1String category(context.category != nullptr ? context.category : "default");
  if (category != QLatin1String("default")) text = category + QLatin1String(": ") + text;
  PrintStamped(QStringLiteral("Qt %1: %2").arg(QLatin1String(level), text));
}

// The host part of the address hosts give to open a game here: the address
// the server listens on, or HOST, for the administrator to put the server's
// name in, when it listens on every address. An IPv6 address's zone names an
// interface of this machine, which means nothing on the players' machines.
QString HostForPlayers(QHostAddress address) {
  if (address == QHostAddress::Any || address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6) {
    return QStringLiteral("HOST");
  }
  address.setScopeId(QString());
  if (address.protocol() == QAbstractSocket::IPv6Protocol) return QLatin1Char('[') + address.toString() + QLatin1Char(']');
  return address.toString();
}

// Thousands of players need thousands of descriptors: take what the system
// allows this process.
void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  qInstallMessageHandler(OnQtMessage);
  // The connections live in an epoll set (see epoll_dispatcher.h): Qt's own
  // loops poll every socket at every turn. The hidden --qt-event-loop keeps
  // Qt's Unix loop, to compare; not GLib's, which keeps socket notifiers in
  // lists and switches a socket's write notifier for every message sent.
  bool qtLoop = false;
  for (int i = 1; i < argc; ++i) qtLoop = qtLoop || std::strcmp(argv[i], "--qt-event-loop") == 0;
  if (qtLoop) {
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
  } else {
    QCoreApplication::setEventDispatcher(new brisko::net::EpollDispatcher);
  }
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("brisko-qorva-server"));
  QCoreApplication::setApplicationVersion(QStringLiteral(BRISKO_VERSION));

  const auto parsed = brisko::server::ParseServerOptions(QCoreApplication::arguments());
  if (!parsed.options) {
    std::fputs(parsed.output.toLocal8Bit().constData(), parsed.exitCode == 0 ? stdout : stderr);
    return parsed.exitCode;
  }
  const brisko::server::ServerOptions& options = *parsed.options;
  RaiseDescriptorLimit();

  std::optional<QSslConfiguration> tls;
  QByteArray fingerprint;
  if (!options.certificate.isEmpty()) {
    try {
      QList<QSslCertificate> chain;
      const brisko::net::Credentials credentials =
          brisko::net::LoadCredentials(options.certificate, options.key, &chain);
      QSslConfiguration configuration = credentials.ServerConfiguration();
      configuration.setLocalCertificateChain(QList<QSslCertificate>{credentials.certificate} + chain);
      tls = configuration;
      fingerprint = credentials.Fingerprint();
    } catch (const std::exception& e) {
      Print(QStringLiteral("brisko-qorva-server: %1\n").arg(QString::fromLocal8Bit(e.what())));
      return 1;
    }
  }

  brisko::net::GameServer server(options.limits);
  server.SetLog(PrintStamped);
  const int files = server.SetWebRoot(options.webRoot);
  QString error;
  if (!server.Listen(options.listen, options.port, tls, &error)) {
    Print(QStringLiteral("brisko-qorva-server: cannot listen on port %1: %2\n").arg(options.port).arg(error));
    return 1;
  }
  Print(QStringLiteral("brisko-qorva-server %1 listening on %2 port %3 with %4\n")
            .arg(QCoreApplication::applicationVersion(), options.listen.toString())
            .arg(server.port())
            .arg(tls ? QStringLiteral("TLS (wss)")
                     : QStringLiteral("NO TLS (plain ws): players' traffic is not encrypted; give --certificate and --key")));
  if (tls) {
    // A certificate no authority signed is pinned by the players' games: the
    // hosts give this address.
    Print(QStringLiteral("certificate sha256=%1: hosts open games at brisko-qorva://%2:%3?sha256=%1\n")
              .arg(QString::fromLatin1(fingerprint.toHex()), HostForPlayers(options.listen))
              .arg(server.port()));
  }
  if (!options.webRoot.isEmpty()) {
    Print(server.ServesPage()
              ? QStringLiteral("serving the page from %1 (%2 files)\n").arg(options.webRoot).arg(files)
              : QStringLiteral("no page to serve: %1 has no index.html\n").arg(options.webRoot));
  }

  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
    Print(QStringLiteral("brisko-qorva-server: cannot set up signal handling\n"));
    return 1;
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
    char byte = 0;
    [[maybe_unused]] const ssize_t got = ::read(signalPipe[0], &byte, 1);
    notifier.setEnabled(false);
    server.Shutdown();
    // However the peers behave, the process is gone within two seconds.
    QTimer::singleShot(1500, &app, &QCoreApplication::quit);
  });
  QObject::connect(&server, &brisko::net::GameServer::stopped, &app, &QCoreApplication::quit);
  const int code = app.exec();
  Print(QStringLiteral("brisko-qorva-server stopped\n"));
  return code;
}

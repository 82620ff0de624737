// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// brisko-bare-window: the smallest Qt Widgets program with a window of the
// game's size, as the baseline that bench/measure.py sets the game's start-up
// time and memory against. Like the game with its diagnostics enabled, it
// writes "first-paint t=<steady-clock ns>" to standard error when its window
// first paints; it runs until it is ended.
#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace {

class BareWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    if (!painted_) {
      painted_ = true;
      const auto t = std::chrono::steady_clock::now().time_since_epoch();
      std::fprintf(stderr, "bare.timing: first-paint t=%lld\n",
                   static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(t).count()));
      std::fflush(stderr);
    }
    QPainter(this).fillRect(rect(), QColor(128, 128, 0));
  }

 private:
  bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  BareWindow window;
  window.setWindowTitle(QStringLiteral("Bare window"));
  window.resize(640, 480);
  window.show();
  return QApplication::exec();
}

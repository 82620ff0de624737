// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The sound players, heard through SDL's silent device: what the mixer sends
// out is watched sample by sample (Mix_SetPostMix), so a test can tell a sound
// that resumed from one that restarted.
#include <SDL.h>
#include <SDL_mixer.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <mutex>
#include <vector>

#include "load_error.h"
#include "sound/audio_device.h"
#include "sound/media_player.h"
#include "ui_test_support.h"
#include "window/app_font.h"
#include "window/brisko_application.h"

using namespace brisko;
using namespace brisko::ui;

namespace {

constexpr int kRate = 44100;
// The test sound is a slow ramp: the sample value tells the position, one
// step every kFramesPerStep frames, so what is heard tells where it was.
constexpr int kFramesPerStep = 4;

void WriteRampWav(const QString& path, double seconds) {
  const int frames = static_cast<int>(seconds * kRate);
  QByteArray data;
  for (int i = 0; i < frames; ++i) {
    const qint16 value = static_cast<qint16>(1 + i / kFramesPerStep);
    data.append(reinterpret_cast<const char*>(&value), 2);
    data.append(reinterpret_cast<const char*>(&value), 2);
  }
  auto u32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
  QByteArray wav = "RIFF" + u32(36 + data.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(2) + u32(kRate) +
                   u32(kRate * 4) + u16(4) + u16(16) + "data" + u32(data.size()) + data;
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(wav);
}

// Everything the mixer sends to the device: for each buffer, the largest
// sample in it (0 for silence).
struct Output {
  std::mutex mutex;
  std::vector<int> peaks;

  static void Hook(void* self, Uint8* stream, int length) {
    auto* out = static_cast<Output*>(self);
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    int peak = 0;
    for (int i = 0; i < length / 2; ++i) peak = std::max(peak, std::abs(int(samples[i])));
    std::lock_guard lock(out->mutex);
    out->peaks.push_back(peak);
  }
  void Clear() {
    std::lock_guard lock(mutex);
    peaks.clear();
  }
  std::vector<int> Take() {
    std::lock_guard lock(mutex);
    return std::exchange(peaks, {});
  }
};

int FirstSound(const std::vector<int>& peaks) {
  for (int p : peaks) {
    if (p != 0) return p;
  }
  return 0;
}
int LastSound(const std::vector<int>& peaks) {
  for (auto it = peaks.rbegin(); it != peaks.rend(); ++it) {
    if (*it != 0) return *it;
  }
  return 0;
}
bool Rising(const std::vector<int>& peaks) {
  int last = 0;
  for (int p : peaks) {
    if (p == 0) continue;
    if (p < last) return false;
    last = p;
  }
  return last != 0;
}

// Samples of one 1024-frame buffer at the ramp's pace.
constexpr int kStepsPerBuffer = 1024 / kFramesPerStep;

}  // namespace

class MediaPlayerTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    device_ = std::make_unique<AudioDevice>();
    output_.Clear();
    Mix_SetPostMix(&Output::Hook, &output_);
  }
  void cleanup() {
    Mix_SetPostMix(nullptr, nullptr);
    device_.reset();
  }

  void kindFollowsTheFileName_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("music");
    QTest::newRow("wave") << "Sound/dice.wav" << false;
    QTest::newRow("wave, upper-case extension") << "Sound/hit.WAV" << false;
    QTest::newRow("MIDI") << "Sound/music.mid" << true;
    QTest::newRow("MIDI, upper-case extension") << "X.MID" << true;
  }
  void kindFollowsTheFileName() {
    QFETCH(QString, file);
    QFETCH(bool, music);
    QCOMPARE(MediaPlayer::KindOf(file) == MediaPlayer::Kind::Music, music);
  }

  void openingAMissingFileFailsWithSdlsText() {
    MediaPlayer player(nullptr, "SHit", "Sound/no-such.wav", MediaPlayer::Kind::Effect, 1);
    try {
      player.Open();
      QFAIL("opened a file that does not exist");
    } catch (const LoadError& error) {
      QVERIFY2(QString(error.what()).contains("Sound/no-such.wav"), error.what());
    }
  }

  // Music too: only a file that starts as a MIDI file waits for its first
  // Play; any other still reaches the mixer, and fails, at Open.
  void openingAFileThatIsNoSoundFails_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("wave") << "clap.wav" << QByteArray("this is no wave file");
    QTest::newRow("MIDI") << "music.mid" << QByteArray("this is no MIDI file");
    QTest::newRow("MIDI, empty") << "music.mid" << QByteArray();
  }
  void openingAFileThatIsNoSoundFails() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QFile file(dir.path() + "/" + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    MediaPlayer player(nullptr, "SWin", file.fileName(), MediaPlayer::KindOf(name), 2);
    QVERIFY_THROWS_EXCEPTION(LoadError, player.Open());
  }

  // Play, Stop, Play again, Play while playing, Play after the end: the same
  // rules for effects and for music.
  void stopKeepsThePositionAndPlayResumesOrRestarts_data() {
    QTest::addColumn<bool>("music");
    QTest::newRow("effect") << false;
    QTest::newRow("music") << true;
  }
  void stopKeepsThePositionAndPlayResumesOrRestarts() {
    QFETCH(bool, music);
    QTemporaryDir dir;
    const QString path = dir.path() + "/ramp.wav";
    WriteRampWav(path, 1.0);
    MediaPlayer player(nullptr, "SDice", path, music ? MediaPlayer::Kind::Music : MediaPlayer::Kind::Effect, 0);
    player.Open();

    player.Play();
    QTest::qWait(250);
    std::vector<int> heard = output_.Take();
    QVERIFY2(FirstSound(heard) <= 2 * kStepsPerBuffer, "starts from the beginning");
    QVERIFY(Rising(heard));

    player.Stop();
    QVERIFY(!player.IsPlaying());
    const int stoppedAt = std::max(LastSound(heard), LastSound(output_.Take()));
    QTest::qWait(150);
    QCOMPARE(LastSound(output_.Take()), 0);

    player.Play();
    QTest::qWait(150);
    heard = output_.Take();
    const int resumedAt = FirstSound(heard);
    QVERIFY2(resumedAt >= stoppedAt - kStepsPerBuffer && resumedAt <= stoppedAt + 3 * kStepsPerBuffer,
             qPrintable(QString("stopped at %1, resumed at %2").arg(stoppedAt).arg(resumedAt)));

    player.Play();  // while playing: it plays on
    QTest::qWait(100);
    const std::vector<int> after = output_.Take();
    QVERIFY(FirstSound(after) >= LastSound(heard));
    QVERIFY(Rising(after));

    QElapsedTimer clock;
    clock.start();
    while (player.IsPlaying() && clock.elapsed() < 3000) QTest::qWait(20);
    QVERIFY2(!player.IsPlaying(), "the sound came to its end");
    output_.Clear();
    player.Play();
    QTest::qWait(150);
    QVERIFY2(FirstSound(output_.Take()) <= 2 * kStepsPerBuffer, "restarts after its end");
  }

  // Each effect has its own channel, so one does not cut another off.
  void effectsPlayTogetherOnTheirOwnChannels() {
    QTemporaryDir dir;
    WriteRampWav(dir.path() + "/a.wav", 1.0);
    WriteRampWav(dir.path() + "/b.wav", 1.0);
    MediaPlayer dice(nullptr, "SDice", dir.path() + "/a.wav", MediaPlayer::Kind::Effect, 0);
    MediaPlayer hit(nullptr, "SHit", dir.path() + "/b.wav", MediaPlayer::Kind::Effect, 1);
    dice.Open();
    hit.Open();
    dice.Play();
    QTest::qWait(200);
    hit.Play();
    QTest::qWait(100);
    QVERIFY(dice.IsPlaying());
    QVERIFY(hit.IsPlaying());
    // Two ramps added: louder than the first one alone could be by now.
    QVERIFY(LastSound(output_.Take()) > (kRate * 3 / 10) / kFramesPerStep);
  }

  // The tune is read at Open, so the file may go afterwards; it reaches the
  // synthesiser at its first Play, and a Stop before that changes nothing.
  void tuneIsReadAtOpenAndRenderedThroughTheSoundfont() {
    if (*PreferredSoundFont() == '\0') QSKIP("TimGM6mb is not installed");
    QTemporaryDir dir;
    const QString path = dir.path() + "/music.mid";
    QVERIFY(QFile::copy("Sound/music.mid", path));
    MediaPlayer music(nullptr, "SMusic", path, MediaPlayer::Kind::Music, -1);
    music.Open();
    QVERIFY(QFile::remove(path));
    music.Stop();
    QVERIFY(!music.IsPlaying());
    music.Play();
    QVERIFY(music.IsPlaying());
    QElapsedTimer clock;
    clock.start();
    int loudest = 0;
    while (loudest < 200 && clock.elapsed() < 4000) {
      QTest::qWait(50);
      for (int p : output_.Take()) loudest = std::max(loudest, p);
    }
    QVERIFY2(loudest >= 200, "the music is heard");
    music.Stop();
  }

 private:
  std::unique_ptr<AudioDevice> device_;
  Output output_;
};

int main(int argc, char** argv) { return brisko::ui::test::RunWindowTest<MediaPlayerTest>(argc, argv); }

#include "test_media_player.moc"

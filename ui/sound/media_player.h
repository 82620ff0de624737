// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One sound of the program over SDL2_mixer. Effects each play on a mixer
// channel of their own; music uses the mixer's single music stream.
//
// Play resumes a stopped sound where it stopped, restarts one that has played
// to its end, and lets one that is playing go on. Stop halts it and keeps the
// position. Neither reports a failure: only opening does. A MIDI file is read
// at Open but reaches the synthesiser only when it first plays.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace brisko::ui {

class MediaPlayer : public QObject {
  Q_OBJECT

 public:
  enum class Kind { Effect, Music };

  // The kind follows the file, as a MIDI file needs the sequencer.
  static Kind KindOf(const QString& fileName);

  // `channel` is the mixer channel of an effect; music ignores it.
  MediaPlayer(QObject* parent, const QString& objectName, const QString& fileName, Kind kind,
              int channel);
  ~MediaPlayer() override;

  // Loads the file, relative to the working directory; throws LoadError with
  // SDL's text when it cannot.
  void Open();
  void Play();
  void Stop();

  const QString& FileName() const { return fileName_; }
  Kind kind() const { return kind_; }
  int Channel() const { return channel_; }
  // Playing and not stopped.
  bool IsPlaying() const;

 private:
  QString fileName_;
  Kind kind_;
  int channel_;
  Mix_Chunk* chunk_ = nullptr;
  Mix_Music* music_ = nullptr;
  bool musicStopped_ = false;
  // A MIDI file's bytes, read at Open and turned into music_ at the first
  // Play; midiRefused_ when the mixer could not (no usable soundfont).
  QByteArray midi_;
  bool midiRefused_ = false;
};

}  // namespace brisko::ui

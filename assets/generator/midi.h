// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A Standard MIDI File (format 1) built from absolute-time events.

#include <cstdint>
#include <string>
#include <vector>

namespace brisko::music {

struct Event {
    std::uint32_t tick;
    std::vector<std::uint8_t> bytes;  // status and data, or FF type len data for meta events
    int order;  // tie-break at equal ticks: note-offs before note-ons, set-up first
};

class Track {
public:
    explicit Track(std::string name);

    void tempo(std::uint32_t tick, double bpm);
    void timeSignature(std::uint32_t tick, int numerator, int denominatorPower);
    void keySignature(std::uint32_t tick, int sharps, bool minor);
    void program(std::uint32_t tick, int channel, int program);
    void control(std::uint32_t tick, int channel, int controller, int value);
    // A note from tick for length ticks.
    void note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity);
    void end(std::uint32_t tick);

    // The track chunk, events sorted by time.
    std::vector<std::uint8_t> chunk() const;

private:
    void meta(std::uint32_t tick, std::uint8_t type, const std::vector<std::uint8_t>& data, int order);
    std::vector<Event> events_;
    std::uint32_t end_ = 0;
};

// Writes format 1 with the given division (ticks per quarter note).
void writeMidi(const std::vector<Track>& tracks, int ticksPerQuarter, const std::string& path);

}  // namespace brisko::music

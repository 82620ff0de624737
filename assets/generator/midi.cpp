// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "midi.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace brisko::music {

namespace {

// Writes a MIDI variable-length number: seven bits per byte, most significant first, with 0x80 set
// on every byte but the last. For example, 200 fills buf with 0x48 then 0x81 and is written as
// 0x81 0x48. A 32-bit value needs at most five bytes.
void putVarLen(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    std::uint8_t buf[5];
    int n = 0;
    buf[n++] = v & 0x7f;
    while ((v >>= 7) != 0)
        buf[n++] = static_cast<std::uint8_t>((v & 0x7f) | 0x80);
    while (n > 0)
        out.push_back(buf[--n]);
}

// Big-endian, as chunk lengths require.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> s));
}

// Rank of events sharing a tick. Setup comes first, then note-offs, then note-ons, so a key ending
// where the same key starts again is released before it is struck.
enum Order { Setup = 0, NoteOff = 1, NoteOn = 2 };

}  // namespace

Track::Track(std::string name)
{
    // Meta type 0x03 carries the track name at tick 0.
    meta(0, 0x03, std::vector<std::uint8_t>(name.begin(), name.end()), Setup);
}

void Track::meta(std::uint32_t tick, std::uint8_t type, const std::vector<std::uint8_t>& data, int order)
{
    // The meta layout is FF, type, length as a variable-length number, then data.
    Event e{tick, {0xff, type}, order};
    putVarLen(e.bytes, static_cast<std::uint32_t>(data.size()));
    e.bytes.insert(e.bytes.end(), data.begin(), data.end());
    events_.push_back(std::move(e));
}

void Track::tempo(std::uint32_t tick, double bpm)
{
    // Tempo is stored as microseconds per quarter in three bytes: 120 bpm gives 500000, that is 07
    // A1 20.
    const auto us = static_cast<std::uint32_t>(std::lround(60000000.0 / bpm));
    meta(tick, 0x51, {static_cast<std::uint8_t>(us >> 16), static_cast<std::uint8_t>(us >> 8), static_cast<std::uint8_t>(us)}, Setup);
}

void Track::timeSignature(std::uint32_t tick, int numerator, int denominatorPower)
{
    // The denominator is a power of two (2 means quarters). It is followed by 24 MIDI clocks per
    // click and 8 thirty-seconds per quarter.
    meta(tick, 0x58, {static_cast<std::uint8_t>(numerator), static_cast<std::uint8_t>(denominatorPower), 24, 8}, Setup);
}

void Track::keySignature(std::uint32_t tick, int sharps, bool minor)
{
    // Negative counts (flats) are stored as a two's-complement byte.
    meta(tick, 0x59, {static_cast<std::uint8_t>(static_cast<std::int8_t>(sharps)), static_cast<std::uint8_t>(minor ? 1 : 0)}, Setup);
}

void Track::program(std::uint32_t tick, int channel, int program)
{
    // The channel is ORed into the low four bits of the status byte.
    events_.push_back({tick, {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(program)}, Setup});
}

void Track::control(std::uint32_t tick, int channel, int controller, int value)
{
    events_.push_back({tick,
                       {static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(controller), static_cast<std::uint8_t>(value)},
                       Setup});
}

void Track::note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity)
{
    // Velocity is clamped to at least 1 because a note-on with velocity 0 would act as a note-off.
    if (key < 0 || key > 127 || length == 0)
        throw std::logic_error("note out of range");
    const auto k = static_cast<std::uint8_t>(key);
    const auto v = static_cast<std::uint8_t>(std::clamp(velocity, 1, 127));
    events_.push_back({tick, {static_cast<std::uint8_t>(0x90 | channel), k, v}, NoteOn});
    // Release velocity is 64, and end_ grows to cover the note's end.
    events_.push_back({tick + length, {static_cast<std::uint8_t>(0x80 | channel), k, 64}, NoteOff});
    end_ = std::max(end_, tick + length);
}

void Track::end(std::uint32_t tick)
{
    end_ = std::max(end_, tick);
}

std::vector<std::uint8_t> Track::chunk() const
{
    // The stable sort keeps insertion order among events with equal tick and rank.
    std::vector<Event> sorted = events_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<std::uint8_t> body;
    std::uint32_t now = 0;
    for (const Event& e : sorted) {
        // Events are stored as delta times from the previous one.
        putVarLen(body, e.tick - now);
        now = e.tick;
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    // End-of-track is placed at end_, or right after the last event if end_ is earlier.
    putVarLen(body, end_ > now ? end_ - now : 0);
    body.insert(body.end(), {0xff, 0x2f, 0x00});

    std::vector<std::uint8_t> out{'M', 'T', 'r', 'k'};
    put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void writeMidi(const std::vector<Track>& tracks, int ticksPerQuarter, const std::string& path)
{
    // The header holds the MThd chunk, length 6, format 1, a 16-bit track count and ticks per
    // quarter.
    std::vector<std::uint8_t> out{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    out.push_back(static_cast<std::uint8_t>(tracks.size() >> 8));
    out.push_back(static_cast<std::uint8_t>(tracks.size()));
    out.push_back(static_cast<std::uint8_t>(ticksPerQuarter >> 8));
    out.push_back(static_cast<std::uint8_t>(ticksPerQuarter));
    for (const Track& t : tracks) {
        const auto c = t.chunk();
        out.insert(out.end(), c.begin(), c.end());
    }
    // Failure either to open or to write the file throws with the path.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f)
        throw std::runtime_error("cannot write " + path);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!f)
        throw std::runtime_error("failed writing " + path);
}

}  // namespace brisko::music

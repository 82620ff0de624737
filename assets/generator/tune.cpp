// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tune.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

#include "noise.h"

namespace brisko::music {

namespace {

// 4/4 at 120 beats a minute: a beat is one quarter note of kTicksPerQuarter ticks, and a bar is
// four beats.
constexpr double kTempo = 120.0;
constexpr int kBeat = kTicksPerQuarter;
constexpr int kBar = 4 * kBeat;

// Channels count from 0, so 9 is the General MIDI percussion channel, where the Drum keys sound as
// drums.
enum Channel { Flute = 0, Marimba = 1, Piano = 2, Bass = 3, Drums = 9 };

// General MIDI percussion keys.
enum Drum { Kick = 36, Snare = 38, ClosedHat = 42, OpenHat = 46, LowTom = 45, MidTom = 47, HighTom = 50, Crash = 49 };

struct Chord {
    int root;                      // pitch class, C = 0
    std::vector<int> intervals;    // above the root
};

int pitchClass(char letter)
{
    // Indexed by letter - 'A', so the letter must be an uppercase A to G.
    static const int classes[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    return classes[letter - 'A'];
}

// "G", "Em", "D7", "Am".
Chord chord(const std::string& name)
{
    int root = pitchClass(name[0]);
    std::size_t i = 1;
    if (i < name.size() && name[i] == '#')
        ++root, ++i;
    else if (i < name.size() && name[i] == 'b')
        --root, ++i;
    const std::string quality = name.substr(i);
    std::vector<int> iv{0, 4, 7};
    // An empty quality gives a major triad; any quality other than m or 7 throws, so a misspelt
    // chord stops generation.
    if (quality == "m")
        iv = {0, 3, 7};
    else if (quality == "7")
        iv = {0, 4, 7, 10};
    else if (!quality.empty())
        throw std::logic_error("unknown chord " + name);
    // A sharp or flat moves the root by one, and adding 12 before the modulo wraps "Cb" from -1 to
    // 11.
    return {(root + 12) % 12, iv};
}

bool inChord(const Chord& c, int key)
{
    // The double modulo keeps the interval in 0..11 even for keys below the root: key 62 over G
    // (root 7) gives 7, the fifth.
    const int pc = ((key - c.root) % 12 + 12) % 12;
    return std::find(c.intervals.begin(), c.intervals.end(), pc) != c.intervals.end();
}

// "F#5" -> 78. Octave numbers as in scientific pitch, C4 = 60.
int keyOf(const std::string& name)
{
    int pc = pitchClass(name[0]);
    std::size_t i = 1;
    if (name[i] == '#')
        ++pc, ++i;
    else if (name[i] == 'b')
        --pc, ++i;
    // "F#5": class 5 plus 1 is 6, octave 5 gives 12 * 6 + 6 = 78.
    return 12 * (std::stoi(name.substr(i)) + 1) + pc;
}

struct Note {
    double beat;    // from the start of the bar
    double length;  // beats
    int key;        // -1 is a rest
};

// One bar of melody, "D5:1 B4:.5 r:1 ...", which must fill exactly four beats.
std::vector<Note> parseBar(const std::string& text)
{
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string token;
    double at = 0.0;
    // Each token is pitch:length; a rest gets key -1 but still moves the position of the next
    // note.
    while (in >> token) {
        const auto colon = token.find(':');
        const std::string pitch = token.substr(0, colon);
        const double length = std::stod(token.substr(colon + 1));
        notes.push_back({at, length, pitch == "r" ? -1 : keyOf(pitch)});
        at += length;
    }
    // The small tolerance lets fractional lengths sum to four despite rounding.
    if (std::abs(at - 4.0) > 1e-9)
        throw std::logic_error("bar does not fill four beats: " + text);
    return notes;
}

struct Bar {
    std::vector<std::pair<std::string, int>> chords;  // chord name and beats
    std::string melody;
};

enum class Texture {
    Intro,     // marimba broken chords, light drums
    Verse,     // melody alone over piano and bass
    Doubled,   // melody with marimba harmony below it
    Bridge,    // marimba broken chords under the melody, open hats
    Ending,    // as Doubled, into the closing chord
};

struct Section {
    Texture texture;
    std::vector<Bar> bars;
};

std::vector<Bar> verse(const std::string& lastBar)
{
    // The verse bars differ between statements only in the last one, so each statement can end its
    // own way.
    return {
        {{{"G", 4}}, "D5:1 B4:.5 D5:.5 G5:1 F#5:.5 G5:.5"},
        {{{"D", 4}}, "A5:1.5 F#5:.5 D5:1 A4:1"},
        {{{"Em", 4}}, "B4:.5 E5:.5 G5:.5 E5:.5 B5:1 A5:.5 G5:.5"},
        {{{"C", 4}}, "E5:1.5 C5:.5 G5:1 E5:1"},
        {{{"G", 4}}, "D5:.5 G5:.5 B5:.5 G5:.5 D5:1 B4:.5 D5:.5"},
        {{{"D", 4}}, "F#5:1 A5:.5 F#5:.5 E5:1 D5:1"},
        {{{"C", 2}, {"D", 2}}, "E5:.5 G5:.5 E5:.5 C5:.5 D5:.5 F#5:.5 A5:.5 F#5:.5"},
        {{{"G", 4}}, lastBar},
    };
}

std::vector<Section> form()
{
    const std::vector<Bar> intro{
        {{{"G", 4}}, "r:4"},
        {{{"D7", 4}}, "r:3 A4:.5 C5:.5"},
    };
    const std::vector<Bar> bridge{
        {{{"C", 4}}, "E5:1.5 D5:.5 E5:1 G5:1"},
        {{{"G", 4}}, "D5:1.5 B4:.5 D5:2"},
        {{{"Am", 4}}, "C5:1 E5:1 A5:1 G5:1"},
        {{{"D", 4}}, "F#5:1.5 E5:.5 D5:2"},
        {{{"Em", 4}}, "G5:1.5 F#5:.5 E5:1 B4:1"},
        {{{"C", 4}}, "C5:1 E5:1 G5:1 C6:1"},
        {{{"Am", 4}}, "A5:1.5 G5:.5 E5:1 C5:1"},
        {{{"D7", 4}}, "D5:1 F#5:1 A5:1 C6:.5 A5:.5"},
    };
    const std::vector<Bar> coda{
        {{{"C", 4}}, "E5:.5 G5:.5 C6:1 B5:.5 A5:.5 G5:1"},
        {{{"D7", 4}}, "F#5:.5 A5:.5 D6:1 C6:.5 A5:.5 F#5:1"},
        {{{"G", 4}}, "G5:4"},
    };
    // The sections give 2 + 8 + 8 + 8 + 8 + 3 = 37 bars; the last, the coda's held G, is never
    // played as melody but becomes the closing chord.
    return {
        {Texture::Intro, intro},
        {Texture::Verse, verse("G5:3 A4:.5 C5:.5")},
        {Texture::Doubled, verse("G5:1 B5:.5 A5:.5 G5:1 F#5:1")},
        {Texture::Bridge, bridge},
        {Texture::Doubled, verse("G5:2 B4:.5 C5:.5 D5:.5 F#5:.5")},
        {Texture::Ending, coda},
    };
}

// Close position within [low, low + 12).
std::vector<int> voicing(const Chord& c, int low)
{
    std::vector<int> keys;
    for (int iv : c.intervals) {
        // D major from low 55: D rises to 62, F# to 66 and A to 57; sorting gives 57, 62, 66.
        int k = c.root + iv;
        while (k < low)
            k += 12;
        while (k >= low + 12)
            k -= 12;
        keys.push_back(k);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

int bassRoot(const Chord& c)
{
    int k = 36 + c.root;  // C2 .. B2
    return k;
}

bool inKey(int key)
{
    // True for C, D, E, F#, G, A and B; the double modulo also handles negative keys.
    static const bool scale[12] = {true, false, true, false, true, false, true, true, false, true, false, true};  // G major
    return scale[(key % 12 + 12) % 12];
}

// The scale note next to target on the side nearer to from: the bass walks
// into the next chord by a step of the key.
int stepInto(int target, int from)
{
    int below = target - 1;
    while (!inKey(below))
        --below;
    int above = target + 1;
    while (!inKey(above))
        ++above;
    // Never the note just played: a step only walks if it moves.
    if (below == from)
        return above;
    if (above == from)
        return below;
    // Ties go to the note below. A G bar into a D bar: stepInto(38, 50) finds 36 and 40, and 40 is
    // nearer 50, so the bass plays E before D.
    return std::abs(from - below) <= std::abs(from - above) ? below : above;
}

// The highest chord tone at least a minor third below the melody note.
int harmonyBelow(const Chord& c, int melody)
{
    // Melody D5 (74) over G: 71 is B, a chord tone, so B4 is returned; with no chord tone in the
    // range the result is the octave below.
    for (int k = melody - 3; k > melody - 12; --k)
        if (inChord(c, k))
            return k;
    return melody - 12;
}

class Composer {
public:
    Composer()
        : conductor_("Qorva Round"), melody_("Flute"), marimba_("Marimba"), piano_("Piano"), bass_("Bass"),
          drums_("Drums"), rng_(0x90A7A)
    {
        // The conductor track carries only tempo, meter (denominator as a power of two, 2 for a
        // quarter) and a key of one sharp, major.
        conductor_.tempo(0, kTempo);
        conductor_.timeSignature(0, 4, 2);
        conductor_.keySignature(0, 1, false);  // G major
        // After the channel come program, volume, pan and reverb.
        setUp(melody_, Flute, 73, 100, 64, 46);
        setUp(marimba_, Marimba, 12, 84, 40, 34);
        setUp(piano_, Piano, 0, 76, 88, 30);
        setUp(bass_, Bass, 33, 104, 64, 10);
        setUp(drums_, Drums, 0, 90, 64, 30);
    }

    std::vector<Track> compose()
    {
        const std::vector<Section> sections = form();
        // Flattens the sections into parallel lists indexed by bar number; the pointers stay valid
        // because sections lives through the whole loop.
        std::vector<const Bar*> all;
        std::vector<Texture> textures;
        std::vector<bool> lastOfSection;
        for (const Section& s : sections)
            for (std::size_t i = 0; i < s.bars.size(); ++i) {
                all.push_back(&s.bars[i]);
                textures.push_back(s.texture);
                lastOfSection.push_back(i + 1 == s.bars.size());
            }
        for (std::size_t b = 0; b < all.size(); ++b) {
            const auto start = static_cast<std::uint32_t>(b * kBar);
            const bool final = b + 1 == all.size();
            // A section starts at bar 0 or right after another section's last bar.
            const bool sectionStart = b == 0 || lastOfSection[b - 1];
            const Bar* next = final ? nullptr : all[b + 1];
            // The final bar is played only as the closing chord; the loop stops there, so it gets
            // no drum pattern or bass walk.
            if (final) {
                closingChord(start, *all[b]);
                break;
            }
            playMelody(start, *all[b], textures[b]);
            playPiano(start, *all[b]);
            playBass(start, *all[b], next);
            if (textures[b] == Texture::Intro || textures[b] == Texture::Bridge)
                playBrokenChords(start, *all[b]);
            playDrums(start, textures[b], b, sectionStart, lastOfSection[b]);
        }
        // One beat past the last bar, after the closing chord's 3.75 beats have ended; every track
        // ends at the same tick.
        const auto end = static_cast<std::uint32_t>(all.size() * kBar + kBeat);
        for (Track* t : {&conductor_, &melody_, &marimba_, &piano_, &bass_, &drums_})
            t->end(end);
        return {conductor_, melody_, marimba_, piano_, bass_, drums_};
    }

private:
    static void setUp(Track& t, int channel, int program, int volume, int pan, int reverb)
    {
        // The drum channel takes no program change; controllers 7, 10 and 91 are volume, pan and
        // reverb send.
        if (channel != Drums)
            t.program(0, channel, program);
        t.control(0, channel, 7, volume);
        t.control(0, channel, 10, pan);
        t.control(0, channel, 91, reverb);
    }

    int humanise(int velocity)
    {
        // Adds a rounded offset from -5 to 5 and clamps to 1..127, so no note-on gets velocity 0.
        // Each call advances rng_, so the order of calls in compose fixes every velocity.
        return std::clamp(velocity + static_cast<int>(std::lround(rng_.uniform(-5.0, 5.0))), 1, 127);
    }

    static std::uint32_t at(std::uint32_t barStart, double beat)
    {
        return barStart + static_cast<std::uint32_t>(std::lround(beat * kBeat));
    }

    static std::uint32_t span(double beats, double fill)
    {
        // A note sounds for the fill fraction of its length so it detaches from the next, and
        // never for less than one tick.
        return static_cast<std::uint32_t>(std::max(1L, std::lround(beats * fill * kBeat)));
    }

    const Chord chordAt(const Bar& bar, double beat) const
    {
        // Walks the chords' beat spans; the 1e-9 margin puts a beat exactly on a boundary into the
        // next chord, and beats past the end take the last chord.
        double t = 0.0;
        for (const auto& [name, beats] : bar.chords) {
            if (beat < t + beats - 1e-9)
                return chord(name);
            t += beats;
        }
        return chord(bar.chords.back().first);
    }

    void playMelody(std::uint32_t start, const Bar& bar, Texture texture)
    {
        for (const Note& n : parseBar(bar.melody)) {
            if (n.key < 0)
                continue;
            // Beats 0 and 2 are strong.
            const bool strong = std::fmod(n.beat, 2.0) < 1e-9;
            melody_.note(at(start, n.beat), span(n.length, 0.92), Flute, n.key, humanise(strong ? 96 : 86));
            const bool doubled = texture == Texture::Doubled || texture == Texture::Ending;
            // Marimba harmony goes only under notes of half a beat or more, and only in Doubled
            // and Ending bars.
            if (doubled && n.length >= 0.5)
                marimba_.note(at(start, n.beat), span(n.length, 0.9), Marimba, harmonyBelow(chordAt(bar, n.beat), n.key),
                              humanise(strong ? 74 : 66));
        }
    }

    // Oom-pah: the piano answers the bass on the off beats.
    void playPiano(std::uint32_t start, const Bar& bar)
    {
        // Chords sound at beats 1 and 3 (counting from 0) of a four-beat chord, but only at beat 1
        // of a two-beat chord.
        double t = 0.0;
        for (const auto& [name, beats] : bar.chords) {
            const Chord c = chord(name);
            for (double off = 1.0; off < beats; off += 2.0)
                for (int k : voicing(c, 55))
                    piano_.note(at(start, t + off), span(0.55, 1.0), Piano, k, humanise(64));
            t += beats;
        }
    }

    // Root and fifth, with a step into the next bar's root.
    void playBass(std::uint32_t start, const Bar& bar, const Bar* next)
    {
        double t = 0.0;
        for (std::size_t i = 0; i < bar.chords.size(); ++i) {
            const Chord c = chord(bar.chords[i].first);
            const int beats = bar.chords[i].second;
            const int root = bassRoot(c);
            // The fifth above the root unless that passes 50, then the fourth below: A (45) gets
            // 40, not 52.
            const int fifth = root + 7 > 50 ? root - 5 : root + 7;
            bass_.note(at(start, t), span(1.0, 0.9), Bass, root, humanise(100));
            // A whole-bar chord plays the root at 0, a pickup at 1.5, the fifth at 2 and an
            // approach note at 3; a half-bar chord plays only root and fifth.
            if (beats == 4) {
                bass_.note(at(start, t + 1.5), span(0.5, 0.8), Bass, root, humanise(72));
                bass_.note(at(start, t + 2.0), span(1.0, 0.9), Bass, fifth, humanise(92));
                const bool lastChord = i + 1 == bar.chords.size();
                // The last chord aims at the next bar's first chord; otherwise at the next chord
                // in this bar.
                const int target = lastChord && next ? bassRoot(chord(next->chords.front().first))
                                                     : bassRoot(chord(bar.chords[std::min(i + 1, bar.chords.size() - 1)].first));
                // When the target is the same root, the bass leaps an octave instead of stepping.
                const int approach = target == root ? root + 12 : stepInto(target, fifth);
                bass_.note(at(start, t + 3.0), span(1.0, 0.85), Bass, approach, humanise(84));
            } else {
                bass_.note(at(start, t + 1.0), span(1.0, 0.9), Bass, fifth, humanise(88));
            }
            t += beats;
        }
    }

    void playBrokenChords(std::uint32_t start, const Bar& bar)
    {
        double t = 0.0;
        for (const auto& [name, beats] : bar.chords) {
            const std::vector<int> v = voicing(chord(name), 67);
            const int pattern[8] = {0, 1, 2, 1, 0, 1, 2, 1};
            for (int e = 0; e < beats * 2; ++e) {
                // Over G from 67 (67, 71, 74) the eighths run 67, 71, 86, 71, 67, 71, 86, 71: the
                // third of every four is lifted an octave, and the index clamp covers chords with
                // fewer tones.
                const int k = v[std::min<std::size_t>(pattern[e % 8], v.size() - 1)] + (e % 4 == 2 ? 12 : 0);
                marimba_.note(at(start, t + e * 0.5), span(0.5, 0.9), Marimba, k, humanise(e % 2 == 0 ? 62 : 50));
            }
            t += beats;
        }
    }

    void hit(std::uint32_t start, double beat, int key, int velocity)
    {
        drums_.note(at(start, beat), span(0.25, 1.0), Drums, key, humanise(velocity));
    }

    void playDrums(std::uint32_t start, Texture texture, std::size_t barIndex, bool sectionStart, bool sectionEnd)
    {
        // Every section but the first opens with a crash.
        if (sectionStart && barIndex > 0)
            hit(start, 0, Crash, 96);
        // The first intro bar keeps only hats and kicks.
        const bool light = texture == Texture::Intro && barIndex == 0;
        for (int e = 0; e < 8; ++e) {
            // barIndex counts bars of the whole tune, so the open hat falls on every other bridge
            // bar.
            const bool open = texture == Texture::Bridge && e == 7 && barIndex % 2 == 1;
            hit(start, e * 0.5, open ? OpenHat : ClosedHat, e % 2 == 0 ? 78 : 58);
        }
        hit(start, 0, Kick, 100);
        hit(start, 2, Kick, 92);
        if (light)
            return;
        // A section's last bar replaces the snare at beat 3 with a fill of four sixteenths, snare
        // then high, mid and low toms rising from 80 to 98, plus a snare at 2.5.
        if (sectionEnd) {
            // A fill down the toms leads into the next section.
            hit(start, 1, Snare, 90);
            const int fill[4] = {Snare, HighTom, MidTom, LowTom};
            for (int i = 0; i < 4; ++i)
                hit(start, 3.0 + i * 0.25, fill[i], 80 + i * 6);
            hit(start, 2.5, Snare, 70);
            return;
        }
        hit(start, 1, Snare, 90);
        hit(start, 3, Snare, 94);
        // Every fourth bar gets a kick pickup at 3.5.
        if (barIndex % 4 == 3)
            hit(start, 3.5, Kick, 70);
    }

    void closingChord(std::uint32_t start, const Bar& bar)
    {
        const Chord c = chord(bar.chords.front().first);
        // Held 3.75 beats, so it ends before the end-of-track tick.
        const std::uint32_t hold = span(3.75, 1.0);
        const int tonic = keyOf("G5");
        melody_.note(start, hold, Flute, tonic, 96);
        // Two marimba notes stack under the flute: over G, G5 (79) gives D5 (74), and D5 gives B4
        // (71).
        marimba_.note(start, hold, Marimba, harmonyBelow(c, tonic), 76);
        marimba_.note(start, hold, Marimba, harmonyBelow(c, harmonyBelow(c, tonic)), 70);
        for (int k : voicing(c, 55))
            piano_.note(start, hold, Piano, k, 74);
        piano_.note(start, hold, Piano, keyOf("G4"), 70);
        bass_.note(start, hold, Bass, bassRoot(c), 104);
        hit(start, 0, Crash, 104);
        hit(start, 0, Kick, 104);
    }

    Track conductor_, melody_, marimba_, piano_, bass_, drums_;
    brisko::gen::Rng rng_;
};

}  // namespace

std::vector<Track> composeTune()
{
    // A fresh Composer per call, with its fixed seed, so every call produces the same tracks.
    return Composer().compose();
}

}  // namespace brisko::music

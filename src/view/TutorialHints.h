// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The hints a new player gets on level 1, each at the moment it helps and each once
// ever: on the start platform how to lift off, when the tank first falls below a third
// what burns fuel and where more is, on the first approach to the goal how to land.
// Which hints were shown is kept in a small file of its own beside the saves
// (datapaths::kHintsName), written whenever a hint first shows:
//
//   file: one line per hint shown, "take-off", "fuel" or "goal"; missing or empty: none.
//
// A file that is not ours (too long, another line) is logged and counts as none shown;
// one that cannot be written is logged and the hints shown stay known until the end.
//
//     CTutorialHints hints(datapaths::PlayerFile(datapaths::kHintsName));
//     per game frame: if (auto hint = hints.Update(frame)) draw TutorialHintText(*hint);
//
// Threading: main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct PlayerState;
class CKeyBindings;
class CLevelWorld;

enum ETutorialHint : uint8_t {
    HINT_TAKE_OFF, // standing on the start platform
    HINT_FUEL,     // the tank below a third
    HINT_GOAL,     // near the goal
    HINT_COUNT,
};

// A hint's two lines, in the hint panel's font (9 pixels a character).
using HintText = std::array<const char*, 2>;
inline constexpr int kHintCharWidth = 9;
inline constexpr int kHintTextWidth = 520;
const HintText& TutorialHintText(ETutorialHint hint);
// The lines as shown: the text above where the keys it names are bound as they came,
// else the same hint naming the bound keys (each line still fits the panel).
std::array<std::string, 2> TutorialHintLines(ETutorialHint hint, const CKeyBindings& keys);

// What the hints look at in a frame of play.
struct HintFrame {
    bool tutorialLevel = false; // level 1 of single play
    bool standing = false;      // on the start platform
    bool wrecked = false;       // exploding or falling without fuel
    float fuel = 100.0f;
    float goalDistance = -1.0f; // cells from the goal's centre, across; negative: no goal
    float frameTime = 0.0f;
};

// The frame of the local taxi in this level: single play on `levelNumber`.
HintFrame HintFrameOf(const CLevelWorld& level, const PlayerState& taxi, int levelNumber, bool race, float frameTime);

class CTutorialHints {
public:
    // How long a hint shows; the take-off hint shows while the taxi stands, and this long
    // after. A hint due while another shows replaces it once that one showed kLeastSeconds.
    static constexpr float kShowSeconds = 6.0f;
    static constexpr float kAfterTakeOffSeconds = 1.5f;
    static constexpr float kLeastSeconds = 3.0f;
    static constexpr float kLowFuel = 100.0f / 3.0f;
    static constexpr float kNearGoal = 3.0f;
    // Larger than a file of every hint: a bigger one is not ours.
    static constexpr size_t kMaxFileBytes = 256;

    // Reads which hints were shown from `file`; an empty path keeps nothing on disk.
    explicit CTutorialHints(std::string file);

    // One frame of play: the hint to show now, if any.
    std::optional<ETutorialHint> Update(const HintFrame& frame);
    bool WasShown(ETutorialHint hint) const { return shown[hint]; }

private:
    bool Due(ETutorialHint hint, const HintFrame& frame) const;
    void Load();
    void Save() const;

    std::string path;
    std::array<bool, HINT_COUNT> shown{};
    std::optional<ETutorialHint> current;
    float remaining = 0.0f;
    float shownFor = 0.0f;
};

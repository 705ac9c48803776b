// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/TutorialHints.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "core/Language.h"
#include "core/Log.h"
#include "core/Utils.h"
#include "level/LevelWorld.h"
#include "rules/PlayerRules.h"
#include "view/KeyBindings.h"

namespace {

// Each hint's line in the file, in enum order; Load and Save match them by index.
constexpr const char* kNames[HINT_COUNT] = {"take-off", "fuel", "goal"};

constexpr HintText kTexts[HINT_COUNT] = {
    HintText{N_("Tipp: Leertaste gedrueckt halten, dann hebt das Taxi ab."),
             N_("Pfeil hoch gibt Schub, Links und Rechts drehen.")},
    HintText{N_("Tipp: Treibstoff unter einem Drittel! Schub und Steigen"),
             N_("kosten ihn. Tief ueber einen Kanister fliegen tankt auf.")},
    HintText{N_("Tipp: Das Ziel! Langsam hinfliegen und ueber der Mitte"),
             N_("mit STRG links sinken, bis das Taxi aufsetzt.")},
};

} // namespace

const HintText& TutorialHintText(ETutorialHint hint)
{
    // A value outside the enum gets the take-off text.
    return kTexts[hint < HINT_COUNT ? hint : HINT_TAKE_OFF];
}

namespace {

// A translated text with key names put in; the names are data, never a format.
std::string Format(const char* format, const std::string& a, const std::string& b = "", const std::string& c = "")
{
    char text[192];
    // Three strings are always passed; a format with fewer %s leaves the rest unused.
    std::snprintf(text, sizeof text, format, a.c_str(), b.c_str(), c.c_str());
    return text;
}

} // namespace

std::array<std::string, 2> TutorialHintLines(ETutorialHint hint, const CKeyBindings& keys)
{
    const HintText& text = TutorialHintText(hint);
    std::array<std::string, 2> lines = {text[0], text[1]};
    // A key counts as rebound only when it differs from its default; only then is the built-in
    // text replaced.
    const auto bound = [&keys](EKeyAction action) { return keys.Key(action) != CKeyBindings::DefaultKey(action); };
    const auto name = [&keys](EKeyAction action) { return CKeyBindings::ShownName(keys.Key(action)); };
    const auto fits = [](const std::string& line) {
        // Estimated from the fixed 9-pixel character: 57 characters take 513 pixels and fit, 58
        // take 522 and do not.
        return kHintCharWidth * static_cast<int>(line.size()) <= kHintTextWidth;
    };
    if (hint == HINT_TAKE_OFF && bound(KEY_CLIMB)) {
        lines[0] = Format(_("Tipp: %s gedrueckt halten, dann hebt das Taxi ab."), name(KEY_CLIMB));
        if (!fits(lines[0])) {
            lines[0] = Format(_("Tipp: %s halten, dann hebt das Taxi ab."), name(KEY_CLIMB));
        }
    }
    // If any one of the three movement keys is rebound, all three are named. The shorter forms
    // follow while the panel is too narrow, and the last one names no key at all.
    if (hint == HINT_TAKE_OFF && (bound(KEY_THRUST) || bound(KEY_TURN_LEFT) || bound(KEY_TURN_RIGHT))) {
        lines[1] =
            Format(_("%s gibt Schub, %s und %s drehen."), name(KEY_THRUST), name(KEY_TURN_LEFT), name(KEY_TURN_RIGHT));
        if (!fits(lines[1])) {
            lines[1] =
                Format(_("Schub: %s, drehen: %s/%s"), name(KEY_THRUST), name(KEY_TURN_LEFT), name(KEY_TURN_RIGHT));
        }
        if (!fits(lines[1])) {
            lines[1] = _("Schub und Drehen: die Tasten zeigt F1 (Hilfe).");
        }
    }
    // For the goal, only the second line names a key.
    if (hint == HINT_GOAL && bound(KEY_DESCEND)) {
        lines[1] = Format(_("mit %s sinken, bis das Taxi aufsetzt."), name(KEY_DESCEND));
    }
    return lines;
}

HintFrame HintFrameOf(const CLevelWorld& level, const PlayerState& taxi, int levelNumber, bool race, float frameTime)
{
    HintFrame frame;
    // Hints run only on level 1 outside a race.
    frame.tutorialLevel = !race && levelNumber == 1;
    // A platform that is also the goal does not count as standing.
    frame.standing = level.IsOnLandingPlatform(taxi) && !level.IsAtGoal(taxi);
    // A crash or explosion timer below kCrashSeconds, or lives below zero, count as wrecked, and
    // that holds back every hint.
    frame.wrecked = taxi.explodeTimer < CPlayerRules::kCrashSeconds || taxi.crashTimer < CPlayerRules::kCrashSeconds ||
                    taxi.lives < 0;
    frame.fuel = taxi.fuel;
    // Without a goal the distance stays -1, which Due reads as no goal.
    if (level.goal.has_value()) {
        frame.goalDistance = std::hypot(static_cast<float>(level.goal->x) - taxi.positionX,
                                        static_cast<float>(level.goal->z) - taxi.positionZ);
    }
    frame.frameTime = frameTime;
    return frame;
}

CTutorialHints::CTutorialHints(std::string file) : path(std::move(file))
{
    Load();
}

bool CTutorialHints::Due(ETutorialHint hint, const HintFrame& frame) const
{
    // A hint shown once, in this run or an earlier one, never comes again.
    if (shown[hint] || frame.wrecked) {
        return false;
    }
    switch (hint) {
    case HINT_TAKE_OFF: return frame.standing;
    // A tank at exactly 0 does not count, and no fuel hint shows while the taxi stands.
    case HINT_FUEL: return !frame.standing && frame.fuel > 0.0f && frame.fuel < kLowFuel;
    case HINT_GOAL: return !frame.standing && frame.goalDistance >= 0.0f && frame.goalDistance <= kNearGoal;
    default: return false;
    }
}

std::optional<ETutorialHint> CTutorialHints::Update(const HintFrame& frame)
{
    // Leaving the tutorial level drops the current hint at once.
    if (!frame.tutorialLevel) {
        current.reset();
        return std::nullopt;
    }
    if (current) {
        shownFor += frame.frameTime;
        // Refilled on each standing frame, so the take-off hint ends 1.5 s after lift-off.
        if (*current == HINT_TAKE_OFF && frame.standing) {
            remaining = kAfterTakeOffSeconds; // held while the taxi waits on the platform
        } else {
            remaining -= frame.frameTime;
        }
        if (remaining <= 0.0f) {
            current.reset();
        } else if (shownFor < kLeastSeconds || (*current == HINT_TAKE_OFF && frame.standing)) {
            return current;
        }
    }
    // A hint read for a while gives way to one that is due now, or its moment may pass.
    for (int i = 0; i < HINT_COUNT; ++i) {
        const auto hint = static_cast<ETutorialHint>(i);
        // The first due hint in enum order wins. It is marked and saved at the moment it first
        // shows.
        if (Due(hint, frame)) {
            shown[hint] = true;
            Save();
            current = hint;
            remaining = hint == HINT_TAKE_OFF ? kAfterTakeOffSeconds : kShowSeconds;
            shownFor = 0.0f;
            break;
        }
    }
    return current;
}

void CTutorialHints::Load()
{
    // Starts with none shown, so any failure below leaves every hint to come again.
    shown.fill(false);
    if (path.empty()) {
        return;
    }
    std::string text;
    // Reading one byte past the limit lets an oversized file be told apart.
    if (ReadRegularFile(path, text, kMaxFileBytes + 1) != EFileRead::READ_OK) {
        return; // nothing remembered yet, or refused with a log line
    }
    std::array<bool, HINT_COUNT> read{};
    bool ours = text.size() <= kMaxFileBytes;
    for (const std::string& line : TextLines(text)) {
        if (!ours) {
            break;
        }
        bool known = false;
        for (int i = 0; i < HINT_COUNT; ++i) {
            if (line == kNames[i]) {
                read[i] = true;
                known = true;
            }
        }
        // One unknown line marks the file as not ours and ends the loop; a repeated known line is
        // accepted.
        ours = known;
    }
    if (!ours) {
        logging::Write(ELogLevel::Warning, "hints", "Hinweisdatei %s unlesbar, alle Hinweise kommen wieder\n",
                       path.c_str());
        return;
    }
    // shown is replaced only after the whole file has passed.
    shown = read;
}

void CTutorialHints::Save() const
{
    if (path.empty()) {
        return;
    }
    std::string text;
    // Lines are written in enum order, whatever order they were read in.
    for (int i = 0; i < HINT_COUNT; ++i) {
        if (shown[i]) {
            text += kNames[i];
            text += '\n';
        }
    }
    // On failure, shown keeps its values, so those hints still stay away for this run.
    if (!ReplaceFile(path, text)) {
        logging::Write(ELogLevel::Error, "hints", "Hinweise konnten nicht in %s gespeichert werden\n", path.c_str());
    }
}

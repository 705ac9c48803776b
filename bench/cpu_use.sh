#!/bin/bash
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

# CPU use of the real game in the main menu and in level 1, on a private virtual display:
# level 1 at the default frame cap and again, in a second start, at a cap of 250.
# Reports the game's own share of a core and the X server's (which takes every picture).
#
#   bench/cpu_use.sh [PROGRAM] [SECONDS]      (defaults: build/bin/qublo, 10)
#
# A measurement, not a test: compare figures taken in the same run of the machine.
set -eu

program=$(realpath "${1:-build/bin/qublo}")
seconds=${2:-10}
work=$(mktemp -d)
xpid=""
gpid=""

cleanup()
{
    [ -n "$gpid" ] && kill "$gpid" 2>/dev/null && wait "$gpid" 2>/dev/null
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The program beside its data and an empty save folder, so no real save is touched.
cp "$program" "$work/qublo"
mkdir -p "$work/Data/Save"
for entry in "$(dirname "$program")"/Data/*; do
    [ "$(basename "$entry")" = Save ] || ln -s "$(realpath "$entry")" "$work/Data/"
done

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xpid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/display")"

ticks_per_second=$(getconf CLK_TCK)

# User plus system time of a process, in clock ticks (fields 14 and 15 of its stat line).
cpu_ticks()
{
    sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

# Percent of one core used by the game and by the X server over the given seconds.
measure()
{
    local game_before x_before game_after x_after
    game_before=$(cpu_ticks "$gpid")
    x_before=$(cpu_ticks "$xpid")
    sleep "$seconds"
    game_after=$(cpu_ticks "$gpid")
    x_after=$(cpu_ticks "$xpid")
    awk -v g=$((game_after - game_before)) -v x=$((x_after - x_before)) -v t="$ticks_per_second" \
        -v s="$seconds" -v what="$1" \
        'BEGIN { printf "%-22s game %5.1f %%   X server %5.1f %%   (of one core, %d s)\n", what, 100 * g / t / s, 100 * x / t / s, s }'
}

# Starts the game and waits for its window.
start_game()
{
    "$work/qublo" >"$work/stdout" 2>"$work/stderr" &
    gpid=$!
    window=""
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --pid "$gpid" --name "QUBLO 2.0" 2>/dev/null | head -n1) || true
        [ -n "$window" ] && break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        echo "the game showed no window" >&2
        cat "$work/stderr" >&2
        exit 1
    fi
}

# "Start" is the first entry; a key sent while the window settles can be lost.
start_level()
{
    for _ in $(seq 40); do
        grep -q "Lade Level " "$work/stdout" && break
        xdotool windowfocus --sync "$window" key Return 2>/dev/null || true
        sleep 0.3
    done
    if ! grep -q "Lade Level " "$work/stdout"; then
        echo "level 1 did not start" >&2
        exit 1
    fi
    sleep 2
}

stop_game()
{
    kill "$gpid" 2>/dev/null && wait "$gpid" 2>/dev/null || true
    gpid=""
}

start_game
sleep 2 # let the window settle
measure "main menu"
start_level
measure "level 1 (default cap)"
stop_game

printf 'frame-cap = 250\n' >"$work/Data/Save/settings.cfg"
start_game
sleep 2
start_level
measure "level 1 (cap 250)"

// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One taxi's share of a game frame, split so that no flight step outruns the level's
// collision and item tests. Each step of the rules tests first; then the taxi either
// flies one short step and is tested again, or spends the rest of the frame at once on
// what is not flight (an explosion, a fall, a platform), which ends its frame. The steps
// set the rules' clock, the time the operation in hand covers, which the flight model
// and the timers read; the destructor gives the clock the whole frame back. A frame no
// longer than kMaxStep is one step of exactly the frame time.
//
//     CFlightSteps steps(clock);   // clock: the frame's time
//     while (Step(steps)) {}       // Step: steps.UseRest(); tests; return steps.Fly() or false
//
// Threading: the thread of the rules that own the clock.
#pragma once

#include <cmath>

class CFlightSteps {
public:
    // Thrust every 1/30 s against the drag tops out at (1/333) / (0.005 * 1.005), about
    // 0.6 units per 1/30 s, 18 columns a second. A step of 1/50 s then moves the taxi at
    // most 0.36 of a column, about half its length (0.7): a corner reaches across a
    // wall's face and is tested long before the taxi could leave the wall behind (1.7
    // columns in one step), and no item's column is stepped over. A frame of 1/50 s or
    // less stays the one step it has always been.
    static constexpr float kMaxStep = 0.02f;
    // Flight beyond a quarter second in one frame (loading, a suspended process) is
    // dropped: no one steers during a stall, and a taxi flying on blind would crash.
    // Explosions, falls and take-offs still take the whole frame.
    static constexpr float kMaxFlight = 0.25f;

    // `frameClock` holds the frame's time now and must outlive the steps.
    explicit CFlightSteps(float& frameClock)
        : clock(frameClock), frame(frameClock), rest(frame), flightLeft(frame > kMaxFlight ? kMaxFlight : frame),
          stepsLeft(flightLeft > kMaxStep ? static_cast<int>(std::ceil(flightLeft / kMaxStep)) : 1),
          step(flightLeft / static_cast<float>(stepsLeft))
    {
    }
    ~CFlightSteps() { clock = frame; }
    CFlightSteps(const CFlightSteps&) = delete;
    CFlightSteps& operator=(const CFlightSteps&) = delete;

    // The rest of the frame becomes the clock's time.
    void UseRest() { clock = rest; }
    // The next flight step becomes the clock's time; true while flight time is left after it.
    bool Fly()
    {
        const float t = stepsLeft > 1 ? step : flightLeft;
        flightLeft -= t;
        rest -= t;
        stepsLeft -= 1;
        clock = t;
        return stepsLeft > 0;
    }
    // All flight time left in one step, for a taxi that tests nothing.
    void FlyAll()
    {
        const float t = flightLeft;
        flightLeft = 0.0f;
        rest -= t;
        stepsLeft = 0;
        clock = t;
    }

private:
    float& clock;
    float frame;
    float rest;
    float flightLeft;
    int stepsLeft;
    float step;
};

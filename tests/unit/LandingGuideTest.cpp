// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The landing forecast the ring on a platform shows, held against the rules themselves:
// for every case the rules fly the same taxi with only the descend key held, and the
// forecast must say "lands" exactly when they set it down.
#include <gtest/gtest.h>

#include <cmath>

#include "rules/LandingGuide.h"
#include "support/RulesWorld.h"

namespace {

using gamedata::kGoal;
using gamedata::kStart;

class Guide : public RulesWorld {
protected:
    void SetUp() override { Attach(std::make_unique<CPlayerRules>(Random())); }

    // Does a sink from where the taxi is now end on a platform under the rules?
    bool RulesLand()
    {
        keys.descend = true;
        for (int frame = 0; frame < 400; ++frame) {
            Frame();
            if (rules->IsStanding()) {
                return true;
            }
            if (view.Count(RULE_CUE_WALL) > 0) {
                return false;
            }
        }
        return false;
    }
};

TEST_F(Guide, TheForecastAgreesWithTheRules)
{
    const float sx = static_cast<float>(kStart.x);
    const float sz = static_cast<float>(kStart.z);
    struct Case {
        const char* what;
        float x, y, z;
        float velocityX;
        ELandingVerdict verdict;
        int padZ;
    } cases[] = {
        {"centred, high", sx, 3.0f, sz, 0.0f, LANDING_WOULD_LAND, kStart.z},
        {"standing", sx, 1.2f, sz, 0.0f, LANDING_WOULD_LAND, kStart.z},
        {"centred over the goal", static_cast<float>(kGoal.x), 2.5f, static_cast<float>(kGoal.z), 0.0f,
         LANDING_WOULD_LAND, kGoal.z},
        {"off-centre, at rest", sx + 0.4f, 2.5f, sz, 0.0f, LANDING_OFF_CENTRE, kStart.z},
        {"off-centre, low", sx + 0.35f, 1.25f, sz, 0.0f, LANDING_OFF_CENTRE, kStart.z},
        {"centred, too fast", sx, 2.5f, sz, -0.01f, LANDING_TOO_FAST, kStart.z},
        {"off-centre, drifting in", sx + 0.35f, 2.0f, sz, -0.004f, LANDING_WOULD_LAND, kStart.z},
        {"off-centre, drifting past", sx + 0.35f, 3.0f, sz, -0.02f, LANDING_OFF_CENTRE, kStart.z},
        {"not over a platform", sx, 2.5f, sz + 2.0f, 0.0f, LANDING_NO_PAD, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(world.Load(dir.File("level.txt").c_str(), true));
        rules->Reset();
        view.Clear();
        Place(c.x, c.y, c.z);
        Local().velocityX = c.velocityX;
        world.UpdateColumn();

        const LandingOutlook outlook = CLandingGuide::Judge(world, Local());
        EXPECT_EQ(outlook.verdict, c.verdict);
        ASSERT_EQ(outlook.pad.has_value(), c.padZ >= 0);
        if (c.padZ < 0) {
            continue;
        }
        EXPECT_EQ(outlook.pad->z, c.padZ);
        EXPECT_EQ(RulesLand(), c.verdict == LANDING_WOULD_LAND);
    }
}

// Another racer's start platform is no place to land, and neither is the underside of one.
TEST_F(Guide, OnlyTheOwnStartOrTheGoalAndOnlyFromAbove)
{
    dir.Write("two.txt", "{\n(0,1,0,1);\n(0,1,0,1);\n(0,1,0,0);\n(3,4,0,2);\n}\n");
    ASSERT_TRUE(world.Load(dir.File("two.txt").c_str(), true));
    struct Case {
        int startIndex;
        float y, z;
        ELandingVerdict verdict;
    } cases[] = {
        {0, 2.0f, 0.0f, LANDING_WOULD_LAND}, {0, 2.0f, 1.0f, LANDING_NO_PAD}, {1, 2.0f, 1.0f, LANDING_WOULD_LAND},
        {0, 4.5f, 3.0f, LANDING_WOULD_LAND}, {0, 2.0f, 3.0f, LANDING_NO_PAD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.startIndex << " y " << c.y << " z " << c.z);
        world.startIndex = c.startIndex;
        Place(0.0f, c.y, c.z);
        EXPECT_EQ(CLandingGuide::Judge(world, Local()).verdict, c.verdict);
    }
}

TEST_F(Guide, TheReachIsTheRulesLandingRadius)
{
    EXPECT_FLOAT_EQ(CLandingGuide::LandingReach() * CLandingGuide::LandingReach(),
                    static_cast<float>(CLevelWorld::kLandingReachSquared));
}

} // namespace

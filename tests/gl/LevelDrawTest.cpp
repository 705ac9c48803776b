// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The level, a taxi with its label and an explosion drawn as the game draws a frame,
// checked where a fault would show. QUBLO_SCREENSHOT_DIR=dir saves the frames as BMP.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Random.h"
#include "core/Timer.h"
#include "render/Particle.h"
#include "render/play/Level.h"
#include "render/play/Taxi.h"
#include "support/GlWindow.h"
#include "support/TempDir.h"

namespace {

// A cube whose faces carry the whole texture.
const char* const kCubeObj = "mtllib cube.mtl\n"
                             "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
                             "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                             "usemtl white\n"
                             "f 5/1 6/2 7/3 8/4\nf 1/1 4/2 3/3 2/4\nf 2/1 3/2 7/3 6/4\nf 1/1 5/2 8/3 4/4\nf 4/1 8/2 "
                             "7/3 3/4\nf 1/1 2/2 6/3 5/4\n";
// One material, white with a diffuse colour of 1 1 1, so each model shows its texture's own
// colour.
const char* const kCubeMtl = "newmtl white\nKd 1 1 1\n";

// x = 0..4, z = 0..5. Start at (2, 3), goal at (2, 5), fuel and star beside the start;
// a wall at (2, 1) between the chase camera and the taxi, and one like it at (4, 1).
const char* const kLevel = "// drawn by the test\n"
                           "{\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n}\n"
                           "{\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,3);\n(0,1,0,0);\n}\n"
                           "{\n(0,1,0,0);\n(0,1,0,0);(1,6,3,0)\n(0,1,0,0);\n(0,1,0,1);\n(0,1,0,0);\n(0,1,0,2);\n}\n"
                           "{\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,4);\n(0,1,0,0);\n}\n"
                           "{\n(0,1,0,0);\n(0,1,0,0);(1,6,3,0)\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n}\n";

// Writes an 8 by 8 image of one colour; every texture the level and the models load is a flat
// colour like this, so a pixel's colour tells which object it came from.
void Solid(const std::string& path, Rgb colour)
{
    WriteImage(path, 8, 8, [colour](int, int) { return colour; });
}

class LevelDraw : public GlWindow {
protected:
    // The data is written before the change into the temporary directory, so the relative
    // "Data/..." paths used by Load resolve there; a zero frame time and seed 1 make updates and
    // particle starts repeatable.
    void SetUp() override
    {
        GlWindow::SetUp();
        if (IsSkipped()) {
            return;
        }
        WriteData();
        inTemp = std::make_unique<ScopedChdir>(dir.Path());
        CTimer::Get()->frameTime = 0.0f;
        SeedGameRandom(1);
    }
    // Releases in the reverse order of setup: taxi, level and particles go while GlWindow still
    // runs, and the working directory is restored before GlWindow's own teardown.
    void TearDown() override
    {
        taxi.reset();
        level.reset();
        CParticle::Release();
        inTemp.reset();
        GlWindow::TearDown();
    }

    void WriteData()
    {
        namespace fs = std::filesystem;
        fs::create_directories(dir.Path() / "Data/Levels");
        Solid(dir.File("Data/Wall.png"), {90, 90, 200});
        Solid(dir.File("Data/Wall_red.png"), {230, 0, 0});
        // These wall textures all get the same grey, so only Wall and Wall_red have colours of
        // their own.
        for (const char* wall : {"white", "blue", "bluegrid", "bluetech", "brightblue", "tech", "greennumbers"}) {
            Solid(dir.File(std::string("Data/Wall_") + wall + ".png"), {128, 128, 128});
        }
        for (const char* sky : {"sky1", "sky2", "sky3", "sky4"}) {
            Solid(dir.File(std::string("Data/") + sky + ".png"), {0, 0, 255});
        }
        Solid(dir.File("Data/platform.png"), {0, 255, 0});
        Solid(dir.File("Data/fuel.png"), {255, 128, 0});
        Solid(dir.File("Data/star.png"), {255, 255, 0});
        Solid(dir.File("Data/taxi.png"), {255, 255, 0});
        Solid(dir.File("Data/engine.png"), {0, 255, 255});
        Solid(dir.File("Data/particle.png"), {255, 255, 255});
        // A 256 by 256 font image that is black except for white lines every 16 pixels, so each 16
        // by 16 glyph cell has a white edge and any drawn text shows as white pixels.
        WriteImage(dir.File("Data/font.png"), 256, 256, [](int x, int y) {
            return x % 16 < 2 || y % 16 < 2 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
        });
        // Every model is the same textured cube, so each object differs only by its texture's
        // colour.
        for (const char* model : {"taxi", "engine", "platform", "fuel", "star"}) {
            dir.Write(std::string("Data/") + model + ".obj", kCubeObj);
        }
        dir.Write("Data/cube.mtl", kCubeMtl);
        dir.Write("Data/Levels/test.txt", kLevel);
    }

    // The level loaded with a taxi on its start, the way a game starts.
    void StartLevel()
    {
        // The taxi is built on state, and level->taxi points at the same record, so Load can place
        // that record on the start; the first test then checks that positionY is 1.2.
        level = std::make_unique<CLevel>();
        taxi = std::make_unique<CTaxi>(&state);
        state.name = "TAXI";
        level->taxi = &state;
        ASSERT_TRUE(level->Load("Data/Levels/test.txt", true));
        taxi->SetRotation(0.0f, 90.0f, 0.0f);
    }

    // One game frame: level, taxi, explosion, see-through cells.
    void Frame(PlayerState* exploding)
    {
        // The order matters: level, taxi and explosion come first, and the see-through cells come
        // last so that their blended walls land over what is behind them, as the first test checks
        // for the taxi.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        glColor3f(1.0f, 1.0f, 1.0f);
        const float frameTime = CTimer::Get()->frameTime;
        level->Update(frameTime);
        level->Draw();
        // Taxi::Draw leaves its translation on the modelview matrix (see the last LevelDraw test),
        // so the pop keeps it from moving the particles and the see-through cells.
        glPushMatrix();
        taxi->Draw(false, true, level->cameraAngle);
        glPopMatrix();
        if (exploding != nullptr) {
            CParticle::Get()->UpdateAndDraw(exploding->positionX, exploding->positionY, exploding->positionZ, frameTime,
                                            level->cameraAngle);
        }
        // The colour is reset to white before the see-through cells, in case the taxi or the
        // particles left another colour set.
        glColor3f(1.0f, 1.0f, 1.0f);
        level->DrawSeeThrough();
    }

    // Where a world point lands on the screen under the level's camera.
    std::array<int, 2> Screen(float x, float y, float z)
    {
        // The camera is taken to look at the taxi's record position from level->cameraPos.
        const float target[3] = {state.positionX, state.positionY, state.positionZ};
        return ScreenPoint(level->cameraPos, target, x, y, z);
    }

    // Sums R+G+B over every second pixel of a square of side 2 * radius + 1; a radius of 30 gives
    // 31 by 31 = 961 samples.
    static int Brightness(int x0, int y0, int radius)
    {
        int sum = 0;
        for (int x = x0 - radius; x <= x0 + radius; x += 2) {
            for (int y = y0 - radius; y <= y0 + radius; y += 2) {
                const Rgb c = Pixel(x, y);
                sum += c[0] + c[1] + c[2];
            }
        }
        return sum;
    }

    // dir is declared before inTemp and so outlives it; the taxi is built on &state.
    TempDir dir;
    std::unique_ptr<ScopedChdir> inTemp;
    std::unique_ptr<CLevel> level;
    std::unique_ptr<CTaxi> taxi;
    PlayerState state;
};

TEST_F(LevelDraw, SeeThroughWallIsBlendedOverTheTaxiAndOthersStayOpaque)
{
    StartLevel();
    // Load has set the taxi on its start at height 1.2, which the screen points below depend on.
    ASSERT_FLOAT_EQ(state.positionY, 1.2f);
    // The wreck is a copy of the taxi's record moved to (0.8, 2.0, 3.5), away from the taxi, so
    // the explosion's brightness is measured apart from it.
    PlayerState wreck = state;
    wreck.positionX = 0.8f;
    wreck.positionZ = 3.5f;
    wreck.positionY = 2.0f;
    Frame(nullptr);
    // Only the second block at column (2, 1), index 1, lies between the chase camera and the taxi,
    // so it is the one see-through cell.
    ASSERT_EQ(level->seeThrough.Count(), 1);
    EXPECT_EQ(level->seeThrough.At(0), (CellRef{2, 1, 1}));

    // The taxi (yellow) shows through the red wall in front of it: only blending
    // brings green into that pixel.
    const auto centre = Screen(2.0f, 1.2f, 3.0f);
    // A yellow taxi (255, 255, 0) behind a red wall (230, 0, 0): an opaque wall would leave almost
    // no green, so green above 60 shows that blending took place.
    const Rgb throughWall = Pixel(centre[0], centre[1]);
    EXPECT_GT(throughWall[0], 100);
    EXPECT_GT(throughWall[1], 60) << "the wall in front of the taxi is not blended";

    // The same wall beside the sight line hides the bluish floor behind it.
    const auto side = Screen(3.5f, 2.5f, 1.0f);
    // The red wall beside the sight line is opaque, so its pixel is red with almost no blue from
    // the floor behind it.
    const Rgb sideWall = Pixel(side[0], side[1]);
    EXPECT_GT(sideWall[0], 40);
    EXPECT_LT(sideWall[2], 20) << "a wall beside the sight line is drawn blended";

    // The floor, textured bluish and lit.
    const auto floor = Screen(1.0f, 1.0f, 5.0f);
    EXPECT_GT(Pixel(floor[0], floor[1])[2], 60);

    // The start platform (green) under the taxi and the name label above it.
    const auto label = Screen(2.0f, 1.45f, 2.5f);
    // Counts near-white pixels in a 121 by 61 box around the point above the taxi, where the
    // font's white glyph edges draw the "TAXI" label.
    int white = 0;
    for (int x = label[0] - 60; x <= label[0] + 60; ++x) {
        for (int y = label[1] - 30; y <= label[1] + 30; ++y) {
            white += Near(Pixel(x, y), {255, 255, 255}, 30) ? 1 : 0;
        }
    }
    EXPECT_GT(white, 30) << "the name label";

    // The explosion adds its particles where the wreck is.
    const auto blast = Screen(wreck.positionX, wreck.positionY, wreck.positionZ);
    // Brightness before the explosion is the baseline; the cloud must add more than 2000 to the
    // summed samples.
    const int before = Brightness(blast[0], blast[1], 30);
    Frame(&wreck);
    Screenshot("level");
    EXPECT_GT(Brightness(blast[0], blast[1], 30), before + 2000) << "the explosion cloud";
}

TEST_F(LevelDraw, SkyFillsWhatTheLevelLeavesEmpty)
{
    StartLevel();
    // With a camera angle of 1 the view is almost level, so the sky shows above the walls near the
    // top row.
    level->cameraAngle = 1.0f;
    Frame(nullptr);
    Screenshot("sky");
    for (int x : {660, 760}) { // beside the walls
        const Rgb top = Pixel(x, 595);
        EXPECT_GT(top[2], 150) << "the sky above the horizon";
        EXPECT_LT(top[0], 40);
    }
}

TEST_F(LevelDraw, EmptyGridDrawsOnlyTheSky)
{
    StartLevel();
    // After Clear, a frame, the see-through pass and a single DrawCell on the empty grid must all
    // run without a GL error.
    level->Clear();
    level->cameraAngle = 1.0f;
    Frame(nullptr);
    EXPECT_EQ(level->seeThrough.Count(), 0);
    level->DrawSeeThrough();
    level->DrawCell(0, 0, 0, true);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Display lists in use among the first few thousand names.
int CountLists()
{
    int count = 0;
    for (GLuint id = 1; id < 4000; ++id) {
        count += glIsList(id) ? 1 : 0;
    }
    return count;
}

TEST_F(LevelDraw, SkyListsDoNotPileUp)
{
    StartLevel();
    const int lists = CountLists();
    ASSERT_TRUE(glIsList(level->skyList));
    for (int i = 0; i < 5; ++i) {
        // Five reloads of the same level; an unchanged count means each load deletes the sky list
        // of the load before.
        ASSERT_TRUE(level->Load("Data/Levels/test.txt", true));
    }
    EXPECT_EQ(CountLists(), lists) << "each load leaves the sky of the level before";
    const GLuint sky = level->skyList;
    // Loading a missing file fails and leaves skyList as it was.
    EXPECT_FALSE(level->Load("Data/Levels/none.txt", true));
    EXPECT_EQ(level->skyList, sky) << "a failed load keeps the sky";
    // Destroying the level deletes its sky list, so the count drops by exactly that one list.
    level.reset();
    EXPECT_FALSE(glIsList(sky)) << "the last sky outlives its level";
    EXPECT_EQ(CountLists(), lists - 1);
}

TEST_F(LevelDraw, MissingTexturesAreLoggedAndSkipped)
{
    std::filesystem::remove(dir.Path() / "Data/star.png");
    std::filesystem::remove(dir.Path() / "Data/engine.png");
    testing::internal::CaptureStderr();
    StartLevel();
    // The two messages appear in the order the textures are loaded, with no newline between them,
    // and the frame afterwards must still draw.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Textur 9 konnte nicht geladen werden!Textur 6 konnte nicht geladen werden!");
    Frame(nullptr);
}

TEST_F(LevelDraw, SideTexturesRepeatOncePerUnitOfHeight)
{
    // Top half white, bottom half black: every repetition is one white and one black band.
    WriteImage(dir.File("Data/bands.png"), 8, 8, [](int, int y) { return y < 4 ? Rgb{255, 255, 255} : Rgb{0, 0, 0}; });
    // A bare level with no taxi and one cell from bottom 0 to top 3, textured from slot 30.
    level = std::make_unique<CLevel>();
    ASSERT_TRUE(CTexture::Get()->Load(30, "Data/bands.png"));
    level->grid = {{{{.bottom = 0, .top = 3, .type = 0, .texture = 30}}}};
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // An orthographic view of x -1..1 and y -0.5..3.5 looks straight at the cell's +z face; the
    // projection is pushed and popped so the fixture's own projection is restored.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -0.5, 3.5, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Lighting is off so that the band colours reach the pixels unshaded.
    glDisable(GL_LIGHTING);
    glColor3f(1.0f, 1.0f, 1.0f);
    level->DrawCell(0, 0, 0, false); // its +z face looks at the viewer
    glEnable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    Screenshot("bands");
    // Scans one column upward and counts the light/dark flips; three repetitions make six bands,
    // which gives five flips.
    int changes = 0;
    bool bright = Pixel(400, 76)[0] > 128;
    for (int y = 76; y < 525; ++y) {
        const bool now = Pixel(400, y)[0] > 128;
        changes += now != bright ? 1 : 0;
        bright = now;
    }
    EXPECT_EQ(changes, 5) << "three repetitions from bottom to top";
}

// Drawing only reads the record: what the picture has shown is the rules' to drop.
TEST_F(LevelDraw, TaxiDrawLeavesItsTranslationAndTheRecordAlone)
{
    StartLevel();
    // All four flags are set before Draw, and they must all still be set afterwards.
    state.thrustForward = state.thrustUp = state.thrustDown = state.engineGlow = true;
    // The identity matrix leaves only what Draw puts on the modelview; in OpenGL's column-major
    // layout, elements 12 to 14 are the translation.
    glLoadIdentity();
    taxi->Draw(true, true, 30.0f);
    GLfloat matrix[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    EXPECT_FLOAT_EQ(matrix[12], state.positionX);
    EXPECT_FLOAT_EQ(matrix[13], state.positionY);
    EXPECT_FLOAT_EQ(matrix[14], state.positionZ);
    EXPECT_TRUE(state.thrustForward && state.thrustUp && state.thrustDown && state.engineGlow);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Uses the same data and teardown; only the tests that draw call StartLevel.
class Particles : public LevelDraw { };

TEST_F(Particles, ResetGivesFreshRandomStarts)
{
    CParticle* particles = CParticle::Get();
    // After Reset at (1, 2, 3), each particle's y equals 2, its size lies in 0.1..0.25 and its
    // life in 0..100, and its velocity is within 0.1 and equal to its initial velocity.
    particles->Reset(1.0f, 2.0f, 3.0f);
    for (const Particle& p : particles->Particles()) {
        EXPECT_GE(p.size, 0.1f);
        EXPECT_LE(p.size, 0.25f);
        EXPECT_GE(p.life, 0);
        EXPECT_LE(p.life, 100);
        EXPECT_EQ(p.position[1], 2.0f);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_LE(std::abs(p.velocity[axis]), 0.1f);
            EXPECT_EQ(p.velocity[axis], p.initialVelocity[axis]);
        }
    }
}

TEST_F(Particles, ZeroFrameTimeOnlyCountsLivesDown)
{
    CParticle* particles = CParticle::Get();
    particles->Reset(0.0f, 0.0f, 0.0f);
    auto& pool = particles->Particles();
    // Lives 1 and 0 both count as reborn (life <= 1), while 50 only counts down.
    pool[0].life = 1; // reborn now
    pool[1].life = 0; // reborn now, as right after a reset
    pool[2].life = 50;
    pool[0].velocity[0] = 0.7f; // grown; rebirth restarts from the initial offset
    const auto before = pool;
    // With a zero frame time nothing grows: reborn particles restart from their initial velocity,
    // the rest keep theirs and lose one life, and for every particle x and z are the centre plus
    // its velocity.
    particles->Advance(5.0f, 6.0f, 7.0f, 0.0f);
    for (size_t i = 0; i < pool.size(); ++i) {
        SCOPED_TRACE(i);
        const Particle& p = pool[i];
        const bool reborn = before[i].life <= 1;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(p.velocity[axis], reborn ? p.initialVelocity[axis] : before[i].velocity[axis]);
        }
        EXPECT_FLOAT_EQ(p.position[0], 5.0f + p.velocity[0]);
        EXPECT_FLOAT_EQ(p.position[2], 7.0f + p.velocity[2]);
        if (reborn) {
            // Reborn sizes may go down to 0.01, below the 0.1 that Reset gives.
            EXPECT_GE(p.size, 0.01f);
            EXPECT_LE(p.size, 0.25f);
            EXPECT_GE(p.life, 0);
        } else {
            EXPECT_EQ(p.life, before[i].life - 1);
            EXPECT_EQ(p.size, before[i].size);
        }
    }
}

TEST_F(Particles, GrowOutwardWithTime)
{
    CParticle* particles = CParticle::Get();
    particles->Reset(0.0f, 0.0f, 0.0f);
    auto& pool = particles->Particles();
    // A life of 10 keeps particle 3 from being reborn during this step.
    pool[3].life = 10;
    const float start = pool[3].velocity[0];
    // One frame of 1/30 s must grow the speed by a factor between 1 + 1/40 and 1 + 1/20, with 1e-7
    // of slack for rounding; for example 0.08 becomes 0.082 to 0.084.
    particles->Advance(0.0f, 0.0f, 0.0f, 1.0f / 30.0f);
    const float grown = pool[3].velocity[0];
    EXPECT_GE(std::abs(grown), std::abs(start) * (1.0f + 1.0f / 40.0f) - 1e-7f);
    EXPECT_LE(std::abs(grown), std::abs(start) * (1.0f + 1.0f / 20.0f) + 1e-7f);
}

// Seen straight on, the quads of an angle of 0 face the camera; at 90 degrees they stand
// edge-on and cover nothing.
TEST_F(Particles, TheCloudFacesTheCameraAngleItIsGiven)
{
    StartLevel();
    CParticle* particles = CParticle::Get();
    particles->Reset(0.0f, 0.0f, 0.0f);
    // The camera sits at z = 3 looking at the cloud at the origin, and the count takes every
    // second pixel with red above 20 in a 200 by 200 box.
    const auto litPixels = [particles](float cameraAngle) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        gluLookAt(0.0, 0.0, 3.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
        particles->Draw(cameraAngle);
        int lit = 0;
        for (int x = 300; x < 500; x += 2) {
            for (int y = 200; y < 400; y += 2) {
                lit += Pixel(x, y)[0] > 20 ? 1 : 0;
            }
        }
        return lit;
    };
    EXPECT_GT(litPixels(0.0f), 100);
    EXPECT_EQ(litPixels(90.0f), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace

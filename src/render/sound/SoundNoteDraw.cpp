#include "render/sound/SoundNoteDraw.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include "render/Draw2D.h"
#include "render/Text.h"

namespace {

void* const kFont = GLUT_BITMAP_HELVETICA_18;
// Above the menus' box and between the head-up display's corners.
constexpr int kBaseLine = 540;
constexpr int kPadX = 16;
constexpr int kPadBelow = 9;
constexpr int kHeight = 34;
constexpr float kBackingAlpha = 0.8f;

} // namespace

void DrawSoundNote(const CSoundNote& note)
{
    const char* text = note.Text();
    if (text == nullptr) {
        return;
    }
    const float strength = note.Strength();
    const int width = glutBitmapLength(kFont, reinterpret_cast<const unsigned char*>(text));
    const int x = 400 - width / 2;

    Begin2D();
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_CURRENT_BIT);
    glEnable(GL_BLEND);
    // The game blends additively elsewhere; a backing must darken what lies below.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, kBackingAlpha * strength);
    DrawRect(x - kPadX, kBaseLine - kPadBelow, width + 2 * kPadX, kHeight, true);
    glColor4f(0.0f, 0.8f, 0.0f, strength);
    DrawRect(x - kPadX, kBaseLine - kPadBelow, width + 2 * kPadX, kHeight, false);
    glPopAttrib();
    // Fading dims the glyphs towards the dark backing.
    CText::Get()->SetStyle(kFont, 0.3f * strength, 1.0f * strength, 0.3f * strength);
    CText::Get()->Print(x, kBaseLine, "%s", text);
    End2D();
}

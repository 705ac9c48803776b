// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/Draw2D.h"

#include <GL/gl.h>
#include <GL/glu.h>

void Begin2D()
{
    // Both matrices are pushed so that End2D can bring back the 3D camera. End2D pops them in
    // reverse order, model-view first, and ends in model-view mode, so the two calls must pair.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // On the model-view matrix; the projection stays the identity.
    gluOrtho2D(0.0, 800.0, 0.0, 600.0);
    // From here the overlay draws in flat colour over the scene, with no depth test, lighting or
    // texturing, until End2D.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
}

void End2D()
{
    // Turns all three states back on whatever they were before Begin2D, so a caller that had one
    // of them off finds it on afterwards.
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void DrawLine(int x1, int y1, int x2, int y2)
{
    glBegin(GL_LINE_LOOP);
    glVertex2i(x1, y1);
    glVertex2i(x2, y2);
    glEnd();
}

void DrawRect(int x, int y, int width, int height, bool filled)
{
    // The corners go counter-clockwise from (x, y). With filled false, the same four points form
    // the outline.
    glBegin(filled ? GL_QUADS : GL_LINE_LOOP);
    glVertex2i(x, y);
    glVertex2i(x + width, y);
    glVertex2i(x + width, y + height);
    glVertex2i(x, y + height);
    glEnd();
}

void DrawBacking(int x, int y, int width, int height, float opacity)
{
    // The framework's additive function would only lighten: this box must darken.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, opacity);
    DrawRect(x, y, width, height, true);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_BLEND);
    glColor3f(1.0f, 1.0f, 1.0f);
}

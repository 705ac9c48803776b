// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/app/Framework.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>

#include "core/Log.h"
#include "core/Timer.h"

namespace {

// Two error lines under the "window" tag: the caller's message, then SDL's error text as it stands
// at the call, which DriverShowsWindow may have set.
void LogSdlFailure(const char* message)
{
    logging::Write(ELogLevel::Error, "window", "%s\n", message);
    logging::Write(ELogLevel::Error, "window", "Fehlermeldung: %s\n", SDL_GetError());
}

// SDL 1.2 used a driver that draws into memory only when asked for it by name; the layer
// over SDL2 falls back to one when no display is reachable, and the game would run unseen.
bool DriverShowsWindow()
{
    // A driver the user named in SDL_VIDEODRIVER is accepted whatever it is, as is the case where
    // no driver name can be read; only a driver SDL picked by itself is checked.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    char name[32] = {};
    if ((asked != nullptr && *asked != '\0') || SDL_VideoDriverName(name, sizeof name) == nullptr) {
        return true;
    }
    // Compared without regard to case; on a match the SDL error text is set, so the second line
    // LogSdlFailure writes names the driver.
    for (const char* unseen : {"offscreen", "dummy", "evdev"}) {
        if (SDL_strcasecmp(name, unseen) == 0) {
            SDL_SetError("no display: the video driver '%s' shows no window", name);
            return false;
        }
    }
    return true;
}

// A busy X server can turn a connection away for a moment (SDL then falls back to a driver
// that shows nothing): where a display is named, try a few times before giving up.
bool InitSdl()
{
    // With DISPLAY set there are four tries with 50 ms between them, so a refused start waits at
    // most 150 ms; without it there is one try.
    const int attempts = SDL_getenv("DISPLAY") != nullptr ? 4 : 1;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) == 0 && DriverShowsWindow()) {
            return true;
        }
        // SDL quits between tries so the next SDL_Init picks its driver anew; after the last try
        // it stays up, and Fail's Shutdown quits it.
        if (attempt < attempts) {
            SDL_Quit();
            SDL_Delay(50);
        }
    }
    return false;
}

} // namespace

// Logs, runs Shutdown (services released, pad closed, SDL quit, shutDown set) and returns false,
// so each failing step of Init ends in one return.
bool CFramework::Fail(const char* message)
{
    LogSdlFailure(message);
    Shutdown();
    return false;
}

bool CFramework::Init(int width, int height, int bpp, bool fullscreenRequested)
{
    // The fields are reset so an Init after a Shutdown starts from no window; rand is seeded from
    // the clock, so each start draws a different sequence.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    fullscreen = fullscreenRequested;
    screen = nullptr;
    shutDown = false;

    if (!InitSdl()) {
        return Fail("SDL konnte nicht initialisiert werden!");
    }
    videoInfo = SDL_GetVideoInfo();
    if (videoInfo == nullptr) {
        return Fail("Grafikkarte-Informationen konnten nicht abgefragt werden!");
    }
    videoFlags = SDL_OPENGL | SDL_DOUBLEBUF | SDL_HWPALETTE;
    if (videoInfo->hw_available) {
        videoFlags |= SDL_HWSURFACE;
    }
    if (videoInfo->blit_hw) {
        videoFlags |= SDL_HWACCEL;
    }
    // Where the driver can wait for the screen's refresh, frames come no faster than it.
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1);
    screen = SDL_SetVideoMode(width, height, bpp, videoFlags | (fullscreen ? SDL_FULLSCREEN : 0));
    if (screen == nullptr) {
        return Fail("Videomodus konnte nicht gesetzt werden!");
    }
    ++videoModeCount;
    if (!InitGL()) {
        return Fail("OpenGL konnte nicht initialisiert werden!");
    }
    SDL_WM_SetCaption("QUBLO 2.0", nullptr);
    // keys points into SDL's keyboard table, which event pumping refreshes; Shutdown sets it to
    // null so IsKeyDown then reads every key as up.
    keys = SDL_GetKeyState(nullptr);
    SDL_ShowCursor(SDL_DISABLE);
    // Nothing reads the mouse; its moves would queue ahead of keys, one event a frame.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    padDevice.Rescan(pad);
    return true;
}

bool CFramework::InitGL()
{
    // Requested after the first mode set, so they only apply to a later one.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_FLAT);
    // Viewport and projection are set for 800 by 600 at 4:3 whatever size Init was given; the far
    // plane clips anything beyond 100 units.
    glViewport(0, 0, 800, 600);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(4.0f / 3.0f), static_cast<double>(0.1f), 100.0);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_NORMALIZE);

    SetupLights();

    // The blend function adds the source colour weighted by its alpha onto what is already drawn;
    // it acts only where GL_BLEND is enabled, which is not done here.
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);

    const GLfloat ambient[] = {0.23f, 0.23f, 0.23f, 1.0f};
    const GLfloat diffuse[] = {0.28f, 0.28f, 0.28f, 1.0f};
    const GLfloat specular[] = {0.77f, 0.77f, 0.77f, 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, 89.6f);

    // Any error raised by the calls above and not yet read makes InitGL, and so Init, fail.
    return glGetError() == GL_NO_ERROR;
}

void CFramework::SetupLights()
{
    const GLfloat ambient[] = {0.7f, 1.0f, 0.7f, 1.0f};
    const GLfloat diffuse[] = {0.9f, 1.0f, 0.9f, 1.0f};
    // w = 1 makes both lights positional at (-1, 1, 0) in the model-view space current at the
    // call; InitGL has just loaded the identity, so they sit relative to the eye.
    const GLfloat position[] = {-1.0f, 1.0f, 0.0f, 1.0f};
    for (GLenum light : {GL_LIGHT1, GL_LIGHT0}) {
        glLightfv(light, GL_AMBIENT, ambient);
        glLightfv(light, GL_DIFFUSE, diffuse);
        glLightfv(light, GL_POSITION, position);
    }
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
}

void CFramework::Update()
{
    // One event is taken per call and fed to the pad, whose answer is the pass's pad press. F2
    // switches the window here, before the game reads the event, so the game sees the new state.
    CTimer::Get()->Update();
    hasEvent = SDL_PollEvent(&event) != 0;
    padPress = hasEvent ? pad.Feed(event) : std::nullopt;
    const SDL_Event* current = GetEvent();
    if (current != nullptr && current->type == SDL_KEYDOWN && current->key.keysym.sym == SDLK_F2) {
        ToggleFullscreen();
    }
    // After Shutdown SDL has quit and nothing is pumped; otherwise pumping keeps the keyboard
    // table current for IsKeyDown.
    if (!shutDown) {
        SDL_PumpEvents();
    }
}

bool CFramework::HasPendingEvent() const
{
    SDL_Event next;
    return !shutDown && SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0;
}

const SDL_Event* CFramework::GetEvent() const
{
    return hasEvent ? &event : nullptr;
}

void CFramework::SetEvent(const SDL_Event* replacement)
{
    hasEvent = replacement != nullptr;
    padPress = std::nullopt;
    if (replacement != nullptr) {
        event = *replacement;
        padPress = pad.Feed(event);
    }
}

void CFramework::SetTextEntry(bool on)
{
    if (on == textEntry) {
        return;
    }
    textEntry = on;
    // Characters only while typing; every other key of the game is read by its symbol.
    SDL_EnableUNICODE(on ? 1 : 0);
}

bool CFramework::IsKeyDown(int key) const
{
    // The bounds check keeps key inside SDL's table of SDLK_LAST entries; a negative or
    // out-of-range code reads as up.
    if (textEntry || keys == nullptr || key < 0 || key >= SDLK_LAST) {
        return false;
    }
    return keys[key] != 0;
}

bool CFramework::IsActionHeld(EKeyAction action) const
{
    // Needed beside IsKeyDown's own check because that one does not cover the pad: without it a
    // held stick would steer while a text line is open.
    if (textEntry) {
        return false;
    }
    if (IsKeyDown(keyBindings.Key(action))) {
        return true;
    }
    // Only the five steering actions have a pad input; every other action, the camera's among
    // them, is read from keys alone.
    switch (action) {
    case KEY_TURN_LEFT: return pad.Held(PAD_TURN_LEFT);
    case KEY_TURN_RIGHT: return pad.Held(PAD_TURN_RIGHT);
    case KEY_THRUST: return pad.Held(PAD_THRUST);
    case KEY_CLIMB: return pad.Held(PAD_CLIMB);
    case KEY_DESCEND: return pad.Held(PAD_DESCEND);
    default: return false;
    }
}

bool CFramework::IsActionPressed(EKeyAction action) const
{
    // The pad's pause counts even when the pass brought no key event; other actions need a
    // key-down event whose symbol is the bound key, and Escape pauses besides.
    if (action == KEY_PAUSE && pad.IsPause(padPress)) {
        return true;
    }
    const SDL_Event* current = GetEvent();
    if (current == nullptr || current->type != SDL_KEYDOWN) {
        return false;
    }
    const int key = current->key.keysym.sym;
    return key == keyBindings.Key(action) || (action == KEY_PAUSE && key == SDLK_ESCAPE);
}

void CFramework::SwapBuffers()
{
    if (shutDown) {
        return;
    }
    SDL_GL_SwapBuffers();
    ++swapCount;
}

void CFramework::ToggleFullscreen()
{
    if (shutDown || screen == nullptr) {
        return;
    }
    // The flag flips first and the mode is set at the current size and depth; the count grows even
    // when the mode fails, and a failure shuts the framework down so the main loop ends.
    fullscreen = !fullscreen;
    const int width = screen->w;
    const int height = screen->h;
    const int bpp = screen->format->BitsPerPixel;
    screen = SDL_SetVideoMode(width, height, bpp, videoFlags | (fullscreen ? SDL_FULLSCREEN : 0));
    ++videoModeCount;
    if (screen == nullptr) {
        LogSdlFailure("Vollbild konnte nicht gewechselt werden!");
        Shutdown();
    }
}

void CFramework::Shutdown()
{
    // Services are released while SDL still runs and the pad is closed before SDL quits; the
    // fields are cleared so nothing afterwards reads the gone window, keyboard or event.
    if (releaseServices != nullptr) {
        releaseServices();
    }
    padDevice.Close();
    padPress = std::nullopt;
    SDL_Quit();
    keys = nullptr;
    screen = nullptr;
    hasEvent = false;
    textEntry = false;
    shutDown = true;
}

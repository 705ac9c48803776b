// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Key bindings and the gamepad in the game: a key rebound on "Steuerung" flies the taxi,
// joystick events taken from SDL's queue fly it and drive the menus, and the assignment
// screens wait for the next key or pad input.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/DataPaths.h"
#include "render/app/Framework.h"
#include "render/menu/GameMenu.h"
#include "support/GameWorld.h"
#include "support/Keys.h"
#include "support/TempDir.h"
#include "view/KeyBindings.h"

namespace {

SDL_Event JoyAxis(int axis, int value)
{
    // Zero-initialised, so joystick and axis index default to 0; the value is cut to 16 bits, and
    // callers pass values from -32768 to 32767.
    SDL_Event event{};
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.type = SDL_JOYAXISMOTION;
    event.jaxis.axis = static_cast<uint8_t>(axis);
    event.jaxis.value = static_cast<int16_t>(value);
    return event;
}

SDL_Event JoyButton(int button, bool down)
{
    SDL_Event event{};
    // The event type and the button state agree: a press is SDL_JOYBUTTONDOWN with SDL_PRESSED.
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.type = event.type;
    event.jbutton.button = static_cast<uint8_t>(button);
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

SDL_Event JoyHat(int value)
{
    SDL_Event event{};
    event.type = SDL_JOYHATMOTION;
    event.jhat.type = SDL_JOYHATMOTION;
    // The value is an SDL_HAT_* direction for hat 0.
    event.jhat.value = static_cast<uint8_t>(value);
    return event;
}

class Controls : public GameWorld {
protected:
    void TearDown() override
    {
        // The menu singleton is released here, ahead of the world's own teardown.
        CGameMenu::Release();
        GameWorld::TearDown();
    }

    // One menu frame with this key event (or none), as the main loop runs it.
    void MenuFrame(const SDL_Event* event)
    {
        CGameMenu* menu = CGameMenu::Get();
        // As the main loop does it: the menu draws, then updates on the event, which is set for
        // Update only.
        menu->Draw();
        CFramework::Get()->SetEvent(event);
        menu->Update();
        CFramework::Get()->SetEvent(nullptr);
    }
    void Press(SDLKey key)
    {
        const SDL_Event event = KeyDown(key);
        MenuFrame(&event);
    }
    // The event goes through SDL's queue: the framework takes it in its pass, as in play.
    void Pass(SDL_Event event)
    {
        SDL_Event stale;
        // Events left over from earlier frames are drained first, so the framework's pass takes
        // exactly the pushed event; the asserts check it did.
        while (SDL_PollEvent(&stale) != 0) { }
        ASSERT_EQ(SDL_PushEvent(&event), 0);
        CFramework::Get()->Update();
        ASSERT_NE(CFramework::Get()->GetEvent(), nullptr);
        ASSERT_EQ(CFramework::Get()->GetEvent()->type, event.type);
        // Set after the framework's pass, so the step or menu update that follows runs on a fixed
        // frame of 0.02 seconds.
        CTimer::Get()->frameTime = 0.02f;
    }
    // One menu frame of the main loop on the event SDL's queue gives.
    void MenuPass(SDL_Event event)
    {
        CGameMenu* menu = CGameMenu::Get();
        menu->Draw();
        Pass(event);
        menu->Update();
    }
    // One play frame on the event SDL's queue gives: the game's keys, then its step.
    void PlayPass(SDL_Event event)
    {
        Pass(event);
        game->HandleGameKeys();
        Step();
    }
    // Speed over the ground from the x and z velocity: (3, 4) gives 5.
    float Speed() { return std::hypot(Local().velocityX, Local().velocityZ); }
    std::string SettingsText() const { return ReadFile(datapaths::SettingsFile()); }
};

TEST_F(Controls, AKeyReboundOnTheScreenFliesTheTaxiAndIsKept)
{
    game->Screen().Set(STATE_CONTROLS, MODE_NONE);
    MenuFrame(nullptr);
    Press(SDLK_DOWN);
    // Two presses down from the first entry land on KEY_THRUST, the third action.
    Press(SDLK_DOWN); // "Schub nach vorn"
    ASSERT_EQ(CGameMenu::Get()->selected, KEY_THRUST);
    Press(SDLK_RETURN);
    EXPECT_EQ(CGameMenu::Get()->captureAction, KEY_THRUST) << "waits for a key";
    // W was camera zoom's key and the up arrow was thrust's, so the two are swapped and both are
    // written to the settings file.
    Press(SDLK_w);
    EXPECT_EQ(CGameMenu::Get()->captureAction, -1);
    EXPECT_EQ(CGameMenu::Get()->controlsNote, "Getauscht: Kamerazoom + liegt jetzt auf Pfeil hoch.");
    EXPECT_EQ(game->Screen().state, STATE_CONTROLS);
    const std::string kept = SettingsText();
    EXPECT_NE(kept.find("key.thrust = w\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("key.camera_in = up\n"), std::string::npos) << kept;
    // The menu is released before the level starts, so play runs without it.
    CGameMenu::Release();

    StartLevel();
    Place(1.0f, 2.0f, 2.0f);
    Hold(SDLK_w, true);
    // With W bound to thrust, holding it speeds the taxi and leaves the camera distance unchanged;
    // the up arrow then does the opposite.
    const float distance = Level().cameraDistance;
    float speed = Speed();
    Step();
    EXPECT_GT(Speed(), speed) << "W thrusts now";
    EXPECT_EQ(Level().cameraDistance, distance) << "and no longer moves the camera";
    Hold(SDLK_w, false);
    Hold(SDLK_UP, true);
    speed = Speed();
    Step();
    EXPECT_LE(Speed(), speed) << "the up arrow thrusts no more";
    EXPECT_LT(Level().cameraDistance, distance) << "it brings the camera closer";
    Hold(SDLK_UP, false);

    // The next start reads the binding back.
    game.reset();
    // A fresh game reads the settings file on start; its stderr is captured and dropped.
    testing::internal::CaptureStderr();
    game = std::make_unique<CGame>();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(CFramework::Get()->Keys().Key(KEY_THRUST), SDLK_w);
}

TEST_F(Controls, EscapeCancelsTheWaitFixedKeysAreRefusedAndStandardRestores)
{
    // Opened over a running game, which decides where Escape returns to at the end.
    game->Screen().Set(STATE_CONTROLS, MODE_INTERRUPTED);
    MenuFrame(nullptr);
    Press(SDLK_RETURN); // "Nach links drehen"
    // F3 belongs to the sound and cannot be bound: the wait goes on and the note says the key is
    // taken.
    Press(SDLK_F3);
    EXPECT_EQ(CGameMenu::Get()->captureAction, KEY_TURN_LEFT) << "F3 is the sound's: still waiting";
    EXPECT_NE(CGameMenu::Get()->controlsNote.find("fest vergeben"), std::string::npos);
    Press(SDLK_ESCAPE);
    EXPECT_EQ(CGameMenu::Get()->captureAction, -1);
    EXPECT_EQ(game->Screen().state, STATE_CONTROLS) << "Escape ended the wait only";
    EXPECT_EQ(CFramework::Get()->Keys().Key(KEY_TURN_LEFT), SDLK_LEFT);

    Press(SDLK_RETURN);
    Press(SDLK_a);
    EXPECT_EQ(CFramework::Get()->Keys().Key(KEY_TURN_LEFT), SDLK_a);
    // From the first entry, KEY_ACTION_COUNT presses down pass every action and land on
    // "Standard", the entry after the last.
    for (int i = 0; i < KEY_ACTION_COUNT; ++i) {
        Press(SDLK_DOWN);
    }
    ASSERT_EQ(CGameMenu::Get()->selected, KEY_ACTION_COUNT);
    Press(SDLK_RETURN); // "Standard"
    EXPECT_EQ(CFramework::Get()->Keys().Key(KEY_TURN_LEFT), SDLK_LEFT);
    EXPECT_NE(SettingsText().find("key.turn_left = left\n"), std::string::npos);
    Press(SDLK_ESCAPE);
    EXPECT_EQ(game->Screen().state, STATE_OPTIONS) << "back to the options";
    EXPECT_EQ(game->Screen().mode, MODE_INTERRUPTED) << "over the game it was opened from";
}

TEST_F(Controls, PushedJoystickEventsFlyTheTaxiAndStartPauses)
{
    StartLevel();
    Place(1.0f, 2.0f, 2.0f);
    float speed = Speed();
    // Axis 1 is the stick's forward and back, axis 0 its turning; -30000 is forward.
    PlayPass(JoyAxis(1, -30000)); // stick forward
    EXPECT_GT(Speed(), speed) << "the stick thrusts";
    const float heading = Local().heading;
    PlayPass(JoyAxis(0, 32767)); // and right
    EXPECT_NE(Local().heading, heading) << "the stick turns";
    PlayPass(JoyAxis(1, 0));
    PlayPass(JoyAxis(0, 0));
    speed = Speed();
    // Both axes back at 0; one more frame must not add speed.
    PlayPass(JoyAxis(0, 0));
    EXPECT_LE(Speed(), speed) << "the stick let go";
    float height = Local().positionY;
    // Button 0 climbs and button 1 descends; each is released before the next is checked.
    PlayPass(JoyButton(0, true));
    EXPECT_GT(Local().positionY, height) << "A climbs";
    PlayPass(JoyButton(0, false));
    height = Local().positionY;
    PlayPass(JoyButton(1, true));
    EXPECT_LT(Local().positionY, height) << "B descends";
    PlayPass(JoyButton(1, false));
    speed = Speed();
    PlayPass(JoyHat(SDL_HAT_UP));
    EXPECT_GT(Speed(), speed) << "the D-pad thrusts";
    PlayPass(JoyHat(SDL_HAT_CENTERED));
    EXPECT_EQ(game->Screen().state, STATE_IN_GAME);
    PlayPass(JoyButton(7, true));
    EXPECT_EQ(game->Screen().state, STATE_PAUSE) << "Start pauses";
    // In pause the menu runs, so the release and the next press go through menu frames; the second
    // press of Start resumes.
    MenuPass(JoyButton(7, false));
    MenuPass(JoyButton(7, true));
    EXPECT_EQ(game->Screen().state, STATE_IN_GAME) << "and resumes";
}

TEST_F(Controls, PushedJoystickEventsDriveTheMenus)
{
    game->Screen().Set(STATE_MAIN_MENU, MODE_NONE);
    MenuFrame(nullptr);
    // The highlight starts on the first entry; the D-pad moves it down one.
    MenuPass(JoyHat(SDL_HAT_DOWN));
    EXPECT_EQ(CGameMenu::Get()->selected, 1) << "the D-pad moves the highlight";
    // The hat is centred again before the stick is checked.
    MenuPass(JoyHat(SDL_HAT_CENTERED));
    MenuPass(JoyAxis(1, 30000));
    EXPECT_EQ(CGameMenu::Get()->selected, 2) << "so does the stick";
    // The stick goes from 30000 to 32000 without returning through the centre, and the highlight
    // stays put.
    MenuPass(JoyAxis(1, 32000));
    EXPECT_EQ(CGameMenu::Get()->selected, 2) << "a stick held down moves once";
    MenuPass(JoyAxis(1, -30000));
    EXPECT_EQ(CGameMenu::Get()->selected, 1);
    // The stick back to the centre before button A selects.
    MenuPass(JoyAxis(1, 0));
    MenuPass(JoyButton(0, true)); // A: "Level laden"
    EXPECT_EQ(game->Screen().state, STATE_LEVEL_SELECT);
    MenuPass(JoyButton(0, false));
    MenuPass(JoyButton(1, true)); // B: back
    EXPECT_EQ(game->Screen().state, STATE_MAIN_MENU);
    MenuPass(JoyButton(7, true));
    EXPECT_EQ(game->Screen().state, STATE_MAIN_MENU) << "Start never ends the program";
}

TEST_F(Controls, TheGamepadScreenTakesTheNextPadInputAndSwaps)
{
    game->Screen().Set(STATE_GAMEPAD, MODE_NONE);
    MenuFrame(nullptr);
    // PAD_CLIMB presses down from the first entry land on the climb action.
    for (int i = 0; i < PAD_CLIMB; ++i) {
        Press(SDLK_DOWN);
    }
    Press(SDLK_RETURN);
    ASSERT_EQ(CGameMenu::Get()->captureAction, PAD_CLIMB);
    // A positive pull on axis 5 is stored as AXIS_PLUS on that axis.
    MenuPass(JoyAxis(5, 30000)); // a trigger pulled
    EXPECT_EQ(CGameMenu::Get()->captureAction, -1);
    EXPECT_EQ(CFramework::Get()->Pad().Input(PAD_CLIMB), (PadInput{PadInput::EKind::AXIS_PLUS, 5, 0}));
    EXPECT_EQ(game->Screen().state, STATE_GAMEPAD);
    // The trigger is released so it cannot reach the next assignment.
    MenuPass(JoyAxis(5, 0));

    Press(SDLK_DOWN); // "Schub nach unten"
    Press(SDLK_RETURN);
    // Button 7 was pause's, so descend takes it and pause gets descend's button 1.
    MenuPass(JoyButton(7, true)); // pause's Start: swapped
    EXPECT_EQ(CFramework::Get()->Pad().Input(PAD_DESCEND), (PadInput{PadInput::EKind::BUTTON, 7, 0}));
    EXPECT_EQ(CFramework::Get()->Pad().Input(PAD_PAUSE), (PadInput{PadInput::EKind::BUTTON, 1, 0}));
    EXPECT_EQ(CGameMenu::Get()->controlsNote, "Getauscht: Menue (Pause) liegt jetzt auf Knopf 1.");
    MenuPass(JoyButton(7, false));
    const std::string kept = SettingsText();
    EXPECT_NE(kept.find("pad.climb = axis 5+\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("pad.pause = button 1\n"), std::string::npos) << kept;

    // "Totzone" steps by 5; "Gamepad suchen" finds none on this machine.
    Press(SDLK_DOWN);
    Press(SDLK_DOWN);
    ASSERT_EQ(CGameMenu::Get()->selected, PAD_ACTION_COUNT);
    Press(SDLK_RETURN);
    EXPECT_EQ(CFramework::Get()->Pad().DeadZone(), 30);
    Press(SDLK_DOWN);
    Press(SDLK_RETURN);
    // The note depends on whether a gamepad is connected to this machine.
    EXPECT_EQ(CGameMenu::Get()->controlsNote, CFramework::Get()->HasPad()
                                                  ? "Gefunden: " + CFramework::Get()->PadName()
                                                  : std::string("Gesucht: kein Gamepad angeschlossen."));
    Press(SDLK_ESCAPE);
    EXPECT_EQ(game->Screen().state, STATE_OPTIONS);
}

} // namespace

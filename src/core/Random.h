// The game's one random generator: integers 0..32767 (15 bits), seeded once at start-up
// by CFramework::Init. Tests seed it themselves to get repeatable draws.
// Threading: the C library generator underneath is locked by the C library; the order of
// draws is only meaningful on the main thread.
#pragma once

int GameRandom();
void SeedGameRandom(unsigned seed);

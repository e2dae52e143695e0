// The program's icon (resource 101), generated with the rest of the art; the entry point
// registers it before the game's window is made.
#pragma once

void register_game_icon();

// The four bees: top-left corner of each bee's 15x15 picture, its wing frame (1 while it shows
// BEE2, 0 while BEE3) and whether it is in play. Singles, as the game computes with them.
#pragma once

extern float BeeX[4], BeeY[4], BeeFrame[4], BeeAlive[4];

// The bee table lives for the whole run; LoadPictures' creation of it is the zero fill.
#include "game/shared/bee_table.h"

float BeeX[4], BeeY[4], BeeFrame[4], BeeAlive[4];

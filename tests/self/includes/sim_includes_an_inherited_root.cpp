// The PNG codec is a root below the recordings the simulated host uses, but not in its own row.
#include "tools/png/indexed_png.h"

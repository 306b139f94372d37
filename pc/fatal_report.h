// The fatal-error report: the stderr line, the report on the screen in its current mode, the
// key wait on an interactive host. Run once, by the program's top handler.
#pragma once

#include <string>

#include "pc/fatal.h"

// "zaphive: File not found (error 53): GUY3.TNT", without the line end.
std::string FatalErrorLine(const FatalErrorRaised& fatal);

// Reports the error and returns the exit status, the error's code. A close by the player or a
// second failure during the report cuts it short and still ends with this code.
int ReportFatalError(const FatalErrorRaised& fatal);

// Where the settings file meets a run: it sets up the options the command line left open, and
// takes back what the player changed while playing.
#pragma once

#include "program/command_line.h"
#include "program/settings.h"

// The run's options from the settings wherever the command line chose nothing.
void ApplySettings(const Settings& settings, CommandLine* line);

// The settings to keep: those the file gave, with what the player changed while playing. What
// the command line chose holds for its run only.
Settings SettingsAfterRun(const Settings& read, const SdlRunChanges& changes);

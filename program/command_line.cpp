#include "program/command_line.h"

#include <cstdio>
#include <filesystem>

#include "program/option_table.h"
#include "program/settings.h"
#include "status/exit_status.h"

#ifndef ZAPHIVE_VERSION
#define ZAPHIVE_VERSION "unknown"
#endif

namespace {

// Options that would be ignored or cannot be done together are refused rather than dropped.
CommandLine RefuseConflicts(CommandLine line) {
  const char* error = nullptr;
  if (line.options.headless && line.options.replay.empty()) {
    error = "--headless goes with --replay FILE";
  } else if (!line.final_screen.empty() && !line.options.headless) {
    error = "--final-screen goes with --replay FILE --headless";
  } else if (!line.options.record.empty() && !line.options.replay.empty()) {
    error = "--record cannot go with --replay: a replay takes no input to record";
  }
  if (error != nullptr) {
    line.action = CommandLine::Action::UsageError;
    line.error = error;
  }
  return line;
}

// The command line takes what the settings file takes.
bool ReadVolume(const std::string& text, int* volume) {
  Settings read;
  if (!ReadSetting("volume", text, &read)) return false;
  *volume = read.volume;
  return true;
}

// Whether arguments[*i] is the option `name`, given as "NAME VALUE" (*i then moves past the
// value) or "NAME=VALUE"; *value is unset when NAME is the last argument.
bool TakeOption(const std::vector<std::string>& arguments, size_t* i, const std::string& name,
                std::optional<std::string>* value) {
  const std::string& a = arguments[*i];
  if (a.starts_with(name + "=")) {
    *value = a.substr(name.size() + 1);
  } else if (a != name) {
    return false;
  } else if (*i + 1 < arguments.size()) {
    *value = arguments[++*i];
  }
  return true;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  const auto fail = [&](const std::string& error) {
    line.action = CommandLine::Action::UsageError;
    line.error = error;
    return line;
  };
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--help" || a == "-h") {
      line.action = CommandLine::Action::Help;
      return line;
    } else if (a == "--version") {
      line.action = CommandLine::Action::Version;
      return line;
    } else if (a == "--fullscreen" || a == "--window") {
      line.options.fullscreen = a == "--fullscreen";
      line.given.fullscreen = true;
    } else if (a == "--nosound" || a == "--sound") {
      line.options.sound = a == "--sound";
      line.given.sound = true;
    } else if (std::optional<std::string> volume; TakeOption(arguments, &i, "--volume", &volume)) {
      if (!volume) return fail("option '--volume' needs 0..100");
      if (!ReadVolume(*volume, &line.options.volume)) {
        return fail("option '--volume' takes a whole number from 0 to 100");
      }
      line.given.volume = true;
    } else if (a == "--record" || a == "--replay" || a == "--final-screen") {
      if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
        return fail("option '" + a + "' needs a file");
      }
      std::string& file = a == "--record"   ? line.options.record
                          : a == "--replay" ? line.options.replay
                                            : line.final_screen;
      file = arguments[++i];
    } else if (a == "--headless") {
      line.options.headless = true;
    } else if (std::optional<std::string> folder;
               TakeOption(arguments, &i, "--installed", &folder)) {
      if (!folder || folder->empty()) return fail("option '--installed' needs a folder");
      line.options.installed_pictures = *folder;
    } else if (a.starts_with("-")) {
      return fail("unknown option '" + a + "'");
    } else {
      return fail("unexpected argument '" + a + "'");
    }
  }
  return RefuseConflicts(line);
}

void AnchorPaths(CommandLine* line) {
  for (std::string* file : {&line->options.record, &line->options.replay, &line->final_screen}) {
    if (!file->empty()) *file = std::filesystem::absolute(*file).string();
  }
}

std::string UsageText() {
  return "Usage: zaphive [OPTION]...\n"
         "Shoot the bees before one of them stings the man.\n"
         "\n" +
         OptionLines() +
         "\n"
         "Alt+Enter or F11 switches between a window and full screen while playing;\n"
         "Pause pauses and resumes; Ctrl+minus and Ctrl+plus set the volume.\n"
         "A gamepad aims with the stick or d-pad and shoots with A or the right trigger;\n"
         "where the game reads keys, A is Y, B is N and Start is Enter.\n"
         "Settings are kept in $XDG_CONFIG_HOME/zaphive/zaphive.conf\n"
         "(~/.config/zaphive/zaphive.conf when XDG_CONFIG_HOME is not set);\n"
         "an option given here wins over the file for that run.\n"
         "Run directly, the program reads its pictures and BEEHIGH.SCR in the current folder;\n"
         "the installed zaphive command plays in $XDG_DATA_HOME/zaphive.\n";
}

std::string VersionText() {
  return "zaphive " ZAPHIVE_VERSION "\n";
}

int AnswerCommandLine(const CommandLine& line) {
  switch (line.action) {
    case CommandLine::Action::Help:
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    case CommandLine::Action::Version:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case CommandLine::Action::UsageError:
    case CommandLine::Action::Play:
      break;
  }
  std::fprintf(stderr, "zaphive: %s\n%s", line.error.c_str(), UsageText().c_str());
  return kExitUsage;
}

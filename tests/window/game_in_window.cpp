/*
 * Brings a program from a prepared folder to a window that a test can drive. Construction copies
 * the pictures, and Launch checks their count and the X server before it starts anything. Start is
 * Launch followed by AwaitWindow, which fills in the window id that the later steps send input to
 * and read from. Each step hands back a failure with its reason, so a test can stop at the first
 * one.
 */
#include "tests/window/game_in_window.h"

#include <iterator>
#include <utility>

#include "game/shared/picture_sizes.h"

// The picture count is only kept here, since a constructor has no result to return; Launch reports
// a shortfall.
GameInWindow::GameInWindow(std::string program)
    : shot(folder.In("window.png")),
      program_path_(std::move(program)),
      pictures_(CopyPictures(folder)) {}

testing::AssertionResult GameInWindow::Launch(const std::vector<std::string>& args,
                                              const std::vector<std::string>& env) {
  if (pictures_ != static_cast<int>(std::size(kPictures))) {
    return testing::AssertionFailure()
           << "found " << pictures_ << " of the " << std::size(kPictures)
           << " pictures the build puts beside the program";
  }
  if (!x.Ok()) return testing::AssertionFailure() << "no X server";
  // The launcher's words come first, so with {"/usr/bin/prlimit", "--fsize=512"} that command is
  // run and receives the program's path and arguments.
  std::vector<std::string> argv = launcher;
  argv.push_back(program_path_);
  argv.insert(argv.end(), args.begin(), args.end());
  program_ = std::make_unique<Program>(&x, argv, folder.Path(), env);
  if (program_->Pid() <= 0) return testing::AssertionFailure() << program_path_ << " did not start";
  return testing::AssertionSuccess();
}

testing::AssertionResult GameInWindow::Start(const std::vector<std::string>& args,
                                             const std::vector<std::string>& env) {
  if (testing::AssertionResult launched = Launch(args, env); !launched) return launched;
  return AwaitWindow();
}

testing::AssertionResult GameInWindow::AwaitWindow() {
  // Needs an earlier Launch: the failure message reads program_, which is null until then.
  window = AwaitFirstPicture(x);
  if (window.empty()) {
    return testing::AssertionFailure() << "no window showed a picture: " << program_->Errors();
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult GameInWindow::KillTheWavesLastBee() const {
  if (const std::string missing = EndTheTitleAndPressWhereBee3Lands(x, window, shot);
      !missing.empty()) {
    return testing::AssertionFailure() << missing;
  }
  const std::string kills = AwaitRow(25, "Number of Bees killed  1");
  // AwaitRow's result is text, not a verdict, so it is compared again here.
  if (!kills.starts_with("Number of Bees killed  1")) {
    return testing::AssertionFailure() << "row 25 shows \"" << kills << "\"";
  }
  return testing::AssertionSuccess();
}

// Hides the base Start, which is not virtual: a call through a GameInWindow reference would skip
// the wait for "ready".
testing::AssertionResult PatternInWindow::Start(const std::vector<std::string>& args,
                                                const std::vector<std::string>& env) {
  if (testing::AssertionResult shown = GameInWindow::Start(args, env); !shown) return shown;
  if (!program().WaitForLine("ready", kPatient)) {
    return testing::AssertionFailure() << "never ready: " << program().Errors();
  }
  return testing::AssertionSuccess();
}

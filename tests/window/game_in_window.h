// The real zaphive in a window of its own, as a window test opens it: a fresh folder that holds
// the built pictures, a private X server, the program started in the folder with the test's
// arguments and environment, and its window once it shows its first picture.
//
//   GameInWindow game;
//   ASSERT_TRUE(game.Start({"--record", game.folder.In("game.zaprec")}));
//   ASSERT_TRUE(game.KillTheWavesLastBee());
//   game.Xdotool(MoveToPixel(game.window, 165, 160) + " click 1");  // the man
//   ASSERT_TRUE(game.AwaitText("You're DEAD"));
//   game.Close();
//   EXPECT_EQ(game.program().WaitExit(kPatient), 0) << game.program().Errors();
//
// The folder and the X server are there from construction on: a test can name or write files
// in the folder, place the pointer, or name a launcher to start the program under, before the
// program starts. PatternInWindow does the same for the pattern program.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/x_session.h"
#include "tests/window/game_window.h"
#include "tools/png/indexed_png.h"

class GameInWindow {
 public:
  // With `program` another one that opens a window titled ZAPHIVE: the pattern program.
  explicit GameInWindow(std::string program = kZaphive);
  GameInWindow(const GameInWindow&) = delete;
  GameInWindow& operator=(const GameInWindow&) = delete;

  // Starts the program in the folder with these arguments and extra environment (NAME=VALUE, as
  // Program takes them) and waits until its window shows a picture; fails saying what is
  // missing: the pictures, the X server, the program, its window or its picture.
  testing::AssertionResult Start(const std::vector<std::string>& args = {},
                                 const std::vector<std::string>& env = {});
  // Starts it the same way but does not wait for its window: for a test that waits only for
  // the program's end, or that looks at how it ended before it waits for the window.
  testing::AssertionResult Launch(const std::vector<std::string>& args = {},
                                  const std::vector<std::string>& env = {});
  // After Launch: waits until the program's window shows a picture, as Start does.
  testing::AssertionResult AwaitWindow();

  // The first kill as a player makes it: a key that cuts the title and, once the game has
  // begun, a press where the wave's last bee lands (EndTheTitleAndPressWhereBee3Lands); succeeds
  // once row 25 counts the kill.
  testing::AssertionResult KillTheWavesLastBee() const;

  // The program answered until it ends, as game_window.h's PressUntilEnd and AnswerUntilEnd.
  int PressUntilEnd(const std::string& key, int* presses = nullptr) {
    return ::PressUntilEnd(x, *program_, key, presses);
  }
  int AnswerUntilEnd(const std::function<void()>& answer) {
    return ::AnswerUntilEnd(*program_, answer);
  }

  // What the window shows, read as game_window.h reads it (screenshots go to `shot`).
  std::string AwaitRow(int row, const std::string& text, Seconds timeout = kPatient) const {
    return ::AwaitRow(x, window, shot, row, text, timeout);
  }
  bool AwaitText(const std::string& text, bool present = true) const {
    return ::AwaitText(x, window, shot, text, present);
  }
  bool Screen(IndexedImage* screen) const { return WindowScreen(x, window, shot, screen); }

  // Runs xdotool on the server with these words; its standard output.
  std::string Xdotool(const std::string& words) const { return x.Run("xdotool " + words); }
  // Asks the window to close, as a window manager does when the player closes it.
  void Close() const { x.Run(kProbe + " close " + window); }

  // The program, once started.
  Program& program() { return *program_; }

  TempDir folder;
  XServer x;
  // Where screenshots of the window go: a file in the folder.
  const std::string shot;
  // The window that shows the program's picture, once Start has seen it ("" before).
  std::string window;
  // Words put before the program's own on its command line, for a program that starts it under
  // a limit or in a namespace of its own: {"/usr/bin/prlimit", "--fsize=512"}.
  std::vector<std::string> launcher;

 private:
  std::string program_path_;
  int pictures_;
  std::unique_ptr<Program> program_;
};

// The pattern program (tests/window/pattern: a known screen that reports what its driver and
// keyboard buffer receive) the same way, started once it also says it is ready for input.
class PatternInWindow : public GameInWindow {
 public:
  PatternInWindow() : GameInWindow(kPattern) {}
  testing::AssertionResult Start(const std::vector<std::string>& args = {},
                                 const std::vector<std::string>& env = {});
};

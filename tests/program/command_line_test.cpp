// The program's options and the player's folder of the installed command.
#include "program/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "program/player_folder.h"
#include "tests/support/x_session.h"

namespace {

namespace fs = std::filesystem;
using Action = CommandLine::Action;

// A row names only what differs from a plain start: an omitted trailing field means windowed,
// sound on, no shipped folder and no error. The fields are filled by position, so a row that sets
// a late one must spell out those before it.
struct LineCase {
  std::vector<std::string> arguments;
  Action action;
  bool fullscreen = false;
  bool sound = true;
  std::string installed = "";
  std::string error = "";
};

// Each row is parsed afresh and compared field by field. Options read before a help or version
// request still count: "--fullscreen --version --bogus" must give Version with fullscreen set and
// an empty error, so the bad word after it raises no complaint.
TEST(CommandLine, ReadsEveryOptionAndRefusesWhatItDoesNotKnow) {
  const LineCase cases[] = {
      {{}, Action::Play},
      {{"--fullscreen"}, Action::Play, true},
      {{"--window"}, Action::Play, false},
      // The last of the two wins.
      {{"--fullscreen", "--window"}, Action::Play, false},
      {{"--window", "--fullscreen"}, Action::Play, true},
      {{"--nosound"}, Action::Play, false, false},
      {{"--nosound", "--fullscreen"}, Action::Play, true, false},
      {{"--installed", "/usr/share/zaphive"}, Action::Play, false, true, "/usr/share/zaphive"},
      {{"--installed=/opt/z", "--nosound"}, Action::Play, false, false, "/opt/z"},
      // Help and version answer whatever else is on the line.
      {{"--help"}, Action::Help},
      {{"-h"}, Action::Help},
      {{"--installed", "/p", "--help"}, Action::Help, false, true, "/p"},
      {{"--version"}, Action::Version},
      {{"--fullscreen", "--version", "--bogus"}, Action::Version, true},
      {{"--bogus"}, Action::UsageError, false, true, "", "unknown option '--bogus'"},
      {{"-f"}, Action::UsageError, false, true, "", "unknown option '-f'"},
      {{"--nosound=1"}, Action::UsageError, false, false, "", "unknown option '--nosound=1'"},
      {{"game.bas"}, Action::UsageError, false, true, "", "unexpected argument 'game.bas'"},
      {{"--installed"}, Action::UsageError, false, true, "", "option '--installed' needs a folder"},
      {{"--installed="},
       Action::UsageError,
       false,
       true,
       "",
       "option '--installed' needs a folder"},
  };
  for (const LineCase& c : cases) {
    std::string shown;
    // The joined words label a failure with the whole command line, since several rows start with
    // the same option.
    for (const std::string& a : c.arguments) shown += a + " ";
    SCOPED_TRACE(shown);
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.error, c.error);
    // A refused line is judged by its action and message alone; the option columns of such a row
    // are not compared.
    if (c.action == Action::UsageError) continue;
    EXPECT_EQ(line.options.fullscreen, c.fullscreen);
    EXPECT_EQ(line.options.sound, c.sound);
    EXPECT_EQ(line.options.installed_pictures, c.installed);
  }
}

// A missing word and an empty value are told apart: "--volume" at the end of the line gets the
// "needs" message, while "--volume=" has a value that is no number and gets the range message.
// With "--volume=50 --volume 20" the later one wins, giving 20.
TEST(CommandLine, TakesTheVolumeAsAWordOfItsOwnOrAfterAnEqualsSign) {
  const std::string kNeeds = "option '--volume' needs 0..100";
  const std::string kRange = "option '--volume' takes a whole number from 0 to 100";
  const struct {
    std::vector<std::string> arguments;
    int volume;  // -1: a usage error
    std::string error;
  } cases[] = {
      {{"--volume", "40"}, 40, ""},
      {{"--volume=0"}, 0, ""},
      {{"--volume=100", "--nosound"}, 100, ""},
      {{"--volume=50", "--volume", "20"}, 20, ""},
      {{"--volume"}, -1, kNeeds},
      {{"--volume", "101"}, -1, kRange},
      {{"--volume", "-1"}, -1, kRange},
      {{"--volume=5x"}, -1, kRange},
      {{"--volume="}, -1, kRange},
      // The number is the next word even when it looks like an option.
      {{"--volume", "--fullscreen"}, -1, kRange},
      {{"--volumes=5"}, -1, "unknown option '--volumes=5'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.error, c.error);
    // The -1 marks a row that must be refused. It cannot clash with an accepted volume, as those
    // run from 0 to 100.
    if (c.volume < 0) {
      EXPECT_EQ(line.action, Action::UsageError);
      continue;
    }
    EXPECT_EQ(line.action, Action::Play);
    EXPECT_EQ(line.options.volume, c.volume);
    // That a volume was named is noted apart from its value, so "--volume=0" counts as given just
    // as 40 does.
    EXPECT_TRUE(line.given.volume);
  }
}

// These options are checked in combination as well as one by one. "--record" with "--replay" is
// refused in either order, and adding "--headless" does not change the message.
TEST(CommandLine, ReadsTheRecordingOptions) {
  const struct {
    std::vector<std::string> arguments;
    Action action;
    std::string record, replay, final_screen;
    bool headless;
    std::string error;
  } cases[] = {
      {{"--record", "a.zaprec"}, Action::Play, "a.zaprec", "", "", false, ""},
      {{"--replay", "b", "--headless"}, Action::Play, "", "b", "", true, ""},
      {{"--replay", "b", "--headless", "--final-screen", "s.png"},
       Action::Play,
       "",
       "b",
       "s.png",
       true,
       ""},
      {{"--headless"}, Action::UsageError, "", "", "", true, "--headless goes with --replay FILE"},
      // What would be ignored, or cannot be done at once, is refused.
      {{"--final-screen", "s.png"},
       Action::UsageError,
       "",
       "",
       "s.png",
       false,
       "--final-screen goes with --replay FILE --headless"},
      {{"--replay", "b", "--final-screen", "s.png"},
       Action::UsageError,
       "",
       "b",
       "s.png",
       false,
       "--final-screen goes with --replay FILE --headless"},
      {{"--record", "a", "--replay", "b"},
       Action::UsageError,
       "a",
       "b",
       "",
       false,
       "--record cannot go with --replay: a replay takes no input to record"},
      {{"--replay", "b", "--headless", "--record", "a"},
       Action::UsageError,
       "a",
       "b",
       "",
       true,
       "--record cannot go with --replay: a replay takes no input to record"},
      {{"--record"}, Action::UsageError, "", "", "", false, "option '--record' needs a file"},
      {{"--replay"}, Action::UsageError, "", "", "", false, "option '--replay' needs a file"},
      // An empty name names no file: refused rather than ignored.
      {{"--record", ""}, Action::UsageError, "", "", "", false, "option '--record' needs a file"},
      {{"--replay", "b", "--headless", "--final-screen", ""},
       Action::UsageError,
       "",
       "b",
       "",
       true,
       "option '--final-screen' needs a file"},
  };
  for (const auto& c : cases) {
    // The label is the first word, so a row here needs at least one argument.
    SCOPED_TRACE(c.arguments[0]);
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.error, c.error);
    // For refused rows the file names and the headless flag only show what was typed; they are not
    // compared.
    if (c.action == Action::UsageError) continue;
    EXPECT_EQ(line.options.record, c.record);
    EXPECT_EQ(line.options.replay, c.replay);
    // The final screen's name sits on the parsed line itself, while the other three values are
    // among its options.
    EXPECT_EQ(line.final_screen, c.final_screen);
    EXPECT_EQ(line.options.headless, c.headless);
  }
}

// Entering the player's folder changes the working directory, after which a relative name would
// point somewhere else. Anchoring therefore joins it to the directory current at the call. An
// empty name must stay empty, or an unused replay would turn into a path, and the already absolute
// "/p" is left as it is.
TEST(CommandLine, AnchoringMakesTheNamedFilesAbsolute) {
  CommandLine line = ParseCommandLine({"--record", "games/a.zaprec", "--installed", "/p"});
  AnchorPaths(&line);
  EXPECT_EQ(line.options.record, (std::filesystem::current_path() / "games/a.zaprec").string());
  EXPECT_EQ(line.options.replay, "");
  EXPECT_EQ(line.options.installed_pictures, "/p");
}

// The two literals are joined at compile time, so ZAP_BINARY_DIR has to be defined as a quoted
// string.
const std::string kZaphive = ZAP_BINARY_DIR "/zaphive";

// This runs the built program itself, so it covers the exit status and the choice of output
// stream, which the parser tests above cannot see.
TEST(CommandLine, TheProgramAnswersHelpAndVersionOnStdoutAndAnUnknownOptionWithTwo) {
  const struct {
    std::vector<std::string> arguments;
    int status;
    bool usage_on_stdout, usage_on_stderr;
  } cases[] = {
      {{"--help"}, 0, true, false},
      {{"--version"}, 0, false, false},
      {{"--what"}, 2, false, true},
      {{"extra"}, 2, false, true},
      // Refused before anything else happens, though no display is there.
      {{"--record", "a.zaprec", "--replay", "b.zaprec"}, 2, false, true},
      {{"--final-screen", "s.png"}, 2, false, true},
      {{"--final-screen", ""}, 2, false, true},
      {{"--record", ""}, 2, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    std::vector<std::string> argv = {kZaphive};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    // No display at all: these must answer without opening a window.
    Program zaphive(nullptr, argv, "", {"DISPLAY=", "WAYLAND_DISPLAY="});
    // The exit is awaited before the output is read, so the checks below do not look at a program
    // still running.
    EXPECT_EQ(zaphive.WaitExit(Seconds{30}), c.status);
    std::string out;
    for (const std::string& line : zaphive.Lines()) out += line + "\n";
    const std::string errors = zaphive.Errors();
    EXPECT_EQ(out.starts_with("Usage: zaphive"), c.usage_on_stdout) << out;
    // On stderr the usage text may stand anywhere, because the "zaphive: " message has to come
    // first. On stdout it must open the output.
    EXPECT_EQ(errors.find("Usage: zaphive") != std::string::npos, c.usage_on_stderr) << errors;
    if (c.arguments[0] == "--version") {
      EXPECT_TRUE(out.starts_with("zaphive ")) << out;
      EXPECT_EQ(out.find("unknown"), std::string::npos) << out;
    }
    if (c.status == 2) {
      EXPECT_TRUE(errors.starts_with("zaphive: ")) << errors;
    } else {
      EXPECT_EQ(errors, "");
    }
  }
}

// An empty XDG_DATA_HOME counts as unset, and a trailing slash must not be doubled in the result.
TEST(PlayerFolder, FollowsXdgDataHomeOrFallsBackToTheHomeFolder) {
  EXPECT_EQ(PlayerFolderPath("/data", "/home/p"), "/data/zaphive");
  EXPECT_EQ(PlayerFolderPath("/data/", "/home/p"), "/data/zaphive");
  EXPECT_EQ(PlayerFolderPath(nullptr, "/home/p"), "/home/p/.local/share/zaphive");
  EXPECT_EQ(PlayerFolderPath("", "/home/p"), "/home/p/.local/share/zaphive");
  // A relative XDG_DATA_HOME is not valid and is ignored.
  EXPECT_EQ(PlayerFolderPath("relative/data", "/home/p"), "/home/p/.local/share/zaphive");
  // Without HOME the account's home folder is used.
  const std::string account = PlayerFolderPath(nullptr, nullptr);
  // The account's home differs between machines, so only the ending and the leading slash can be
  // checked.
  EXPECT_TRUE(account.ends_with("/.local/share/zaphive")) << account;
  EXPECT_EQ(account[0], '/');
}

// Three cases meet in one folder: a stale link is pointed at the new place, a real file is kept,
// and a missing picture is linked. README shows that not everything in the shipped folder gets a
// link.
TEST(PlayerFolder, LinksTheShippedPicturesKeepsThePlayersOwnAndEntersTheFolder) {
  TempDir dir;
  const fs::path shipped = fs::path(dir.Path()) / "share";
  // This folder is not created, so the link made to it below dangles. A plain exists() follows
  // links and would report that name as absent, although the link still occupies it.
  const fs::path moved = fs::path(dir.Path()) / "old-share";
  fs::create_directories(shipped);
  for (const char* name : {"AIM.TNT", "BEE.TNT", "GUY3.TNT", "README"}) {
    std::ofstream(shipped / name) << name;
  }
  const fs::path folder = fs::path(dir.Path()) / "data/deeper/zaphive";
  // An earlier install elsewhere left a link; the player drew a bee of their own.
  fs::create_directories(folder);
  fs::create_symlink(moved / "AIM.TNT", folder / "AIM.TNT");
  // The four bytes differ in length from the shipped BEE.TNT, which holds its own seven-letter
  // name, so the size alone later tells whose file it is.
  std::ofstream(folder / "BEE.TNT") << "mine";
  std::ofstream(folder / "BEEHIGH.SCR") << "record";

  // The working directory belongs to the whole process, so it is saved here and put back after
  // each entry.
  const fs::path before = fs::current_path();
  ASSERT_EQ(EnterPlayerFolder(folder.string(), shipped.string()), "");
  const fs::path entered = fs::current_path();
  fs::current_path(before);
  // The system reports the working directory with links resolved, so the expected path is resolved
  // too in case the temporary folder lies behind a link.
  EXPECT_EQ(entered, fs::canonical(folder));

  EXPECT_TRUE(fs::is_symlink(folder / "AIM.TNT"));
  EXPECT_EQ(fs::read_symlink(folder / "AIM.TNT"), shipped / "AIM.TNT");
  EXPECT_FALSE(fs::is_symlink(folder / "BEE.TNT"));
  EXPECT_EQ(fs::file_size(folder / "BEE.TNT"), 4u);
  EXPECT_EQ(fs::read_symlink(folder / "GUY3.TNT"), shipped / "GUY3.TNT");
  EXPECT_FALSE(fs::exists(folder / "README"));
  EXPECT_EQ(fs::file_size(folder / "BEEHIGH.SCR"), 6u);
  // A second start changes nothing.
  ASSERT_EQ(EnterPlayerFolder(folder.string(), shipped.string()), "");
  fs::current_path(before);
  EXPECT_EQ(fs::read_symlink(folder / "AIM.TNT"), shipped / "AIM.TNT");
}

// A regular file stands where a parent folder would be needed, so creation fails even for root,
// which a permission bit would not ensure. The reason must come back as a single line.
TEST(PlayerFolder, SaysWhyWhenTheFolderCannotBeMade) {
  TempDir dir;
  const fs::path blocker = fs::path(dir.Path()) / "file";
  std::ofstream(blocker) << "x";
  const std::string error = EnterPlayerFolder((blocker / "zaphive").string(), dir.Path());
  EXPECT_TRUE(error.starts_with("cannot make the folder ")) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace

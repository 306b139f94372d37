/*
 * Runs the program once in the browser page, either replaying a recording or playing live.
 * RunInPage settles the page's problems and the working folder first, then starts the speaker and
 * input, and hands over to Replay or Play. Both build a host on the shared page parts, run the
 * program to its end, present the last screen and report the status through zap_page_ended. The
 * two exported functions at the end work on the same view and recording writer.
 */
#include "hosts/web/run_in_page.h"

#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "hosts/replay/recording.h"
#include "hosts/replay/starting_record.h"
#include "hosts/shared/run_program.h"
#include "hosts/web/browser.h"
#include "hosts/web/web_host.h"
#include "pc/screen.h"
#include "status/exit_status.h"

namespace {

// Where the live host writes its recording, for the page's link to save.
constexpr const char* kRecordingPath = "/zaphive.zaprec";

// The page's parts live as long as the page: its handlers reach them after the program ends.
PageParts& Page() {
  static PageParts parts;
  return parts;
}

// One writer shared by Play, which opens and closes it, and zap_flush_recording, which the page
// calls from outside.
RecordingWriter& Writer() {
  static RecordingWriter writer;
  return writer;
}

// Takes ownership of the text: it is copied, then freed, so the pointer must not be used
// afterwards. Null gives an empty string.
std::string Taken(char* text) {
  std::string s = text != nullptr ? text : "";
  std::free(text);
  return s;
}

// A refusal before anything runs: the page says it, and so does the console.
int Refuse(const std::string& problem) {
  std::fprintf(stderr, "zaphive: %s\n", problem.c_str());
  zap_page_message(problem.c_str());
  zap_page_ended(kExitBadRecording, problem.c_str());
  return kExitBadRecording;
}

// How a replay ended, as the desktop's replay says it.
std::string ReplayEnd(const ReplayHost& replay, const std::string& name) {
  std::string end;
  if (replay.RanOut()) end = name + ": " + replay.EndNote();
  // Both notes can apply; they are then joined as "name: end note; name: divergence note". With
  // neither, the result is empty and Replay uses its own closing sentence.
  if (const std::string note = replay.DivergenceNote(true); !note.empty()) {
    if (!end.empty()) end += "; ";
    end += name + ": " + note;
  }
  return end;
}

int Replay(const std::function<int(Host&)>& program, const std::string& path,
           const std::string& name) {
  static Recording recording;
  const std::string problem = ReadRecording(path, &recording);
  if (!problem.empty()) return Refuse(name + ": " + problem);
  // The starting record must be in place before the program runs.
  if (const std::string seeding = SeedStartingRecord(recording.header); !seeding.empty()) {
    return Refuse(name + ": " + seeding);
  }
  WebReplayHost host(Page(), recording);
  const int status = ReplayStatus(host, RunProgramOn(program, host), true);
  const std::string end = ReplayEnd(host, name);
  if (!end.empty()) std::fprintf(stderr, "zaphive: %s\n", end.c_str());
  Page().view.Present(CurrentScreen());
  zap_page_ended(status, end.empty() ? "The recording has played to its end." : end.c_str());
  return status;
}

int Play(const std::function<int(Host&)>& program) {
  WebHost host(Page(), &Writer());
  RecordingHeader header = host.Header();
  // Read before the program starts, so the header holds the record as it was before this game.
  header.start_record = ReadStartingRecord();
  // A failed open is only reported; the game is still played.
  if (const std::string problem = Writer().Open(kRecordingPath, header); !problem.empty()) {
    std::fprintf(stderr, "zaphive: cannot write the recording %s\n", problem.c_str());
  }
  const int status = RunProgramOn(program, host);
  // Every end, the player's or a fatal error's, leaves the recording whole.
  Writer().Close();
  // No poll follows the program's end, so whatever was drawn since the last one is shown here.
  Page().view.Present(CurrentScreen());
  const std::string end = status == kExitNormal
                              ? "The game has ended: reload the page to play again."
                              : "The game ended with status " + std::to_string(status) +
                                    ": reload the page to play again.";
  zap_page_ended(status, end.c_str());
  return status;
}

}  // namespace

int RunInPage(const std::function<int(Host&)>& program) {
  if (const std::string problem = Taken(zap_page_problem()); !problem.empty()) {
    return Refuse(problem);
  }
  const std::string folder = Taken(zap_page_folder());
  if (chdir(folder.c_str()) != 0) return Refuse("no folder for the game's files");
  PageParts& page = Page();
  page.speaker.Start();
  // Set before Listen, so the first press already finds it.
  page.input.on_player_acted = [] { Page().speaker.PlayerActed(); };
  page.input.Listen();
  const std::string replay = Taken(zap_page_replay());
  if (!replay.empty()) return Replay(program, replay, Taken(zap_page_replay_name()));
  return Play(program);
}

extern "C" {

EMSCRIPTEN_KEEPALIVE void zap_present_frame(void) {
  Page().view.Present(CurrentScreen());
}

EMSCRIPTEN_KEEPALIVE void zap_flush_recording(void) {
  Writer().Flush();
}
}

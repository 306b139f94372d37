// The files the program's extras refuse to write are exactly those the game itself reads and
// writes: its nine pictures and its record.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "game/shared/picture_sizes.h"
#include "hosts/files/output_file.h"

namespace {

TEST(GameFiles, AreTheNinePicturesAndTheRecord) {
  std::set<std::string> game = {"BEEHIGH.SCR"};
  for (const NamedPicture& picture : kPictures) game.insert(picture.file);
  EXPECT_EQ(std::set<std::string>(std::begin(kGameFiles), std::end(kGameFiles)), game);
}

}  // namespace

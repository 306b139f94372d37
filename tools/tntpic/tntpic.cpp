// tntpic: the picture converter between our indexed PNG sources and the game's .TNT files.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/png/indexed_png.h"
#include "tools/tntpic/picture_sizes.h"
#include "tools/tntpic/planar_rows.h"
#include "tools/tntpic/tnt_file.h"

namespace {

constexpr int kBadData = 1;
constexpr int kBadArguments = 2;

// main prints the picture list, made from kPictures, between this text and kHelpAfterPictures, so
// the names and sizes in the help follow the table.
const char kHelp[] =
    "tntpic: converts the game's pictures between indexed PNG files and .TNT picture files.\n"
    "\n"
    "  tntpic encode IN.png OUT.TNT [--name NAME | --size WxH] [--nearest]\n"
    "  tntpic decode IN.TNT OUT.png (--name NAME | --size WxH)\n"
    "  tntpic info IN.TNT\n"
    "  tntpic --help\n"
    "\n"
    "A .TNT file is a 7-byte header (tag 0xFD, segment word 0x9000, offset word 0x0000, data\n"
    "length L; little-endian) and L bytes of pixel rows, top row first: per row the bytes of\n"
    "bit planes 0, 1, 2 and 3, ceil(W/8) bytes each, leftmost pixel in the top bit, padding bits\n"
    "0. So L = 4 * H * ceil(W/8). The file does not carry the size: it comes from the picture's\n"
    "name or from --size.\n"
    "\n";

const char kHelpAfterPictures[] =
    "\n"
    "encode  NAME defaults to the PNG's base name in upper case (assets/BEE2.png is BEE2). The\n"
    "        PNG's colours must be the 16 RGBI colours exactly (a palette index is the colour);\n"
    "        with --nearest every colour becomes the nearest RGBI colour instead.\n"
    "decode  writes the pixel rows as a 16-colour palette PNG of the given size.\n"
    "info    prints the tag, segment, offset and L, and the pictures whose size L fits.\n"
    "\n"
    "Refused with a one-line message on stderr and exit status 1: a PNG of another size than\n"
    "the picture's, a colour outside the palette (without --nearest), an unknown name, a .TNT\n"
    "shorter than its header or than its L, an L that does not fit the named size. Bad\n"
    "arguments exit with status 2.\n";

// Returns the status it was given, so a command can report and leave in one return statement.
int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "tntpic: %s\n", message.c_str());
  return status;
}

int Usage(const std::string& message) {
  return Fail(kBadArguments, message + " (tntpic --help tells the usage)");
}

// What ParseArguments collects for all three commands; each command then refuses the options and
// file counts it has no use for.
struct Arguments {
  // In the order given: the input first, then the output for encode and decode.
  std::vector<std::string> files;
  // Optional rather than an empty string, so that a repeated option can be told from a first one.
  std::optional<std::string> name;
  std::optional<std::string> size;
  bool nearest = false;
};

// Returns "" or what is wrong with the arguments after the command.
std::string ParseArguments(int argc, char** argv, Arguments* args) {
  // argv[0] is the program and argv[1] the command, so the arguments start at 2.
  for (int i = 2; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--name" || arg == "--size") {
      if (i + 1 >= argc) return std::string(arg) + " needs a value";
      std::optional<std::string>& slot = arg == "--name" ? args->name : args->size;
      if (slot) return std::string(arg) + " given twice";
      // The next argument is taken as the value whatever it looks like: "--name --nearest" gives
      // the name "--nearest".
      slot = argv[++i];
    } else if (arg == "--nearest") {
      // Unlike --name and --size, repeating this one does no harm and is accepted.
      args->nearest = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" does not get here; it counts as a file name.
      return "unknown option " + std::string(arg);
    } else {
      args->files.emplace_back(arg);
    }
  }
  if (args->name && args->size) return "give --name or --size, not both";
  return "";
}

// The size from --name, --size or (when allowed) the file's base name; "" or an error.
std::string ResolveSize(const Arguments& args, const std::string& default_name, PictureSize* size,
                        std::string* label) {
  // A given size wins over the default name, so encode with --size works for a PNG whose base name
  // is in no table. The label is what later messages call the picture.
  if (args.size) {
    std::optional<PictureSize> parsed = ParseSize(*args.size);
    if (!parsed) return "bad size '" + *args.size + "', expected WxH such as 15x15";
    *size = *parsed;
    *label = *args.size;
    return "";
  }
  std::string name = args.name ? *args.name : default_name;
  std::optional<PictureSize> known = SizeOfPicture(name);
  if (!known) return "unknown picture name '" + name + "' (give --size WxH for another size)";
  *size = *known;
  *label = name;
  return "";
}

// Drops the folders and the last extension: "pics/bee2.v1.png" gives "BEE2.V1". The lookup ignores
// case anyway, so the upper case matters for the label in messages.
std::string UpperBaseName(const std::string& path) {
  std::string stem = std::filesystem::path(path).stem().string();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return stem;
}

int Encode(const Arguments& args) {
  if (args.files.size() != 2) return Usage("encode takes IN.png and OUT.TNT");
  PictureSize size;
  std::string label;
  // The size is settled before the PNG is read, so an unknown name fails without opening a file.
  std::string error = ResolveSize(args, UpperBaseName(args.files[0]), &size, &label);
  if (!error.empty()) return Fail(kBadData, error);

  IndexedImage image;
  error = ReadIndexedPng(args.files[0], &image, args.nearest);
  if (!error.empty()) return Fail(kBadData, error);
  // The .TNT does not carry its size, so a mismatch has to be caught here; later the rows would be
  // decoded with the wrong width or height.
  if (image.width != size.width || image.height != size.height) {
    return Fail(kBadData, args.files[0] + " is " + std::to_string(image.width) + "x" +
                              std::to_string(image.height) + ", but " + label + " is " +
                              std::to_string(size.width) + "x" + std::to_string(size.height));
  }
  // Tag, segment and offset keep their defaults from TntFile; only the data is filled in.
  TntFile file;
  file.data = EncodePlanarRows(image);
  // A size given with --size can still be too big for the 16-bit length: 640x205 makes 4 * 80 *
  // 205 = 65600 bytes and is refused here.
  error = WriteTnt(args.files[1], file);
  if (!error.empty()) return Fail(kBadData, error);
  return 0;
}

int Decode(const Arguments& args) {
  if (args.files.size() != 2) return Usage("decode takes IN.TNT and OUT.png");
  if (args.nearest) return Usage("--nearest is for encode only");
  // Unlike encode, decode does not fall back on the file's base name.
  if (!args.name && !args.size) return Usage("decode needs --name NAME or --size WxH");
  PictureSize size;
  std::string label;
  // The check above ensures a name or a size, so the empty default is not used.
  std::string error = ResolveSize(args, "", &size, &label);
  if (!error.empty()) return Fail(kBadData, error);

  TntFile file;
  error = ReadTnt(args.files[0], &file);
  if (!error.empty()) return Fail(kBadData, error);
  // DecodePlanarRows relies on this check, as it reads the data by position. By the formula in the
  // help, 15x15 needs 4 * 15 * 2 = 120 bytes; 16x15 needs 120 too, so a matching length does not
  // prove the width.
  const long wanted = DataBytes(size);
  if (static_cast<long>(file.data.size()) != wanted) {
    return Fail(kBadData, args.files[0] + " has L = " + std::to_string(file.data.size()) +
                              ", but " + label + " needs " + std::to_string(wanted));
  }
  // No transparent colour is passed, so the PNG comes out fully opaque.
  error = WriteIndexedPng(args.files[1], DecodePlanarRows(file.data, size.width, size.height));
  if (!error.empty()) return Fail(kBadData, error);
  return 0;
}

int Info(const Arguments& args) {
  if (args.files.size() != 1) return Usage("info takes one IN.TNT");
  if (args.name || args.size || args.nearest) return Usage("info takes no options");
  TntFile file;
  std::string error = ReadTnt(args.files[0], &file);
  if (!error.empty()) return Fail(kBadData, error);
  // Pictures of different sizes can share a data length, so this may be several names.
  std::string fits = PicturesWithDataBytes(static_cast<long>(file.data.size()));
  std::printf("tag 0x%02X segment 0x%04X offset 0x%04X L %zu fits %s\n", file.tag, file.segment,
              file.offset, file.data.size(), fits.empty() ? "no picture" : fits.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage("no command");
  std::string_view command = argv[1];
  // Handled before the arguments are parsed, so whatever follows the help command is ignored.
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kHelp, stdout);
    std::string pictures = "Pictures:";
    for (const NamedPicture& p : kPictures) {
      // p refers into the kPictures array itself, so its address equals the array's start only for
      // the first picture, which gets no comma.
      if (&p != kPictures) pictures += ",";
      pictures += std::string(" ") + p.name + " " + std::to_string(p.size.width) + "x" +
                  std::to_string(p.size.height);
    }
    std::fputs((pictures + ".\n").c_str(), stdout);
    std::fputs(kHelpAfterPictures, stdout);
    return 0;
  }
  Arguments args;
  // Runs before the command is looked up, so a bad option is reported ahead of an unknown command.
  std::string error = ParseArguments(argc, argv, &args);
  if (!error.empty()) return Usage(error);
  if (command == "encode") return Encode(args);
  if (command == "decode") return Decode(args);
  if (command == "info") return Info(args);
  return Usage("unknown command '" + std::string(command) + "'");
}

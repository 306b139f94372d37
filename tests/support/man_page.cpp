/*
 * Turns roff source into plain text one line at a time, and gathers a section's tagged paragraphs
 * from it. ManSectionEntries walks the page as a small state machine and passes headings, tags and
 * body lines through ManPlainText, which splits a macro's arguments, joins them and drops the
 * escapes last.
 */
#include "tests/support/man_page.h"

#include <sstream>

namespace {

// A macro line's arguments, a double-quoted one as one word.
std::vector<std::string> MacroWords(const std::string& rest) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, in_word = false;
  for (const char c : rest) {
    if (c == '"') {
      quoted = !quoted;
      // A quote alone starts a word, so "" yields an empty argument instead of vanishing.
      in_word = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

std::string Unescaped(const std::string& text) {
  std::string plain;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '\\' && k + 1 < text.size()) {
      if (text[k + 1] == '-') {
        plain += '-';
      } else if (text[k + 1] == 'f' && k + 2 < text.size()) {
        // Steps onto the f; the shared step below then passes the font letter, so "\fBx" leaves
        // "x".
        ++k;  // a font change: \fB, \fI, \fR, \fP
      } else {
        plain += text[k + 1];
      }
      ++k;
    } else {
      plain += text[k];
    }
  }
  return plain;
}

bool Alternates(const std::string& macro) {
  for (const char* name : {"BI", "IB", "BR", "RB", "IR", "RI"}) {
    if (macro == name) return true;
  }
  return false;
}

}  // namespace

std::string ManPlainText(const std::string& line) {
  if (!line.starts_with(".")) return Unescaped(line);
  const std::size_t space = line.find(' ');
  // For ".BI x" the space is at 3, so two characters after the dot are taken: "BI".
  const std::string macro = line.substr(1, space == std::string::npos ? space : space - 1);
  const std::vector<std::string> words =
      MacroWords(space == std::string::npos ? "" : line.substr(space + 1));
  // .B and .I set their words apart; the alternating ones (.BI, .IR...) run them together.
  const std::string gap = Alternates(macro) ? "" : " ";
  std::string text;
  for (std::size_t k = 0; k < words.size(); ++k) text.append(k ? gap : "").append(words[k]);
  return Unescaped(text);
}

std::vector<ManEntry> ManSectionEntries(const std::string& page, const std::string& section) {
  std::istringstream in(page);
  std::vector<ManEntry> entries;
  enum { kOutside, kBetween, kTag, kMoreTag, kEntry } at = kOutside;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(".SH")) {
      // Any heading ends the section before it; quoted or bare, a heading of several words
      // compares the same.
      at = ManPlainText(line) == section ? kBetween : kOutside;
    } else if (at == kOutside) {
      continue;
    } else if (line.starts_with(".TP")) {
      at = kTag;
    } else if (line.starts_with(".TQ")) {
      at = kMoreTag;
    } else if (line.starts_with(".PP")) {
      at = kBetween;
    } else if (at == kTag) {
      entries.push_back({ManPlainText(line), {}});
      // Only one line after .TP is the tag; those that follow are the paragraph's.
      at = kEntry;
    } else if (at == kMoreTag && !entries.empty()) {
      // "-h", .TQ, "--help" become one tag, "-h --help".
      entries.back().tag.append(" ").append(ManPlainText(line));
      at = kEntry;
    } else if (at == kEntry) {
      entries.back().lines.push_back(ManPlainText(line));
    }
  }
  return entries;
}

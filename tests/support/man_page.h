// A man page's tagged paragraphs (.TP) as plain text, for tests that hold the page to the code.
#pragma once

#include <string>
#include <vector>

struct ManEntry {
  std::string tag;                 // "--volume N"
  std::vector<std::string> lines;  // the paragraph's source lines, each as plain text
};

// A line of roff as plain text: a font macro's words joined as it shows them (".BI \-\-volume
// " N"" is "--volume N"), "\-" a hyphen, font escapes dropped.
std::string ManPlainText(const std::string& line);

// The tagged paragraphs of section NAME (".SH NAME") of the page's text, in order.
std::vector<ManEntry> ManSectionEntries(const std::string& page, const std::string& section);

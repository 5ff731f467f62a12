#pragma once
// Reads PDF files back as a reader's tools do (poppler-utils): the text in the
// order it is drawn and each word with its box on the page.
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The standard output of a shell command.
inline std::string CommandOutput(const std::string& command) {
  std::string output;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return output;
  char buffer[4096];
  while (size_t read = fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, read);
  return output;
}

inline constexpr double kPdfPointsPerMm = 72 / 25.4;

struct PdfWord {
  std::string text;
  double x_min, y_min, x_max, y_max;  // points from the top left corner
};

// The words of pdftotext's bounding-box listing.
inline std::vector<PdfWord> PdfWords(const std::string& pdf) {
  std::vector<PdfWord> words;
  std::istringstream lines(CommandOutput("pdftotext -bbox '" + pdf + "' - 2>&1"));
  std::string line;
  auto number = [&](const char* name) {
    const size_t at = line.find(std::string(name) + "=\"");
    return std::stod(line.substr(at + std::strlen(name) + 2));
  };
  while (std::getline(lines, line)) {
    if (line.find("<word ") == std::string::npos) continue;
    const size_t text = line.find('>') + 1;
    words.push_back({line.substr(text, line.find("</word>") - text), number("xMin"), number("yMin"),
                     number("xMax"), number("yMax")});
  }
  return words;
}

// The file's text in the order it is drawn, without its blanks and line
// breaks: a text printed whole, on one line or wrapped onto several, is a
// part of it.
inline std::string PdfTextWithoutBlanks(const std::string& pdf) {
  std::string text = CommandOutput("pdftotext -raw '" + pdf + "' - 2>&1");
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\f'; });
  return text;
}

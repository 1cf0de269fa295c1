#pragma once
// Small files for the PDF tests: PDFs written by hand with a correct cross
// reference table, and report page files carrying marker texts.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "report/PageFile.h"
#include "support/Files.h"
#include "tests/frame/TempDir.h"

namespace tlytest {

// A PDF of `pages` Letter pages; page n shows the text "Page n". The
// catalogue gets `catalogue` added, page 1 `firstPage`, and `more` are the
// objects after the pages (numbered from 4 + 2 * pages).
inline void writeSamplePdf(const std::string& path, int pages, const std::string& catalogue = {},
                           const std::string& firstPage = {}, const std::vector<std::string>& more = {}) {
  std::vector<std::string> objs;
  std::string kids;
  for (int i = 0; i < pages; ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
  objs.push_back("<< /Type /Catalog /Pages 2 0 R " + catalogue + " >>");
  objs.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  objs.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (int i = 0; i < pages; ++i) {
    objs.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
                   "/Contents " +
                   std::to_string(5 + 2 * i) + " 0 R " + (i == 0 ? firstPage : std::string()) + " >>");
    const std::string content = "BT /F1 24 Tf 72 700 Td (Page " + std::to_string(i + 1) + ") Tj ET";
    objs.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  objs.insert(objs.end(), more.begin(), more.end());
  std::string out = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objs.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objs[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objs.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t off : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objs.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  std::ofstream(path, std::ios::binary) << out;
}

// A manual of three pages whose bookmarks and link reach their pages by
// named destinations only: "chap2" (page 2) in the name tree, "chap3" (page
// 3, as a dictionary with /D) in the catalogue's old-style /Dests; the
// bookmarks "Chapter 2" (/Dest) and "Chapter 3" (a go-to action), and a link
// on page 1 to "chap3".
inline void writeManualWithNamedDestinations(const std::string& path) {
  writeSamplePdf(path, 3, "/Names << /Dests 10 0 R >> /Dests << /chap3 << /D [8 0 R /XYZ 0 792 0] >> >> /Outlines 11 0 R",
                 "/Annots [14 0 R]",
                 {"<< /Names [(chap2) [6 0 R /Fit]] >>",
                  "<< /Type /Outlines /First 12 0 R /Last 13 0 R /Count 2 >>",
                  "<< /Title (Chapter 2) /Parent 11 0 R /Next 13 0 R /Dest (chap2) >>",
                  "<< /Title (Chapter 3) /Parent 11 0 R /Prev 12 0 R /A << /S /GoTo /D /chap3 >> >>",
                  "<< /Type /Annot /Subtype /Link /Rect [72 600 300 640] /Border [0 0 0] /A << /S /GoTo /D /chap3 >> >>"});
}

// Runs `qpdf` with the arguments; answers its exit code and its output.
inline int runQpdf(const std::string& args, std::string* output = nullptr) {
  const std::string cmd = "qpdf " + args + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return -1;
  std::string text;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) text.append(buf, n);
  const int rc = ::pclose(p);
  if (output) *output = text;
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The PDF as qpdf writes it readably (QDF: objects uncompressed, one to a
// line) through the file `scratch`.
inline std::string qdfBody(const std::string& pdf, const std::string& scratch) {
  std::string output;
  runQpdf("--qdf --object-streams=disable " + pdf + " " + scratch, &output);
  return slurp(scratch);
}

// How often `what` occurs in `text`, counting overlapping places.
inline std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// `text` with every run of line breaks and indents as a single blank, so
// that QDF's dictionaries read as one line.
inline std::string flattened(const std::string& text) {
  std::string flat;
  for (char c : text) {
    const bool blank = std::isspace(static_cast<unsigned char>(c));
    if (!blank || (!flat.empty() && flat.back() != ' ')) flat += blank ? ' ' : c;
  }
  return flat;
}

// A Letter page file `name` in `dir` with the texts one under the other, 300
// thousandths of an inch apart from 500 down, each 500 in from the left.
inline std::string markedPage(const TempDir& dir, const std::string& name, const std::vector<std::string>& texts) {
  report::PageWriter w;
  report::PageHeader h;
  h.width = 8500;
  h.height = 11000;
  w.begin(h);
  const auto f = w.font({"Arial", 10, 0});
  int y = 500;
  for (const std::string& t : texts) {
    w.text({500, y, 6000, 200}, f, -1, -1, report::Align::Left, 0, false, t);
    y += 300;
  }
  const std::string page = dir.file(name);
  w.save(page);
  return page;
}

}  // namespace tlytest

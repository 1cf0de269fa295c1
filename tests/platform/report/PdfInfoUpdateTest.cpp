#define POINTERHOLDER_TRANSITION 4  // qpdf: the current pointer API, without the transition warning
#include "report/PdfInfoUpdate.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <qpdf/QPDF.hh>

namespace {

using namespace report;

// A one-page PDF with a classic cross-reference table. The information
// dictionary's title is binary UTF-16 holding ">>", ")" and "(" (as
// QPdfWriter writes it), and it already has an author.
std::string smallPdf(bool withInfo = true) {
  const std::string title = std::string("(\xFE\xFF\0T\0>\0>\0\\)\0\\(", 16) + ")";
  std::vector<std::string> objects = {
      "<<\n/Type /Catalog\n/Pages 2 0 R\n>>",
      "<<\n/Type /Pages\n/Kids [3 0 R]\n/Count 1\n>>",
      "<<\n/Type /Page\n/Parent 2 0 R\n/MediaBox [0 0 612 792]\n>>",
      "<<\n/Title " + title + "\n/Author (Old Author)\n/Producer (Qt 6.4.2)\n>>",
  };
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    at.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t a : at) {
    char e[32];
    std::snprintf(e, sizeof e, "%010zu 00000 n \n", a);
    pdf += e;
  }
  pdf += "trailer\n<<\n/Size 5\n" + std::string(withInfo ? "/Info 4 0 R\n" : "") + "/Root 1 0 R\n>>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

struct Read {
  bool ok = false;
  std::string title, author, subject, keywords;
  int pages = 0;
};

// Read strictly: a cross-reference that needs repairing is an error here,
// where a lenient reader would quietly rebuild it.
Read readBack(const std::string& bytes) {
  Read r;
  try {
    QPDF q;
    q.setAttemptRecovery(false);
    q.setSuppressWarnings(true);
    q.processMemoryFile("update.pdf", bytes.data(), bytes.size());
    QPDFObjectHandle info = q.getTrailer().getKey("/Info");
    auto text = [&](const char* key) {
      QPDFObjectHandle v = info.getKey(key);
      return v.isString() ? v.getUTF8Value() : std::string();
    };
    r.title = text("/Title");
    r.author = text("/Author");
    r.subject = text("/Subject");
    r.keywords = text("/Keywords");
    r.pages = static_cast<int>(q.getAllPages().size());
    r.ok = !q.anyWarnings();
  } catch (const std::exception&) {
  }
  return r;
}

TEST(PdfInfoUpdate, AppendedUpdateAddsEntriesAndKeepsTheOldOnes) {
  const std::string pdf = smallPdf();
  PdfDocInfo info;
  info.author = "Pat Manager";
  info.subject = "Costs (all jobs) >> 2026";
  info.keywords = "jobs, Büro, \xF0\x9F\x8F\x97";  // a character beyond 16 bits
  const std::string update = pdfInfoUpdate(pdf, info);
  ASSERT_FALSE(update.empty());
  const Read r = readBack(pdf + update);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.pages, 1);
  EXPECT_EQ(r.title, "T>>)(");  // the binary title survives the copy
  EXPECT_EQ(r.author, "Pat Manager");  // replaced, not doubled
  EXPECT_EQ(r.subject, "Costs (all jobs) >> 2026");
  EXPECT_EQ(r.keywords, "jobs, Büro, \xF0\x9F\x8F\x97");
  // The original bytes are untouched: only appended to.
  EXPECT_EQ(update.find("%%EOF"), update.size() - 6);
}

TEST(PdfInfoUpdate, WithoutAnInformationDictionaryANewObjectIsAdded) {
  const std::string pdf = smallPdf(false);
  PdfDocInfo info;
  info.keywords = "jobs";
  const std::string update = pdfInfoUpdate(pdf, info);
  ASSERT_FALSE(update.empty());
  EXPECT_NE(update.find("/Size 6"), std::string::npos) << update;
  const Read r = readBack(pdf + update);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.keywords, "jobs");
  EXPECT_EQ(r.pages, 1);
}

TEST(PdfInfoUpdate, FilesItCannotReadGetNoUpdate) {
  PdfDocInfo info;
  info.author = "x";
  std::string noStart = smallPdf();
  noStart.replace(noStart.rfind("startxref"), 9, "startxrex");
  std::string badXref = smallPdf();
  badXref.replace(badXref.rfind("startxref\n") + 10, 1, "9");
  std::string encrypted = smallPdf();
  encrypted.replace(encrypted.rfind("/Root"), 0, "/Encrypt 9 0 R\n");
  for (const std::string& pdf : {std::string(), std::string("%PDF-1.4\n"), noStart, badXref, encrypted})
    EXPECT_EQ(pdfInfoUpdate(pdf, info), "") << pdf;
}

}  // namespace

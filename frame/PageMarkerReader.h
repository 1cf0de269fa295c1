#pragma once
// The page files as the PDF output reads them: each page's size and, when
// markers are listed, the marker texts a report printed on it (which are
// taken off the page so that they never show).
#include <cstdint>
#include <string>
#include <vector>

namespace tlyjc {

// Reads the page size from a page file and finds marker texts on it.
class PageMarkerReader {
 public:
  struct Marker {
    std::int32_t TYPE = 0;  // 1 bookmark title, 2 annotation, 3 watermark, 4 output file name
    std::int32_t USER = 0;
    std::string MARKER;     // up to 20 characters
  };
  struct Found {
    std::int32_t OBJTYPE = 0, PAGENO = 0;
    double XPOS = 0, YPOS = 0, TOPMARGIN = 0, LEFTMARGIN = 0, PAGEWIDTH = 0, PAGEHEIGHT = 0;
    std::int32_t USER = 0;
    std::string MARKER, TEXTFIELD;
  };
  // Sizes passed in as 0 take the page file's own (points); the margins
  // come back 0. Answers 0, or -1 for a file that is no page file.
  std::int32_t ReadPageFile(const std::string& pageFile, std::int32_t pageNumber, double& width, double& height,
                            double& topMargin, double& leftMargin);

  std::vector<Marker> WMFMARKQ;
  std::vector<Found> WMFOBJQ;
  std::int32_t LASTINDEX = 0;
  std::uint8_t PARSEALL = 0;
  std::string LASTFILENAME;
};

}  // namespace tlyjc

/*
 * Finds a topic's video in the Training folder, passes it to the installed opener and returns its
 * path, or shows a message and returns an empty string.
 */
#include <sys/stat.h>

#include <atomic>

#include "rt/Paths.h"
#include "rt/Strings.h"
#include "siblings/MiscProcedures.h"
#include "ui/Dialogs.h"

namespace siblings {
namespace {
std::atomic<VideoOpener> g_opener{nullptr};
}
void SetVideoOpener(VideoOpener opener) { g_opener = opener; }
}  // namespace siblings

std::string PLAYTRAINING(std::string_view topic) {
  const std::string name = rt::CLIP(topic);
  auto opener = siblings::g_opener.load();
  if (!name.empty() && name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos) {
    for (const char* ext : {".mp4", ".wmv", ".avi"}) {
      const std::string path = rt::hostPath(".\\Training\\" + name + ext);
      struct stat st{};
      // The first extension found wins, so .mp4 goes before .avi. Without an opener even an
      // existing video ends in the message.
      if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && opener) {
        opener(path);
        return path;
      }
    }
  }
  ui::MESSAGE("There is no training video for the topic " + name + ".", "Training", ui::Icon::Information);
  return {};
}

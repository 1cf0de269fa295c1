// The personal dictionary file: its words as read, and what adding a word
// appends, whatever the file already holds.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kits/PersonalDictionary.h"

namespace {

using Words = std::set<std::string>;

// The expected value is a std::set, so neither the order of the words nor a repeat in the file can
// be seen here. A file that is not text gives no words at all, not even the ones before its zero
// byte.
TEST(PersonalDictionary, ReadsOneWordALineOfAnyEnding) {
  using namespace std::string_literals;
  // The file with a zero byte needs the s suffix: as a plain literal its std::string would end at
  // the \0 and hold only "Zentrova\n", which reads as one good word.
  struct Case {
    const char* name;
    std::string file;
    Words words;
  } cases[] = {
      {"LF", "Zentrova\nTallyra\n", Words{"Zentrova", "Tallyra"}},
      {"CR LF, blanks and blank lines", "Zentrova  \r\n\r\n   \nTallyra", Words{"Zentrova", "Tallyra"}},
      {"CR alone", "Zentrova\rTallyra\r", Words{"Zentrova", "Tallyra"}},
      {"UTF-8", "Caf\xc3\xa9\n", Words{"Caf\xc3\xa9"}},
      {"Windows-1252", "Caf\xe9\n", Words{"Caf\xc3\xa9"}},
      {"byte-order marks", "\xef\xbb\xbf\xef\xbb\xbfZentrova\n\xef\xbb\xbfTallyra", Words{"Zentrova", "Tallyra"}},
      {"not text", "Zentrova\n\0Tallyra\n"s, Words{}},
      {"empty", "", Words{}},
  };
  for (const auto& c : cases) EXPECT_EQ(kits::PersonalWords(c.file), c.words) << c.name;
}

TEST(PersonalDictionary, AnAddedWordReadsBackOnItsOwnLine) {
  using namespace std::string_literals;
  // In each row `written` is the whole new file, not just the added part.
  struct Case {
    const char* name;
    std::string file;
    std::string word;
    std::string written;  // empty: nothing is written
  } cases[] = {
      {"to a new file", "", "Zentrova", "Zentrova\n"},
      {"after a whole line", "Tallyra\r\n", "Zentrova", "Tallyra\r\nZentrova\n"},
      // Appended as it stood, the word would lengthen the last word.
      {"after a last line without its end", "Tallyra", "Zentrova", "Tallyra\nZentrova\n"},
      // UTF-8 after Windows-1252 would make the file neither.
      {"to a Windows-1252 file", "Caf\xe9\n", "Cr\xc3\xa8me", "Caf\xc3\xa9\nCr\xc3\xa8me\n"},
      {"a word held already", "Zentrova\r\n", "Zentrova", ""},
      {"a line break inside", "", "Zen\ntrova", ""},
      {"a trailing blank", "", "Zentrova ", ""},
      {"not UTF-8", "", "Caf\xe9", ""},
      {"a byte-order mark first", "", "\xef\xbb\xbfZentrova", ""},
      {"after an end-of-file mark", "Tallyra\r\n\x1a", "Zentrova", "Tallyra\r\nZentrova\n"},
      {"blank", "Tallyra\n", "", ""},
      {"to a file that is not text", "Tallyra\n\0"s, "Zentrova", ""},
  };
  for (const auto& c : cases) {
    const std::string with = kits::PersonalDictionaryWith(c.file, c.word);
    EXPECT_EQ(with, c.written) << c.name;
    // An empty result is a refusal, so there is no file to read back.
    if (with.empty()) continue;
    // The old words are read from the original bytes, so a file rewritten from Windows-1252 to
    // UTF-8 must still yield the same "Café" beside the new word.
    Words expected = kits::PersonalWords(c.file);
    expected.insert(c.word);
    EXPECT_EQ(kits::PersonalWords(with), expected) << c.name;
  }
}

}  // namespace

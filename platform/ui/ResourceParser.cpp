/*
 * Turns resource text into a tree of nodes. The Lexer cuts the text into tokens, and the Parser,
 * holding one token ahead, builds nodes from them by recursive descent. Both add to the same error
 * list in the ResourceFile and carry on after a mistake, so one pass can report several and still
 * deliver the nodes it could read.
 */
#include "ui/ResourceParser.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "rt/Strings.h"

namespace ui {

// Gives "name:line: message", for example "frame/tlyjc001:12: unknown kind 'x'".
std::string ResourceError::toString() const {
  return file + ":" + std::to_string(line) + ": " + message;
}

// Unlike the library's lookup, this also goes into the children of the top-level nodes.
const ResourceNode* ResourceFile::find(std::string_view label) const {
  for (const auto& n : nodes) {
    if (sameName(n.label, label)) return &n;
    if (const ResourceNode* c = n.find(label)) return c;
  }
  return nullptr;
}

namespace {

// A kind missing here is reported as an error, but its node is still built.
constexpr std::array kKinds = {
    // top level
    "window", "report", "menu",
    // window controls
    "entry", "prompt", "string", "button", "check", "option", "radio", "combo", "list", "droplist", "spin",
    "text", "sheet", "tab", "group", "panel", "image", "progress", "region", "box", "line", "column", "item",
    "toolbar", "menubar", "separator", "ole",
    // report structure
    "header", "footer", "form", "detail", "break", "band",
    // report templates
    "field", "expression", "total", "ellipse"};

// Newline is a token of its own because the end of a line ends a node's header; End is the ';'
// that does the same within a line.
enum class Tok { Word, String, LBrace, RBrace, Equals, Comma, End, Newline, Eof };

struct Token {
  Tok kind;
  std::string text;
  int line;
};

// Keeps views of the text and the name and a reference to the error list, so all three must
// outlive it.
class Lexer {
 public:
  Lexer(std::string_view s, std::string_view file, std::vector<ResourceError>& errors)
      : s_(s), file_(file), errors_(errors) {}

  Token next() {
    for (;;) {
      while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r')) ++pos_;
      if (pos_ >= s_.size()) return {Tok::Eof, {}, line_};
      char c = s_[pos_];
      // A '#' starts a comment just where a token could start; inside a word, as in "a#b", it is
      // an ordinary character.
      if (c == '#') {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
        continue;
      }
      // A backslash continues the line when it begins a token and the line break follows directly.
      // At the end of a word it belongs to the word, so a blank must stand before it.
      if (c == '\\' && pos_ + 1 < s_.size() && (s_[pos_ + 1] == '\n' || s_[pos_ + 1] == '\r')) {
        // a line continued on the next one
        ++pos_;
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
        ++pos_;
        ++line_;
        continue;
      }
      if (c == '\n') {
        ++pos_;
        // The token carries the number of the line it ends; the count goes up afterwards.
        return {Tok::Newline, {}, line_++};
      }
      ++pos_;
      switch (c) {
        case '{': return {Tok::LBrace, "{", line_};
        case '}': return {Tok::RBrace, "}", line_};
        case '=': return {Tok::Equals, "=", line_};
        case ',': return {Tok::Comma, ",", line_};
        case ';': return {Tok::End, ";", line_};
        case '"': return quoted();
        default: break;
      }
      std::size_t start = pos_ - 1;
      // A word runs to white space or punctuation, so "at=,,,200" is the word "at", an equals
      // sign, three commas and the word "200".
      while (pos_ < s_.size() && !std::isspace(static_cast<unsigned char>(s_[pos_])) &&
             std::string_view("{}=,;\"").find(s_[pos_]) == std::string_view::npos)
        ++pos_;
      return {Tok::Word, std::string(s_.substr(start, pos_ - start)), line_};
    }
  }

 private:
  // Called with the opening quote already read. The text "say ""hi""" written between quotes comes
  // out as say "hi". An unterminated text is reported and what was read is still returned, so the
  // parser can go on.
  Token quoted() {
    std::string out;
    int startLine = line_;
    while (pos_ < s_.size()) {
      char c = s_[pos_++];
      if (c == '"') {
        // "" inside a text is one quote, as the runtime writes it
        if (pos_ < s_.size() && s_[pos_] == '"') {
          out += '"';
          ++pos_;
          continue;
        }
        return {Tok::String, out, startLine};
      }
      if (c == '\n') break;
      // a backslash is a character like any other: C:\Forms\new\logo.png
      out += c;
    }
    errors_.push_back({std::string(file_), startLine, "unterminated text"});
    return {Tok::String, out, startLine};
  }

  std::string_view s_;
  std::string_view file_;
  std::vector<ResourceError>& errors_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

// Each routine starts with tok_ on its first token and leaves it on the first token it did not
// use.
class Parser {
 public:
  Parser(std::string_view text, std::string_view name, ResourceFile& out)
      : lex_(text, name, out.errors), name_(name), out_(out) {
    // Loads the first token, since run and node look at tok_ before reading further.
    advance();
  }

  void run() {
    for (;;) {
      skipSeparators();
      if (tok_.kind == Tok::Eof) return;
      // A closing brace with no open block must be consumed here, or the loop would stay on it.
      if (tok_.kind == Tok::RBrace) {
        error(tok_.line, "unexpected '}'");
        advance();
        continue;
      }
      ResourceNode n;
      if (node(n)) out_.nodes.push_back(std::move(n));
    }
  }

 private:
  void advance() { tok_ = lex_.next(); }
  void error(int line, std::string msg) { out_.errors.push_back({std::string(name_), line, std::move(msg)}); }
  void skipSeparators() {
    while (tok_.kind == Tok::Newline || tok_.kind == Tok::End) advance();
  }
  // Stops in front of a brace or separator without consuming it, so the caller still sees the
  // block structure after an error.
  void skipLine() {
    while (tok_.kind != Tok::Newline && tok_.kind != Tok::End && tok_.kind != Tok::Eof && tok_.kind != Tok::LBrace &&
           tok_.kind != Tok::RBrace)
      advance();
  }

  // Passes over the rest of a block whose '{' was just read, nested blocks
  // and all, without building its nodes.
  void skipBlock() {
    // Starts at 1 for the brace already read. On "b { c } }" the count goes 2, 1, 0, and the token
    // after the last brace becomes current. Counting in place of recursion keeps the stack flat
    // however deep the text nests.
    for (long open = 1; open > 0 && tok_.kind != Tok::Eof; advance()) {
      if (tok_.kind == Tok::LBrace) ++open;
      if (tok_.kind == Tok::RBrace && --open == 0) {
        advance();
        return;
      }
    }
  }

  // "?JCH:JOBID" and "P205$QUICKWINDOW" are labels by their form; any other bare word is a flag.
  static bool isLabel(std::string_view w) {
    return !w.empty() && (w[0] == '?' || w.find('$') != std::string_view::npos);
  }

  // Reads one node and, by recursion, its block. It returns false when no kind stands at the
  // current token, and the caller then drops `n`; after other errors it returns true and the node
  // is kept. A token is consumed either way, so the callers' loops move on.
  bool node(ResourceNode& n, int depth = 0) {
    if (tok_.kind != Tok::Word) {
      error(tok_.line, "expected a node kind, found '" + tok_.text + "'");
      advance();
      skipLine();
      return false;
    }
    n.kind = rt::LOWER(tok_.text);
    n.line = tok_.line;
    n.file = std::string(name_);
    if (!ResourceParser::knownKind(n.kind)) error(n.line, "unknown kind '" + n.kind + "'");
    advance();
    // header: [label] ["text"] attributes…
    while (tok_.kind == Tok::Word || tok_.kind == Tok::String) {
      if (tok_.kind == Tok::String) {
        if (n.hasText) error(tok_.line, "second text in one node");
        n.text = tok_.text;
        n.hasText = true;
        advance();
        continue;
      }
      std::string word = tok_.text;
      int line = tok_.line;
      // What the word means depends on the token after it: with '=' it names an attribute, without
      // it is a label or a flag.
      advance();
      if (tok_.kind == Tok::Equals) {
        advance();
        ResourceAttr a{word, {}};
        value(a);
        // Each comma brings one more value, so "at=,,,200" gives "", "", "" and "200", and the
        // positions stay right for numAt.
        while (tok_.kind == Tok::Comma) {
          advance();
          value(a);
        }
        // "label=" and "text=" fill the node's own fields and do not appear among its attributes.
        // They also allow a label that lacks the usual form or comes after the text.
        if (sameName(word, "label"))
          n.label = a.values.empty() ? std::string() : a.values[0];
        else if (sameName(word, "text")) {
          n.text = a.values.empty() ? std::string() : a.values[0];
          n.hasText = true;
        } else {
          // The second one is kept as well, but attr() returns the first, so the first is what
          // lookups see.
          if (n.has(word)) error(line, "attribute '" + word + "' given twice");
          n.attrs.push_back(std::move(a));
        }
      } else if (isLabel(word) && n.label.empty() && !n.hasText && n.attrs.empty()) {
        // A bare label must come before the text and the attributes: in "window P1$X hidden", P1$X
        // is the label and hidden a flag.
        n.label = word;
      } else {
        n.attrs.push_back({word, {}});  // a flag
      }
    }
    // The brace must stand on the header's last line, because a Newline has already ended the
    // node.
    if (tok_.kind == Tok::LBrace) {
      int open = tok_.line;
      advance();
      // Bounds the recursion, and with it the stack a file can use. The node itself is kept
      // without children, and its block is passed over so that what follows still parses.
      if (depth >= ResourceParser::kMaxDepth) {
        error(open, "nodes nested deeper than " + std::to_string(ResourceParser::kMaxDepth) + " levels");
        skipBlock();
        return true;
      }
      for (;;) {
        skipSeparators();
        if (tok_.kind == Tok::RBrace) {
          advance();
          break;
        }
        if (tok_.kind == Tok::Eof) {
          // Reported at the opening brace, since the end of the text would not show which block is
          // open. The children read so far stay.
          error(open, "'{' of " + n.kind + " " + n.label + " is never closed");
          break;
        }
        ResourceNode c;
        if (node(c, depth + 1)) n.children.push_back(std::move(c));
      }
      return true;  // a closing brace ends the node; another may follow on the line
    }
    // A stray '=' or ',' is what can arrive here, the other tokens having been handled. '}' is
    // accepted because a parent's block may close on the same line, as in "tab { entry }".
    if (tok_.kind != Tok::Newline && tok_.kind != Tok::End && tok_.kind != Tok::Eof && tok_.kind != Tok::RBrace) {
      error(tok_.line, "unexpected '" + tok_.text + "' after " + n.kind);
      skipLine();
    }
    return true;
  }

  // Takes at most one token; in "at=10 20" the 20 is not a value but becomes a flag of the node.
  void value(ResourceAttr& a) {
    if (tok_.kind == Tok::Word || tok_.kind == Tok::String) {
      a.values.push_back(tok_.text);
      advance();
    } else {
      a.values.emplace_back();  // left out: "at=,,,200"
    }
  }

  Lexer lex_;
  std::string_view name_;
  ResourceFile& out_;
  Token tok_{Tok::Eof, {}, 0};
};

}  // namespace

// Ignores case, as label and attribute lookups do.
bool ResourceParser::knownKind(std::string_view kind) {
  return std::any_of(kKinds.begin(), kKinds.end(), [&](const char* k) { return sameName(k, kind); });
}

ResourceFile ResourceParser::parse(std::string_view text, std::string_view name) {
  ResourceFile f;
  f.name = std::string(name);
  if (text.size() > kMaxSize) {
    f.errors.push_back({f.name, 0, "the text is larger than " + std::to_string(kMaxSize / (1024 * 1024)) + " MB"});
    return f;
  }
  // The parser writes straight into `f`, nodes and errors alike, so `f` must exist before it and
  // is complete once run returns.
  Parser p(text, name, f);
  p.run();
  return f;
}

}  // namespace ui

// dbprobe's script reader: lines in, items out.  Outside a statement, blank
// lines are skipped and a line whose first non-blank character is "." is a
// directive; any other line starts a statement, which ends with the first
// line whose last non-blank character is a ";" outside '...' strings and
// (* *) comments.  A statement's lines are joined with LF and its final ";"
// is dropped.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dbprobe {

struct ScriptItem {
    enum Kind { Directive, Statement } kind;
    std::string text;  // the directive line (from its "."), or the statement
};

class ScriptReader {
public:
    // The item a line completes, if any.
    std::optional<ScriptItem> addLine(const std::string& line);
    // At the end of the input: the open statement (ended without ";"), if
    // any; the reader is empty afterwards.
    std::optional<ScriptItem> finish();
    bool inStatement() const { return open_; }

private:
    bool open_ = false;
    bool inString_ = false;
    bool inComment_ = false;
    std::string statement_;
};

// A directive line split at blanks: the name (with its "."), then the words;
// rest[i] is the rest of the line from word i on (for TEXT arguments).
struct DirectiveWords {
    std::string name;
    std::vector<std::string> words;
    std::vector<std::string> rest;
};
DirectiveWords splitDirective(const std::string& line);

// True when the statement's first word (after blanks and comments) is
// SELECT in any letter case.
bool startsWithSelect(const std::string& statement);

}  // namespace dbprobe

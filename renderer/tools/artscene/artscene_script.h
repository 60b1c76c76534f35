// artscene scripts: a statement a line, words blank-separated, '#' outside
// a string starting a comment.  Parsing and checking happen before anything
// runs; a rejected script names its line and the reason.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace artscene {

// One argument as written.
struct Argument {
    enum Kind {
        INTEGER,     // 12, -3, 0x8184
        REAL,        // 1.5, -2e3
        TEXT,        // "text"
        WORDS,       // [v ...]: 32-bit words (integers, or IEEE singles)
        DOUBLES,     // d[v ...]
        OUT,         // out:N or out:[v ...], printed as integers after the call
        OUT_FLOAT,   // outf:N or outf:[v ...], printed as floats
        AT,          // at:N: a place for an address the call stores
    } kind = INTEGER;
    int64_t integer = 0;           // INTEGER; AT: the words to print
    double real = 0;               // REAL
    std::string text;              // TEXT
    std::vector<uint32_t> words;   // WORDS, OUT, OUT_FLOAT
    std::vector<double> doubles;   // DOUBLES
};

struct Statement {
    enum Kind { SLOT, DLM, SET, VIEW, PNG, FRAME_PNG, HOST } kind = SLOT;
    int line = 0;
    int slot = 0;                  // SLOT; VIEW: the view; SET: the value
    std::string name;              // DLM, SET: the export; PNG, FRAME_PNG: the file
    std::vector<Argument> args;    // SLOT, DLM
    // HOST: what is set ("tcb distance", "tcb position", "tcb mode",
    // "tcb flags", "units", "material", "material none", "light", "pelk",
    // "info i32", "info f64", "info none") and its numbers in order (the
    // view first for tcb, the offset first for info).
    std::string field;
    std::vector<double> numbers;
};

// Reads and checks a whole script.  False, with the line and the reason,
// at the first statement it rejects.
bool readScript(std::istream& in, std::vector<Statement>& statements, int& errorLine, std::string& reason);

// Splits one line into words (brackets and strings kept whole, the comment
// dropped).  False with a reason for an unterminated string or bracket.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& reason);

}  // namespace artscene

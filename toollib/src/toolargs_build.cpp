// Building the argument vector: argv[0], the words of an environment
// variable, the command-line words, and the words of @file response files.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toollib/args.h"

namespace {

// Buffers the current build has made; the vector carries the list out.
ArgBuffer* buffers = nullptr;
// Nesting depth of response files being read.
int nestDepth = 0;

[[noreturn]] void argsOutOfMemory() {
  std::fputs("Insufficient memory for processing arguments.\n", stderr);
  std::exit(1);
}

void* argsAlloc(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) argsOutOfMemory();
  return p;
}

// A new buffer recorded in the buffer list.
void* newBuffer(size_t size) {
  void* buffer = argsAlloc(size);
  auto* record = static_cast<ArgBuffer*>(argsAlloc(sizeof(ArgBuffer)));
  *record = {buffers, buffer};
  buffers = record;
  return buffer;
}

char* copyToBuffer(const char* text) {
  const size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(newBuffer(length + 1));
  std::memcpy(copy, text, length + 1);
  return copy;
}

void addWord(char* word, ArgWordList* words, int* count) {
  auto* record = static_cast<ArgWord*>(argsAlloc(sizeof(ArgWord)));
  *record = {nullptr, word};
  if (words->tail)
    words->tail->next = record;
  else
    words->head = record;
  words->tail = record;
  ++*count;
}

// A word: a response file when it begins with '@', else added as it is.
void takeWord(char* word, ArgWordList* words, int* count) {
  if (word[0] == '@')
    toolArgs_readResponseFile(word + 1, words, count);
  else
    addWord(word, words, count);
}

bool endsWordOutsideQuotes(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// Splits text into words in place. A backslash-quote pair gives a literal
// quote; any other quote is removed and toggles the in-quotes state, and the
// character that takes its place is then only tested as a word end (so the
// second of two adjacent quotes stays). A newline, or white space outside
// quotes, ends a word. Empty words are skipped.
void splitWords(char* text, ArgWordList* words, int* count) {
  size_t r = 0, w = 0, start = 0;
  bool inQuotes = false;
  auto endWord = [&] {
    text[w] = '\0';
    if (w > start) takeWord(text + start, words, count);
    start = ++w;
    inQuotes = false;
  };
  while (text[r]) {
    char c = text[r];
    if (c == '\\' && text[r + 1] == '"') {
      text[w++] = '"';
      r += 2;
      continue;
    }
    if (c == '"') {
      inQuotes = !inQuotes;
      c = text[++r];
      if (!c) break;
    }
    ++r;
    if (c == '\n' || (!inQuotes && endsWordOutsideQuotes(c)))
      endWord();
    else
      text[w++] = c;
  }
  text[w] = '\0';
  if (w > start) takeWord(text + start, words, count);
}

// The text of a chunk without its line end ("\n", "\r\n" or a lone '\r').
void stripLineEnd(char* chunk) {
  size_t n = std::strlen(chunk);
  if (n && chunk[n - 1] == '\n') chunk[--n] = '\0';
  if (n && chunk[n - 1] == '\r') chunk[--n] = '\0';
}

}  // namespace

void toolArgs_readResponseFile(const char* fileName, ArgWordList* words, int* count) {
  if (++nestDepth > TOOLARGS_MAX_NEST) {
    std::fprintf(stderr, "Response file nest level exceeded (%d).\n", TOOLARGS_MAX_NEST);
    std::exit(1);
  }
  std::FILE* file = std::fopen(fileName, "r");
  if (!file) {
    std::fprintf(stderr, "Can't open response file -> \"@%s\"\n", fileName);
    std::exit(1);
  }
  char chunk[TOOLARGS_CHUNK + 1];
  while (std::fgets(chunk, sizeof chunk, file)) {
    if (!chunk[0]) continue;
    if (chunk[0] == '@') {
      stripLineEnd(chunk);
      toolArgs_readResponseFile(chunk + 1, words, count);
      continue;
    }
    // A line written with "\r\n" ends in a carriage return: drop it so it does
    // not reach a word that is cut at the chunk's end.
    stripLineEnd(chunk);
    if (!chunk[0]) continue;
    splitWords(copyToBuffer(chunk), words, count);
  }
  std::fclose(file);
  --nestDepth;
}

ArgVector toolArgs_build(const char* envName, int argc, char** argv, int* count) {
  buffers = nullptr;
  nestDepth = 0;
  ArgWordList words{nullptr, nullptr};
  int n = 0;
  static char emptyName[] = "";
  addWord(argc > 0 && argv[0] ? argv[0] : emptyName, &words, &n);
  if (envName) {
    if (const char* value = std::getenv(envName)) splitWords(copyToBuffer(value), &words, &n);
  }
  for (int i = 1; i < argc; ++i) {
    if (!argv[i]) break;
    takeWord(argv[i], &words, &n);
  }
  auto* vector = static_cast<char**>(newBuffer(sizeof(char*) * (static_cast<size_t>(n) + 2)));
  int i = 0;
  for (ArgWord* word = words.head; word;) {
    vector[i++] = word->word;
    ArgWord* next = word->next;
    std::free(word);
    word = next;
  }
  vector[n] = nullptr;
  vector[n + 1] = reinterpret_cast<char*>(buffers);
  *count = n;
  return vector;
}

void toolArgs_free(ArgBuffer* list) {
  while (list) {
    ArgBuffer* next = list->next;
    std::free(list->buffer);
    std::free(list);
    list = next;
  }
}

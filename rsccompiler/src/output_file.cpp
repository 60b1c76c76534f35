// The output file: its name, creation, closing and deletion.
#include "rsccompiler/output_file.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "rsccompiler/diagnostics.h"
#include "output_writer.h"
#include "rsccompiler/options.h"
#include "toollib/fileutil.h"

namespace {

struct OutputFile {
  FILE* stream = nullptr;
  bool created = false;
  // Kept in a fixed buffer so that the signal path can unlink it without
  // touching the heap.
  char name[RSCOPT_NAME_MAX + 1] = {};
};
OutputFile output;

}  // namespace

std::string rscOut_outputName() {
  const CompilerOptions& o = rscComp_options;
  if (!o.outputName.empty()) return o.outputName;
  std::string name = o.inputName;
  const char* ext = fileUtil_findExtension(name.c_str());
  name.resize(static_cast<size_t>(ext - name.c_str()));
  return name + ".rsc";
}

FILE* rscOut_openFile(const char* name) {
  if (output.stream) return output.stream;
  std::snprintf(output.name, sizeof output.name, "%s", name);
  output.stream = std::fopen(name, "w+b");
  if (!output.stream) rscComp_fatalExit("unable to open output file.");
  output.created = true;
  return output.stream;
}

FILE* rscOut_stream() { return output.stream; }

void rscOut_closeFile() {
  // The dump stream over the file must not close it a second time.
  rscOut_detachStream();
  if (output.stream) std::fclose(output.stream);
  output.stream = nullptr;
}

void rscOut_deleteFile() {
  rscOut_closeFile();
  if (output.created) std::remove(output.name);
  output.created = false;
}

const char* rscOut_nameForSignal() { return output.created ? output.name : nullptr; }

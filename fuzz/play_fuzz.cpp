// Reads arbitrary bytes as a play file and as an input recording (both come
// from outside: content authors, players' bug reports): neither parser may
// read past the text, a parsed recording must write back to text that reads
// the same, and parsed commands keep their lines in order.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/input_record.h"
#include "runtime/play_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<TPlayCommand> commands;
  int line = 0;
  std::string error;
  if (ParsePlayScript(text, commands, line, error)) {
    for (size_t i = 1; i < commands.size(); ++i)
      if (commands[i].line <= commands[i - 1].line) abort();
  } else if (line < 1 || error.empty()) {
    abort();
  }
  TRecording recording;
  if (ParseRecording(text, recording, line, error)) {
    const std::string written = FormatRecording(recording);
    TRecording again;
    if (!ParseRecording(written, again, line, error) || FormatRecording(again) != written) abort();
  }
  return 0;
}

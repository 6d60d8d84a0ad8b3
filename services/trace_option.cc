#include "services/trace_option.h"

#include <optional>
#include <string>
#include <vector>

#include "services/text.h"

namespace tessaryn {

namespace {

struct TraceOption {
  std::string file;  // empty: no file named
};

// The trace option in one command-line parameter, or nothing when the
// parameter is another option. Any option text beginning with X counts.
std::optional<TraceOption> traceOptionIn(const Nls& nls, std::string_view parameter) {
  std::string text = trimSpaces(parameter);
  std::string upper = nls.upperCase(text);
  std::size_t colon = upper.find(':');
  std::string option = upper.substr(0, colon);
  if (!option.empty() && (option[0] == '-' || option[0] == '/')) option.erase(0, 1);
  if (option.empty() || option[0] != 'X') return std::nullopt;
  TraceOption found;
  if (colon != std::string::npos) found.file = text.substr(colon + 1);
  return found;
}

// Opens the named file as the program output; false, and the standard error
// says why, when it cannot be opened or, when appending, the separator cannot
// be written.
bool openTraceFile(ProgramOutput& output, Diagnostics& diagnostics, std::string_view file) {
  bool append = file.front() == '+';
  if (append) file.remove_prefix(1);
  if (const dos::DosError error = output.useFile(file, append)) {
    diagnostics.reportFailure("cannot open the trace file " + std::string(file), error);
    return false;
  }
  if (append) {
    if (const dos::DosError error = output.writeAll(std::string(kTraceSeparator) + "\n")) {
      diagnostics.reportFailure("cannot write the trace file " + std::string(file), error);
      return false;
    }
  }
  return true;
}

}  // namespace

void openTraceAndOutput(const std::vector<std::string>& parameters, const Nls& nls,
                        ProgramOutput& output, Trace& trace, Diagnostics& diagnostics) {
  bool traceOn = false;
  bool fileNamed = false;
  for (const std::string& parameter : parameters) {
    std::optional<TraceOption> option = traceOptionIn(nls, parameter);
    if (!option) continue;
    traceOn = true;
    if (option->file.empty()) continue;
    // The last option that names a file decides where the output goes.
    fileNamed = true;
    // The file named before is closed first, so that naming the same file
    // again reopens it rather than clashing with the handle still open.
    output.useStandardOutput();
    if (!openTraceFile(output, diagnostics, option->file)) output.useStandardOutput();
  }
  trace.setOn(traceOn);
  if (!fileNamed) {
    if (traceOn)
      output.useScreen();
    else
      output.useStandardOutput();
  }
}

}  // namespace tessaryn

// Replays inputs through a fuzz harness without libFuzzer: every file named
// on the command line, and every file in every directory named, in name
// order. The ordinary build links each harness with this, so the test suite
// runs the seed corpora (and every crash once found and added to them).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    fs::path named(argv[i]);
    std::error_code error;
    if (fs::is_directory(named, error)) {
      for (const auto& entry : fs::directory_iterator(named))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    } else if (fs::is_regular_file(named, error)) {
      inputs.push_back(named);
    } else {
      std::fprintf(stderr, "replay: no such file or directory: %s\n", argv[i]);
      return 2;
    }
  }
  std::sort(inputs.begin(), inputs.end());
  if (inputs.empty()) {
    std::fprintf(stderr, "replay: no inputs\n");
    return 2;
  }
  for (const fs::path& input : inputs) {
    std::vector<std::uint8_t> data = readFile(input);
    // A copy of exactly the input's size, so a read past its end is seen
    // under AddressSanitizer as it is under libFuzzer.
    auto* exact = new std::uint8_t[data.size()];
    std::copy(data.begin(), data.end(), exact);
    LLVMFuzzerTestOneInput(exact, data.size());
    delete[] exact;
  }
  std::printf("replay: %zu inputs\n", inputs.size());
  return 0;
}

// The driver of a fuzz target where libFuzzer is not at hand (the default
// compiler): runs the target once over every file of the folders (or files)
// named on the command line, in name order, so that the test command replays
// the seed corpus and the crashers found earlier under the sanitizers.
//
// With "-mutate=N" (and "-seed=S", "-max_total_time=seconds") it then runs N
// inputs, or as many as the time allows, made from those files by random
// changes (bytes changed, cut, repeated, inserted, spliced): a plain search
// for the targets that libFuzzer's compiler cannot build. Each input is first
// written to fuzz-input.bin in the working folder, so that a crash leaves it
// behind.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    long mutations = 0;
    unsigned seed = 1;
    long seconds = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-mutate=", 0) == 0) {
            mutations = std::stol(arg.substr(8));
            continue;
        }
        if (arg.rfind("-max_total_time=", 0) == 0) {
            seconds = std::stol(arg.substr(16));
            continue;
        }
        if (arg.rfind("-seed=", 0) == 0) {
            seed = static_cast<unsigned>(std::stoul(arg.substr(6)));
            continue;
        }
        const fs::path path = arg;
        if (fs::is_directory(path)) {
            for (const auto& entry : fs::directory_iterator(path))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else if (fs::is_regular_file(path)) {
            files.push_back(path);
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no input files\n");
        return 1;
    }
    std::vector<std::string> inputs;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        inputs.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::fprintf(stderr, "%s (%zu bytes)\n", file.c_str(), inputs.back().size());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(inputs.back().data()),
                               inputs.back().size());
    }
    std::fprintf(stderr, "%zu inputs run\n", files.size());
    std::mt19937 random(seed);
    const auto below = [&](std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const auto start = std::chrono::steady_clock::now();
    long run = 0;
    for (; run < mutations; ++run) {
        if (seconds > 0 && std::chrono::steady_clock::now() - start > std::chrono::seconds(seconds))
            break;
        std::string bytes = inputs[below(inputs.size())];
        for (std::size_t changes = 1 + below(4); changes > 0; --changes) {
            const std::size_t at = below(bytes.size() + 1);
            switch (below(6)) {
                case 0:  // a byte changed
                    if (at < bytes.size()) bytes[at] = static_cast<char>(below(256));
                    break;
                case 1: {  // a byte set to an edge value
                    static const char kEdges[] = {0, 1, 0x7F, static_cast<char>(0x80),
                                                  static_cast<char>(0xFF)};
                    if (at < bytes.size()) bytes[at] = kEdges[below(sizeof kEdges)];
                    break;
                }
                case 2:  // cut
                    bytes.resize(at);
                    break;
                case 3:  // a piece repeated
                    bytes.insert(at, bytes.substr(below(bytes.size() + 1), below(300)));
                    break;
                case 4:  // random bytes inserted
                    for (std::size_t n = below(16); n > 0; --n)
                        bytes.insert(
                            bytes.begin() + static_cast<std::ptrdiff_t>(below(bytes.size() + 1)),
                            static_cast<char>(below(256)));
                    break;
                default: {  // spliced with another input
                    const std::string& other = inputs[below(inputs.size())];
                    bytes = bytes.substr(0, at) + other.substr(std::min(at, other.size()));
                    break;
                }
            }
        }
        std::ofstream("fuzz-input.bin", std::ios::binary | std::ios::trunc) << bytes;
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    if (mutations > 0) std::fprintf(stderr, "%ld changed inputs run\n", run);
    return 0;
}

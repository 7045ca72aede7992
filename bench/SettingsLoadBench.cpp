// Loading the settings file beside the program when it holds megabytes of distinct section headers,
// of keys in one section, or of random bytes: the time per byte must stay flat from 1 to 8 MB.
// `settings_load_bench --with-50mb` adds a 50 MB file of section headers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "core/TunerSettings.h"

namespace {

// One binary megabyte: 1,048,576 bytes.
constexpr std::size_t kMegabyte = 1 << 20;

// Every header is distinct, and "[Section 0]\r\n" is 13 bytes. The text stops at the first line
// that reaches size, so it can be up to one line longer than size.
std::string sectionsText(std::size_t size) {
    std::string text;
    for (std::size_t i = 0; text.size() < size; ++i) {
        text += "[Section " + std::to_string(i) + "]\r\n";
    }
    return text;
}

// A single [Memory] header, then lines of the form KeyN=N.
std::string keysText(std::size_t size) {
    std::string text = "[Memory]\r\n";
    for (std::size_t i = 0; text.size() < size; ++i) {
        text += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    }
    return text;
}

// Every byte value; about one line in 128 bytes, one in 256 lines a header.
std::string junkText(std::size_t size) {
    // The fixed seed gives the same bytes on every run. Each byte is the low 8 bits of one
    // generator output.
    std::mt19937 random(12345);
    std::string text(size, '\0');
    for (char& c : text) {
        c = static_cast<char>(random() & 0xFF);
    }
    return text;
}

// Owns a fresh temporary folder that holds Korvane.INI, and points the program path at it while it
// lives. Copying is deleted, so only one owner removes the folder.
class SettingsFolder {
  public:
    explicit SettingsFolder(const std::string& text) {
        std::string pattern = (std::filesystem::temp_directory_path() / "settings-benchXXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_path = pattern;
        // Binary mode writes the \r\n line ends as they are.
        std::ofstream(m_path + "/Korvane.INI", std::ios::binary) << text;
        // The settings file is found next to the program file, so LoadSettings reads this
        // Korvane.INI.
        SetProgramFilePath(m_path + "/Korvane");
    }
    ~SettingsFolder() {
        SetProgramFilePath("");
        std::filesystem::remove_all(m_path);
    }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

  private:
    std::string m_path;
};

// The file is written once, before timing, and each iteration loads all of it. Bytes processed
// gives a rate per byte, and the complexity N lets oN fit a linear cost over the 1 to 8 MB runs.
void loadSettings(benchmark::State& state, std::string (*makeText)(std::size_t)) {
    const std::size_t size = static_cast<std::size_t>(state.range(0)) * kMegabyte;
    const SettingsFolder folder(makeText(size));
    for (auto _ : state) {
        LoadSettings();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.SetComplexityN(static_cast<std::int64_t>(size));
}

void Sections(benchmark::State& state) {
    loadSettings(state, sectionsText);
}
void KeysInOneSection(benchmark::State& state) {
    loadSettings(state, keysText);
}
void Junk(benchmark::State& state) {
    loadSettings(state, junkText);
}

void megabytes(benchmark::internal::Benchmark* b) {
    b->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

} // namespace

BENCHMARK(Sections)->Apply(megabytes);
BENCHMARK(KeysInOneSection)->Apply(megabytes);
BENCHMARK(Junk)->Apply(megabytes);
// The flag adds 50 MB runs. It is then removed from argv by shifting the later arguments down one
// place, so Initialize does not report it as unrecognized. Only the first occurrence is handled.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--with-50mb") {
            benchmark::RegisterBenchmark("Sections", Sections)->Arg(50)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("Junk", Junk)->Arg(50)->Unit(benchmark::kMillisecond);
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    }
    benchmark::Initialize(&argc, argv);
    // Any argument the library does not know ends the program with exit code 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

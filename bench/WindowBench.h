// What the window benchmarks share: a private program folder whose ini file names the card, with the
// real BRENLO booted for that card, and the start of the program's modules before the benchmarks run.
#pragma once

#include "core/TunerSettings.h"
#include "platform/classlib/Help.h"
#include "tests/support/BrenloProcess.h"
#include "ui/ProgramModules.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace benchsupport {

// BRENLO with one card (and, given a band, exactly its stations: "frequency name" lines), in a
// program folder of its own.
class ProgramFolder {
  public:
    ProgramFolder(const std::string& card, int cardType, const std::optional<std::string>& band = {}) {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvane-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_dir = pattern;
        std::ofstream(m_dir / "Korvane.INI") << "[Hardware]\nType of Tuner=" << cardType << "\n";
        std::vector<std::string> arguments{"--card", card};
        if (band) {
            std::ofstream(m_dir / "band.txt") << *band;
            arguments.insert(arguments.end(), {"--stations", (m_dir / "band.txt").string()});
        }
        m_brenlo = std::make_unique<testsupport::BrenloProcess>(arguments);
        ::setenv("TUNE_DEVICE_DIR", m_brenlo->deviceDir().c_str(), 1);
        SetProgramFilePath((m_dir / "Korvane").string());
    }
    ~ProgramFolder() {
        m_brenlo.reset();
        SetProgramFilePath("");
        std::filesystem::remove_all(m_dir);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    bool started() const { return m_brenlo->started(); }

  private:
    std::filesystem::path m_dir;
    std::unique_ptr<testsupport::BrenloProcess> m_brenlo;
};

// The application (offscreen unless a platform is set) and the program's modules, then the benchmarks.
inline int RunWindowBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitProgramModules();
    classlib::SetHelpFile(QCoreApplication::applicationDirPath() + "/Korvane.HLP");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsupport

// The main window started as the program starts it, against the real BRENLO on the emulated PC with
// a band of our own (--stations), in a private program folder (its ini file).
#pragma once

#include "tests/support/BrenloProcess.h"
#include "tests/support/UiTestSupport.h"
#include "ui/ProgramModules.h"

#include "core/StationTable.h"
#include "core/TunerClock.h"
#include "core/TunerDevice.h"
#include "core/TunerGlobals.h"
#include "core/TunerSettings.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/Buttons.h"
#include "platform/classlib/Help.h"
#include "platform/classlib/StaticControls.h"
#include "platform/dos/DosCalls.h"
#include "ui/GlyphBtn.h"
#include "ui/MainWindowResources.h"
#include "ui/QostLangRes.h"
#include "ui/Seven.h"
#include "ui/UiResources.h"
#include "ui/ZVAbout.h"
#include "ui/ZVConfig.h"
#include "ui/ZVMAIN.h"
#include "ui/ZVStName.h"
#include "ui/mldialog.h"
#include "ui/zvsetfrq.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace radiowindow {

namespace fs = std::filesystem;
using Step = std::function<void(QWidget* modal)>;

// Acts on the coming modal windows one after the other. The next step is armed before a step acts,
// because acting (a click on OK) may open the next modal window inside the click.
inline void OnModals(std::deque<Step> steps, QWidget* except = nullptr) {
    if (steps.empty())
        return;
    Step step = steps.front();
    steps.pop_front();
    OnNextModal(
        [step, steps](QWidget* modal) {
            OnModals(steps, modal);
            step(modal);
        },
        except);
}

inline QString MessageText(QWidget* box) {
    auto* label = box->findChild<classlib::TLabel*>(QStringLiteral("MessageLabel"));
    return label ? label->Caption() : QString();
}

inline void ClickMessageButton(QWidget* box, int kind) {
    auto* button = box->findChild<classlib::TBitBtn*>(QStringLiteral("MessageButton%1").arg(kind));
    ASSERT_NE(button, nullptr) << "no button of kind " << kind;
    QTest::mouseClick(button, Qt::LeftButton);
}

// The message box's text goes into `seen`, then its button of that kind (bkYes, bkNo, ...) is pressed.
inline Step Answer(int kind, QString* seen = nullptr) {
    return [kind, seen](QWidget* box) {
        if (seen)
            *seen = MessageText(box);
        ClickMessageButton(box, kind);
    };
}

// A tuner clock that moves on by a fixed step at every reading, from any thread: the SF16-FMP/FMI's
// waits then last a few readings instead of 0.2 s.
class SteppingClock : public TunerClock {
  public:
    std::chrono::nanoseconds now() override {
        return std::chrono::milliseconds(m_readings.fetch_add(1) + 1) * 50;
    }

  private:
    std::atomic<long> m_readings{0};
};

// "[Section]" / "key=value" lines as "Section.key" -> value.
inline std::map<std::string, std::string> ReadIni(const fs::path& file) {
    std::map<std::string, std::string> values;
    std::ifstream in(file);
    std::string section;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 1 && line.front() == '[' && line.back() == ']')
            section = line.substr(1, line.size() - 2);
        else if (const auto eq = line.find('='); eq != std::string::npos)
            values[section + "." + line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

class RadioWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        InitProgramModules();
        classlib::SetHelpFile(QCoreApplication::applicationDirPath() + "/Korvane.HLP");
    }

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "korvane-radio-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        SetProgramFilePath((m_dir / "Korvane").string());
        ResetTunerGlobals();
        ClearStations();
        classlib::SetDecimalSeparator(u'.');
        dos::setCurrentDos(nullptr);
    }

    void TearDown() override {
        delete Form1;
        Form1 = nullptr;
        classlib::CloseHelpWindow();
        dos::setCurrentDos(nullptr);
        SetTunerClock(nullptr);
        if (m_brenlo) {
            EXPECT_EQ(m_brenlo->stop(), 0);
        }
        m_brenlo.reset();
        ::unsetenv("TUNE_DEVICE_DIR");
        SetProgramFilePath("");
        classlib::SetDecimalSeparator(u'.');
        ResetTunerGlobals();
        ClearStations();
        EXPECT_EQ(TunerOpenCount, 0);
        fs::remove_all(m_dir);
    }

    // BRENLO with this card and the emulated PC's own band.
    void Boot(const std::string& card) { BootBrenlo({"--card", card}); }

    // BRENLO with this card, receiving exactly the stations of `band` ("frequency name" lines).
    void Boot(const std::string& card, const std::string& band) {
        const fs::path stations = m_dir / "band.txt";
        std::ofstream(stations) << band;
        BootBrenlo({"--card", card, "--stations", stations.string()});
    }

    void BootBrenlo(const std::vector<std::string>& arguments) {
        m_brenlo = std::make_unique<testsupport::BrenloProcess>(arguments);
        ASSERT_TRUE(m_brenlo->started()) << m_brenlo->errors();
        ::setenv("TUNE_DEVICE_DIR", m_brenlo->deviceDir().c_str(), 1);
    }

    void WriteIni(const std::string& text) { std::ofstream(IniPath()) << text; }
    fs::path IniPath() const { return m_dir / "Korvane.INI"; }
    std::map<std::string, std::string> Ini() const { return ReadIni(IniPath()); }

    // Starts the window as the program does: `duringStart` acts on the boxes the start opens, then the
    // about box of every start is closed with OK (unless `about` is false).
    TForm1* Open(std::deque<Step> duringStart = {}, bool about = true) {
        bool aboutShown = false;
        if (about)
            duringStart.push_back([&aboutShown](QWidget*) {
                aboutShown = AboutBox1 != nullptr;
                QTest::mouseClick(AboutBox1->OkButton, Qt::LeftButton);
            });
        OnModals(std::move(duringStart));
        Form1 = new TForm1;
        Form1->show();
        EXPECT_EQ(aboutShown, about);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form1));
        return Form1;
    }

    std::string State(const std::string& key) const {
        const auto state = m_brenlo->snapshot();
        const auto it = state.find(key);
        return it == state.end() ? "(none)" : it->second;
    }

    // The frequency the emulated card decoded, in Hz; -1 when it decoded none.
    long long CardHz() const {
        const std::string hz = State("card.frequency_hz");
        return hz == "(none)" ? -1 : std::stoll(hz);
    }

    // Moves the tune bar as a user does: its change event tunes there.
    static void TuneTo(int position) { Form1->TuneBar->setSliderPosition(position); }

    static QStringList ListLines() {
        QStringList lines;
        for (int i = 0; i < Form1->StationListBox->Items().Count(); ++i)
            lines << Form1->StationListBox->Items()[i];
        return lines;
    }

    fs::path m_dir;
    std::unique_ptr<testsupport::BrenloProcess> m_brenlo;
};

} // namespace radiowindow

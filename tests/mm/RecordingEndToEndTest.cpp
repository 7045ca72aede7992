// Recordings through the command strings from the emulated PC's line-in of a real BRENLO, tuned and
// muted by the tuner core: what the WAV files hold, how recordings end, faults and saving.
#include "tests/mm/MmFixture.h"

#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/CardFmr.h"
#include "core/TunerControl.h"
#include "core/TunerDevice.h"
#include "core/TunerGlobals.h"
#include "platform/machine/LineInSignal.h"
#include "platform/mm/MmConfig.h"
#include "tests/support/BrenloProcess.h"
#include "tests/support/SeqPacketClient.h"

namespace {

using namespace mmtest;
using namespace std::chrono_literals;
using testsupport::BrenloProcess;

constexpr double kStationMHz = 95.5;
// The expected tone follows from the station frequency in Hz, here 95.5 MHz = 95'500'000. Each
// tone check therefore tracks kStationMHz.
const double kToneHz = machine::LineInSignal::toneHz(95'500'000);

struct Format {
    int channels;
    int rate;
    int bits;
};

class RecordingTest : public MmTest {
  protected:
    void SetUp() override {
        MmTest::SetUp();
        // The tuner globals and the current DOS are reset, so card type, mute and similar settings
        // of one test do not carry into the next.
        ResetTunerGlobals();
        dos::setCurrentDos(nullptr);
    }

    // BRENLO with that card, the tuner on the station, sound on; the microphone stays in the inputs
    // as the mixer powers on.
    void startRadio(const char* card, std::int16_t cardType) {
        // The process's error output is printed if it fails to start. TUNE_DEVICE_DIR then leads
        // the multimedia layer to the process's device folder, where its line-in socket lives.
        brenlo_ = std::make_unique<BrenloProcess>(std::vector<std::string>{"--card", card});
        ASSERT_TRUE(brenlo_->started()) << brenlo_->errors();
        ::setenv("TUNE_DEVICE_DIR", brenlo_->deviceDir().c_str(), 1);
        CardType = cardType;
        tune(kStationMHz, false);
    }

    static void tune(double mhz, bool muted) {
        // TunerMuted is set before TunerSetFrequency, which receives the same flag.
        TunerMuted = muted;
        TunerSetFrequency(mhz, muted);
    }

    // Opens alias A on target with the format, loaded with file.
    void openDevice(const fs::path& file, const Format& format, mm::NotifyTarget target = 0) {
        // Only open takes the target here. Later commands give their own target when they notify.
        send("open waveaudio alias A shareable wait", target);
        send("load A " + file.string() + " wait");
        send("set A channels " + std::to_string(format.channels) + " wait");
        send("set A samplespersec " + std::to_string(format.rate) + " wait");
        send("set A bitspersample " + std::to_string(format.bits) + " wait");
        send("set A format tag pcm wait");
        // The time format is bytes, so length() can be compared directly with byte counts.
        send("set A time format bytes wait");
    }

    // std::stoull throws if the answer is not a number.
    std::uint64_t length() { return std::stoull(send("status A length wait")); }

    // Records until the device reports at least `seconds` of data, then saves and closes.
    WavData recordFor(const Format& format, double seconds, const std::string& name = "take.wav") {
        const fs::path file = home_ / name;
        NotifyLog log;
        openDevice(file, format, log.target());
        send("record A overwrite notify", log.target());
        const auto bytes =
            static_cast<std::uint64_t>(seconds * format.rate * format.channels * format.bits / 8);
        // Each poll sends a status command, and waitFor delivers notifications between polls.
        EXPECT_TRUE(waitFor([&] { return length() >= bytes; }));
        send("save A wait");
        send("close A wait");
        return readWav(file);
    }

    std::unique_ptr<BrenloProcess> brenlo_;
};

TEST_F(RecordingTest, TwoSecondsOfTheStationAreItsToneInAPcmWav) {
    startRadio("fmi", 0);
    // Passing true switches the microphone out of the recording inputs, so no hum should appear.
    IoctlRecordMic(true);
    const fs::path file = home_ / "My Recordings" / "radio take 1.wav";
    fs::create_directories(file.parent_path());
    NotifyLog log;
    openDevice(file, {2, 44100, 16}, log.target());
    // The clock starts before record, so the wall time covers everything up to save.
    const auto started = std::chrono::steady_clock::now();
    send("record A overwrite notify", log.target());
    std::this_thread::sleep_for(2s);
    send("save A wait");
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The length is read after save, and that is the count the file size is checked against.
    const std::uint64_t counted = length(); // the saved recording's length stays readable
    send("close A wait");

    const WavData wav = readWav(file);
    ASSERT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 44100);
    EXPECT_EQ(wav.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_NEAR(wav.seconds(), wallSeconds, 0.25);
    // The WAV holds exactly the counted data bytes plus a 44-byte header.
    EXPECT_EQ(fs::file_size(file), counted + 44) << "the counted bytes are the data behind a plain header";
    for (const auto& channel : wav.samples) {
        EXPECT_NEAR(toneAmplitude(channel, wav.rate, kToneHz), machine::LineInSignal::kToneLevel, 0.05);
        EXPECT_LT(toneAmplitude(channel, wav.rate, kToneHz + 100), 0.02) << "a pure tone";
        EXPECT_LT(toneAmplitude(channel, wav.rate, 50), 0.01) << "no hum with the microphone out";
    }
    EXPECT_TRUE(workFiles().empty()) << "nothing left in the work path";
    ASSERT_TRUE(waitFor([&] { return !log.notifyCodes().empty(); }));
    // Save ends the pending record, which posts a single kNotifyAborted.
    EXPECT_EQ(log.notifyCodes(), std::vector<std::uint16_t>{mm::kNotifyAborted})
        << "save ends the record command";
}

TEST_F(RecordingTest, MutedGivesSilenceAndTheMicrophoneGivesHum) {
    startRadio("fmi", 0);
    enum class Mic { AsItIs, SwitchOut, PutBack };
    const struct {
        const char* name;
        bool muted;
        Mic mic;
        bool hum;
    } cases[] = {
        {"playing, microphone in as powered on", false, Mic::AsItIs, true},
        {"muted, microphone in", true, Mic::AsItIs, true},
        {"muted, microphone switched out", true, Mic::SwitchOut, false},
        {"playing, microphone out", false, Mic::AsItIs, false},
        {"playing, microphone put back", false, Mic::PutBack, true},
    };
    // The cases share one radio and run in order, and the microphone state carries over. "playing,
    // microphone out" leaves it as it is and relies on the previous case having switched it out.
    // The last case puts it back with IoctlRecordMic(false).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tune(kStationMHz, c.muted);
        if (c.mic != Mic::AsItIs) {
            IoctlRecordMic(c.mic == Mic::SwitchOut);
        }
        const WavData wav = recordFor({1, 8000, 16}, 0.5);
        ASSERT_EQ(wav.channels, 1);
        const auto& mono = wav.samples[0];
        EXPECT_NEAR(toneAmplitude(mono, wav.rate, kToneHz), c.muted ? 0.0 : machine::LineInSignal::kToneLevel,
                    0.05);
        EXPECT_NEAR(toneAmplitude(mono, wav.rate, machine::LineInSignal::kHumHz),
                    c.hum ? machine::LineInSignal::kHumLevel : 0.0, 0.03);
        // Only when the tuner is muted and the microphone is out must the whole signal be near
        // silence.
        if (c.muted && !c.hum) {
            EXPECT_LT(rms(mono), 0.01) << "silence";
        }
        // The file is removed so each case writes a fresh take.wav.
        fs::remove(home_ / "take.wav");
    }
}

TEST_F(RecordingTest, OffStationIsSilence) {
    startRadio("fmd2", 1);
    IoctlRecordMic(true);
    // The frequency moves off the station, so the tone is absent along with everything else.
    tune(97.0, false); // no station near 97.0 MHz
    const WavData wav = recordFor({1, 11025, 8}, 0.5);
    ASSERT_EQ(wav.channels, 1);
    EXPECT_LT(rms(wav.samples[0]), 0.01);
}

TEST_F(RecordingTest, FmrVolumeChipScalesTheTone) {
    startRadio("fmr", 2);
    for (const std::int16_t level : {15, 5}) {
        FmrSetVolume(level);
        const WavData wav = recordFor({1, 22050, 16}, 0.5);
        ASSERT_EQ(wav.channels, 1);
        // The expected tone scales linearly with the chip level out of 15. Level 5 should give a
        // third of kToneLevel.
        EXPECT_NEAR(toneAmplitude(wav.samples[0], wav.rate, kToneHz),
                    machine::LineInSignal::kToneLevel * level / 15.0, 0.04)
            << "level " << level;
        fs::remove(home_ / "take.wav");
    }
}

TEST_F(RecordingTest, EveryRateAndWidthMakesItsWav) {
    startRadio("fmi", 0);
    for (const int rate : {8000, 11025, 22050, 44100}) {
        for (const int bits : {8, 16}) {
            // 8-bit runs in stereo and 16-bit in mono. Across the 8 combinations, both channel
            // counts and both widths are covered at every rate.
            const int channels = bits == 8 ? 2 : 1;
            SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(bits) + " bits");
            const WavData wav = recordFor({channels, rate, bits}, 0.3);
            EXPECT_EQ(wav.rate, rate);
            EXPECT_EQ(wav.channels, channels);
            // 8-bit data must be stored as unsigned PCM_U8 and 16-bit as signed PCM_16.
            EXPECT_EQ(wav.format, SF_FORMAT_WAV | (bits == 8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16));
            ASSERT_FALSE(wav.samples.empty());
            EXPECT_NEAR(toneAmplitude(wav.samples[0], rate, kToneHz), machine::LineInSignal::kToneLevel,
                        0.06);
            fs::remove(home_ / "take.wav");
        }
    }
}

TEST_F(RecordingTest, EachWayOfEndingARecordingNotifies) {
    startRadio("fmi", 0);
    NotifyLog log;
    openDevice(home_ / "a.wav", {1, 8000, 8}, log.target());
    send("record A overwrite notify", log.target());
    // The notifications below arrive in this order. The second record supersedes the first, stop
    // aborts the second, and close aborts the third.
    send("record A overwrite notify", log.target()); // supersedes the first
    send("stop A wait");
    send("record A overwrite notify", log.target());
    send("close A wait");
    ASSERT_TRUE(waitFor([&] { return log.notifyCodes().size() == 3; }));
    EXPECT_EQ(log.notifyCodes(),
              (std::vector<std::uint16_t>{mm::kNotifySuperseded, mm::kNotifyAborted, mm::kNotifyAborted}));
    // Nothing was saved, so close leaves no working file.
    EXPECT_TRUE(workFiles().empty()) << "close removes what was not saved";
}

TEST_F(RecordingTest, PositionReportsComeEveryInterval) {
    startRadio("fmi", 0);
    NotifyLog log;
    openDevice(home_ / "a.wav", {1, 8000, 8}, log.target());
    send("set A time format milliseconds wait");
    send("setpositionadvise A on every 100 wait", log.target());
    send("record A overwrite notify", log.target());
    auto positions = [&] {
        std::vector<std::uint32_t> found;
        for (const Message& m : log.messages()) {
            if (m.message == mm::kMciPositionChange) {
                found.push_back(m.param2);
            }
        }
        return found;
    };
    ASSERT_TRUE(waitFor([&] { return positions().size() >= 3; }));
    send("setpositionadvise A off wait");
    const auto seen = positions();
    // With 100 ms advice, report i (from 0) must fall in [100(i+1), 100(i+1)+100). The third
    // report, for example, falls between 300 and 399 ms.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], 100 * (i + 1)) << "milliseconds";
        EXPECT_LT(seen[i], 100 * (i + 1) + 100);
    }
    send("close A wait");
}

TEST_F(RecordingTest, LostCaptureSourceEndsTheRecordingWithAnErrorNotification) {
    startRadio("fmi", 0);
    NotifyLog log;
    openDevice(home_ / "a.wav", {1, 8000, 16}, log.target());
    send("record A overwrite notify", log.target());
    // At least 1000 bytes must be counted before the capture process is stopped, so that capture
    // is known to be running. stop() returning 0 shows the process exited cleanly.
    ASSERT_TRUE(waitFor([&] { return length() > 1000; }));
    EXPECT_EQ(brenlo_->stop(), 0);
    ASSERT_TRUE(waitFor([&] { return !log.notifyCodes().empty(); }));
    EXPECT_EQ(log.notifyCodes(), std::vector<std::uint16_t>{mm::kErrCaptureLost});
    EXPECT_EQ(workFiles().size(), 1u) << "the data stay until the device closes";
    send("close A wait");
    mm::deliverPendingNotifications();
    // Delivering after close shows that close adds no abort to the error notification.
    EXPECT_EQ(log.notifyCodes().size(), 1u) << "a failed recording gives one notification";
    EXPECT_TRUE(workFiles().empty());
}

TEST_F(RecordingTest, FailedSaveKeepsTheRecordingInTheWorkPath) {
    startRadio("fmi", 0);
    openDevice(home_ / "no such folder" / "a.wav", {1, 8000, 16});
    send("record A overwrite");
    // At 8000 Hz 16-bit mono, 4000 bytes are a quarter second.
    ASSERT_TRUE(waitFor([&] { return length() >= 4000; }));
    // The target folder does not exist, so save fails.
    EXPECT_EQ(sendCode("save A wait"), mm::kErrSaveFailed);
    const std::uint64_t recorded = length();
    ASSERT_EQ(workFiles().size(), 1u);
    const fs::path kept = workFiles()[0];
    // The working file must be a full WAV: the recorded bytes plus the 44-byte header.
    EXPECT_EQ(fs::file_size(kept), recorded + 44) << "a complete WAV of everything recorded";

    send("close A wait");
    ASSERT_EQ(workFiles(), std::vector<fs::path>{kept}) << "close does not throw away the only copy";
    const WavData wav = readWav(kept);
    EXPECT_EQ(wav.rate, 8000);
    EXPECT_NEAR(toneAmplitude(wav.samples.at(0), 8000, kToneHz), machine::LineInSignal::kToneLevel, 0.05);

    // Saving again on the same device works once the target can be written.
    send("open waveaudio alias A shareable wait");
    send("load A " + (home_ / "b.wav").string() + " wait");
    send("record A overwrite");
    ASSERT_TRUE(waitFor([&] { return length() >= 1000; }));
    // Loading is refused while a capture is running.
    EXPECT_EQ(sendCode("load A x.wav wait"), mm::kErrWrongState) << "not while capturing";
    send("stop A wait");
    fs::create_directories(home_ / "no such folder");
    // Stop, create the missing folder, point the load at the target again, then save.
    send("load A " + (home_ / "no such folder" / "a.wav").string() + " wait");
    send("save A wait");
    send("close A wait");
    EXPECT_TRUE(fs::exists(home_ / "no such folder" / "a.wav"));
    // The new recording leaves the work path, while the copy kept from the failed save stays.
    EXPECT_EQ(workFiles(), std::vector<fs::path>{kept}) << "the earlier kept recording stays";
}

TEST_F(RecordingTest, TrailingBlankOfTheFileNameIsKeptAndNoOtherFileIsReplaced) {
    startRadio("fmi", 0);
    const fs::path victim = home_ / "victim.wav";
    const std::string held = "an earlier take that must stay";
    std::ofstream(victim) << held;
    const fs::path blank = home_ / "victim.wav ";
    // The target name ends in a blank. The untouched victim.wav beside it shows that the name was
    // not trimmed on its way to the file system.
    openDevice(blank, {1, 8000, 16});
    send("record A overwrite");
    ASSERT_TRUE(waitFor([&] { return length() >= 1000; }));
    send("save A wait");
    send("close A wait");

    std::ifstream kept(victim);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(kept), {}) == held)
        << "victim.wav keeps its bytes";
    ASSERT_TRUE(fs::is_regular_file(blank)) << "the recording is saved under its own name";
    EXPECT_EQ(readWav(blank).rate, 8000);
}

TEST_F(RecordingTest, SaveOnOneFileSystemIsARename) {
    startRadio("fmi", 0);
    setWorkPath(home_ / "work");
    openDevice(home_ / "same.wav", {1, 8000, 8});
    send("record A overwrite");
    ASSERT_TRUE(waitFor([&] { return length() >= 1000; }));
    ASSERT_EQ(workFiles().size(), 1u);
    struct stat working {};
    // The working file's inode is taken before save. A matching inode on the target afterwards
    // shows the file was renamed, not copied.
    ASSERT_EQ(::stat(workFiles()[0].c_str(), &working), 0);
    send("save A wait");
    struct stat saved {};
    ASSERT_EQ(::stat((home_ / "same.wav").c_str(), &saved), 0);
    EXPECT_EQ(saved.st_ino, working.st_ino) << "the working file itself became the target";
    EXPECT_TRUE(workFiles().empty());
    send("close A wait");
}

TEST_F(RecordingTest, SaveAcrossFileSystemsCopiesTheWholeFile) {
    const fs::path shm = "/dev/shm";
    struct stat shmInfo {};
    struct stat homeInfo {};
    const fs::path target = fs::current_path() / ("korvane-mm-across-" + std::to_string(::getpid()) + ".wav");
    // The test is skipped unless /dev/shm and the current folder are on different devices, so the
    // work file and the target sit on two file systems.
    if (::stat(shm.c_str(), &shmInfo) != 0 || ::stat(fs::current_path().c_str(), &homeInfo) != 0 ||
        shmInfo.st_dev == homeInfo.st_dev) {
        GTEST_SKIP() << "/dev/shm and the build folder are not two file systems here";
    }
    startRadio("fmi", 0);
    const fs::path work = shm / ("korvane-mm-work-" + std::to_string(::getpid()));
    setWorkPath(work);
    openDevice(target, {2, 22050, 16});
    send("record A overwrite");
    ASSERT_TRUE(waitFor([&] { return length() >= 20000; }));
    send("save A wait");
    const std::uint64_t recorded = length();
    send("close A wait");
    const WavData wav = readWav(target);
    EXPECT_EQ(wav.channels, 2);
    // The copy must hold every recorded byte plus the 44-byte header.
    EXPECT_EQ(fs::file_size(target), recorded + 44);
    EXPECT_TRUE(workFiles().empty());
    // No entry whose path begins with the target path followed by a dot may remain next to the
    // target.
    for (const auto& entry : fs::directory_iterator(fs::current_path())) {
        EXPECT_EQ(entry.path().string().find(target.string() + "."), std::string::npos)
            << "no temporary left";
    }
    // Both paths lie outside home_, which is all TearDown removes.
    fs::remove(target);
    fs::remove_all(work);
}

} // namespace

namespace {

// A file size limit stands in for a work path that cannot take more.
TEST_F(RecordingTest, WorkPathThatStopsTakingDataEndsTheRecordingWithAnErrorNotification) {
    startRadio("fmi", 0);
    NotifyLog log;
    openDevice(home_ / "a.wav", {2, 44100, 16}, log.target());
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored, so passing the file size limit makes writes fail instead of ending the
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // The soft limit drops to 64 KiB. At 44100 Hz 16-bit stereo, that is 176400 bytes a second, so
    // the limit is reached in well under a second.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    send("record A overwrite notify", log.target());
    const bool notified = waitFor([&] { return !log.notifyCodes().empty(); });
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);
    ASSERT_TRUE(notified);
    EXPECT_EQ(log.notifyCodes(), std::vector<std::uint16_t>{mm::kErrWorkPathWrite});
    // The counted length never passes the limit.
    EXPECT_LE(length(), 64u * 1024);
    send("close A wait");
    EXPECT_TRUE(workFiles().empty());
}

} // namespace

namespace {

TEST(LineInSocket, IsOwnerOnlyAndRefusesFormatsItCannotMake) {
    BrenloProcess brenlo({"--card", "fmi"});
    ASSERT_TRUE(brenlo.started()) << brenlo.errors();
    const std::string path = brenlo.deviceDir() + "/" + linein::kLineInName;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // Only the owner may read or write the socket.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Each malformed or unsupported request gets exactly one "ERROR unsupported format" packet on
    // its own connection. After that, nothing more arrives within 500 ms.
    for (const char* request : {"FORMAT 48000 2 16", "FORMAT 44100 3 16", "FORMAT 44100 2 24",
                                "FORMAT 44100 2", "FORMAT 44100 2 16 x", "HELLO", "FORMAT -8000 1 8"}) {
        testsupport::SeqPacketClient client(path);
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.send(std::string(request)));
        const auto answer = client.receive();
        ASSERT_TRUE(answer) << request;
        EXPECT_EQ(std::string(answer->begin(), answer->end()), "ERROR unsupported format") << request;
        EXPECT_FALSE(client.receive(std::chrono::milliseconds(500))) << request << ": hung up";
    }
    testsupport::SeqPacketClient client(path);
    ASSERT_TRUE(client.send(std::string("FORMAT 8000 1 8")));
    const auto answer = client.receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(std::string(answer->begin(), answer->end()), "OK");
    const auto sound = client.receive();
    ASSERT_TRUE(sound);
    // 8000 Hz 8-bit mono is 8000 bytes a second, so 8000/25 = 320 bytes is 40 ms.
    EXPECT_GE(sound->size(), 8000u / 25) << "at least a 40 ms period of 8-bit mono";
}

} // namespace

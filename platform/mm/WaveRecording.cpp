/*
 * Records a capture source into a working WAV file on a thread of its own and moves the finished
 * file to its target. begin creates the file through libsndfile and starts capture(), which loops
 * until m_stop is set or a fault occurs. end() sets m_stop, joins the thread and closes the file,
 * which completes the WAV header. saveTo() and discard() call end() first, so they always act on a
 * complete file.
 */
#include "platform/mm/WaveRecording.h"

#include <cerrno>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/mm/MciErrors.h"

namespace mm {
namespace {

// Each empty read adds this to the silence count, so 3000 / 100 gives 30 empty reads in a row
// before the source counts as lost.
constexpr int kReadTimeoutMs = 100;

mode_t creationMode() {
    // The umask can only be read by setting it, so it is set to 0 and put back at once; for
    // example, a mask of 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool copyAll(int from, int to) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0) {
            return true;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // write may accept fewer bytes than asked, so this loops until the whole chunk is written.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return false;
            }
            done += put;
        }
    }
}

void syncFolder(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // An fsync on the folder makes the rename durable; an empty parent means a bare name in the
    // current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::uint32_t moveFile(const std::string& source, const std::string& target) {
    if (::rename(source.c_str(), target.c_str()) == 0) {
        return kNoError;
    }
    // Any rename failure other than crossing file systems is final, and source stays where it is.
    if (errno != EXDEV) {
        return kErrSaveFailed;
    }
    // Another file system: the target appears whole or not at all.
    std::string temporary = target + ".XXXXXX";
    const int to = ::mkstemp(temporary.data());
    if (to < 0) {
        return kErrSaveFailed;
    }
    const int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    // The && chain stops at the first failure. mkstemp creates the file as 0600, and fchmod gives
    // it the mode a new file of the user would get.
    bool copied = from >= 0 && copyAll(from, to) && ::fchmod(to, creationMode()) == 0 && ::fsync(to) == 0;
    if (from >= 0) {
        ::close(from);
    }
    // close always runs, and its failure also fails the copy, since a failed close can lose
    // written data.
    copied = ::close(to) == 0 && copied;
    if (!copied || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return kErrSaveFailed;
    }
    // source is removed only after target is in place and its folder synced.
    syncFolder(target);
    ::unlink(source.c_str());
    return kNoError;
}

std::uint32_t WaveRecording::begin(const std::string& workPath, const PcmFormat& format,
                                   std::unique_ptr<CaptureSource> source, FaultHandler onFault,
                                   ProgressHandler onProgress, std::unique_ptr<WaveRecording>& recording) {
    // The constructor is private, so the object is made with new.
    std::unique_ptr<WaveRecording> made(new WaveRecording);
    made->m_format = format;
    made->m_source = std::move(source);
    made->m_onFault = std::move(onFault);
    made->m_onProgress = std::move(onProgress);

    std::error_code ignored;
    std::filesystem::create_directories(workPath, ignored);
    // A full name: the working file is named to the user when a save fails.
    std::filesystem::path folder = std::filesystem::absolute(workPath, ignored);
    // If absolute fails it gives an empty path, and the relative work path is used instead.
    if (folder.empty()) {
        folder = workPath;
    }
    std::string name = (folder / "korvane-recording-XXXXXX.wav").string();
    // The suffix length of 4 keeps ".wav" after the six replaced characters.
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) {
        return kErrWorkPathWrite;
    }
    ::fchmod(fd, creationMode()); // the saved file gets the permissions of a file the user makes
    SF_INFO info{};
    info.samplerate = format.rate;
    info.channels = format.channels;
    info.format = SF_FORMAT_WAV | (format.bits == 8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16);
    // With SF_TRUE, sf_close later closes fd as well.
    made->m_file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (made->m_file == nullptr) {
        ::close(fd);
        ::unlink(name.c_str());
        return kErrWorkPathWrite;
    }
    made->m_workingFile = name;
    // The thread holds a raw pointer; the destructor's end() joins it before any member is
    // destroyed.
    made->m_thread = std::thread([self = made.get()] { self->capture(); });
    // recording is set only on success; every error return leaves it untouched.
    recording = std::move(made);
    return kNoError;
}

WaveRecording::~WaveRecording() {
    end();
}

void WaveRecording::capture() {
    std::vector<std::uint8_t> buffer(CaptureSource::kMinReadBuffer);
    int silentMs = 0;
    std::uint32_t fault = kNoError;
    while (!m_stop) {
        const std::int64_t got = m_source->read(buffer.data(), buffer.size(), kReadTimeoutMs);
        // A negative count, or 3000 ms of empty reads, ends the loop with kErrCaptureLost.
        // silentMs grows only while got is 0.
        if (got < 0 || (got == 0 && (silentMs += kReadTimeoutMs) >= kSilentSourceLimitMs)) {
            fault = kErrCaptureLost;
            break;
        }
        if (got == 0) {
            continue;
        }
        silentMs = 0;
        // errno is cleared so a short write not caused by the OS is not taken for a full disk.
        errno = 0;
        if (sf_write_raw(m_file, buffer.data(), got) != got) {
            fault = errno == ENOSPC || errno == EDQUOT ? kErrDiskFull : kErrWorkPathWrite;
            break;
        }
        m_bytes += static_cast<std::uint64_t>(got);
        if (m_onProgress) {
            m_onProgress(m_bytes);
        }
    }
    m_source.reset(); // a failed source is let go at once
    if (fault != kNoError) {
        // m_fault is stored before the handler runs, so fault() already reports it inside the
        // handler.
        m_fault = fault;
        if (m_onFault) {
            m_onFault(fault);
        }
    }
}

void WaveRecording::end() {
    if (m_ended) {
        return;
    }
    m_ended = true;
    // m_stop is set before the join, so the loop exits after at most one read timeout.
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_file != nullptr) {
        sf_write_sync(m_file);
        sf_close(m_file); // writes the final sizes into the header
        m_file = nullptr;
    }
}

std::uint32_t WaveRecording::saveTo(const std::string& target) {
    end();
    // The name is empty after an earlier save or discard.
    if (m_workingFile.empty()) {
        return kErrNothingRecorded;
    }
    const std::uint32_t result = moveFile(m_workingFile, target);
    if (result == kNoError) {
        // On failure the name is kept, so the save can be tried again.
        m_workingFile.clear();
    }
    return result;
}

void WaveRecording::discard() {
    end();
    if (!m_workingFile.empty()) {
        ::unlink(m_workingFile.c_str());
        m_workingFile.clear();
    }
}

} // namespace mm

// An ALSA capture device (works under PulseAudio and PipeWire through their ALSA plugins).
#include <alsa/asoundlib.h>

#include "platform/mm/CaptureSource.h"

namespace mm {
namespace {

constexpr unsigned kLatencyUs = 100'000;

// A device that cannot be opened is reported through the command's error code, not on stderr.
void quietErrors(const char*, int, const char*, int, const char*, ...) {}

class AlsaCapture : public CaptureSource {
  public:
    AlsaCapture(snd_pcm_t* pcm, int frameBytes) : m_pcm(pcm), m_frameBytes(frameBytes) {}
    ~AlsaCapture() override { snd_pcm_close(m_pcm); }
    AlsaCapture(const AlsaCapture&) = delete;
    AlsaCapture& operator=(const AlsaCapture&) = delete;

    std::int64_t read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override {
        const int waited = snd_pcm_wait(m_pcm, timeoutMs);
        if (waited == 0) {
            return 0;
        }
        if (waited < 0 && snd_pcm_recover(m_pcm, waited, 1) < 0) {
            return -1;
        }
        const auto frames = static_cast<snd_pcm_uframes_t>(size / static_cast<std::size_t>(m_frameBytes));
        snd_pcm_sframes_t got = snd_pcm_readi(m_pcm, buffer, frames);
        if (got == -EAGAIN) {
            return 0;
        }
        if (got < 0) {
            // An overrun loses sound but goes on; a device that has gone does not recover.
            if (snd_pcm_recover(m_pcm, static_cast<int>(got), 1) < 0) {
                return -1;
            }
            return 0;
        }
        return got * m_frameBytes;
    }

  private:
    snd_pcm_t* m_pcm;
    int m_frameBytes;
};

} // namespace

std::unique_ptr<CaptureSource> openAlsa(const std::string& device, const PcmFormat& format) {
    if (!linein::supported(format)) {
        return nullptr;
    }
    snd_lib_error_set_handler(quietErrors);
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK) < 0) {
        return nullptr;
    }
    const snd_pcm_format_t sampleFormat = format.bits == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    if (snd_pcm_set_params(pcm, sampleFormat, SND_PCM_ACCESS_RW_INTERLEAVED,
                           static_cast<unsigned>(format.channels), static_cast<unsigned>(format.rate), 1,
                           kLatencyUs) < 0 ||
        snd_pcm_start(pcm) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return std::make_unique<AlsaCapture>(pcm, format.frameBytes());
}

} // namespace mm

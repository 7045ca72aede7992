// A raw client of a SOCK_SEQPACKET socket, for tests that speak to TUNE$ or TUNE$.emu themselves:
//
//   SeqPacketClient client(brenlo.deviceDir() + "/TUNE$");
//   ASSERT_TRUE(client.connected());
//   client.send(tunewire::encodeRequest(request));
//   std::optional<std::vector<std::uint8_t>> answer = client.receive(); // nullopt: the host hung up
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace testsupport {

class SeqPacketClient {
  public:
    explicit SeqPacketClient(const std::string& path);
    ~SeqPacketClient();
    SeqPacketClient(const SeqPacketClient&) = delete;
    SeqPacketClient& operator=(const SeqPacketClient&) = delete;

    bool connected() const { return m_fd >= 0; }
    bool send(std::span<const std::uint8_t> message);
    bool send(const std::string& text);
    // The next message, or nullopt when the peer closed, failed or nothing came within the timeout.
    std::optional<std::vector<std::uint8_t>>
    receive(std::chrono::milliseconds timeout = std::chrono::seconds(5));

  private:
    int m_fd = -1;
};

} // namespace testsupport

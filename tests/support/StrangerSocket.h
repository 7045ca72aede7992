// A SOCK_SEQPACKET socket that another user (uid 65534) serves, as a socket planted in a device
// directory would be: it answers every message with the reply and notes that it heard one. Serving
// as another user needs root; started() is false otherwise.
//
//   StrangerSocket planted(dir + "/TUNE$.linein", {'O', 'K'});
//   ... open the device ...
//   EXPECT_EQ(planted.messagesHeard(), 0);
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class StrangerSocket {
  public:
    static constexpr uid_t kStranger = 65534;

    StrangerSocket(const std::string& path, std::vector<std::uint8_t> reply);
    ~StrangerSocket();
    StrangerSocket(const StrangerSocket&) = delete;
    StrangerSocket& operator=(const StrangerSocket&) = delete;

    bool started() const { return m_child > 0; }
    // The messages that reached it so far; it is stopped first, so none is still on its way.
    int messagesHeard();

  private:
    void stop();

    pid_t m_child = -1;
    int m_heard = -1; // one byte per message heard
    int m_count = 0;
};

} // namespace testsupport

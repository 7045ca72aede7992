/*
 * Keeps a process-wide registry of notify targets. Each notification goes either to an installed
 * poster or to a queue that deliverPendingNotifications drains. The receiver is looked up only
 * when the work runs, so a target unregistered after posting gets nothing. Receivers and the
 * poster are called outside the registry mutex, so they may register, unregister or post in turn.
 */
#include "platform/mm/Notify.h"

#include <deque>
#include <map>
#include <mutex>

namespace mm {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<NotifyTarget, NotifyReceiver> receivers;
    // Targets start at 1 because 0 means none; ids are never handed out twice.
    NotifyTarget next = 1;
    MainThreadPoster poster;
    std::deque<std::function<void()>> queue;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

void deliver(NotifyTarget target, std::uint32_t message, std::uint32_t param1, std::uint32_t param2) {
    NotifyReceiver receiver;
    {
        auto& r = registry();
        const std::lock_guard lock(r.mutex);
        const auto it = r.receivers.find(target);
        if (it == r.receivers.end()) {
            return;
        }
        // The receiver is copied out so it runs unlocked; a receiver that posts or unregisters
        // would otherwise deadlock on this mutex.
        receiver = it->second;
    }
    receiver(message, param1, param2);
}

} // namespace

NotifyTarget registerNotifyTarget(NotifyReceiver receiver) {
    auto& r = registry();
    const std::lock_guard lock(r.mutex);
    const NotifyTarget target = r.next++;
    r.receivers[target] = std::move(receiver);
    return target;
}

void unregisterNotifyTarget(NotifyTarget target) {
    auto& r = registry();
    const std::lock_guard lock(r.mutex);
    r.receivers.erase(target);
}

void setMainThreadPoster(MainThreadPoster poster) {
    auto& r = registry();
    const std::lock_guard lock(r.mutex);
    r.poster = std::move(poster);
}

std::size_t deliverPendingNotifications() {
    std::deque<std::function<void()>> pending;
    {
        auto& r = registry();
        const std::lock_guard lock(r.mutex);
        // The swap lets work run without the lock; notifications posted meanwhile stay queued for
        // the next call and are not counted.
        pending.swap(r.queue);
    }
    for (auto& work : pending) {
        work();
    }
    return pending.size();
}

void postNotification(NotifyTarget target, std::uint32_t message, std::uint32_t param1,
                      std::uint32_t param2) {
    // Target 0 means none, so nothing is queued or posted.
    if (target == 0) {
        return;
    }
    auto work = [=] { deliver(target, message, param1, param2); };
    MainThreadPoster poster;
    {
        auto& r = registry();
        const std::lock_guard lock(r.mutex);
        if (!r.poster) {
            r.queue.push_back(std::move(work));
            return;
        }
        poster = r.poster;
    }
    poster(std::move(work));
}

void postNotify(NotifyTarget target, std::uint16_t code, std::uint16_t userWord, std::uint16_t deviceId) {
    // Code in the low half, user word in the high: aborted (2) with user word 7 gives param1
    // 0x00070002, and param2 carries the device id.
    postNotification(target, kMciNotify, static_cast<std::uint32_t>(code) | (std::uint32_t{userWord} << 16),
                     deviceId);
}

} // namespace mm

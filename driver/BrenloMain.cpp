// BRENLO: the host and the driver in one program. Starting it boots the driver with the boot line
// built from the command line; it then serves TUNE$ until SIGTERM or SIGINT.
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <variant>

#include <sys/signalfd.h>
#include <unistd.h>

#include "driver/BrenloDriver.h"
#include "platform/devhost/CallerMemory.h"
#include "platform/devhost/DeviceDirectory.h"
#include "platform/devhost/DeviceHost.h"
#include "platform/devhost/FdMessageOutput.h"
#include "platform/devhost/HostOptions.h"
#include "platform/devhost/LineInServer.h"
#include "platform/devhost/SocketServer.h"
#include "platform/devhost/StateText.h"
#include "platform/machine/DevPortBus.h"
#include "platform/machine/EmulatedPc.h"
#include "platform/machine/cards/CardFactory.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "BRENLO: %s\n", message.c_str());
    return 1;
}

// SIGTERM and SIGINT arrive through a descriptor the socket loop polls.
int stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // Blocking first keeps SIGTERM and SIGINT pending, so they can be read from the signalfd
    // rather than ending the process at once.
    if (sigprocmask(SIG_BLOCK, &signals, nullptr) != 0) {
        return -1;
    }
    // A write to a socket whose peer has gone then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    return ::signalfd(-1, &signals, SFD_CLOEXEC);
}

} // namespace

int main(int argc, char** argv) {
    const int stopFd = stopSignals();
    if (stopFd < 0) {
        return fail("cannot catch SIGTERM and SIGINT");
    }
    // Returns either the options or an error text. An error exits with 2, with the usage text,
    // apart from the 1 used for failures after parsing.
    const auto parsed = devhost::parseHostOptions({argv, argv + argc});
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "BRENLO: %s\n%s", error->c_str(), devhost::usageText().c_str());
        return 2;
    }
    const auto& options = std::get<devhost::HostOptions>(parsed);

    std::string error;
    // Everything below is made and reached through this descriptor, not through the name.
    const devhost::DeviceDir dir =
        devhost::openDeviceDir(devhost::resolveDeviceDir(options.deviceDir), error);
    if (!dir.isOpen()) {
        return fail(error);
    }
    // The lock descriptor stays open until the very end of main.
    const int lockFd = devhost::lockDeviceDir(dir, error);
    if (lockFd < 0) {
        return fail(error);
    }
    const bool emulated = options.hardware == devhost::HostOptions::Hardware::Emulated;
    // Before the boot touches a port: no foreign file and no live listener at the sockets' names.
    if (!devhost::replaceableSocket(dir, devhost::kDeviceName, error) ||
        (emulated && !devhost::replaceableSocket(dir, devhost::kInspectName, error))) {
        return fail(error);
    }

    std::unique_ptr<machine::TracingPortBus> ports;
    machine::EmulatedPc* pc = nullptr;
    if (emulated) {
        // The emulated PC is both the port bus and the source of the line-in and inspect data;
        // ports owns it and pc only borrows it.
        auto emulated = std::make_unique<machine::EmulatedPc>(
            machine::makeTunerCard(options.machine, machine::EmulatedPc::kTunerPort));
        pc = emulated.get();
        ports = std::move(emulated);
    } else {
        try {
            // Opening the real port bus reports failure by throwing std::system_error, which is
            // turned into a normal exit here.
            ports = std::make_unique<machine::DevPortBus>();
        } catch (const std::system_error& cause) {
            return fail(std::string(cause.what()) + " (real ports need root)");
        }
    }

    devhost::CallerMemory memory;
    devhost::FdMessageOutput messages;
    brenlo::BrenloDriver driver(*ports, messages, memory);
    devhost::DeviceHost host(driver, memory);
    // Boot runs before any listening socket exists, with the boot line text built from the
    // options.
    host.boot(devhost::initText(options));

    std::unique_ptr<devhost::LineInServer> lineIn;
    // The line-in server and the inspect socket read the emulated machine, so they exist only in
    // emulated mode.
    if (pc != nullptr) {
        lineIn = std::make_unique<devhost::LineInServer>(dir, linein::kLineInName,
                                                         [pc] { return pc->lineInInputs(); });
        if (!lineIn->started()) {
            return fail(lineIn->error());
        }
    }
    int inspectFd = -1;
    if (pc != nullptr) {
        inspectFd = devhost::listenSeqPacket(dir, devhost::kInspectName, error);
        if (inspectFd < 0) {
            return fail(error);
        }
    }
    const int deviceFd = devhost::listenSeqPacket(dir, devhost::kDeviceName, error);
    if (deviceFd < 0) {
        ::unlinkat(dir.fd(), devhost::kInspectName, 0);
        return fail(error);
    }

    {
        // The lambda uses pc without a check; pc is non-null exactly when inspectFd is a listening
        // socket.
        devhost::SocketServer server(host, deviceFd, inspectFd, [&] {
            auto state = pc->snapshot();
            driver.describe(state);
            return devhost::stateText(state);
        });
        // Returns once a stop signal can be read from stopFd.
        server.run(stopFd);
    }
    // The server was destroyed at the closing brace, before shutdown and the socket cleanup.
    host.shutdown();
    ::unlinkat(dir.fd(), devhost::kDeviceName, 0);
    ::close(deviceFd);
    if (inspectFd >= 0) {
        ::unlinkat(dir.fd(), devhost::kInspectName, 0);
        ::close(inspectFd);
    }
    ::close(lockFd);
    return 0;
}

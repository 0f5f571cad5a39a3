#pragma once
// A JACK server of the test's own: jackd with the dummy driver (no sound
// card, no real-time rights needed) under a name no other test uses, and the
// JACK tools pointed at it.

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace varek::test {

class JackServer {
public:
    // The bound of every wait for a JACK program to come up (the server, a
    // client's ports): each wait ends as soon as the program is there.
    static constexpr std::chrono::milliseconds START_LIMIT = std::chrono::seconds(120);

    // Starts the server and waits (bounded) until a client can reach it;
    // ready() says whether it came up.
    JackServer();
    ~JackServer();

    bool ready() const { return ready_; }
    const std::string& name() const { return name_; }
    const std::filesystem::path& dir() const { return dir_.path(); }
    // The environment that makes clients find this server.
    EnvironmentChanges environment() const;
    // Runs a JACK tool (jack_lsp, jack_connect, jack_rec...) against the server.
    RunResult tool(const std::string& program, const std::vector<std::string>& args,
                   std::chrono::milliseconds limit = std::chrono::seconds(30)) const;
    // Every port of the server and, per port, the ports it is connected to.
    std::map<std::string, std::vector<std::string>> connections() const;
    std::string server_log() const { return server_ ? server_->standard_error() : ""; }

private:
    TempDir dir_;
    std::string name_;
    std::unique_ptr<ChildProcess> server_;
    bool ready_ = false;
};

}  // namespace varek::test

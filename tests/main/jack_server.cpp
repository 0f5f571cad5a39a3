#include "jack_server.h"

#include <signal.h>
#include <unistd.h>

#include <sstream>

#include "standalone_program.h"
#include "support/wait_until.h"

namespace varek::test {

JackServer::JackServer() {
    static int counter = 0;
    name_ = "varek-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    EnvironmentChanges env = environment();
    env.insert_or_assign("JACK_NO_AUDIO_RESERVATION", std::string(1, '1'));
    // A client that misses its cycle by more than the timeout is thrown out
    // of the graph and never called again. JACK's 500 ms suit a real-time
    // machine; a test machine busy with builds can stall a process for
    // longer, so the clients here get ten seconds.
    server_ =
        std::make_unique<ChildProcess>("jackd",
                                       std::vector<std::string>{"-n", name_, "--no-realtime", "-t", "10000",
                                                                "-d", "dummy", "-r", "48000", "-p", "256"},
                                       env, dir_.path());
    ready_ = wait_until([&] { return server_->running() && tool("jack_lsp", {}).status == 0; }, START_LIMIT);
}

JackServer::~JackServer() {
    server_->signal(SIGTERM);
    if (!server_->wait(10000ms)) server_->signal(SIGKILL);
}

EnvironmentChanges JackServer::environment() const {
    EnvironmentChanges env = quiet_environment();
    env["JACK_DEFAULT_SERVER"] = name_;
    return env;
}

RunResult JackServer::tool(const std::string& program, const std::vector<std::string>& args,
                           std::chrono::milliseconds limit) const {
    return run_program(program, args, environment(), dir_.path(), limit);
}

std::map<std::string, std::vector<std::string>> JackServer::connections() const {
    // jack_lsp -c: each port on a line of its own, its connections indented below it.
    std::map<std::string, std::vector<std::string>> ports;
    std::istringstream lines(tool("jack_lsp", {"-c"}).output);
    std::string line, port;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        if (line.front() == ' ') {
            ports[port].push_back(line.substr(line.find_first_not_of(' ')));
        } else {
            port = line;
            ports[port];
        }
    }
    return ports;
}

}  // namespace varek::test

#pragma once
// An environment variable set (or, with none, removed) for one test.

#include <optional>
#include <string>

namespace varek::test {

// Sets (or, with none, removes) an environment variable until the end of scope.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace varek::test

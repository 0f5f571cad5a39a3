#pragma once
// A default project with its pattern buffer's reading side, as the engine
// holds it, and the project's text written whole.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "project/project.h"

namespace varek::test {

struct ProjectFixture {
    ProjectFixture() {
        auto [input, output] = make_pattern_buffer();
        project = default_project_handles(std::move(input));
        buffer_output.emplace(std::move(output));
    }
    ProjectHandles project;
    std::optional<PatternBufferOutput> buffer_output;
};

inline std::string text_of(const ProjectHandles& project) {
    auto text = serialize_project(project);
    EXPECT_TRUE(text) << text.error();
    return text ? *text : std::string();
}

}  // namespace varek::test

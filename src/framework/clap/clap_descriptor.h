#pragma once
// A CLAP plug-in descriptor that owns its texts: NUL-terminated copies of the
// identity's id, name, vendor, URLs, version and description, and the feature
// list followed by its null terminator. The support URL stays null.
// One exists per library load for the factory, and each instance carries a
// copy of its own.

#include <string>
#include <vector>

#include "clap/plugin.h"
#include "framework/plugin_definition.h"

namespace varek {

class ClapDescriptor {
public:
    // Any thread.
    explicit ClapDescriptor(const PluginIdentity& identity);
    ClapDescriptor(const ClapDescriptor&) = delete;
    ClapDescriptor& operator=(const ClapDescriptor&) = delete;

    // Any thread. Valid as long as this object lives; never moves.
    const clap_plugin_descriptor_t* get() const { return &descriptor_; }

private:
    std::string id_;
    std::string name_;
    std::string vendor_;
    std::string url_;
    std::string version_;
    std::string manual_url_;
    std::string description_;
    std::vector<std::string> feature_texts_;
    std::vector<const char*> features_;  // the texts, then null
    clap_plugin_descriptor_t descriptor_{};
};

}  // namespace varek

/*
 * Builds a CLAP descriptor whose C-string pointers point into strings this object owns, which is
 * why copying is deleted: a copy would still point into the original's texts.
 */
#include "framework/clap/clap_descriptor.h"

#include "framework/clap/clap_extensions.h"

namespace varek {

ClapDescriptor::ClapDescriptor(const PluginIdentity& identity)
    : id_(identity.clap_id),
      name_(identity.name),
      vendor_(identity.vendor),
      url_(identity.url),
      version_(identity.version),
      manual_url_(identity.url),
      description_(identity.clap_description) {
    feature_texts_.reserve(identity.clap_features.size());
    // feature_texts_ is complete before any c_str() is taken and never grows afterwards, so the
    // pointers stored in features_ stay valid.
    for (const auto feature : identity.clap_features) feature_texts_.emplace_back(feature);
    features_.reserve(feature_texts_.size() + 1);
    for (const auto& feature : feature_texts_) features_.push_back(feature.c_str());
    features_.push_back(nullptr);

    descriptor_.clap_version = VAREK_CLAP_VERSION;
    descriptor_.id = id_.c_str();
    descriptor_.name = name_.c_str();
    descriptor_.vendor = vendor_.c_str();
    descriptor_.url = url_.c_str();
    // The manual URL is the identity's url as well.
    descriptor_.manual_url = manual_url_.c_str();
    descriptor_.support_url = nullptr;
    descriptor_.version = version_.c_str();
    descriptor_.description = description_.c_str();
    descriptor_.features = features_.data();
}

}  // namespace varek

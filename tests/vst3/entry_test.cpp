// The plug-in library's identity as a VST3 host finds it: the module
// entry, the factory and its class, and instance creation.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>

#include "framework/vst3/vst3_abi.h"
#include "loaded_vst3.h"
#include "support/dlopen_host/exported_symbols.h"
#include "travesty/message.h"

namespace varek::test {
namespace {

// Checks the bundle's layout on disk and that the three entry symbols a VST3 host resolves on
// Linux are exported by the library.
TEST(Vst3Entry, TheBundleHoldsTheLibraryAndExportsTheEntryPoints) {
    // Hosts look for <name>.vst3/Contents/x86_64-linux/<name>.so.
    EXPECT_EQ(std::filesystem::path(VAREK_PLUGIN_PATH), std::filesystem::path(VAREK_BINARY_DIR) /
                                                            "VAReK Drum Synth.vst3" / "Contents" /
                                                            "x86_64-linux" / "VAReK Drum Synth.so");
    EXPECT_TRUE(std::filesystem::exists(VAREK_PLUGIN_PATH));
    // Each required name is looked up by exact match among the names the library exports.
    const auto names = exported_symbols(VAREK_PLUGIN_PATH);
    for (const char* name : {"GetPluginFactory", "ModuleEntry", "ModuleExit"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
}

TEST(Vst3Entry, LoadsAndEntersAnyNumberOfTimes) {
    auto& module = vst3_module();
    ASSERT_TRUE(module.loaded()) << module.error();
    // The shared module already entered on load; calling entry and exit again by hand must still
    // succeed, so repeated entry and exit pairs are allowed.
    EXPECT_TRUE(module.entry_result());
    using Entry = bool (*)(void*);
    using Exit = bool (*)();
    auto entry = reinterpret_cast<Entry>(module.symbol("ModuleEntry"));
    auto exit = reinterpret_cast<Exit>(module.symbol("ModuleExit"));
    ASSERT_TRUE(entry && exit);
    EXPECT_TRUE(entry(nullptr));
    EXPECT_TRUE(exit());
    // A second module of the same file loads beside the first.
    Vst3Module again(VAREK_PLUGIN_PATH);
    EXPECT_TRUE(again.loaded() && again.entry_result());
}

TEST(Vst3Entry, TwoFactoriesAreTwoObjectsAndOutliveEachOther) {
    auto first = vst3_module().factory();
    auto second = vst3_module().factory();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    // reset returning 0 shows that the first factory held its last reference and is gone, yet the
    // second one still answers.
    EXPECT_EQ(first.reset(), 0u);
    v3_factory_info info{};
    EXPECT_EQ(second->get_factory_info(second.get(), &info), V3_OK);
    EXPECT_STREQ(info.vendor, "VAReK");
    EXPECT_EQ(info.flags, 16);
}

TEST(Vst3Entry, DescribesTheInstrument) {
    auto factory = vst3_module().factory();
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory->num_classes(factory.get()), 1);

    v3_class_info c1{};
    ASSERT_EQ(factory->get_class_info(factory.get(), 0, &c1), V3_OK);
    // Compares exactly 16 bytes, the size of a class id, so the string's terminator is not part of
    // the id.
    EXPECT_EQ(std::memcmp(c1.class_id, "VarekDrumSynthVx", 16), 0);  // plain byte order on Linux
    EXPECT_EQ(c1.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(c1.category, "Audio Module Class");
    EXPECT_STREQ(c1.name, "VAReK Drum Synth");

    auto f2 = factory.query<v3_plugin_factory_2>(v3_plugin_factory_2_iid);
    ASSERT_TRUE(f2);
    v3_class_info_2 c2{};
    ASSERT_EQ(v3_cpp_obj(f2.get())->get_class_info_2(f2.get(), 0, &c2), V3_OK);
    EXPECT_EQ(c2.class_flags, 2u);
    EXPECT_STREQ(c2.sub_categories, "Instrument|Synth|Drum");
    // 21 characters: 10 + 1 + 5 + 1 + 4 for the three words and the two separators.
    EXPECT_EQ(std::strlen(c2.sub_categories), 21u);
    EXPECT_STREQ(c2.vendor, "VAReK");
    EXPECT_STREQ(c2.version, "0.1.0-alpha");
    EXPECT_STREQ(c2.sdk_version, "VST 3.7.0");

    auto f3 = factory.query<v3_plugin_factory_3>(v3_plugin_factory_3_iid);
    ASSERT_TRUE(f3);
    v3_class_info_3 c3{};
    // The UTF-16 variant carries name and version as wide strings, read back through vst3_ascii,
    // while sub-categories stay narrow.
    ASSERT_EQ(v3_cpp_obj(f3.get())->get_class_info_utf16(f3.get(), 0, &c3), V3_OK);
    EXPECT_EQ(vst3_ascii(c3.name), "VAReK Drum Synth");
    EXPECT_EQ(vst3_ascii(c3.version), "0.1.0-alpha");
    EXPECT_STREQ(c3.sub_categories, "Instrument|Synth|Drum");

    v3_class_info other{};
    // Index 1 is past the single class and a null output is not allowed; both are refused with
    // V3_INVALID_ARG.
    EXPECT_EQ(factory->get_class_info(factory.get(), 1, &other), V3_INVALID_ARG);
    EXPECT_EQ(factory->get_class_info(factory.get(), 0, nullptr), V3_INVALID_ARG);
}

// Hosts and validators ask for an interface only when the class's SDK
// version is at least the one that brought it: the version must cover every
// interface the instance answers, and claims none it lacks.
TEST(Vst3Entry, TheSdkVersionIsTheNewestInterfaceTheInstanceAnswers) {
    // since holds the major, minor and patch version that brought the interface.
    struct Interface {
        const char* name;
        const std::uint8_t* iid;
        std::array<int, 3> since;
    };
    const Interface interfaces[] = {
        {"IComponent", v3_component_iid, {3, 0, 0}},
        {"IAudioProcessor", v3_audio_processor_iid, {3, 0, 0}},
        {"IEditController", v3_edit_controller_iid, {3, 0, 0}},
        {"IUnitInfo", v3_unit_information_iid, {3, 0, 0}},
        {"IConnectionPoint", v3_connection_point_iid, {3, 0, 0}},
        {"IMidiMapping", v3_midi_mapping_iid, {3, 0, 1}},
        {"INoteExpressionController", v3_note_expression_controller_iid, {3, 5, 0}},
        {"IProcessContextRequirements", v3_process_context_requirements_iid, {3, 7, 0}},
    };
    auto factory = vst3_module().factory();
    ASSERT_TRUE(factory);
    auto f2 = factory.query<v3_plugin_factory_2>(v3_plugin_factory_2_iid);
    ASSERT_TRUE(f2);
    v3_class_info_2 info{};
    ASSERT_EQ(v3_cpp_obj(f2.get())->get_class_info_2(f2.get(), 0, &info), V3_OK);

    void* obj = nullptr;
    ASSERT_EQ(factory->create_instance(factory.get(), varek_class_id(), v3_component_iid, &obj), V3_OK);
    Vst3Ref<v3_component> component(static_cast<v3_component**>(obj));
    // newest starts at 0.0.0; std::max on std::array compares element by element from the left, so
    // {3, 7, 0} beats both {3, 5, 0} and {3, 0, 1}.
    std::array<int, 3> newest{};
    for (const auto& i : interfaces) {
        v3_funknown** other = nullptr;
        // Interfaces the instance does not answer are skipped and cannot raise the version; each
        // answered one is released at once to balance the reference the query added.
        if (v3_cpp_obj_query_interface(component.get(), i.iid, &other) != V3_OK) continue;
        v3_cpp_obj_unref(other);
        newest = std::max(newest, i.since);
    }
    // Here IProcessContextRequirements is the newest interface answered, so the class must report
    // VST 3.7.0.
    EXPECT_EQ(newest, (std::array<int, 3>{3, 7, 0}));
    EXPECT_EQ(std::string(info.sdk_version), "VST " + std::to_string(newest[0]) + "." +
                                                 std::to_string(newest[1]) + "." + std::to_string(newest[2]));
}

TEST(Vst3Entry, CreateInstanceRefusesWrongClassesAndUnknownInterfaces) {
    auto factory = vst3_module().factory();
    ASSERT_TRUE(factory);
    // The identifier in Windows' GUID order names another class on Linux.
    const std::uint8_t com_order[16] = {'e', 'r', 'a', 'V', 'D', 'k', 'u', 'r',
                                        'm', 'S', 'y', 'n', 't', 'h', 'V', 'x'};
    // obj starts non-null so the test can see that a refused call writes nullptr back.
    void* obj = reinterpret_cast<void*>(1);
    // The same 16 letters in another byte order form a different class id, so creation is refused.
    EXPECT_EQ(factory->create_instance(factory.get(), com_order, v3_component_iid, &obj), V3_INVALID_ARG);
    EXPECT_EQ(obj, nullptr);
    obj = reinterpret_cast<void*>(1);
    // The factory interface id is not one an instance offers, so this call is refused too, again
    // nulling obj.
    EXPECT_EQ(factory->create_instance(factory.get(), varek_class_id(), v3_plugin_factory_iid, &obj),
              V3_INVALID_ARG);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(factory->create_instance(factory.get(), varek_class_id(), v3_edit_controller_iid, &obj), V3_OK);
    ASSERT_NE(obj, nullptr);
    // The count after unref is 0, so create_instance handed out the only reference.
    EXPECT_EQ(v3_cpp_obj_unref(static_cast<v3_edit_controller**>(obj)), 0u);
}

}  // namespace
}  // namespace varek::test

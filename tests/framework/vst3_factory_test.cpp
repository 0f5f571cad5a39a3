/*
 * Checks the VST3 plug-in factory through the C interface tables, as a host reaches it. Each
 * factory is its own reference-counted object that answers the base, factory, factory 2 and
 * factory 3 interfaces, and it describes its single class with texts cut to their fixed fields.
 * create_instance builds a body only for the right class ID and hands back one reference per
 * interface. FakeVst3Module supplies the definition and counts constructions and live bodies, so a
 * test can see instances come and go.
 */
#include "framework/vst3/vst3_factory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/vst3/vst3_abi.h"
#include "support/vst3_test_host.h"
#include "vst3_fake_module.h"

namespace varek {
namespace {

using test::FakeVst3Module;
using test::Vst3Ref;

TEST(Vst3Factory, EveryFactoryIsItsOwnObjectWithItsOwnCount) {
    FakeVst3Module module;
    auto first = module.factory();
    auto second = module.factory();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());

    // A new factory starts with the one reference held by its Vst3Ref, and add_ref returns the
    // count after adding.
    EXPECT_EQ(first.add_ref(), 2u);
    EXPECT_EQ(v3_cpp_obj_unref(first.get()), 1u);
    EXPECT_EQ(first.reset(), 0u);  // the last release frees the first factory

    // Releasing one leaves the other usable.
    EXPECT_EQ(second->num_classes(second.get()), 1);
    v3_factory_info info{};
    EXPECT_EQ(second->get_factory_info(second.get(), &info), V3_OK);
    EXPECT_STREQ(info.vendor, "Fake Vendor");
    EXPECT_EQ(second.reset(), 0u);
}

TEST(Vst3Factory, AnswersItsThreeInterfacesThroughOneObject) {
    FakeVst3Module module;
    auto factory = module.factory();
    // The base interface and every factory version resolve to the same object, so each view can
    // call num_classes.
    for (const auto* iid :
         {v3_funknown_iid, v3_plugin_factory_iid, v3_plugin_factory_2_iid, v3_plugin_factory_3_iid}) {
        auto view = factory.query<v3_plugin_factory>(iid);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->num_classes(view.get()), 1);
    }
    auto v3 = factory.query<v3_plugin_factory_3>(v3_plugin_factory_3_iid);
    // A null host context is accepted.
    EXPECT_EQ(v3->set_host_context(v3.get(), nullptr), V3_OK);
    v3.reset();

    // obj starts non-null so the test can show that a refused query writes null into it.
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(
        v3_cpp_obj_query_interface(factory.get(), v3_component_iid, reinterpret_cast<v3_component***>(&obj)),
        V3_NO_INTERFACE);
    EXPECT_EQ(obj, nullptr);
    // Every successful query added exactly one reference, every release took it.
    EXPECT_EQ(factory.add_ref(), 2u);
    // Unref returns the count to the one reference factory holds.
    EXPECT_EQ(v3_cpp_obj_unref(factory.get()), 1u);
}

TEST(Vst3Factory, DescribesTheOneClass) {
    FakeVst3Module module;
    auto factory = module.factory();
    const auto class_id = vst3_class_id(test::FAKE_CLASS_TEXT);

    v3_factory_info info{};
    ASSERT_EQ(factory->get_factory_info(factory.get(), &info), V3_OK);
    EXPECT_STREQ(info.url, "https://example.org/fake");
    EXPECT_STREQ(info.email, "fake@example.org");
    EXPECT_EQ(info.flags, 16);

    v3_class_info c1{};
    ASSERT_EQ(factory->get_class_info(factory.get(), 0, &c1), V3_OK);
    // The reported class ID is compared byte for byte with the plain, text-order ID.
    EXPECT_EQ(std::memcmp(c1.class_id, class_id.data(), 16), 0);
    EXPECT_EQ(c1.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(c1.category, "Audio Module Class");
    EXPECT_STREQ(c1.name, "Fake Synth");

    auto f2 = factory.query<v3_plugin_factory_2>(v3_plugin_factory_2_iid);
    v3_class_info_2 c2{};
    // Version 2 and 3 methods are reached by calling through v3_cpp_obj on the queried pointer.
    ASSERT_EQ(v3_cpp_obj(f2.get())->get_class_info_2(f2.get(), 0, &c2), V3_OK);
    EXPECT_EQ(std::memcmp(c2.class_id, class_id.data(), 16), 0);
    EXPECT_EQ(c2.class_flags, 2u);
    EXPECT_STREQ(c2.sub_categories, "Instrument|Synth");
    EXPECT_STREQ(c2.vendor, "Fake Vendor");
    EXPECT_STREQ(c2.version, "1.2.3");
    EXPECT_STREQ(c2.sdk_version, "VST 3.7.0");

    auto f3 = factory.query<v3_plugin_factory_3>(v3_plugin_factory_3_iid);
    v3_class_info_3 c3{};
    // The version 3 record holds UTF-16 texts, which vst3_ascii turns back into narrow strings for
    // comparison.
    ASSERT_EQ(v3_cpp_obj(f3.get())->get_class_info_utf16(f3.get(), 0, &c3), V3_OK);
    EXPECT_EQ(std::memcmp(c3.class_id, class_id.data(), 16), 0);
    EXPECT_EQ(c3.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(c3.category, "Audio Module Class");
    EXPECT_STREQ(c3.sub_categories, "Instrument|Synth");
    EXPECT_EQ(test::vst3_ascii(c3.name), "Fake Synth");
    EXPECT_EQ(test::vst3_ascii(c3.vendor), "Fake Vendor");
    EXPECT_EQ(test::vst3_ascii(c3.version), "1.2.3");
    EXPECT_EQ(test::vst3_ascii(c3.sdk_version), "VST 3.7.0");
}

TEST(Vst3Factory, RefusesAnyOtherClassIndexAndAMissingRecord) {
    FakeVst3Module module;
    auto factory = module.factory();
    auto f2 = factory.query<v3_plugin_factory_2>(v3_plugin_factory_2_iid);
    auto f3 = factory.query<v3_plugin_factory_3>(v3_plugin_factory_3_iid);
    v3_class_info c1{};
    v3_class_info_2 c2{};
    v3_class_info_3 c3{};
    // Only index 0 exists, so 1, -1 and 2 are each refused by all three getters.
    for (std::int32_t index : {1, -1, 2}) {
        EXPECT_EQ(factory->get_class_info(factory.get(), index, &c1), V3_INVALID_ARG) << index;
        EXPECT_EQ(v3_cpp_obj(f2.get())->get_class_info_2(f2.get(), index, &c2), V3_INVALID_ARG) << index;
        EXPECT_EQ(v3_cpp_obj(f3.get())->get_class_info_utf16(f3.get(), index, &c3), V3_INVALID_ARG) << index;
    }
    // Each getter refuses a null output record.
    EXPECT_EQ(factory->get_factory_info(factory.get(), nullptr), V3_INVALID_ARG);
    EXPECT_EQ(factory->get_class_info(factory.get(), 0, nullptr), V3_INVALID_ARG);
    EXPECT_EQ(v3_cpp_obj(f2.get())->get_class_info_2(f2.get(), 0, nullptr), V3_INVALID_ARG);
    EXPECT_EQ(v3_cpp_obj(f3.get())->get_class_info_utf16(f3.get(), 0, nullptr), V3_INVALID_ARG);
}

TEST(Vst3Factory, CutsLongTextsToTheirFields) {
    FakeVst3Module module;
    const std::string long_name(200, 'n');
    // The vendor mixes two-byte UTF-8 characters with ASCII: 8 + 2 + 1 + 2 + 5 = 18 bytes plus 70,
    // so 88 bytes and 86 characters.
    const std::string vendor = "Vendeur \xC3\xA9l\xC3\xA9gant " + std::string(70, 'v');
    module.definition.identity.name = long_name;
    module.definition.identity.vendor = vendor;
    auto factory = module.factory();

    v3_class_info c1{};
    ASSERT_EQ(factory->get_class_info(factory.get(), 0, &c1), V3_OK);
    // Texts are cut to 63 characters, leaving room for the terminator, so the 200 letters become
    // 63.
    EXPECT_EQ(std::string(c1.name), long_name.substr(0, 63));
    v3_factory_info info{};
    ASSERT_EQ(factory->get_factory_info(factory.get(), &info), V3_OK);
    // The 88-byte UTF-8 vendor is cut to 63 bytes in the char field.
    EXPECT_EQ(std::strlen(info.vendor), 63u);

    auto f3 = factory.query<v3_plugin_factory_3>(v3_plugin_factory_3_iid);
    v3_class_info_3 c3{};
    ASSERT_EQ(v3_cpp_obj(f3.get())->get_class_info_utf16(f3.get(), 0, &c3), V3_OK);
    EXPECT_EQ(test::vst3_ascii(c3.name), long_name.substr(0, 63));
    // Index 8 follows the eight characters "Vendeur ", and there the two UTF-8 bytes became a
    // single UTF-16 unit.
    EXPECT_EQ(c3.vendor[8], std::int16_t(0xE9));  // é as one UTF-16 unit
    std::size_t units = 0;
    while (c3.vendor[units] != 0) ++units;
    // The 86 UTF-16 units are likewise cut to 63.
    EXPECT_EQ(units, 63u);
}

TEST(Vst3Factory, CreateInstanceAnswersEachInterfaceWithTheHostsOneReference) {
    FakeVst3Module module;
    const v3_tuid* interfaces[] = {&v3_funknown_iid,
                                   &v3_plugin_base_iid,
                                   &v3_component_iid,
                                   &v3_edit_controller_iid,
                                   &v3_audio_processor_iid,
                                   &v3_midi_mapping_iid,
                                   &v3_note_expression_controller_iid,
                                   &v3_process_context_requirements_iid,
                                   &v3_unit_information_iid};
    for (const auto* iid : interfaces) {
        // Each create builds a new body, so exactly one is alive while this reference is held.
        auto instance = module.create<v3_funknown>(*iid);
        ASSERT_TRUE(instance);
        EXPECT_EQ(module.alive(), 1);
        EXPECT_EQ(instance.reset(), 0u);  // the host's reference was the only one
        EXPECT_EQ(module.alive(), 0);
    }
    // One construction per create, so nine in all.
    EXPECT_EQ(module.constructions, 9);
}

TEST(Vst3Factory, CreateInstanceBuildsNothingForAWrongClassOrNullArguments) {
    FakeVst3Module module;
    auto factory = module.factory();
    const auto plain = vst3_class_id(test::FAKE_CLASS_TEXT);
    const auto com = com_order_class_id(test::FAKE_CLASS_TEXT);
    const auto other =
        vst3_class_id({'V', 'a', 'r', 'e', 'k', 'D', 'r', 'u', 'm', 'S', 'y', 'n', 't', 'h', 'V', 'y'});
    void* obj = reinterpret_cast<void*>(1);
    // The COM-ordered ID does not match the class ID the factory answers to here, and the refusal
    // writes null into obj.
    EXPECT_EQ(factory->create_instance(factory.get(), com.data(), v3_component_iid, &obj), V3_INVALID_ARG);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(factory->create_instance(factory.get(), other.data(), v3_component_iid, &obj), V3_INVALID_ARG);
    EXPECT_EQ(factory->create_instance(factory.get(), nullptr, v3_component_iid, &obj), V3_INVALID_ARG);
    EXPECT_EQ(factory->create_instance(factory.get(), plain.data(), v3_component_iid, nullptr),
              V3_INVALID_ARG);
    EXPECT_EQ(factory->create_instance(factory.get(), plain.data(), nullptr, &obj), V3_INVALID_ARG);
    // No refused call reached construct, so the count stays 0.
    EXPECT_EQ(module.constructions, 0);
}

TEST(Vst3Factory, AnInterfaceTheInstanceLacksBuildsItThenReleasesIt) {
    FakeVst3Module module;
    auto factory = module.factory();
    const auto id = vst3_class_id(test::FAKE_CLASS_TEXT);
    void* obj = reinterpret_cast<void*>(1);
    // The body is built but has no factory interface, so it is released again and the call reports
    // an invalid argument.
    EXPECT_EQ(factory->create_instance(factory.get(), id.data(), v3_plugin_factory_iid, &obj),
              V3_INVALID_ARG);
    EXPECT_EQ(obj, nullptr);
    // One construction happened and no body survives it.
    EXPECT_EQ(module.constructions, 1);
    EXPECT_EQ(module.alive(), 0);
}

TEST(Vst3Factory, AFailedConstructionIsAnErrorWithNoObjectAndTheHostGoesOn) {
    FakeVst3Module module;
    auto factory = module.factory();
    const auto id = vst3_class_id(test::FAKE_CLASS_TEXT);
    // Both a failure result and a thrown exception from construct become V3_INTERNAL_ERR with obj
    // set to null, and the test goes on after the throw.
    for (auto how : {FakeVst3Module::Construction::Fails, FakeVst3Module::Construction::Throws}) {
        module.construction = how;
        void* obj = reinterpret_cast<void*>(1);
        EXPECT_EQ(factory->create_instance(factory.get(), id.data(), v3_component_iid, &obj),
                  V3_INTERNAL_ERR);
        EXPECT_EQ(obj, nullptr);
    }
    // The factory still builds once the body can be built.
    module.construction = FakeVst3Module::Construction::Builds;
    // After the failures, the same factory builds an instance once construction succeeds again.
    auto instance = module.create<v3_component>(v3_component_iid);
    EXPECT_TRUE(instance);
}

TEST(Vst3ClassId, IsTheTextOnLinuxAndTheGuidOrderForWindows) {
    const std::array<char, 16> text = {'V', 'a', 'r', 'e', 'k', 'D', 'r', 'u',
                                       'm', 'S', 'y', 'n', 't', 'h', 'V', 'x'};
    const auto plain = vst3_class_id(text);
    EXPECT_EQ(std::memcmp(plain.data(), "VarekDrumSynthVx", 16), 0);
    // COM order reverses the first four bytes, then the next two, then the next two, and keeps the
    // last eight: "Vare" becomes "eraV", "kD" becomes "Dk" and "ru" becomes "ur".
    const auto com = com_order_class_id(text);
    EXPECT_EQ(std::memcmp(com.data(), "eraVDkurmSynthVx", 16), 0);
}

}  // namespace
}  // namespace varek

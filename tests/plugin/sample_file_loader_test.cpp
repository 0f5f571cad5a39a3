// The loader of the samples a restored state or an opened song names: it
// returns at once, decodes on its own thread, decodes a file that several
// slots share once, lets a later request take over, abandons a decode no
// one wants (also when it goes), keeps the instance's total, and names what
// did not load. (Also built under ThreadSanitizer: scripts/tests.d.)

#include "plugin/sample_file_loader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bitset>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/fake_sample_decoder.h"
#include "support/float_wav_file.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace varek::sample_file_loader_test {
namespace {

using namespace std::chrono_literals;
using test::FakeDecoder;

// The instance's side of the deliveries.
struct Targets {
    std::shared_ptr<SampleOverviewStore> overviews = std::make_shared<SampleOverviewStore>();
    std::shared_ptr<AudioCommandQueue> commands = std::make_shared<AudioCommandQueue>();
    SlotSampleTargets slots() const { return {overviews, nullptr, commands}; }
    // The loads sent to the engine; the slots it was told to empty go to `emptied`.
    std::vector<AudioCommand> taken() {
        std::vector<AudioCommand> out;
        AudioCommand c;
        while (commands->try_dequeue(c)) {
            if (c.empty_slot) {
                emptied.insert(c.channel * 2 + c.slot);
            } else {
                out.push_back(c);
            }
        }
        return out;
    }
    std::set<std::size_t> emptied;
};

SlotFileNames every_slot(const std::string& path) {
    SlotFileNames files;
    files.fill(path);
    return files;
}

TEST(SampleFileLoader, AFileInEverySlotIsDecodedOnceAndItsSamplesShared) {
    Targets t;
    FakeDecoder fake;
    fake.frames = {{"kick.wav", 1000}, {"snare.wav", 300}};
    SampleFileLoader loader(t.slots(), fake.decoder());
    loader.load(every_slot("/k/kick.wav"));
    ASSERT_TRUE(test::wait_until([&] { return loader.idle(); }));

    const std::vector<AudioCommand> commands = t.taken();
    ASSERT_EQ(commands.size(), SAMPLE_SLOT_COUNT);
    for (std::size_t k = 0; k < SAMPLE_SLOT_COUNT; ++k) {
        EXPECT_EQ(commands[k].channel, k / 2);
        EXPECT_EQ(commands[k].slot, k % 2);
        EXPECT_EQ(commands[k].sample_rate, 48000.f);
        EXPECT_FALSE(commands[k].record);
        EXPECT_EQ(commands[k].sample, commands[0].sample) << "slot " << k << " has a copy of its own";
        EXPECT_TRUE(t.overviews->overviews[k].has_value());
    }
    EXPECT_EQ(commands[0].sample->size(), 1000u);
    EXPECT_EQ(fake.calls_of("/k/kick.wav"), 1);
    // The total counts the shared sample once.
    EXPECT_EQ(sample_frames_room(*t.overviews, {}), MAX_HELD_SAMPLE_FRAMES - 1000);

    // Slots a request does not name keep theirs.
    SlotFileNames some;
    some[3] = some[4] = "/k/snare.wav";
    loader.load(some);
    ASSERT_TRUE(test::wait_until([&] { return loader.idle(); }));
    const std::vector<AudioCommand> more = t.taken();
    ASSERT_EQ(more.size(), 2u);
    EXPECT_EQ(more[0].channel * 2 + more[0].slot, 3u);
    EXPECT_EQ(more[1].channel * 2 + more[1].slot, 4u);
    EXPECT_EQ(more[0].sample->size(), 300u);
    EXPECT_EQ(sample_frames_room(*t.overviews, {}), MAX_HELD_SAMPLE_FRAMES - 1300);
    EXPECT_FALSE(loader.notice());
}

TEST(SampleFileLoader, ALoadReturnsAtOnceAndTheSampleArrivesWhenItsDecodeLands) {
    Targets t;
    FakeDecoder fake;
    fake.frames = {{"slow.flac", 64}};
    SampleFileLoader loader(t.slots(), fake.decoder());
    loader.load(every_slot("/s/slow.flac"));
    ASSERT_TRUE(test::wait_until([&] { return fake.slow_entered.load(); }));
    EXPECT_FALSE(loader.idle());
    EXPECT_TRUE(t.taken().empty());
    fake.release = true;
    ASSERT_TRUE(test::wait_until([&] { return loader.idle(); }));
    EXPECT_EQ(t.taken().size(), SAMPLE_SLOT_COUNT);
}

TEST(SampleFileLoader, ALaterRequestTakesOverItsSlotsAndAnAbandonedDecodeNeverLands) {
    Targets t;
    FakeDecoder fake;
    fake.frames = {{"slow.flac", 64}, {"new.wav", 10}, {"other.wav", 20}};
    SampleFileLoader loader(t.slots(), fake.decoder());
    SlotFileNames first;
    first[0] = first[1] = "/s/slow.flac";
    first[2] = "/s/other.wav";
    loader.load(first);
    ASSERT_TRUE(test::wait_until([&] { return fake.slow_entered.load(); }));
    // Slot 0 goes on to another file: slot 1 still wants the slow one.
    SlotFileNames second;
    second[0] = "/s/new.wav";
    loader.load(second);
    EXPECT_FALSE(fake.saw_cancel);
    // Now no slot wants it: the decode is abandoned, the others go on.
    SlotFileNames third;
    third[1] = "/s/new.wav";
    loader.load(third);
    ASSERT_TRUE(test::wait_until([&] { return loader.idle(); }));
    EXPECT_TRUE(fake.saw_cancel);

    std::map<std::size_t, std::size_t> frames_by_slot;
    for (const AudioCommand& c : t.taken()) frames_by_slot[c.channel * 2 + c.slot] = c.sample->size();
    EXPECT_EQ(frames_by_slot, (std::map<std::size_t, std::size_t>{{0, 10}, {1, 10}, {2, 20}}));
    EXPECT_EQ(fake.calls_of("/s/slow.flac"), 1);
    EXPECT_FALSE(loader.notice());
}

TEST(SampleFileLoader, GoingAwayAbandonsTheDecodeInFlight) {
    Targets t;
    FakeDecoder fake;
    fake.frames = {{"slow.flac", 64}};
    auto loader = std::make_unique<SampleFileLoader>(t.slots(), fake.decoder());
    loader->load(every_slot("/s/slow.flac"));
    ASSERT_TRUE(test::wait_until([&] { return fake.slow_entered.load(); }));
    loader.reset();  // returns only once the thread is joined
    EXPECT_TRUE(fake.saw_cancel);
    EXPECT_TRUE(t.taken().empty());
}

// Real files through the real decoder.
TEST(SampleFileLoader, FilesThatDoNotLoadAreNamedInTheNotice) {
    test::TempDir dir;
    Targets t;
    SampleFileLoader loader(t.slots());
    const std::string good = test::write_float_wav(dir / "good.wav", std::vector<float>(480, 0.25f)).string();
    const std::string gone = (dir / "gone.wav").string();
    const std::string garbage = (dir / "garbage.wav").string();
    std::ofstream(garbage) << "not a sound at all";
    SlotFileNames files;
    files[0] = good;
    files[1] = gone;
    files[2] = garbage;
    files[3] = gone;  // one line for the file, however many slots name it
    for (std::size_t k = 4; k < 9; ++k) files[k] = (dir / ("missing" + std::to_string(k) + ".wav")).string();
    loader.load(files);
    ASSERT_TRUE(test::wait_until([&] { return loader.idle(); }));

    const std::vector<AudioCommand> commands = t.taken();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].sample->size(), 480u);
    EXPECT_EQ(t.emptied, (std::set<std::size_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    const std::optional<std::string> notice = loader.notice();
    ASSERT_TRUE(notice);
    std::vector<std::string> lines;
    for (std::size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
        end = notice->find('\n', start);
        lines.push_back(notice->substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), SAMPLE_NOTICE_LINES + 1) << *notice;
    EXPECT_EQ(lines[0], "Sample not found: " + gone);
    EXPECT_TRUE(lines[1].starts_with("Sample not loaded: " + garbage + ": ")) << lines[1];
    EXPECT_EQ(lines[2], "Sample not found: " + *files[4]);
    EXPECT_EQ(lines[3], "Sample not found: " + *files[5]);
    EXPECT_EQ(lines[4], "and 3 more files");

    // The same request again: its lines replace the notice instead of
    // adding to it. (Whether the notice is empty just after `load` returns
    // depends on how fast the thread finds the files gone, so only the end
    // is compared.)
    loader.load(files);
    ASSERT_TRUE(test::wait_until([&] { return loader.idle(); }));
    ASSERT_TRUE(loader.notice());
    EXPECT_EQ(*loader.notice(), *notice) << "a new request starts a new notice";

    loader.dismiss_notice();
    EXPECT_FALSE(loader.notice());
}

// The rule for a song or state: a slot ends exactly as it names it, a file
// that does not load empties its slots and never leaves the sample they held.
TEST(SampleFileLoader, ASlotWhoseFileDoesNotLoadIsEmptiedNotLeftWithTheSampleBefore) {
    Targets t;
    FakeDecoder fake;
    fake.frames = {{"kick.wav", 1000}, {"hat.wav", 50}, {"other.wav", 300}};
    SampleFileLoader loader(t.slots(), fake.decoder());
    SlotFileNames before;
    before[0] = before[1] = before[2] = "/a/kick.wav";
    before[3] = "/a/hat.wav";
    loader.load(before);
    ASSERT_TRUE(test::wait_until([&] { return loader.idle(); }));
    ASSERT_EQ(t.taken().size(), 4u);

    // A song naming a lost file in slot 0, nothing in slot 1, another file
    // in slot 2; slot 3 is past its list.
    const std::vector<std::optional<std::string>> song = {"/a/gone.wav", std::nullopt, "/a/other.wav"};
    const SlotFileRequest request = slots_as_named(song);
    EXPECT_EQ(request.emptied, std::bitset<SAMPLE_SLOT_COUNT>(0b010));
    loader.load(request);
    ASSERT_TRUE(test::wait_until([&] { return loader.idle(); }));

    const std::vector<AudioCommand> loads = t.taken();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].channel * 2 + loads[0].slot, 2u);
    EXPECT_EQ(t.emptied, (std::set<std::size_t>{0, 1}));
    EXPECT_FALSE(t.overviews->overviews[0]);
    EXPECT_FALSE(t.overviews->overviews[1]);
    EXPECT_TRUE(t.overviews->overviews[2]);
    EXPECT_TRUE(t.overviews->overviews[3]) << "a slot the song does not reach keeps its sample";
    EXPECT_EQ(sample_frames_room(*t.overviews, {}), MAX_HELD_SAMPLE_FRAMES - 350)
        << "kick.wav is held no more";
    EXPECT_EQ(loader.notice(), "Sample not found: /a/gone.wav");
}

TEST(SampleFileLoader, TheSamplesOfTheInstanceStayWithinTheirLimit) {
    test::TempDir dir;
    Targets t;
    t.overviews->held_limit = 2500;
    SampleFileLoader loader(t.slots());
    auto file = [&](const std::string& name) {
        return test::write_float_wav(dir / name, std::vector<float>(1000, 0.25f)).string();
    };
    const std::string a = file("a.wav"), b = file("b.wav"), c = file("c.wav");
    SlotFileNames files;
    files[0] = a;
    files[1] = b;
    files[2] = a;  // shared: counted once
    files[3] = c;  // a third thousand frames would pass 2500
    loader.load(files);
    ASSERT_TRUE(test::wait_until([&] { return loader.idle(); }));
    std::set<std::size_t> loaded;
    for (const AudioCommand& command : t.taken()) loaded.insert(command.channel * 2 + command.slot);
    EXPECT_EQ(loaded, (std::set<std::size_t>{0, 1, 2}));
    EXPECT_EQ(loader.notice(), "Sample not loaded: " + c + ": " + std::string(HELD_SAMPLES_FULL_TEXT));
    EXPECT_FALSE(t.overviews->overviews[3]);
    EXPECT_EQ(t.emptied, std::set<std::size_t>{3}) << "a refused file empties its slot too";

    // In place of b it fits.
    SlotFileNames swap;
    swap[1] = c;
    loader.load(swap);
    ASSERT_TRUE(test::wait_until([&] { return loader.idle(); }));
    EXPECT_EQ(t.taken().size(), 1u);
    EXPECT_FALSE(loader.notice());
}

}  // namespace
}  // namespace varek::sample_file_loader_test

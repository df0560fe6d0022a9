// The decoded-pixel cache: one decode per frame, whole files kept only for multi-frame
// files, a FIFO byte budget that evicts decoded files before frames, oversize answers
// served unstored, the identity check against the file on disk, and cancellation.
#include "workspace/dicom_pixel_cache.h"

#include <QObject>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dicom/dicom_error.h"
#include "spin_until.h"
#include "support/cancelled.h"
#include "support/dicom_writer.h"
#include "support/test_folder.h"

namespace varnholt {

using varnholt::DICOMPixelCache;
using varnholt::DICOMPixelCacheCore;
using varnholt::test::spinUntil;

namespace {

constexpr const char* kMediaChanged = "Носитель изменился. Откройте исследование снова.";

class PixelCacheTest : public testing::Test {
protected:
    TestFolder folder_{"pixel-cache"};

    /// Writes a rows × columns × frames file (SOP Instance UID `uid`, none when empty) and
    /// returns its document as the study scan would have read it.
    DICOMDocument write(const std::string& name, int rows, int columns, int frames = 1,
                        const std::string& uid = "1.2.3") {
        std::vector<uint16_t> pixels(static_cast<size_t>(rows) * columns * frames);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i % 4000);
        DicomTestDataSet data = greyImage16(rows, columns, pixels, frames);
        if (uid.empty()) {
            data.erase(0x0008, 0x0018);
        } else {
            data.set(0x0008, 0x0018, "UI", uid);
        }
        const std::filesystem::path path = folder_ / (name + ".dcm");
        writeDicomFile(path, data);
        return DICOMDocument::read(path);
    }
};

std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const DICOMError& error) {
        return error.what();
    }
    return "";
}

}  // namespace

TEST_F(PixelCacheTest, FrameKeyNamesFileFrameAndInstance) {
    const DICOMDocument withUID = write("a", 2, 2);
    EXPECT_EQ(DICOMPixelCacheCore::frameKey(withUID, 0), withUID.url + "#0#1.2.3");
    const DICOMDocument withoutUID = write("b", 2, 2, 1, "");
    EXPECT_EQ(DICOMPixelCacheCore::frameKey(withoutUID, 3), withoutUID.url + "#3#");
}

TEST_F(PixelCacheTest, SecondRequestIsTheStoredFrame) {
    DICOMPixelCacheCore cache;
    const DICOMDocument single = write("single", 4, 4);
    const DICOMImage first = cache.image(single, 0, {});
    const DICOMImage second = cache.image(single, 0, {});
    EXPECT_EQ(first.values, second.values);  // the same samples, not a second decode
    EXPECT_EQ(cache.frameCount(), 1u);
    EXPECT_EQ(cache.decodedFileCount(), 0u);  // a single-frame file keeps only its frame
    EXPECT_EQ(cache.bytes(), 4 * 4 * 4);
}

TEST_F(PixelCacheTest, MultiFrameFileIsDecodedOnceAndKept) {
    DICOMPixelCacheCore cache;
    const DICOMDocument multi = write("multi", 4, 4, 3);
    const DICOMImage zero = cache.image(multi, 0, {});
    const DICOMImage one = cache.image(multi, 1, {});
    EXPECT_EQ(cache.decodedFileCount(), 1u);
    EXPECT_EQ(cache.frameCount(), 2u);
    // The file's 16-bit samples are kept as the codec's words; frames hold floats.
    EXPECT_EQ(cache.bytes(), (4 * 4 * 3) * 2 + 2 * (4 * 4 * 4));
    EXPECT_NE(zero.values, one.values);
    EXPECT_EQ((*one.values)[0], 16.0f);  // frame 1 starts at the 17th stored sample
}

TEST_F(PixelCacheTest, BudgetEvictsDecodedFilesBeforeFramesOldestFirst) {
    // Frames of 4 × 4 cost 64 bytes (floats), a decoded 6-frame file 192 (16-bit words).
    const DICOMDocument a = write("a", 4, 4), b = write("b", 4, 4), c = write("c", 4, 4), d = write("d", 4, 4),
                        e = write("e", 4, 4);
    const DICOMDocument m = write("m", 4, 4, 6), n = write("n", 4, 4, 6);
    DICOMPixelCacheCore cache(64 + 64 + 192 + 64);

    cache.image(a, 0, {});
    cache.image(b, 0, {});
    cache.image(m, 0, {});
    EXPECT_EQ(cache.bytes(), 384);  // exactly at the limit: everything stays
    EXPECT_TRUE(cache.holdsFile(m.url));

    // N's samples push M's out; N's own frame then pushes N's samples out as well,
    // while every frame stays.
    cache.image(n, 0, {});
    EXPECT_FALSE(cache.holdsFile(m.url));
    EXPECT_FALSE(cache.holdsFile(n.url));
    EXPECT_EQ(cache.frameCount(), 4u);
    EXPECT_EQ(cache.bytes(), 4 * 64);

    cache.image(c, 0, {});
    cache.image(d, 0, {});  // full again
    EXPECT_EQ(cache.bytes(), 384);
    cache.image(a, 0, {});  // a hit does not refresh A
    cache.image(e, 0, {});  // no file left: the oldest frame goes
    EXPECT_FALSE(cache.holdsFrame(DICOMPixelCacheCore::frameKey(a, 0)));
    EXPECT_TRUE(cache.holdsFrame(DICOMPixelCacheCore::frameKey(b, 0)));
    EXPECT_TRUE(cache.holdsFrame(DICOMPixelCacheCore::frameKey(e, 0)));
    EXPECT_EQ(cache.bytes(), 384);
}

TEST_F(PixelCacheTest, OversizeEntriesAreServedNotStored) {
    const DICOMDocument small = write("small", 4, 4);     // 64 bytes
    const DICOMDocument large = write("large", 4, 8);     // 128 bytes
    const DICOMDocument multi = write("multi", 4, 4, 3);  // file 192, frame 64
    struct Case {
        const char* name;
        std::int64_t limit;
        const DICOMDocument* document;
        std::int64_t bytesAfter;
        bool frameStored;
    };
    const Case cases[] = {
        {"frame above the budget", 127, &large, 64, false},
        {"frame exactly at the budget", 128, &large, 128, true},  // evicts the small frame
        {"decoded file above the budget, frame fits", 191, &multi, 128, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DICOMPixelCacheCore cache(c.limit);
        cache.image(small, 0, {});
        const DICOMImage image = cache.image(*c.document, 0, {});
        EXPECT_NE(image.values, nullptr);
        EXPECT_EQ(cache.decodedFileCount(), 0u);
        EXPECT_EQ(cache.holdsFrame(DICOMPixelCacheCore::frameKey(*c.document, 0)), c.frameStored);
        EXPECT_EQ(cache.bytes(), c.bytesAfter);
    }
}

TEST_F(PixelCacheTest, FileThatNoLongerHoldsTheListedObjectIsRefused) {
    struct Case {
        const char* name;
        std::string scannedUID;  // what the study listed
        std::string diskUID;     // what the file holds now ("" = no UID)
    };
    const Case cases[] = {
        {"another SOP Instance UID", "1.2.3", "1.2.4"},
        {"the UID disappeared", "1.2.3", ""},
        {"a UID appeared", "", "1.2.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DICOMPixelCacheCore cache;
        const DICOMDocument scanned = write("changed", 4, 4, 1, c.scannedUID);
        write("changed", 4, 4, 1, c.diskUID);
        EXPECT_EQ(messageOf([&] { cache.image(scanned, 0, {}); }), kMediaChanged);
        EXPECT_EQ(cache.bytes(), 0);
    }
}

TEST_F(PixelCacheTest, IdentityIsCheckedAgainstAKeptDecodedFileToo) {
    DICOMPixelCacheCore cache;
    const DICOMDocument before = write("multi", 4, 4, 3, "1.2.3");
    cache.image(before, 0, {});
    ASSERT_TRUE(cache.holdsFile(before.url));
    // The file is replaced and scanned again; the kept samples are still the old object's.
    const DICOMDocument after = write("multi", 4, 4, 3, "1.2.4");
    EXPECT_EQ(messageOf([&] { cache.image(after, 1, {}); }), kMediaChanged);
}

TEST_F(PixelCacheTest, CancelledRequestThrowsAndStoresNothing) {
    DICOMPixelCacheCore cache;
    const DICOMDocument multi = write("multi", 4, 4, 3);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(cache.image(multi, 0, stop.get_token()), Cancelled);
    EXPECT_EQ(cache.bytes(), 0);
    EXPECT_EQ(cache.decodedFileCount() + cache.frameCount(), 0u);
}

TEST_F(PixelCacheTest, DecodingErrorsPassThroughAndStoreNothing) {
    DICOMPixelCacheCore cache;
    DICOMDocument missing = write("gone", 4, 4);
    std::filesystem::remove(folder_ / "gone.dcm");
    EXPECT_THROW(cache.image(missing, 0, {}), DICOMError);
    const DICOMDocument multi = write("multi", 4, 4, 3);
    EXPECT_THROW(cache.image(multi, 7, {}), DICOMError);  // no such frame
    EXPECT_EQ(cache.frameCount(), 0u);
}

TEST_F(PixelCacheTest, ClearEmptiesAndTheNextRequestDecodesAgain) {
    DICOMPixelCacheCore cache;
    const DICOMDocument multi = write("multi", 4, 4, 3);
    const DICOMImage before = cache.image(multi, 0, {});
    cache.clear();
    EXPECT_EQ(cache.bytes(), 0);
    EXPECT_EQ(cache.decodedFileCount() + cache.frameCount(), 0u);
    EXPECT_NE(cache.image(multi, 0, {}).values, before.values);
}

TEST_F(PixelCacheTest, ConcurrentRequestsForOneFrameDecodeOnce) {
    DICOMPixelCache cache;
    QObject receiver;
    const auto document = std::make_shared<const DICOMDocument>(write("single", 8, 8));
    std::vector<DICOMImage> answers;
    for (int i = 0; i < 2; ++i) {
        cache.image(
            document, 0, {}, &receiver, [&](DICOMImage image) { answers.push_back(image); },
            [](std::exception_ptr) { FAIL(); });
    }
    ASSERT_TRUE(spinUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[0].values, answers[1].values);
    EXPECT_EQ(cache.frameCount(), 1u);
    EXPECT_EQ(cache.bytes(), 8 * 8 * 4);
}

TEST_F(PixelCacheTest, ErrorsAndCancellationArriveInOnError) {
    DICOMPixelCache cache;
    QObject receiver;
    const auto changed = std::make_shared<const DICOMDocument>(write("changed", 4, 4, 1, "1.2.3"));
    write("changed", 4, 4, 1, "9.9");
    const auto fine = std::make_shared<const DICOMDocument>(write("fine", 4, 4));
    std::stop_source stopped;
    stopped.request_stop();

    std::vector<std::exception_ptr> errors;
    const auto collect = [&](std::exception_ptr e) { errors.push_back(e); };
    cache.image(
        changed, 0, {}, &receiver, [](DICOMImage) { FAIL(); }, collect);
    cache.image(
        fine, 0, stopped.get_token(), &receiver, [](DICOMImage) { FAIL(); }, collect);
    ASSERT_TRUE(spinUntil([&] { return errors.size() == 2; }));
    EXPECT_EQ(messageOf([&] { std::rethrow_exception(errors[0]); }), kMediaChanged);
    EXPECT_THROW(std::rethrow_exception(errors[1]), Cancelled);
    EXPECT_EQ(cache.bytes(), 0);

    bool cleared = false;
    cache.image(fine, 0, {}, &receiver, [](DICOMImage) {}, {});
    cache.clear(&receiver, [&] { cleared = true; });
    ASSERT_TRUE(spinUntil([&] { return cleared; }));
    EXPECT_EQ(cache.bytes(), 0);
}

}  // namespace varnholt

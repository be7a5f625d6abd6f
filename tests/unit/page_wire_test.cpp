/*
 * Round-trips records through hull::page_wire. Writer appends kind, number, flag and text fields
 * into one batch string, handed over by take. Reader pulls them back in the same order, and each
 * call returns false when its field does not fit or is malformed. Texts keep NUL and any other
 * byte and are followed by a NUL in the batch. Batches that are cut short or corrupted give only
 * the whole records that come before the fault.
 */
#include "page_wire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using hull::page_wire::Kind;
using hull::page_wire::Reader;
using hull::page_wire::Writer;
using namespace std::string_literals;

struct Record {
    std::uint64_t id = 0;
    bool ok = false;
    std::string text;
    bool operator==(const Record&) const = default;
};

// Reads records of (kind, id, ok, text) until the batch ends or a field does not fit.
std::vector<Record> read(const std::string& batch) {
    std::vector<Record> records;
    Reader reader(batch.data(), batch.size());
    Kind kind{};
    Record record;
    std::string_view text;
    // The chained calls stop at the first field that fails, so a partly read record is never
    // pushed.
    while (reader.kind(kind) && reader.number(record.id) && reader.flag(record.ok) &&
           reader.text(text)) {
        // The byte just past the view must be the NUL that the format writes after each text.
        EXPECT_EQ(text.data()[text.size()], '\0') << "a text is followed by a NUL";
        record.text = std::string(text);
        records.push_back(record);
    }
    return records;
}

std::string write(const std::vector<Record>& records) {
    Writer writer;
    for (const Record& record : records) {
        writer.kind(Kind::json_reply);
        writer.number(record.id);
        writer.flag(record.ok);
        writer.text(record.text);
    }
    return writer.take();
}

// The sample covers an empty text, the largest 64-bit id, and a text holding a NUL and a 0xff
// byte.
const std::vector<Record> sample = {
    {1, true, "\"Hello\""}, {2, false, ""}, {~0ull, true, "a\0b\xff"s}};

TEST(PageWire, RecordsReadBackAsWrittenTextsWithNulsAndBytesIncluded) {
    EXPECT_EQ(read(write(sample)), sample);
    Writer joined;
    // Several pieces given to one text call read back as a single text joined in order.
    joined.text("head\n", "{}", "\0\1\2"s);
    std::string batch = joined.take();
    Reader reader(batch.data(), batch.size());
    std::string_view text;
    ASSERT_TRUE(reader.text(text));
    EXPECT_EQ(text, "head\n{}\0\1\2"s);
    EXPECT_TRUE(reader.done());
}

TEST(PageWire, ABatchCutAnywhereGivesItsWholeRecordsOnly) {
    std::string batch = write(sample);
    std::string one = write({sample[0]}), two = write({sample[0], sample[1]});
    // Every prefix shorter than the whole batch, empty included, must give exactly the records
    // that fit in it. The one- and two-record batch sizes mark where each record ends.
    for (std::size_t size = 0; size < batch.size(); ++size) {
        std::size_t whole = size >= two.size() ? 2 : size >= one.size() ? 1 : 0;
        EXPECT_EQ(read(batch.substr(0, size)),
                  std::vector<Record>(sample.begin(), sample.begin() + whole))
            << size;
    }
}

TEST(PageWire, AFieldThatLiesEndsTheBatch) {
    std::string good = write({sample[0]});
    std::string length_past_end = good, no_nul = good, bad_flag = good;
    // In a one-record batch the flag is byte 9 and the text's 8-byte length starts at byte 10.
    length_past_end[10] = '\x7f'; // the text's length, past the end
    no_nul.back() = 'x';
    // A flag byte of 2 is refused.
    bad_flag[9] = 2;
    for (const std::string& batch : {length_past_end, no_nul, bad_flag})
        EXPECT_TRUE(read(batch + good).empty());
    std::string huge = good;
    std::uint64_t length = ~0ull;
    // The largest possible length must also be refused, and nothing is read.
    std::memcpy(huge.data() + 10, &length, 8);
    EXPECT_TRUE(read(huge).empty());
}

} // namespace

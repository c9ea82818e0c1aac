/*
 * Checks that readers sharing one value source see content set after they were built, and that a
 * reader keeps its source alive. A type derived from the reader works on the same live content.
 */
#include "util/result_reference.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using TextResult = ResultRefenceGeneric<std::string>;

// A derived result adds read-only questions on the same content, as the loading results do.
class Deadline : public ResultRefenceGeneric<float> {
public:
    using ResultRefenceGeneric<float>::ResultRefenceGeneric;
    // The limit itself counts as passed. The content is read on each call, so with now at 1.0 the
    // answer turns from false to true when the source drops from 2.0 to 0.5.
    bool passed(float now) const { return now >= result(); }
};

TEST(ResultRefenceGeneric, ReadersSeeTheCurrentContent) {
    auto source = std::make_shared<TextResult::ValueSource>("");
    TextResult first(source);
    TextResult second(source);
    EXPECT_EQ(first.result(), "");
    source->setContent("bundle missing");
    EXPECT_EQ(first.result(), "bundle missing");
    EXPECT_EQ(second.result(), first.result());

    auto deadlineSource = std::make_shared<Deadline::ValueSource>(2.0f);
    Deadline deadline(deadlineSource);
    EXPECT_FALSE(deadline.passed(1.0f));
    deadlineSource->setContent(0.5f);
    EXPECT_TRUE(deadline.passed(1.0f));
}

TEST(ResultRefenceGeneric, NullDefaultAndSourceLifetime) {
    struct Loaded {
        int id;
    };
    using ObjectResult = ResultRefenceGeneric<std::shared_ptr<Loaded>>;
    auto source = std::make_shared<ObjectResult::ValueSource>(nullptr);
    ObjectResult reader(source);
    EXPECT_EQ(reader.result(), nullptr);
    source->setContent(std::make_shared<Loaded>(Loaded{3}));
    source.reset(); // The reader keeps the source.
    ASSERT_NE(reader.result(), nullptr);
    EXPECT_EQ(reader.result()->id, 3);

    // Null content is a valid state, as above, but a reader without a source is refused at
    // construction.
    EXPECT_THROW(ObjectResult(nullptr), std::invalid_argument);
}

} // namespace

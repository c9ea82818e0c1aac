/*
 * Checks the tag and mark pair that tells whether cached data is still current. An owner holds a
 * mark, a consumer keeps the tag it took at its last rebuild, and validation compares the two.
 * Taking a tag gives a new mark its version, and setDirty makes tags taken earlier fail. The
 * always-dirty tag fails even against itself, so a consumer starting with it must rebuild first.
 */
#include "util/uniform_mark.h"

#include <gtest/gtest.h>

namespace {

using SystemUtility::UniformMark;
using SystemUtility::UniformTag;

TEST(UniformTag, AlwaysDirtyAndFreshTags) {
    EXPECT_TRUE(UniformTag::alwaysDirty.isAlwaysDirty());
    EXPECT_FALSE(UniformTag::alwaysDirty.validate(UniformTag::alwaysDirty));
    UniformTag a = UniformTag::createNew();
    UniformTag b = UniformTag::createNew();
    EXPECT_FALSE(a.isAlwaysDirty());
    EXPECT_TRUE(a.validate(a));
    EXPECT_FALSE(a.validate(b));
    EXPECT_FALSE(b.validate(a));
    EXPECT_FALSE(a.validate(UniformTag::alwaysDirty));
    EXPECT_FALSE(UniformTag::alwaysDirty.validate(a));
}

TEST(UniformMark, NewMarkValidatesNothingUntilATagIsTaken) {
    UniformMark mark = UniformMark::newMark;
    EXPECT_FALSE(mark.validate(UniformTag::alwaysDirty));
    EXPECT_FALSE(mark.validate(UniformTag::createNew()));
    // Order matters here: tag() changes the mark, which matched nothing until this call.
    UniformTag taken = mark.tag();
    EXPECT_TRUE(mark.validate(taken));
    EXPECT_TRUE(mark.tag().validate(taken)) << "the same version until the next setDirty";
    // The mark under test is a copy, so taking its tag leaves the newMark constant without a
    // version.
    EXPECT_FALSE(UniformMark::newMark.validate(taken));
}

// A consumer caches derived data against an owner's mark, checking both ways the protocol allows.
TEST(UniformMark, ConsumerRebuildsOnlyAfterSetDirty) {
    struct Owner {
        UniformMark mark = UniformMark::newMark;
    } owner;
    struct Consumer {
        UniformTag tag = UniformTag::alwaysDirty;
        int rebuilds = 0;
        void use(Owner& o, bool askOwner) {
            // When the consumer validates, o.mark.tag() already gives a new mark its version; when
            // the owner validates, that happens during the rebuild below.
            const bool valid = askOwner ? o.mark.validate(tag) : tag.validate(o.mark.tag());
            if (!valid) {
                ++rebuilds;
                tag = o.mark.tag();
            }
        }
    };
    for (bool askOwner : {false, true}) {
        SCOPED_TRACE(askOwner ? "owner validates" : "consumer validates");
        owner.mark = UniformMark::newMark;
        Consumer first, second;
        first.use(owner, askOwner);
        second.use(owner, askOwner);
        first.use(owner, askOwner);
        second.use(owner, askOwner);
        EXPECT_EQ(first.rebuilds, 1);
        EXPECT_EQ(second.rebuilds, 1);
        // Kept to show that setDirty retires this tag for good, even after both consumers have
        // rebuilt.
        UniformTag old = first.tag;
        owner.mark.setDirty();
        EXPECT_FALSE(owner.mark.validate(old));
        first.use(owner, askOwner);
        second.use(owner, askOwner);
        EXPECT_EQ(first.rebuilds, 2);
        EXPECT_EQ(second.rebuilds, 2);
        EXPECT_FALSE(first.tag.validate(old));
        EXPECT_TRUE(owner.mark.validate(first.tag));
    }
}

TEST(UniformMark, OwnerAnsweringAlwaysDirtyMakesEveryCheckFail) {
    UniformTag consumerTag = UniformTag::alwaysDirty;
    int rebuilds = 0;
    for (int frame = 0; frame < 3; ++frame) {
        if (!consumerTag.validate(UniformTag::alwaysDirty)) {
            ++rebuilds;
            // Storing the always-dirty tag never satisfies the next check, so three frames give
            // three rebuilds.
            consumerTag = UniformTag::alwaysDirty;
        }
    }
    EXPECT_EQ(rebuilds, 3);
}

} // namespace

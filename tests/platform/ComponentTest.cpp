/*
 * Tests TComponent ownership: an owner counts only the components it owns directly, and a deleted
 * component leaves its owner's list. Destroying the owner also destroys components further down,
 * which a shared live counter shows.
 */
#include <gtest/gtest.h>

#include "platform/Component.h"

namespace {

class TCounted : public TComponent {
public:
    TCounted(TComponent* AOwner, int& ALive) : TComponent(AOwner), FLive(ALive) { ++FLive; }
    ~TCounted() override { --FLive; }

private:
    int& FLive;
};

} // namespace

TEST(ComponentTest, OwnerReleasesWhatItOwnsAndOwnedLeaveOnTheirOwn)
{
    int live = 0;
    {
        TComponent owner(nullptr);
        auto* first = new TCounted(&owner, live);
        auto* second = new TCounted(&owner, live);
        new TCounted(second, live); // owned by an owned one
        EXPECT_EQ(owner.ComponentCount(), 2);
        EXPECT_EQ(first->Owner(), &owner);

        delete first;
        EXPECT_EQ(owner.ComponentCount(), 1);
        EXPECT_EQ(owner.Components(0), second);
        EXPECT_EQ(live, 2);
    }
    // Zero here means the owner's destruction also reached the one owned by second.
    EXPECT_EQ(live, 0);
}

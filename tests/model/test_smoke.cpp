/*
 * Checks that a new object list is empty and its caption shows zero.
 */
#include <gtest/gtest.h>

#include "model/Zone.h"

TEST(RecordListSmoke, StartsEmptyWithHeader) {
    RecordList l(rkObject);
    EXPECT_EQ(l.count(), 0u);
    EXPECT_EQ(l.headerCaption(), "Objects: 0");
}

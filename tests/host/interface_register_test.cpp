/*
 * Checks the small value types that cross the native boundary: their zero values, how a native
 * bool is read and built, their text forms and their conversion to engine vectors. All cases are
 * independent and need no set-up.
 */
#include "host/interface_register.h"

#include <gtest/gtest.h>

using namespace InterfaceRegister;

TEST(InterfaceRegister, ZeroValues) {
    EXPECT_EQ(StrZeroTrmt::Zero.ptr, nullptr);
    EXPECT_EQ(StrBuff::Zero.len, 0);
    EXPECT_EQ(StrBuff::Zero.ptr, nullptr);
    EXPECT_EQ(ArrayPtr::Zero.count, 0);
    EXPECT_TRUE(TypeFetcher<float>::Zero.isNull());
    EXPECT_TRUE(TypeRef<float>::Zero.isNull());
    EXPECT_EQ(ArrayBuff<StrZeroTrmt>::Zero.count(), 0);
}

// Reading accepts any non-zero byte, so 2 and 0xFF are true, while building from a bool stores
// exactly 1 or 0.
TEST(InterfaceRegister, NativeBoolReadsAnyNonZeroByte) {
    struct Row {
        uint8_t byte;
        bool value;
    };
    for (Row row : {Row{0, false}, Row{1, true}, Row{2, true}, Row{0xFF, true}}) {
        SCOPED_TRACE(int(row.byte));
        EXPECT_EQ(bool(NativeBool::fromByte(row.byte)), row.value);
    }
    EXPECT_EQ(NativeBool(true).value, 1);
    EXPECT_EQ(NativeBool(false).value, 0);
}

TEST(InterfaceRegister, TextForms) {
    struct Row {
        std::string text;
        std::string expected;
    };
    const float single = 0;
    // Pointer wrappers print the type name and the address in decimal, with 0 for null. The names
    // are Single, Boolean and UInt32 rather than the C++ ones, and they nest for generic types.
    // Floats print briefly: 0.1f gives 0.1.
    const Row rows[] = {
        {FloatPoint2D{1, 2.5f}.toString(), "(1,2.5)"},
        {FloatVector3D{-1, 0, 0.1f}.toString(), "(-1,0,0.1)"},
        {TypeFetcher<float>{}.toString(), "TypeFetcher<Single>(0)"},
        {TypeRef<NativeBool>{}.toString(), "TypeRef<Boolean>(0)"},
        {TypeRef<uint32_t>{}.toString(), "TypeRef<UInt32>(0)"},
        {TypeFetcher<ArrayBuff<StrZeroTrmt>>{}.toString(), "TypeFetcher<ArrayBuff<StrZeroTrmt>>(0)"},
        {TypeFetcher<float>{&single}.toString(),
         "TypeFetcher<Single>(" + std::to_string(reinterpret_cast<uintptr_t>(&single)) + ")"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(row.text, row.expected);
    }
}

TEST(InterfaceRegister, PointsConvertToEngineVectors) {
    const engine::Vector3 v = FloatVector3D{1, 2, 3}.toVector3();
    EXPECT_EQ(v.z, 3);
    EXPECT_EQ(FloatPoint2D::from({4, 5}).y, 5);
}

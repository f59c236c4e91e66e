#pragma once
// A device with the validation layers on; every test fails if they report anything.
#include "velmora/render/gpu_context.hpp"

#include <gtest/gtest.h>

class GpuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        velmora::render::ContextOptions options;
        options.validation = true;
        auto r = velmora::render::GpuContext::create(options);
        ASSERT_TRUE(r.ok()) << r.error();
        ctx = std::move(r.value());
    }
    void TearDown() override {
        if (!ctx)
            return;
        ctx->wait_idle();
        const auto report = ctx->validation_report();
        EXPECT_EQ(report.errors, 0);
        EXPECT_EQ(report.warnings, 0);
        for (const auto& m : report.messages)
            ADD_FAILURE() << m;
    }
    std::unique_ptr<velmora::render::GpuContext> ctx;
};

// Colour checks with a tolerance: the software rasteriser and sRGB rounding move values slightly.
inline ::testing::AssertionResult near_rgba(const uint8_t* px, std::array<int, 4> want, int tolerance = 6) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(int(px[i]) - want[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << int(px[0]) << "," << int(px[1]) << "," << int(px[2]) << "," << int(px[3])
                   << ") want (" << want[0] << "," << want[1] << "," << want[2] << "," << want[3] << ")";
    return ::testing::AssertionSuccess();
}

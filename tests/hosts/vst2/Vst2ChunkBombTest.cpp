// Decompression bombs sent as the chunk: refused, with the state and the
// sound as they were.
#include "Vst2FakeHost.h"
#include "plugin/base/KAudioPlugin.h"
#include "support/DeflateBomb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace vst2test;

namespace {

using Bytes = std::vector<uint8_t>;

void Start(vst2::EffectBase* e) {
    vst2::AEffect* a = e->GetEffect();
    a->dispatcher(a, vst2::kEffSetSampleRate, 0, 0, nullptr, 48000.0f);
    a->dispatcher(a, vst2::kEffSetBlockSize, 0, 256, nullptr, 0.0f);
    a->dispatcher(a, vst2::kEffMainsChanged, 0, 1, nullptr, 0.0f);
}

// A loud block through the effect: the left output.
std::vector<float> Render(vst2::EffectBase* e) {
    std::vector<float> l(256), r(256), ol(256), orr(256);
    for (int i = 0; i < 256; ++i) l[i] = r[i] = (i % 32 < 16 ? 0.9f : -0.9f);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    e->GetEffect()->processReplacing(e->GetEffect(), in, out, 256);
    return ol;
}

std::vector<Bytes> Bombs() {
    const std::string head = "<Testsettings", tail = "/>";
    const Bytes prefix(head.begin(), head.end()), suffix(tail.begin(), tail.end());
    return {testsupport::ZlibZeroBomb({'K', 'B', 'X', 0}, 80), testsupport::ZlibFillBomb(prefix, ' ', 3, suffix),
            testsupport::ZlibFillBomb(prefix, ' ', 40, suffix)};
}

}  // namespace

TEST(Vst2ChunkBomb, EachBombIsRefusedAndTheStateAndSoundStay) {
    FakeHost host;
    gHost = &host;
    gProduct = Product::Compressor;
    EffectPtr bombed(Create()), untouched(Create());
    ASSERT_NE(bombed, nullptr);
    ASSERT_NE(untouched, nullptr);
    for (vst2::EffectBase* e : {bombed.get(), untouched.get()}) {
        Start(e);
        vst2::AEffect* a = e->GetEffect();
        for (int32_t i = 0; i < a->numParams; ++i) a->setParameter(a, i, 0.2f + 0.15f * static_cast<float>(i));
        Render(e);
    }
    vst2::AEffect* a = bombed->GetEffect();
    for (const Bytes& bomb : Bombs()) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(a->dispatcher(a, vst2::kEffSetChunk, 0, static_cast<intptr_t>(bomb.size()),
                                const_cast<uint8_t*>(bomb.data()), 0.0f),
                  0)
            << bomb.size();
        std::printf("setChunk refused a bomb of %zu bytes in %.1f ms\n", bomb.size(),
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        const std::vector<float> heard = Render(bombed.get());
        EXPECT_EQ(heard, Render(untouched.get())) << bomb.size();
        vst2::AEffect* b = untouched->GetEffect();
        for (int32_t i = 0; i < a->numParams; ++i) EXPECT_EQ(a->getParameter(a, i), b->getParameter(b, i)) << i;
    }
    bombed.reset();
    untouched.reset();
    gHost = nullptr;
}

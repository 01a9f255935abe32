#pragma once
// A MultiParameterPlugin attached to a test host (48 kHz, stereo), whose
// whole state the state tests save and load as a host chunk, with the rows
// of its host table found by their full names.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MultiParameterPlugin.h"
#include "TestHostAdapter.h"
#include "io/streams/KMemoryStream.h"
#include "plugin/state/KHostChunk.h"

#include <gtest/gtest.h>

namespace testsupport {

struct AttachedMultiParameterPlugin {
    using Bytes = std::vector<uint8_t>;

    // prepare runs on the plug-in before it is attached.
    template <class Prepare>
    AttachedMultiParameterPlugin(int32_t multiParameters, Prepare prepare) {
        auto p = std::make_unique<MultiParameterPlugin>(multiParameters);
        prepare(*p);
        plugin = p.get();
        host = std::make_unique<TestHostAdapter>(std::move(p));
        host->Configure(48000.0, 2, 2);
    }
    Bytes Save() {
        KMemoryStream out;
        EXPECT_TRUE(SavePluginSettings(*plugin, out));
        return Bytes(out.GetData(), out.GetData() + out.GetSize());
    }
    bool Load(const Bytes& b) { return LoadPluginSettings(*plugin, b.data(), static_cast<int64_t>(b.size())); }
    int32_t RowOf(const std::string& name) const {
        for (int32_t i = 0; i < plugin->GetHostRowCount(); ++i) {
            if (plugin->GetHostParameterName(i, true).ToUtf8() == name) return i;
        }
        return -1;
    }

    MultiParameterPlugin* plugin;
    std::unique_ptr<TestHostAdapter> host;
};

}  // namespace testsupport

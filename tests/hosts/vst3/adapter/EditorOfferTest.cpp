// A host is offered the editor's view exactly where the system's windows can
// hold one (where the system cannot embed editors, no view at all).
#include "hosts/vst3/adapter/KAudioPluginVST3Adapter.h"
#include "platform/window/EditorEmbedding.h"
#include "support/HostParameterPlugin.h"

#include <gtest/gtest.h>

namespace {

TEST(Vst3EditorOffer, AViewExactlyWhereEditorsEmbed) {
    auto* adapter = new KAudioPluginVST3Adapter(std::make_unique<testsupport::HostParameterPlugin>(), nullptr);
    vst3::IPlugView* view = adapter->createView("editor");
    EXPECT_EQ(view != nullptr, platform::CanEmbedEditors());
    if (view != nullptr) view->release();
    adapter->terminate();
    adapter->release();
}

}  // namespace

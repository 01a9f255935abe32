#include "io/module/KModule.h"

#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/events/KEventLock.h"
#include "io/codecs/KTextCodec.h"
#include "io/files/KFileChangeExtension.h"
#include "io/module/KGlobals.h"
#include "platform/fonts/FreeTypeLibrary.h"
#include "platform/module/ModulePath.h"
#include "platform/module/SystemServices.h"
#include "support/AllocationCounter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

namespace {
KString gLastReport;
void CaptureReport(const KString& text) { gLastReport = text; }
void ThrowForeign() { throw std::runtime_error("font trouble"); }
void NoRelease() {}
}  // namespace

TEST(Module, SameModuleTwiceThenLastReleaseStopsGlobalsAndRestart) {
    ASSERT_EQ(FindKModule(KString("Vexholt")), nullptr);
    EXPECT_FALSE(KGlobals::Get().IsStarted());
    AcquireKModule(KString("Vexholt"));
    KModule* module = FindKModule(KString("Vexholt"));
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetOrCreateKModule(KString("vexholt")), module);  // found again, by name
    EXPECT_EQ(KModuleCount(), 1);
    EXPECT_TRUE(KGlobals::Get().IsStarted());
    EXPECT_TRUE(IsEventLockingEnabled());
    EXPECT_TRUE(KGlobals::Get().Resources().HasResource(KString("kstyle")));
    EXPECT_EQ(module->GetLabel().ToUtf8(), "Doc");
    EXPECT_EQ(module->GetRefCount(), 0);
    EXPECT_EQ(platform::FreeTypeUseCount(), 1);
    EXPECT_NE(platform::FreeTypeHandle(), nullptr);
    EXPECT_FALSE(module->GetFilePath().IsEmpty());
    EXPECT_EQ(module->GetFilePath().At(0), u'/');

    module->AddRef();  // two plug-in instances
    module->AddRef();
    KModuleDecRef(module);
    EXPECT_EQ(FindKModule(KString("Vexholt")), module);
    EXPECT_TRUE(KGlobals::Get().IsStarted());
    KModuleDecRef(module);
    EXPECT_EQ(FindKModule(KString("Vexholt")), nullptr);
    EXPECT_FALSE(KGlobals::Get().IsStarted());
    EXPECT_FALSE(IsEventLockingEnabled());
    EXPECT_EQ(KGlobals::Get().Resources().GetResourceCount(), 0);
    EXPECT_EQ(platform::FreeTypeUseCount(), 0);

    // A third instance later builds a new module and restarts the globals.
    KModule* again = GetOrCreateKModule(KString("Vexholt"));
    again->AddRef();
    EXPECT_TRUE(KGlobals::Get().IsStarted());
    EXPECT_TRUE(KGlobals::Get().Resources().HasResource(KString("kstyle")));
    KModuleDecRef(again);
    EXPECT_EQ(KModuleCount(), 0);
    EXPECT_FALSE(KGlobals::Get().IsStarted());
}

TEST(Module, SocketStartFailureLeavesRegistryUnchanged) {
    platform::SetSocketStartFailureForTesting(10091);
    try {
        GetOrCreateKModule(KString("Vexholt"));
        ADD_FAILURE() << "no exception";
    } catch (const KException& e) {
        EXPECT_EQ(e.Message().ToUtf8(), "WinSock could not be initialized.");
        EXPECT_EQ(e.Code(), 512);
    }
    platform::SetSocketStartFailureForTesting(0);
    EXPECT_EQ(KModuleCount(), 0);
}

TEST(Module, ForeignFailureOfTheFontLibraryIsReportedAndIgnored) {
    const KSystemExceptionHook previousHook = SetSystemExceptionHook(&CaptureReport);
    const KFontLibraryHooks previous = SetFontLibraryHooks({&ThrowForeign, &NoRelease});
    KModule* module = GetOrCreateKModule(KString("Vexholt"));
    EXPECT_NE(module, nullptr);
    EXPECT_EQ(gLastReport.ToUtf8(), "SYSTEM EXCEPTION! InitKLibrarySubSystems");
    module->AddRef();
    KModuleDecRef(module);
    SetFontLibraryHooks(previous);
    SetSystemExceptionHook(previousHook);
    EXPECT_EQ(KModuleCount(), 0);
}

TEST(Module, InitializeLoadsTheResourceFileBesideTheLibrary) {
    TempFolder folder;
    const std::string library = folder.Path() + "/Plugin.so";
    std::ofstream(library) << "x";
    {
        // A resource file with one uncompressed resource "icon" of 3 bytes.
        KResourceLibrary source;
        KXmlNode* entry = source.AddSubItem(KString("resources"))->AddSubItem(KString("resource"));
        KVariant v;
        v.SetText(KString("icon"));
        entry->SetAttribute(KXmlName("id"), v);
        v.SetInteger(0);
        entry->SetAttribute(KXmlName("offset"), v);
        v.SetInteger(0);
        entry->SetAttribute(KXmlName("size"), v);
        KMemoryStream bytes;
        source.Save(bytes);
        std::ofstream(folder.Path() + "/Plugin.krf", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
    }
    platform::SetOwnModulePathForTesting(library);
    const void* image = KGlobals::BuiltInResourceImage();
    const int32_t size = KGlobals::BuiltInResourceImageSize();
    KGlobals::RegisterBuiltInResourceImage(nullptr, 0);
    KModule* module = GetOrCreateKModule(KString("Vexholt"));
    EXPECT_EQ(module->GetFilePath().ToUtf8(), library);
    EXPECT_EQ(module->GetDataName().ToUtf8(), "Plugin");
    EXPECT_TRUE(KGlobals::Get().Resources().HasResource(KString("icon")));
    EXPECT_FALSE(KGlobals::Get().Resources().HasResource(KString("kstyle")));
    module->AddRef();
    KModuleDecRef(module);
    KGlobals::RegisterBuiltInResourceImage(image, size);

    // With the built-in image loaded the file beside the library is not read.
    module = GetOrCreateKModule(KString("Vexholt"));
    EXPECT_FALSE(KGlobals::Get().Resources().HasResource(KString("icon")));
    EXPECT_TRUE(KGlobals::Get().Resources().HasResource(KString("kstyle")));
    module->AddRef();
    KModuleDecRef(module);
    platform::SetOwnModulePathForTesting("");
}

TEST(Module, ChangeExtension) {
    EXPECT_EQ(KFileChangeExtension(KString("C:/a/b.dll"), KString("krf")).ToUtf8(), "C:/a/b.krf");
    EXPECT_EQ(KFileChangeExtension(KString("C:/a.x/b"), KString("krf")).ToUtf8(), "C:/a.x/b.krf");
    EXPECT_EQ(KFileChangeExtension(KString("C:\\a.x\\b"), KString(u"krf")).ToUtf8(), "C:\\a.x\\b.krf");
    EXPECT_EQ(KFileChangeExtension(KString("b"), KString("krf")).ToUtf8(), "b.krf");
    EXPECT_EQ(KFileChangeExtension(KString(".cfg"), KString("krf")).ToUtf8(), ".krf");
}

TEST(Module, TeardownFreesTheCodecCaches) {
    // A code-page encoding builds the name table and the page's reverse
    // table on first use; with both in place it only allocates its result.
    const auto encode = [] {
        const KBuffer bytes = FindTextCodec(KString("CP1251")).Encode(KString(u"\u0416"), false);
        EXPECT_EQ(bytes.GetSize(), 1);
        EXPECT_EQ(bytes.GetData()[0], 0xC6);
    };
    const auto allocationsOfOneEncoding = [&] {
        testsupport::AllocationCounter counter;
        encode();
        return counter.Allocations();
    };
    encode();
    const std::size_t cached = allocationsOfOneEncoding();

    KModule* module = GetOrCreateKModule(KString("Vexholt"));
    encode();
    module->AddRef();
    KModuleDecRef(module);  // the last module: its destructor, then the globals' stop

    // The caches were freed: the next encoding builds them again, and keeps them.
    EXPECT_GT(allocationsOfOneEncoding(), cached);
    EXPECT_EQ(allocationsOfOneEncoding(), cached);
}

TEST(Module, LastReleaseFreesTheDrawingCache) {
    static int deleted = 0;
    deleted = 0;
    struct CountedObject : KGlobalObject {
        ~CountedObject() override { ++deleted; }
    };
    KModule* module = GetOrCreateKModule(KString("Vexholt"));
    KDrawingCache& cache = KGlobals::Get().DrawingCache();
    cache.object = std::make_unique<CountedObject>();
    cache.alignedBuffer.SetCount(100);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(cache.alignedBuffer.Data()) % 32, 0u);
    module->AddRef();
    KModuleDecRef(module);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(cache.object, nullptr);
    EXPECT_EQ(cache.alignedBuffer.Count(), 0);
    EXPECT_EQ(cache.alignedBuffer.Data(), nullptr);
}

TEST(Module, TeardownUndoesEachSystemServiceStart) {
    const platform::SystemServiceCounts before = platform::GetSystemServiceCounts();
    KModule* module = GetOrCreateKModule(KString("Vexholt"));
    module->AddRef();
    KModuleDecRef(module);
    const platform::SystemServiceCounts after = platform::GetSystemServiceCounts();
    EXPECT_EQ(after.socketStarts - before.socketStarts, 1);
    EXPECT_EQ(after.socketStops - before.socketStops, 1);
    EXPECT_EQ(after.componentStarts - before.componentStarts, 1);
    EXPECT_EQ(after.componentStops - before.componentStops, 1);
    // Once for the registry's first module, once by the module itself.
    EXPECT_EQ(after.dispatchInits - before.dispatchInits, 2);
}

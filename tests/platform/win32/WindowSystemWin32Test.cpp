// The Win32 window back-end against the system's own message loop, paints
// and clipboard (on Windows, or Wine with a display; skipped without one).
// The neutral message codes are the system's: its names are used here.
#include "platform/clipboard/SystemClipboard.h"
#include "platform/window/Win32WindowBackend.h"
#include "platform/window/WindowPixels.h"

#include <gtest/gtest.h>

#include <windows.h>
// The system's names for its wide-character calls would rename the back-end's.
#undef CreateWindow
#undef PostMessage
#undef PeekMessage
#undef DispatchMessage
#undef SendMessage
#undef DefWindowProc

#include <chrono>
#include <string>
#include <vector>

namespace {

using platform::NativeMessage;
using platform::NativeRect;
using platform::NativeWindow;
namespace native = platform::native;

struct Seen {
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
};

platform::Win32WindowBackend* gBackend = nullptr;
std::vector<Seen> gSeen;
NativeRect gPainted;
std::vector<uint32_t> gPicture;  // what WM_PAINT shows, when not empty
constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;

int64_t RecordingProc(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) {
    gSeen.push_back({message, wParam, lParam});
    if (message == WM_PAINT) {
        gPainted = gBackend->BeginPaint(window);
        if (!gPicture.empty())
            platform::PresentWindowPixels(*gBackend, window, 0, 0, kWidth, kHeight, gPicture.data(), kWidth);
        gBackend->EndPaint(window);
        return 0;
    }
    return gBackend->DefWindowProc(window, message, wParam, lParam);
}

class Win32WindowSystem : public ::testing::Test {
protected:
    void SetUp() override {
        backend_ = platform::Win32WindowBackend::Open();
        if (!backend_) GTEST_SKIP() << "the system makes no windows here (no display)";
        gBackend = backend_.get();
        gSeen.clear();
        gPicture.clear();
        gPainted = {};
    }
    void TearDown() override {
        if (window_) backend_->DestroyWindow(window_);
        gBackend = nullptr;
    }

    NativeWindow MakeWindow() {
        platform::NativeWindowCreate create;
        create.title = u"test";
        create.width = kWidth;
        create.height = kHeight;
        create.proc = &RecordingProc;
        return backend_->CreateWindow(create);
    }

    bool Saw(uint32_t message) const {
        for (const Seen& s : gSeen)
            if (s.message == message) return true;
        return false;
    }

    // The loop as a host runs it, until the condition holds (at most 3 s).
    template <typename Until>
    bool PumpUntil(Until until) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < end) {
            NativeMessage message;
            while (backend_->PeekMessage(message, 0, 0, 0, PM_REMOVE)) backend_->DispatchMessage(message);
            if (until()) return true;
            backend_->WaitForMessages(10);
        }
        return until();
    }

    std::unique_ptr<platform::Win32WindowBackend> backend_;
    NativeWindow window_ = 0;
};

TEST_F(Win32WindowSystem, TheMessageLoopDeliversPostedTimerAndPaintMessages) {
    window_ = MakeWindow();
    ASSERT_NE(window_, 0u);
    EXPECT_EQ(backend_->GetWindowProc(window_), &RecordingProc);
    int marker = 0;
    backend_->SetUserData(window_, &marker);
    EXPECT_EQ(backend_->GetUserData(window_), &marker);
    backend_->ShowWindow(window_, SW_SHOWNORMAL);
    const int64_t lParam = native::MakeLParam(-3, 700);
    ASSERT_TRUE(backend_->PostMessage(window_, WM_USER + 7, 0xABCDu, lParam));
    ASSERT_TRUE(backend_->SetTimer(window_, 9, 10));
    EXPECT_GE(backend_->MillisecondsToNextTimer(), 0);
    backend_->InvalidateRect(window_, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Saw(WM_USER + 7) && Saw(WM_TIMER) && Saw(WM_PAINT); }));
    for (const Seen& s : gSeen) {
        if (s.message == WM_USER + 7) {
            EXPECT_EQ(s.wParam, 0xABCDu);
            EXPECT_EQ(native::SignedLowWord(static_cast<uint64_t>(s.lParam)), -3);
            EXPECT_EQ(native::SignedHighWord(static_cast<uint64_t>(s.lParam)), 700);
        }
        if (s.message == WM_TIMER) { EXPECT_EQ(s.wParam, 9u); }
    }
    EXPECT_EQ(gPainted, (NativeRect{0, 0, kWidth, kHeight}));
    NativeRect pending;
    EXPECT_FALSE(backend_->GetUpdateRect(window_, pending));
    backend_->KillTimer(window_, 9);
    EXPECT_EQ(backend_->MillisecondsToNextTimer(), -1);
    EXPECT_EQ(backend_->SendMessage(window_, WM_NCHITTEST, 0, 0), 1);  // the system's answer: client
}

TEST_F(Win32WindowSystem, PaintedPixelsAreReadBackBitForBit) {
    window_ = MakeWindow();
    ASSERT_NE(window_, 0u);
    gPicture.resize(static_cast<size_t>(kWidth) * kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            gPicture[static_cast<size_t>(y) * kWidth + x] =
                0xFF000000u | static_cast<uint32_t>(x * 4) << 16 | static_cast<uint32_t>(y * 5) << 8 | ((x ^ y) & 0xFF);
    backend_->ShowWindow(window_, SW_SHOWNORMAL);
    backend_->InvalidateRect(window_, nullptr);
    backend_->UpdateWindow(window_);
    ASSERT_TRUE(PumpUntil([&] { return Saw(WM_PAINT); }));
    std::vector<uint32_t> read;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(platform::ReadWindowPixels(*backend_, window_, read, width, height));
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    EXPECT_EQ(read, gPicture);
}

TEST_F(Win32WindowSystem, AnEmbeddedWindowIsAChildOfTheHostWindowAndGoesQuietly) {
    HWND host = ::CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE, 40, 30, 300, 200, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(host, nullptr);
    const NativeWindow hostId = static_cast<NativeWindow>(reinterpret_cast<uintptr_t>(host));
    window_ = MakeWindow();
    ASSERT_NE(window_, 0u);
    HWND child = reinterpret_cast<HWND>(static_cast<uintptr_t>(window_));
    ASSERT_TRUE(backend_->SetParent(window_, hostId));
    backend_->SetStyle(window_, native::WS_CHILD_WINDOW);
    EXPECT_EQ(::GetAncestor(child, GA_PARENT), host);
    const LONG_PTR style = ::GetWindowLongPtrW(child, GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_FALSE(style & WS_POPUP);
    EXPECT_EQ(backend_->ClientToScreen(window_, {0, 0}), backend_->ClientToScreen(hostId, {0, 0}));
    EXPECT_EQ(backend_->FindHostMainWindow(), hostId);  // the process's largest shown window
    gSeen.clear();
    backend_->DestroyWindow(window_);
    EXPECT_FALSE(backend_->IsWindow(window_));
    EXPECT_TRUE(gSeen.empty());  // not even WM_DESTROY: the framework let go first
    window_ = 0;
    ::DestroyWindow(host);
}

TEST_F(Win32WindowSystem, TheClipboardRoundTripsTextInBothForms) {
    bool applies = false;
    std::unique_ptr<platform::ClipboardBackend> clipboard = platform::OpenWindowSystemClipboard(*backend_, applies);
    ASSERT_TRUE(applies);
    ASSERT_NE(clipboard, nullptr);
    const std::u16string wide = u"Gr\u00FC\u00DFe \u2713";
    std::vector<uint8_t> unicode(reinterpret_cast<const uint8_t*>(wide.c_str()),
                                 reinterpret_cast<const uint8_t*>(wide.c_str() + wide.size() + 1));
    // A long block as the compressed XML form of a preset travels (text).
    std::string packed = "VXZ1:";
    for (int i = 0; i < 50000; ++i) packed += static_cast<char>('A' + (i * 7) % 26);
    std::vector<uint8_t> text(packed.begin(), packed.end());
    text.push_back(0);
    for (const auto& [format, bytes] :
         {std::pair{platform::kClipboardUnicodeText, unicode}, std::pair{platform::kClipboardText, text}}) {
        SCOPED_TRACE(format);
        ASSERT_TRUE(clipboard->Open());
        ASSERT_TRUE(clipboard->Empty());
        ASSERT_TRUE(clipboard->SetData(format, bytes));
        clipboard->Close();
        ASSERT_TRUE(clipboard->Open());
        std::vector<uint8_t> out;
        ASSERT_TRUE(clipboard->GetData(format, out));
        clipboard->Close();
        // The system may round the block up: the text ends at its zero.
        ASSERT_GE(out.size(), bytes.size());
        out.resize(bytes.size());
        EXPECT_EQ(out, bytes);
    }
}

}  // namespace

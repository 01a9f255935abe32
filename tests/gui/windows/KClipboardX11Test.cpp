// Clipboard text between two X connections, as between two programs: one
// owns the CLIPBOARD selection and answers, the other reads it through the
// selection protocol. Skipped without a display (scripts/with_xvfb.sh gives one).
#include "gui/windows/KClipboard.h"

#include "core/errors/KException.h"
#include "gui/windows/KWin32WindowSystem.h"
#include "gui/windows/KWindows.h"
#include "io/xml/KXmlNode.h"
#include "platform/clipboard/ClipboardBackend.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/X11WindowBackend.h"
#include "support/DataHome.h"
#include "support/StreamTestSupport.h"
#include "support/Watchdog.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::X11Clipboard;

// Answers the connection's selection requests until stopped, as the owning
// program's event loop does.
class Server {
public:
    explicit Server(X11Clipboard& clipboard)
        : thread_([this, &clipboard] {
              while (!stop_) {
                  pollfd fd{clipboard.ConnectionFd(), POLLIN, 0};
                  poll(&fd, 1, 10);
                  clipboard.ServeRequests();
              }
          }) {}
    ~Server() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The message of a paste, under the hang bound, into a tree that must come
// out of it as it went in.
std::string PasteIntoKeptTree(const std::string& what) {
    KXmlNode tree(KString("Kept"));
    tree.AddSubItem(KString("Child"));
    const std::string message = testsupport::ReturnsInTime(
        what, [&] { return testsupport::ExceptionMessage([&] { PasteXmlFromClipboard(tree); }); });
    EXPECT_EQ(tree.GetName(), KString("Kept"));
    EXPECT_EQ(tree.GetChildCount(), 1);
    return message;
}

class X11ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        first_ = X11Clipboard::Create(nullptr);
        second_ = X11Clipboard::Create(nullptr);
        if (!first_ || !second_) GTEST_SKIP() << "cannot open the X display";
    }
    void TearDown() override { platform::InstallClipboard(nullptr); }

    std::unique_ptr<X11Clipboard> first_;
    std::unique_ptr<X11Clipboard> second_;
};

TEST_F(X11ClipboardTest, TextRoundTripsBetweenTwoConnections) {
    const KString there(u"caf\u00e9 \u20ac \U0001F600\r\nnext");
    platform::InstallClipboard(first_.get());
    KClipboard::SetText(there);
    // The owner reads its own data without a round trip.
    EXPECT_EQ(KClipboard::GetText(), KString(u"caf\u00e9 \u20ac \U0001F600\nnext"));

    platform::InstallClipboard(second_.get());
    {
        Server owner(*first_);
        EXPECT_EQ(KClipboard::GetText(), KString(u"caf\u00e9 \u20ac \U0001F600\nnext"));
        // Raw blocks of the framework's own formats travel too.
        KBuffer block;
        EXPECT_THROW(KClipboard::GetData(42, block), KException);
    }

    // And back: the second takes the selection, the first reads it.
    KClipboard::SetText(KString("back again"));
    platform::InstallClipboard(first_.get());
    {
        Server owner(*second_);
        EXPECT_EQ(KClipboard::GetText(), KString("back again"));
        // The first lost the selection: it no longer answers with its old text.
    }
}

TEST_F(X11ClipboardTest, PrivateFormatsAndMissingOwnerAnswer) {
    platform::InstallClipboard(first_.get());
    KBuffer data;
    data.Resize(4);
    data.GetData()[0] = 1;
    data.GetData()[1] = 0;
    data.GetData()[2] = 255;
    data.GetData()[3] = 7;
    KClipboard::SetData(42, std::move(data));
    platform::InstallClipboard(second_.get());
    {
        Server owner(*first_);
        KBuffer out;
        KClipboard::GetData(42, out);
        ASSERT_EQ(out.GetSize(), 4);
        EXPECT_EQ(out.GetData()[2], 255);
        // Only a private format is there: no text.
        EXPECT_THROW(KClipboard::GetText(), KException);
    }
    // The owner goes away: reading finds nothing, within the timeout.
    first_.reset();
    second_->SetReadTimeout(200);
    EXPECT_THROW(KClipboard::GetText(), KException);
}

// Another program that owns the clipboard, lists UTF8_STRING among its
// TARGETS and goes away when it is asked for the text (it crashed, or was
// closed just then): the paste finds no data, says so, and leaves the tree
// it was given as it was.
TEST_F(X11ClipboardTest, AnOwnerThatVanishesOnTheRequestGivesNoDataAndNoTree) {
    Display* owner = XOpenDisplay(nullptr);
    ASSERT_NE(owner, nullptr);
    const Window window = XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(owner, "CLIPBOARD", False);
    const Atom targets = XInternAtom(owner, "TARGETS", False);
    const Atom utf8 = XInternAtom(owner, "UTF8_STRING", False);
    XSetSelectionOwner(owner, clipboard, window, CurrentTime);
    XSync(owner, False);
    ASSERT_EQ(XGetSelectionOwner(owner, clipboard), window);
    std::atomic<bool> asked{false};
    std::thread program([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            while (XPending(owner) > 0) {
                XEvent event;
                XNextEvent(owner, &event);
                if (event.type != SelectionRequest) continue;
                const XSelectionRequestEvent& request = event.xselectionrequest;
                if (request.target == targets) {
                    const Atom offered[] = {targets, utf8};
                    XChangeProperty(owner, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(offered), 2);
                    XEvent reply{};
                    reply.xselection.type = SelectionNotify;
                    reply.xselection.requestor = request.requestor;
                    reply.xselection.selection = request.selection;
                    reply.xselection.target = request.target;
                    reply.xselection.property = request.property;
                    reply.xselection.time = request.time;
                    XSendEvent(owner, request.requestor, False, 0, &reply);
                    XFlush(owner);
                    continue;
                }
                // Asked for the text: the program is gone.
                XCloseDisplay(owner);
                asked = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    platform::InstallClipboard(second_.get());
    second_->SetReadTimeout(300);
    const std::string message = PasteIntoKeptTree("A paste from a vanished owner");
    EXPECT_EQ(message.rfind("No data present in clipboard", 0), 0u) << message;
    program.join();
    EXPECT_TRUE(asked.load()) << "the owner was never asked for the text";
}

// Another program owns the clipboard and never answers (it hangs): a paste
// asks it once, waits one read timeout in all, then says there is no data
// and leaves the tree as it was.
TEST_F(X11ClipboardTest, AnOwnerThatNeverAnswersIsAskedOnceAndCostsOneWait) {
    Display* owner = XOpenDisplay(nullptr);
    ASSERT_NE(owner, nullptr);
    const Window window = XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(owner, "CLIPBOARD", False);
    XSetSelectionOwner(owner, clipboard, window, CurrentTime);
    XSync(owner, False);
    ASSERT_EQ(XGetSelectionOwner(owner, clipboard), window);
    platform::InstallClipboard(second_.get());
    second_->SetReadTimeout(100);
    const std::string message = PasteIntoKeptTree("A paste from an owner that never answers");
    EXPECT_EQ(message.rfind("No data present in clipboard", 0), 0u) << message;
    // What the owner was asked, read only now: it answered none of it.
    int requests = 0;
    for (int polls = 0; polls < 500 && requests == 0; ++polls) {
        XSync(owner, False);
        while (XPending(owner) > 0) {
            XEvent event;
            XNextEvent(owner, &event);
            if (event.type == SelectionRequest) ++requests;
        }
        if (requests == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(requests, 1);
    XCloseDisplay(owner);
}

// The server ends the clipboard's own connection (its selection window
// killed, or the server gone): the program lives on, and the clipboard
// answers that there is nothing.
TEST_F(X11ClipboardTest, ABrokenClipboardConnectionLeavesTheProgramAlive) {
    platform::InstallClipboard(first_.get());
    KClipboard::SetText(KString("copied"));
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const Window owner = XGetSelectionOwner(other, XInternAtom(other, "CLIPBOARD", False));
    ASSERT_NE(owner, static_cast<Window>(0));
    XKillClient(other, owner);
    XSync(other, False);
    XCloseDisplay(other);
    for (int i = 0; i < 20; ++i) {
        pollfd fd{first_->ConnectionFd(), POLLIN, 0};
        poll(&fd, 1, 10);
        first_->ServeRequests();
    }
    platform::InstallClipboard(second_.get());
    second_->SetReadTimeout(100);
    EXPECT_THROW(KClipboard::GetText(), KException);
}

TEST_F(X11ClipboardTest, WindowsOnX11UseTheirDisplaysClipboardServedByTheTick) {
    DataHome home;
    std::unique_ptr<platform::X11WindowBackend> windows = platform::X11WindowBackend::Open();
    ASSERT_TRUE(windows);
    platform::WindowBackend* previous = platform::SetWindowBackend(windows.get());
    KWindows* gui = KWindows::Acquire();
    gui->SetWindowSystem(std::make_unique<KWin32WindowSystem>(*windows));
    platform::InstallClipboard(nullptr);
    KClipboard::SetText(KString("from the editor"));
    EXPECT_NE(&KClipboard::Backend(), &platform::DefaultHeadlessClipboard());

    // Another program (its own connection) reads it while the editor's GUI
    // ticks run.
    std::atomic<bool> stop{false};
    std::thread ticks([&] {
        while (!stop) {
            gui->OnTimer();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    std::vector<uint8_t> read;
    bool got = false;
    if (second_->Open()) {
        got = second_->GetData(platform::kClipboardUnicodeText, read);
        second_->Close();
    }
    stop = true;
    ticks.join();
    KWindows::Release();
    platform::SetWindowBackend(previous);
    ASSERT_TRUE(got);
    const std::u16string expected = u"from the editor";
    ASSERT_EQ(read.size(), (expected.size() + 1) * 2);
    EXPECT_EQ(std::memcmp(read.data(), expected.c_str(), read.size()), 0);
}

}  // namespace

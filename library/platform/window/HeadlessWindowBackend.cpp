#include "platform/window/HeadlessWindowBackend.h"

#include <algorithm>
#include <thread>

namespace platform {

using namespace native;

HeadlessWindowBackend::HeadlessWindowBackend(uint32_t startTime) {
    clock_.now = startTime;
    previousClock_ = SetMillisecondClock(&clock_);
    NativeMonitor primary;
    primary.bounds = NativeRect{0, 0, 1920, 1080};
    primary.workArea = NativeRect{0, 0, 1920, 1040};
    primary.primary = true;
    monitors_.push_back(primary);
}

HeadlessWindowBackend::HeadlessWindowBackend(SystemClock) : HeadlessWindowBackend(0) {
    SetMillisecondClock(previousClock_);
    fakeClock_ = false;
}

HeadlessWindowBackend::~HeadlessWindowBackend() {
    if (fakeClock_) SetMillisecondClock(previousClock_);
}

HeadlessWindowBackend::Window* HeadlessWindowBackend::Find(NativeWindow window) {
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

const HeadlessWindowBackend::Window* HeadlessWindowBackend::Find(NativeWindow window) const {
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

void HeadlessWindowBackend::SetKeyDown(uint32_t virtualKey, bool down) { keys_[virtualKey] = down; }

bool HeadlessWindowBackend::IsKeyDown(uint32_t virtualKey) const {
    auto it = keys_.find(virtualKey);
    return it != keys_.end() && it->second;
}

int32_t HeadlessWindowBackend::QueuedCount() const {
    std::lock_guard<std::mutex> hold(queueLock_);
    return static_cast<int32_t>(queue_.size());
}

NativeWindow HeadlessWindowBackend::ParentOf(NativeWindow window) const {
    const Window* w = Find(window);
    return w ? w->parent : 0;
}

uint32_t HeadlessWindowBackend::StyleOf(NativeWindow window) const {
    const Window* w = Find(window);
    return w ? w->style : 0;
}

uint32_t HeadlessWindowBackend::ExStyleOf(NativeWindow window) const {
    const Window* w = Find(window);
    return w ? w->exStyle : 0;
}

std::u16string HeadlessWindowBackend::TitleOf(NativeWindow window) const {
    const Window* w = Find(window);
    return w ? w->title : std::u16string();
}

// ---- windows

NativeWindow HeadlessWindowBackend::CreateWindow(const NativeWindowCreate& create) {
    if (failWindows_ > 0) {
        --failWindows_;
        return 0;
    }
    Window w;
    w.proc = create.proc;
    w.parent = create.parent;
    w.style = create.style;
    w.exStyle = create.exStyle;
    w.title = create.title;
    w.rect =
        NativeRect{create.x, create.y, create.x + std::max(create.width, 0), create.y + std::max(create.height, 0)};
    w.background = create.background;
    w.acceptFiles = (create.exStyle & WS_EX_ACCEPTFILES) != 0;
    std::lock_guard<std::mutex> hold(queueLock_);
    const NativeWindow id = nextWindow_++;
    windows_.emplace(id, std::move(w));
    return id;
}

void HeadlessWindowBackend::DestroyWindow(NativeWindow window) {
    std::lock_guard<std::mutex> hold(queueLock_);
    if (!windows_.erase(window)) return;
    std::erase_if(queue_, [&](const NativeMessage& m) { return m.window == window; });
    timers_.KillAll(window);
    if (capture_ == window) capture_ = 0;
    if (focus_ == window) focus_ = 0;
    if (foreground_ == window) foreground_ = 0;
}

bool HeadlessWindowBackend::IsWindow(NativeWindow window) const { return Find(window) != nullptr; }

NativeWindowProc HeadlessWindowBackend::GetWindowProc(NativeWindow window) const {
    const Window* w = Find(window);
    return w ? w->proc : nullptr;
}

void HeadlessWindowBackend::SetUserData(NativeWindow window, void* data) {
    if (Window* w = Find(window)) w->userData = data;
}

void* HeadlessWindowBackend::GetUserData(NativeWindow window) const {
    const Window* w = Find(window);
    return w ? w->userData : nullptr;
}

bool HeadlessWindowBackend::SetParent(NativeWindow window, NativeWindow parent) {
    Window* w = Find(window);
    if (!w || parent == window) return false;
    w->parent = parent;
    return true;
}

void HeadlessWindowBackend::SetStyle(NativeWindow window, uint32_t style) {
    if (Window* w = Find(window)) w->style = style;
}

void HeadlessWindowBackend::SetTitle(NativeWindow window, const std::u16string& title) {
    if (Window* w = Find(window)) w->title = title;
}

bool HeadlessWindowBackend::SetWindowPos(NativeWindow window, int32_t x, int32_t y, int32_t width, int32_t height,
                                         uint32_t flags) {
    Window* w = Find(window);
    if (!w) return false;
    NativeRect rect = w->rect;
    if (!(flags & SWP_NOMOVE)) {
        rect.right += x - rect.left;
        rect.bottom += y - rect.top;
        rect.left = x;
        rect.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        rect.right = rect.left + std::max(width, 0);
        rect.bottom = rect.top + std::max(height, 0);
    }
    const bool moved = rect.left != w->rect.left || rect.top != w->rect.top;
    const bool sized = rect.right - rect.left != w->rect.right - w->rect.left ||
                       rect.bottom - rect.top != w->rect.bottom - w->rect.top;
    w->rect = rect;
    if (sized) InvalidateRect(window, nullptr);
    // The system tells the window at once, as a real one does.
    if (moved) SendMessage(window, WM_MOVE, 0, MakeLParam(rect.left, rect.top));
    if (sized) SendMessage(window, WM_SIZE, SIZE_RESTORED, MakeLParam(rect.right - rect.left, rect.bottom - rect.top));
    return true;
}

bool HeadlessWindowBackend::GetWindowRect(NativeWindow window, NativeRect& rect) const {
    const Window* w = Find(window);
    if (!w) return false;
    const NativePoint origin = ClientToScreen(window, NativePoint{0, 0});
    rect = NativeRect{origin.x, origin.y, origin.x + (w->rect.right - w->rect.left),
                      origin.y + (w->rect.bottom - w->rect.top)};
    return true;
}

bool HeadlessWindowBackend::ShowWindow(NativeWindow window, int32_t command) {
    Window* w = Find(window);
    if (!w) return false;
    const bool was = w->visible;
    switch (command) {
    case SW_HIDE: w->visible = false; break;
    case SW_MINIMIZE:
        w->visible = true;
        w->iconic = true;
        break;
    default:
        w->visible = true;
        w->iconic = false;
        break;
    }
    if (w->visible && !was && !w->background) InvalidateRect(window, nullptr);
    return was;
}

bool HeadlessWindowBackend::IsWindowVisible(NativeWindow window) const {
    const Window* w = Find(window);
    return w && w->visible;
}

bool HeadlessWindowBackend::IsIconic(NativeWindow window) const {
    const Window* w = Find(window);
    return w && w->iconic;
}

NativePoint HeadlessWindowBackend::ClientToScreen(NativeWindow window, NativePoint point) const {
    // Children sit in their parent's client area; a foreign parent counts as
    // lying at the screen's origin.
    for (const Window* w = Find(window); w; w = Find(w->parent)) {
        point.x += w->rect.left;
        point.y += w->rect.top;
    }
    return point;
}

NativePoint HeadlessWindowBackend::ScreenToClient(NativeWindow window, NativePoint point) const {
    const NativePoint origin = ClientToScreen(window, NativePoint{0, 0});
    return NativePoint{point.x - origin.x, point.y - origin.y};
}

bool HeadlessWindowBackend::SetCursorPos(NativePoint point) {
    if (point == cursor_) return true;
    cursor_ = point;
    ++cursorMoves_;
    return true;
}

void HeadlessWindowBackend::TrackMouseLeave(NativeWindow window) {
    if (Window* w = Find(window)) w->trackLeave = true;
}

bool HeadlessWindowBackend::IsTrackingMouseLeave(NativeWindow window) const {
    const Window* w = Find(window);
    return w && w->trackLeave;
}

void HeadlessWindowBackend::DragAcceptFiles(NativeWindow window, bool accept) {
    if (Window* w = Find(window)) w->acceptFiles = accept;
}

bool HeadlessWindowBackend::AcceptsFiles(NativeWindow window) const {
    const Window* w = Find(window);
    return w && w->acceptFiles;
}

std::vector<std::u16string> HeadlessWindowBackend::DragQueryFiles(uint64_t drop) const {
    auto it = drops_.find(drop);
    return it == drops_.end() ? std::vector<std::u16string>() : it->second;
}

void HeadlessWindowBackend::DragFinish(uint64_t drop) { drops_.erase(drop); }

// ---- cursors

void HeadlessWindowBackend::SetStandardCursor(NativeWindow window, uint32_t cursorId) {
    cursors_.push_back(CursorRecord{window, cursorId, 0});
}

NativeCursor HeadlessWindowBackend::CreateCursor(const NativeCursorImage& image) {
    if (image.width <= 0 || image.height <= 0 || !image.pixels) return 0;
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (image.pixels[i] >> 24) < image.alphaThreshold ? 0u : (image.pixels[i] | 0xFF000000u);
    const NativeCursor id = nextCursor_++;
    customCursors_.emplace(id, std::move(pixels));
    return id;
}

void HeadlessWindowBackend::SetCursor(NativeWindow window, NativeCursor cursor) {
    cursors_.push_back(CursorRecord{window, 0, cursor});
}

void HeadlessWindowBackend::DestroyCursor(NativeCursor cursor) { customCursors_.erase(cursor); }

std::vector<uint32_t> HeadlessWindowBackend::CursorPixels(NativeCursor cursor) const {
    auto it = customCursors_.find(cursor);
    return it == customCursors_.end() ? std::vector<uint32_t>() : it->second;
}

// ---- painting

void HeadlessWindowBackend::InvalidateRect(NativeWindow window, const NativeRect* rect) {
    Window* w = Find(window);
    if (!w) return;
    invalidations_.push_back(Invalidation{window, rect == nullptr, rect ? *rect : NativeRect{}});
    const NativeRect client{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    AddToUpdateRegion(w->update, w->hasUpdate, rect, client);
}

bool HeadlessWindowBackend::GetUpdateRect(NativeWindow window, NativeRect& rect) const {
    const Window* w = Find(window);
    if (!w || !w->hasUpdate) return false;
    rect = w->update;
    return true;
}

NativeRect HeadlessWindowBackend::BeginPaint(NativeWindow window) {
    Window* w = Find(window);
    if (!w || !w->hasUpdate) return NativeRect{};
    w->hasUpdate = false;
    return w->update;
}

void HeadlessWindowBackend::EndPaint(NativeWindow) {}

void HeadlessWindowBackend::UpdateWindow(NativeWindow window) {
    Window* w = Find(window);
    if (w && w->hasUpdate) SendMessage(window, WM_PAINT, 0, 0);
}

// ---- the queue

void HeadlessWindowBackend::Queue(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) {
    NativeMessage m;
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = TimeGetTime();
    m.point = cursor_;
    queue_.push_back(m);
}

bool HeadlessWindowBackend::PostMessage(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) {
    std::lock_guard<std::mutex> hold(queueLock_);
    if (window != 0 && windows_.find(window) == windows_.end()) {
        // Another process's window (the host's): recorded, as it would leave us.
        NativeMessage m;
        m.window = window;
        m.message = message;
        m.wParam = wParam;
        m.lParam = lParam;
        m.time = TimeGetTime();
        foreignPosts_.push_back(m);
        return true;
    }
    Queue(window, message, wParam, lParam);
    return true;
}

void HeadlessWindowBackend::PostQuitMessage(int32_t exitCode) {
    std::lock_guard<std::mutex> hold(queueLock_);
    quitPosted_ = true;
    quitCode_ = exitCode;
}

void HeadlessWindowBackend::InjectMessage(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) {
    std::lock_guard<std::mutex> hold(queueLock_);
    Queue(window, message, wParam, lParam);
}

bool HeadlessWindowBackend::PeekMessage(NativeMessage& message, NativeWindow window, uint32_t first, uint32_t last,
                                        uint32_t remove) {
    std::lock_guard<std::mutex> hold(queueLock_);
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (MessageMatches(*it, window, first, last)) {
            message = *it;
            if (remove & PM_REMOVE) queue_.erase(it);
            return true;
        }
    }
    if (quitPosted_ && window == 0) {
        message = NativeMessage{};
        message.message = WM_QUIT;
        message.wParam = static_cast<uint64_t>(quitCode_);
        if (remove & PM_REMOVE) quitPosted_ = false;
        return true;
    }
    return MakeIdleMessage(message, windows_, timers_, cursor_, window, first, last, (remove & PM_REMOVE) != 0);
}

bool HeadlessWindowBackend::GetMessage(NativeMessage& message) {
    for (;;) {
        if (PeekMessage(message, 0, 0, 0, PM_REMOVE)) return message.message != WM_QUIT;
        const int32_t wait = MillisecondsToNextTimer();
        if (wait < 0) {
            ranDry_ = true;
            message = NativeMessage{};
            message.message = WM_QUIT;
            return false;
        }
        WaitForMessages(wait);
    }
}

int64_t HeadlessWindowBackend::DispatchMessage(const NativeMessage& message) {
    NativeWindowProc proc = GetWindowProc(message.window);
    if (!proc) return 0;
    return proc(message.window, message.message, message.wParam, message.lParam);
}

int64_t HeadlessWindowBackend::SendMessage(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) {
    NativeWindowProc proc = GetWindowProc(window);
    if (!proc) return 0;
    return proc(window, message, wParam, lParam);
}

int64_t HeadlessWindowBackend::DefWindowProc(NativeWindow window, uint32_t message, uint64_t, int64_t) {
    // A paint nobody handled still validates the window, or it would come back forever.
    if (message == WM_PAINT) BeginPaint(window);
    return 0;
}

bool HeadlessWindowBackend::SetTimer(NativeWindow window, uint64_t id, uint32_t periodMs) {
    if (!Find(window)) return false;
    timers_.Set(window, id, periodMs);
    return true;
}

void HeadlessWindowBackend::KillTimer(NativeWindow window, uint64_t id) { timers_.Kill(window, id); }

int32_t HeadlessWindowBackend::MillisecondsToNextTimer() const { return timers_.MillisecondsToNext(); }

void HeadlessWindowBackend::WaitForMessages(int32_t timeoutMs) {
    if (timeoutMs <= 0) return;
    if (fakeClock_) {
        if (QueuedCount() == 0) clock_.now += static_cast<uint32_t>(timeoutMs);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, 10)));
    }
}

// ---- injected input

void HeadlessWindowBackend::InjectMouseMove(NativeWindow window, NativePoint point) {
    cursor_ = ClientToScreen(window, point);
    uint64_t flags = 0;
    if (IsKeyDown(VK_LBUTTON)) flags |= MK_LBUTTON;
    if (IsKeyDown(VK_RBUTTON)) flags |= MK_RBUTTON;
    if (IsKeyDown(VK_MBUTTON)) flags |= MK_MBUTTON;
    if (IsKeyDown(VK_SHIFT)) flags |= MK_SHIFT;
    if (IsKeyDown(VK_CONTROL)) flags |= MK_CONTROL;
    InjectMessage(window, WM_MOUSEMOVE, flags, MakeLParam(point.x, point.y));
}

void HeadlessWindowBackend::InjectButton(NativeWindow window, int32_t button, bool down, NativePoint point) {
    cursor_ = ClientToScreen(window, point);
    const uint32_t vk = button == 1 ? VK_RBUTTON : button == 2 ? VK_MBUTTON : VK_LBUTTON;
    keys_[vk] = down;
    uint64_t flags = 0;
    if (IsKeyDown(VK_LBUTTON)) flags |= MK_LBUTTON;
    if (IsKeyDown(VK_RBUTTON)) flags |= MK_RBUTTON;
    if (IsKeyDown(VK_MBUTTON)) flags |= MK_MBUTTON;
    if (IsKeyDown(VK_SHIFT)) flags |= MK_SHIFT;
    if (IsKeyDown(VK_CONTROL)) flags |= MK_CONTROL;
    uint32_t message = DoubleClickSynthesizer::UpMessage(button);
    if (down)
        message = clicks_.Press(window, button, cursor_, TimeGetTime())
                      ? DoubleClickSynthesizer::DoubleClickMessage(button)
                      : DoubleClickSynthesizer::DownMessage(button);
    InjectMessage(window, message, flags, MakeLParam(point.x, point.y));
}

void HeadlessWindowBackend::InjectWheel(NativeWindow window, int32_t steps, NativePoint point) {
    cursor_ = ClientToScreen(window, point);
    const uint32_t delta = static_cast<uint16_t>(static_cast<int16_t>(steps * WHEEL_DELTA));
    InjectMessage(window, WM_MOUSEWHEEL, MakeWParam(0, delta), MakeLParam(cursor_.x, cursor_.y));
}

void HeadlessWindowBackend::InjectKey(NativeWindow window, uint32_t virtualKey, bool down) {
    keys_[virtualKey] = down;
    InjectMessage(window, down ? WM_KEYDOWN : WM_KEYUP, virtualKey, 1);
}

void HeadlessWindowBackend::InjectChar(NativeWindow window, char16_t character) {
    InjectMessage(window, WM_CHAR, character, 1);
}

void HeadlessWindowBackend::InjectDroppedFiles(NativeWindow window, std::vector<std::u16string> paths,
                                               NativePoint point) {
    const uint64_t drop = nextDrop_++;
    drops_.emplace(drop, std::move(paths));
    InjectMessage(window, WM_DROPFILES, drop, MakeLParam(point.x, point.y));
}

}  // namespace platform

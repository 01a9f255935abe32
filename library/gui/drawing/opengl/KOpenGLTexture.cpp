#include "gui/drawing/opengl/KOpenGLTexture.h"

#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/locks/KCriticalSectionLock.h"
#include "core/locks/KLockGuard.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "gui/drawing/opengl/KDrawerOpenGL.h"
#include "platform/gl/GlContext.h"
#include "platform/gl/GlFunctions.h"

#include <algorithm>
#include <tuple>

using platform::Gl;

namespace {

// Every live texture and the names waiting for a current context: one lock,
// since a texture may be destroyed on any thread while the GUI thread draws.
struct Registry {
    KCriticalSectionLock lock;
    std::vector<KOpenGLTexture*> textures;
    // A name waiting for deletion, with the shared contexts' generation it
    // was made in: a name of an older generation died with its contexts.
    struct Pending {
        uint32_t name;
        uint64_t generation;
    };
    std::vector<Pending> pending;
    // The shared contexts' generation seen at the last make-current (GUI
    // thread only).
    uint64_t generation = 0;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// 1 and 2 stay; 3 and more go up to the next power of two.
int32_t PowerOfTwo(int32_t size) {
    if (size <= 2) return size;
    int32_t side = 1;
    while (side < size && side < (1 << 30)) side *= 2;
    return side;
}

// Row y of the texture copies the image's row min(y, height - 1) and repeats
// its last element to the texture's width: the edge a clamped sampler sees.
template <typename Image, typename Element>
void PadInto(const Image& image, KSize size, Element* out) {
    const int32_t width = image.Width(), height = image.Height();
    for (int32_t y = 0; y < size.height; ++y) {
        const Element* from = image.Row(std::min(y, height - 1));
        Element* to = out + static_cast<size_t>(y) * size.width;
        std::copy(from, from + width, to);
        std::fill(to + width, to + size.width, from[width - 1]);
    }
}

bool KeyLess(const KRect& a, const KRect& b) {
    return std::tie(a.left, a.top, a.right, a.bottom) < std::tie(b.left, b.top, b.right, b.bottom);
}

}  // namespace

KOpenGLTexture::KOpenGLTexture() {
    GLuint name = 0;
    Gl().GenTextures(1, &name);
    name_ = name;
    generation_ = platform::SharedGlContextGeneration();
    Registry& registry = TheRegistry();
    KLockGuard hold(registry.lock);
    registry.textures.push_back(this);
}

KOpenGLTexture::~KOpenGLTexture() {
    {
        Registry& registry = TheRegistry();
        KLockGuard hold(registry.lock);
        auto found = std::find(registry.textures.begin(), registry.textures.end(), this);
        if (found != registry.textures.end()) registry.textures.erase(found);
        if (name_ != 0) registry.pending.push_back({name_, generation_});
    }
    DropSubTextures();
}

void KOpenGLTexture::DropSubTextures() {
    subTextures_.clear();
    repeatVariant_.reset();
}

void KOpenGLTexture::QueueName(uint32_t name) {
    if (name == 0) return;
    Registry& registry = TheRegistry();
    KLockGuard hold(registry.lock);
    registry.pending.push_back({name, platform::SharedGlContextGeneration()});
}

std::vector<uint32_t> KOpenGLTexture::TakePendingNames() {
    Registry& registry = TheRegistry();
    KLockGuard hold(registry.lock);
    const uint64_t now = platform::SharedGlContextGeneration();
    std::vector<uint32_t> names;
    for (const Registry::Pending& p : registry.pending)
        if (p.generation == now) names.push_back(p.name);
    registry.pending.clear();
    return names;
}

int32_t KOpenGLTexture::PendingNameCount() {
    Registry& registry = TheRegistry();
    KLockGuard hold(registry.lock);
    return static_cast<int32_t>(registry.pending.size());
}

int32_t KOpenGLTexture::RegisteredCount() {
    Registry& registry = TheRegistry();
    KLockGuard hold(registry.lock);
    return static_cast<int32_t>(registry.textures.size());
}

bool KOpenGLTexture::CreateDescriptor(KImageBase& image, KOpenGLTexture*& texture) {
    texture = nullptr;
    if (image.Width() < 1 || image.Height() < 1) return false;
    auto* existing = dynamic_cast<KOpenGLTexture*>(image.Texture());
    if (!image.IsChanged() && existing) {
        texture = existing;
        return false;
    }
    image.ClearChanged();
    if (!existing) {
        auto made = std::make_unique<KOpenGLTexture>();
        existing = made.get();
        image.SetTexture(std::move(made));
    }
    existing->key_ = image.Bounds();
    existing->flags_ &= static_cast<uint8_t>(~kUploaded);
    existing->DropSubTextures();
    texture = existing;
    return true;
}

KOpenGLTexture* KOpenGLTexture::Uploaded(KOpenGLTexture* texture, KBitmap* bitmap, bool repeat) {
    texture->bitmapOwner_ = bitmap;
    KGuardedVoid("KOpenGLTexture::Get (create texture)", [&] { Upload(texture, *bitmap, repeat); });
    return texture;
}

KOpenGLTexture* KOpenGLTexture::Get(KBitmap* bitmap, bool repeat) {
    if (!bitmap || bitmap->IsPalettized()) return nullptr;
    KOpenGLTexture* texture = nullptr;
    const bool upload = CreateDescriptor(*bitmap, texture);
    if (!texture) return nullptr;
    if (upload || !(texture->flags_ & kUploaded)) return Uploaded(texture, bitmap, repeat);
    // Padding repeats the edge, not the image: tiling needs the image filling
    // a texture of its own.
    if (repeat && texture->padded_) {
        if (!texture->repeatVariant_) {
            texture->repeatVariant_ = std::make_unique<KOpenGLTexture>();
            texture->repeatVariant_->key_ = texture->key_;
            Uploaded(texture->repeatVariant_.get(), bitmap, true);
        }
        return texture->repeatVariant_.get();
    }
    return texture;
}

void KOpenGLTexture::Upload(KOpenGLTexture* texture, const KBitmap& bitmap, bool repeat) {
    const platform::GlFunctions& gl = Gl();
    texture->flags_ |= kUploaded;
    gl.BindTexture(GL_TEXTURE_2D, texture->name_);
    texture->flags_ =
        static_cast<uint8_t>((texture->flags_ & ~kEnlargeNearest) | (bitmap.Flags() & KImageBase::kEnlargeNearest));
    const int32_t width = bitmap.Width();
    const int32_t height = bitmap.Height();
    texture->imageSize_ = texture->textureSize_ = KSize{width, height};
    texture->scaleX_ = texture->scaleY_ = 1.0;
    texture->padded_ = false;
    if (KDrawerOpenGL::anyTextureSize) {
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, bitmap.Pixels());
        if (gl.GetError() == GL_NO_ERROR) {
            FinishUpload(texture, repeat);
            return;
        }
        // The implementation refuses sizes that are no power of two: the
        // whole process keeps to powers of two from now on.
        KDrawerOpenGL::anyTextureSize = false;
    }
    const KSize size{PowerOfTwo(width), PowerOfTwo(height)};
    texture->textureSize_ = size;
    KBitmap copy;
    if (repeat) {
        copy.ResampleFrom(bitmap, size, 1);
    } else {
        copy.Resize(size);
        PadInto(bitmap, size, copy.Pixels());
        texture->scaleX_ = static_cast<double>(width) / size.width;
        texture->scaleY_ = static_cast<double>(height) / size.height;
        texture->padded_ = size.width != width || size.height != height;
    }
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width, size.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, copy.Pixels());
    FinishUpload(texture, repeat);
}

void KOpenGLTexture::Bind(bool nearest, bool repeat) {
    const platform::GlFunctions& gl = Gl();
    gl.BindTexture(GL_TEXTURE_2D, name_);
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    if (filter != filter_) {
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        filter_ = filter;
    }
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    if (wrap != wrap_) {
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        wrap_ = wrap;
    }
}

void KOpenGLTexture::FinishUpload(KOpenGLTexture* texture, bool repeat) {
    const platform::GlFunctions& gl = Gl();
    const GLenum error = gl.GetError();
    if (error != GL_NO_ERROR) {
        gl.BindTexture(GL_TEXTURE_2D, 0);
        throw KException(KString("Error loading OpenGL texture: ") + KString::FromLatin1(platform::GlErrorText(error)));
    }
    texture->filter_ = texture->wrap_ = 0;
    texture->Bind(false, repeat);
    gl.BindTexture(GL_TEXTURE_2D, 0);
}

KOpenGLTexture* KOpenGLTexture::Get(KBitmap* bitmap, KRect& source, bool repeat) {
    if (!bitmap || bitmap->IsPalettized()) return nullptr;
    if (source == bitmap->Bounds()) return Get(bitmap, repeat);
    if (!repeat && bitmap->Width() <= KDrawerOpenGL::maxTextureSize &&
        bitmap->Height() <= KDrawerOpenGL::maxTextureSize)
        return Get(bitmap, false);
    return KGuarded<KOpenGLTexture*>("KOpenGLTexture::Get", nullptr, [&]() -> KOpenGLTexture* {
        KOpenGLTexture* main = nullptr;
        CreateDescriptor(*bitmap, main);
        if (!main) return nullptr;
        const KRect wanted = source.Intersected(bitmap->Bounds());
        if (wanted.IsEmpty()) return nullptr;
        auto& subs = main->subTextures_;
        auto at = std::lower_bound(
            subs.begin(), subs.end(), wanted,
            [](const std::unique_ptr<KOpenGLTexture>& t, const KRect& key) { return KeyLess(t->key_, key); });
        KOpenGLTexture* sub = at != subs.end() && (*at)->key_ == wanted ? at->get() : nullptr;
        if (!sub) {
            auto made = std::make_unique<KOpenGLTexture>();
            sub = made.get();
            sub->bitmapOwner_ = bitmap;
            sub->key_ = wanted;
            subs.insert(at, std::move(made));
            KBitmap copy;
            copy.Resize(KSize{static_cast<int32_t>(wanted.Width()), static_cast<int32_t>(wanted.Height())});
            KRect dest = copy.Bounds();
            copy.CopyRect(dest, *bitmap, KPoint{wanted.left, wanted.top});
            Upload(sub, copy, repeat);
        }
        if (!repeat) source = KRect{0, 0, sub->imageSize_.width - 1, sub->imageSize_.height - 1};
        return sub;
    });
}

KOpenGLTexture* KOpenGLTexture::Get(KAlphaMask* mask) {
    if (!mask) return nullptr;
    KOpenGLTexture* texture = nullptr;
    if (!CreateDescriptor(*mask, texture)) return texture;
    texture->maskOwner_ = mask;
    KGuardedVoid("KOpenGLTexture::Get (create texture alphamask)", [&] { UploadAlphaMask(texture, *mask); });
    return texture;
}

void KOpenGLTexture::UploadAlphaMask(KOpenGLTexture* texture, const KAlphaMask& mask) {
    const platform::GlFunctions& gl = Gl();
    texture->flags_ |= kUploaded;
    gl.BindTexture(GL_TEXTURE_2D, texture->name_);
    texture->flags_ =
        static_cast<uint8_t>((texture->flags_ & ~kEnlargeNearest) | (mask.Flags() & KImageBase::kEnlargeNearest));
    const int32_t width = mask.Width();
    const int32_t height = mask.Height();
    texture->imageSize_ = KSize{width, height};
    const KSize size{std::max(4, PowerOfTwo(width)), std::max(4, PowerOfTwo(height))};
    texture->textureSize_ = size;
    texture->scaleX_ = static_cast<double>(width) / size.width;
    texture->scaleY_ = static_cast<double>(height) / size.height;
    texture->padded_ = true;
    std::vector<uint8_t> buffer(static_cast<size_t>(size.width) * size.height);
    PadInto(mask, size, buffer.data());
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, size.width, size.height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, buffer.data());
    FinishUpload(texture, false);
}

template <typename Test>
void KOpenGLTexture::DestroyWhere(Test test) {
    Registry& registry = TheRegistry();
    while (true) {
        KOpenGLTexture* last = nullptr;
        {
            KLockGuard hold(registry.lock);
            auto found = std::find_if(registry.textures.rbegin(), registry.textures.rend(),
                                      [&](const KOpenGLTexture* t) { return test(*t); });
            if (found == registry.textures.rend()) return;
            last = *found;
        }
        KImageBase* owner = last->bitmapOwner_ ? static_cast<KImageBase*>(last->bitmapOwner_)
                                               : static_cast<KImageBase*>(last->maskOwner_);
        if (owner && owner->Texture()) {
            // The owner's descriptor holds this texture or the main texture it
            // belongs to.
            owner->DestroyTexture();
            continue;
        }
        // A texture whose owner no longer holds it (or that never had one):
        // no one else will free it.
        delete last;
    }
}

void KOpenGLTexture::DestroyAll() {
    DestroyWhere([](const KOpenGLTexture&) { return true; });
}

void KOpenGLTexture::FollowSharedContexts() {
    Registry& registry = TheRegistry();
    const uint64_t now = platform::SharedGlContextGeneration();
    if (registry.generation == now) return;
    registry.generation = now;
    // Only what was made in older contexts: a texture or a name of the
    // current ones (made before this first make-current) stays good.
    DestroyWhere([now](const KOpenGLTexture& t) { return t.generation_ != now; });
    KLockGuard hold(registry.lock);
    std::erase_if(registry.pending, [now](const Registry::Pending& p) { return p.generation != now; });
}

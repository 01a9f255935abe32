#pragma once
// KOpenGLTexture: the OpenGL texture of an image (a KBitmap or a KAlphaMask),
// owned by the image as its texture descriptor and shared by every window
// (all window contexts share their objects). It is uploaded on first use and
// again after the image changed. A tiled draw of part of a bitmap, or a
// bitmap larger than the largest texture, gets a sub-texture per source
// rectangle, holding a copy of that rectangle.
//
// Without textures of any size, sizes are rounded up to powers of two: a
// plain texture is padded (each row's last pixel and the last row repeated)
// and drawn through a coordinate scale below 1, a tiled one is resampled to
// the whole texture so that wrapping repeats the image. The wrap mode is set
// at each bind; a padded texture that is later tiled gets a resampled repeat
// variant of its own.
//
// Textures are made, uploaded and looked up on the GUI thread with a context
// current. Destruction may run on any thread: it only leaves the registry and
// queues the name, both under one lock, and the name is deleted when a
// context is next current (KDrawerOpenGL::DeletePendingTextures). Names
// belong to the shared contexts they were made in: when those are made anew,
// the textures go (FollowSharedContexts).
#include "gui/drawing/bitmaps/KImageBase.h"
#include "gui/drawing/geometry/KRect.h"

#include <cstdint>
#include <memory>
#include <vector>

class KAlphaMask;
class KBitmap;

class KOpenGLTexture final : public KImageTexture {
public:
    static constexpr uint8_t kUploaded = 1;
    static constexpr uint8_t kEnlargeNearest = 2;

    // Generates the name (a context is current) and registers the texture.
    KOpenGLTexture();
    // Unregisters, queues the name, destroys the sub-textures.
    ~KOpenGLTexture() override;

    // The image's texture descriptor: null for an empty image; true when it
    // must be uploaded (new, or the image changed: its sub-textures are gone).
    static bool CreateDescriptor(KImageBase& image, KOpenGLTexture*& texture);
    // The uploaded texture of the whole bitmap, or null.
    static KOpenGLTexture* Get(KBitmap* bitmap, bool repeat);
    // The texture to draw source with; source may be rewritten to address a
    // sub-texture of its own. Null when there is none.
    static KOpenGLTexture* Get(KBitmap* bitmap, KRect& source, bool repeat);
    static KOpenGLTexture* Get(KAlphaMask* mask);
    // The global teardown: every registered texture, through its owner.
    static void DestroyAll();
    // With a context current: when the shared contexts were made anew since
    // the last time (the last window's context took the old ones along),
    // every texture made in older contexts is dropped from its image, which
    // uploads it again at its next draw, and the names of older contexts
    // waiting for deletion are forgotten.
    static void FollowSharedContexts();

    // Under the registry's lock: the names waiting for deletion (taken: those
    // of the current shared contexts; older ones are dropped).
    static void QueueName(uint32_t name);
    static std::vector<uint32_t> TakePendingNames();
    static int32_t PendingNameCount();
    static int32_t RegisteredCount();

    uint32_t Name() const { return name_; }
    uint8_t Flags() const { return flags_; }
    KSize ImageSize() const { return imageSize_; }
    KSize TextureSize() const { return textureSize_; }
    double ScaleX() const { return scaleX_; }
    double ScaleY() const { return scaleY_; }
    const KRect& Key() const { return key_; }
    int32_t SubTextureCount() const { return static_cast<int32_t>(subTextures_.size()); }
    // The texture drawn for tiling in place of this one, when its padding
    // does not repeat (null until a tiled draw asked for it).
    const KOpenGLTexture* RepeatVariant() const { return repeatVariant_.get(); }
    // Binds the texture and sets the filter and wrap mode the draw asks for
    // when the texture holds others (a texture may serve tiled and plain
    // draws; a parameter left as it is costs the driver nothing).
    void Bind(bool nearest, bool repeat);

private:
    static void Upload(KOpenGLTexture* texture, const KBitmap& bitmap, bool repeat);
    static void UploadAlphaMask(KOpenGLTexture* texture, const KAlphaMask& mask);
    static void FinishUpload(KOpenGLTexture* texture, bool repeat);
    static KOpenGLTexture* Uploaded(KOpenGLTexture* texture, KBitmap* bitmap, bool repeat);
    void DropSubTextures();
    // Every registered texture for which test holds, through its owner.
    template <typename Test>
    static void DestroyWhere(Test test);

    KBitmap* bitmapOwner_ = nullptr;
    KAlphaMask* maskOwner_ = nullptr;
    uint32_t name_ = 0;
    // The shared contexts' generation name_ was made in.
    uint64_t generation_ = 0;
    uint8_t flags_ = 0;
    bool padded_ = false;  // power-of-two texture with repeated edges
    KSize imageSize_;
    KSize textureSize_;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    KRect key_ = KRect::Empty();
    int32_t filter_ = 0;                                        // as last set: GL_LINEAR or GL_NEAREST
    int32_t wrap_ = 0;                                          // GL_REPEAT or GL_CLAMP_TO_EDGE
    std::vector<std::unique_ptr<KOpenGLTexture>> subTextures_;  // sorted by key
    std::unique_ptr<KOpenGLTexture> repeatVariant_;
};

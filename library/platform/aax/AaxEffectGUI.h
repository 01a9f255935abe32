#pragma once
// The stand-in AAX library's editor-view side: the host's view container
// (the native window the view lives in, its modifier keys, its size, and
// the parameter mouse reports a host uses for its own touch handling) and
// the base of a plug-in's GUI object. The host creates the GUI object
// through the effect's GUI creation procedure, links it to the instance's
// effect-parameters object, then hands it a view container and later
// takes it away again. Every call comes on the host's GUI thread.
#include "platform/aax/AaxResult.h"

#include <cstdint>

class AAX_CEffectParameters;

// The host's point: vertical extent first.
struct AAX_Point {
    float vert = 0.0f;
    float horz = 0.0f;
};

class AAX_IViewContainer {
public:
    // What the native handle is.
    static constexpr int32_t kTypeNull = 0;
    static constexpr int32_t kTypeNativeWindow = 3;  // an X11 window id here

    virtual int32_t GetType() = 0;
    virtual void* GetPtr() = 0;
    // The host's modifier bits; AAX_SUCCESS when it wrote them.
    virtual AAX_Result GetModifiers(uint32_t* modifiers) = 0;
    virtual AAX_Result SetViewSize(const AAX_Point& size) = 0;
    virtual AAX_Result HandleParameterMouseDown(const char* identifier, uint32_t modifiers) = 0;
    virtual AAX_Result HandleParameterMouseUp(const char* identifier, uint32_t modifiers) = 0;

protected:
    ~AAX_IViewContainer() = default;
};

class AAX_CEffectGUI {
public:
    AAX_CEffectGUI() = default;
    virtual ~AAX_CEffectGUI() = default;
    AAX_CEffectGUI(const AAX_CEffectGUI&) = delete;
    AAX_CEffectGUI& operator=(const AAX_CEffectGUI&) = delete;

    // --- the host's calls -------------------------------------------------------------
    // Links the view to its instance (before anything else).
    void Initialize(AAX_CEffectParameters* parameters) { parameters_ = parameters; }
    // Gives the view a container (CreateViewContainer follows) or takes it
    // away (null; DeleteViewContainer runs first).
    AAX_Result SetViewContainer(AAX_IViewContainer* container);

    // --- overridable, in table order ------------------------------------------------------
    virtual AAX_Result GetViewSize(AAX_Point* size) const {
        (void)size;
        return AAX_ERROR_UNIMPLEMENTED;
    }
    virtual void CreateViewContents() {}
    virtual void CreateViewContainer() {}
    virtual void DeleteViewContainer() {}
    virtual AAX_Result ParameterUpdated(const char* identifier) {
        (void)identifier;
        return AAX_SUCCESS;
    }

    // --- for the view ------------------------------------------------------------------------
    AAX_CEffectParameters* GetEffectParameters() const { return parameters_; }
    AAX_IViewContainer* GetViewContainer() const { return container_; }
    // The container's native handle and its type (kTypeNull without one).
    void* GetViewContainerPtr() const { return container_ != nullptr ? container_->GetPtr() : nullptr; }
    int32_t GetViewContainerType() const {
        return container_ != nullptr ? container_->GetType() : AAX_IViewContainer::kTypeNull;
    }

private:
    AAX_CEffectParameters* parameters_ = nullptr;
    AAX_IViewContainer* container_ = nullptr;
};

inline AAX_Result AAX_CEffectGUI::SetViewContainer(AAX_IViewContainer* container) {
    if (container == nullptr) {
        if (container_ != nullptr) DeleteViewContainer();
        container_ = nullptr;
        return AAX_SUCCESS;
    }
    container_ = container;
    CreateViewContainer();
    return AAX_SUCCESS;
}

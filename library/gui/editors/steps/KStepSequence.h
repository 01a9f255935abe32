#pragma once
// KStepSequence: the window in which the user edits a step sequence of 2 to
// 32 steps, each a value in the graph's value range and, for a signal
// generator, one of 37 step shapes. The window binds the caller's step
// count, 32 step values and optional generator; it owns none of them.
// Every edit is live; Cancel restores the state of the moment the window
// was built (count, values and shapes).
//
// Stored counts, shapes and quantizations are limited on every read (a
// preset, the clipboard): the count to 2..32, shapes to 0..36, the
// quantization to 1..100, so no loop runs past the 32 entries.
#include "gui/controls/KControl.h"
#include "gui/graphs/steps/KStepGraph.h"
#include "gui/graphs/steps/KValueIntSpecial.h"
#include "plugin/presets/KPresetObject.h"

#include <array>
#include <cstdint>
#include <memory>

class KBitmap;
class KButton;
class KGraphEditor;
class KPresetManager;
class KRotator;
class KScale;
class KSignalGenerator;
class KStepLevelScale;
struct KStoreContext;

class KStepSequence : public KControl, public KPresetObject {
public:
    static constexpr int32_t kMinSteps = 2;
    static constexpr int32_t kMaxSteps = 32;
    static constexpr int32_t kShapeCount = 37;
    static constexpr int32_t kMaxQuantization = 100;

    KStepSequence(KControl* parent, const KString& windowName, const KString& title, int32_t* count, double* values,
                  KSignalGenerator* generator);
    ~KStepSequence() override;

    // The signal generator editor's window on the generator's own sequence.
    static std::unique_ptr<KStepSequence> BuildForSignalGenerator(KControl* editor, KSignalGenerator* generator);

    // The control's own preset state stays reachable beside the preset object's save.
    using KControl::SavePreset;
    bool SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name) override;
    bool LoadPreset(KXmlNode& node) override;
    // The preset keys alone (the clipboard and presets share them).
    void StoreKeys(KXmlNode& node, bool writing);

    void UpdateGraph();
    void ApplyChanges();
    void OnBaseChanged(const KControlEventArgs&);
    void OnQuantizationChanged(const KControlEventArgs&);
    void OnCancel(const KMouseEventArgs&);
    void OnRandomValues(const KMouseEventArgs&);
    void OnRandomShapes(const KMouseEventArgs&);
    void OnShapeButton(const KMouseEventArgs& args);
    void OnGraphChanged(const KStepChange&);

    KStepSequenceGraph& Graph() { return graph_; }
    KGraphEditor* Editor() const { return editor_; }
    KPresetManager& Presets() { return *presets_; }
    int32_t GetQuantization() const { return quantization_->Get(); }
    void SetQuantization(int32_t q);
    KScale* LevelScale() const;
    KScale* PercentScale() const { return percentScale_.get(); }
    const KBitmap& ShapeIcon(int32_t shape) const { return *icons_[static_cast<size_t>(shape)]; }

    // The contrast colour of a style colour that the shape icons draw with.
    static KColor IconContrastColour(KColor style);

private:
    void MakeShapeIcons();
    void BuildShapePalette();
    bool BaseOnZero() const;

    int32_t* count_;
    double* values_;
    KSignalGenerator* generator_;
    int32_t backupCount_ = 0;
    std::array<double, kMaxSteps> backupValues_{};
    std::array<int32_t, kMaxSteps> backupShapes_{};
    std::unique_ptr<KPresetManager> presets_;
    std::unique_ptr<KValueInt> countValue_;
    std::unique_ptr<KScale> xScale_;
    std::unique_ptr<KScale> percentScale_;
    std::unique_ptr<KStepLevelScale> levelScale_;
    std::array<std::unique_ptr<KBitmap>, kShapeCount> icons_;
    std::unique_ptr<KValueIntSpecial> quantization_;
    KStepSequenceGraph graph_;
    KGraphEditor* editor_ = nullptr;
    KRotator* countRotator_ = nullptr;
    KRotator* quantizationRotator_ = nullptr;
    std::array<KButton*, kShapeCount> shapeButtons_{};
};

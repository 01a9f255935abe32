#pragma once
// KSignalGenerator: renders one period of a periodic shape into a table of
// 8192 floats (with one guard sample before and two after), read by
// modulators and envelopes with linear interpolation.
//   mode 0 (standard): one of 16 waveforms or a morph of two neighbours,
//     mixed with a drawn envelope, a step sequence and a custom sample, then
//     reshaped by a fixed chain of transformations;
//   mode 1 (custom): up to 256 harmonics (magnitudes stored as square roots,
//     phases in periods) turned into the period by an inverse FFT.
// Every setting exists twice: editors and the store write the edit copy,
// Update renders the render copy, SyncShapeCopies copies edit over render.
//
// Locking: the generator's re-entrant reader/writer lock serialises Update,
// UpdateShapeTable, AnalyseSpectrum and Store; SyncShapeCopies only tries it
// (a copy it cannot make waits for the next Update); owners read the table through
// TableData without it. RenderPreview takes no generator lock. Renders make
// no heap call after warm-up (pooled scratch and pooled FFTs).
//
// Shape presets: the generator is the target of the preset manager of type
// "KSignalGenerator" that the presets area attaches (SetPresetManager); the
// current preset is the generator's own record, stored with its settings.
#include <array>
#include <cstdint>
#include <memory>

#include "core/locks/KReadWriteLock.h"

#include <atomic>
#include "dsp/envelopes/KEnvelopeEvaluator.h"
#include "modulation/generator/KGeneratorEditorHooks.h"
#include "modulation/generator/KGeneratorRecords.h"
#include "modulation/generator/KSmoothingFilter.h"
#include "plugin/parameters/generator/KGeneratorOwner.h"
#include "plugin/presets/KCurrentPreset.h"
#include "plugin/presets/KPresetManagerLink.h"
#include "plugin/presets/KPresetObject.h"

class KXmlNode;
struct KStoreContext;

class KSignalGenerator final : public KGeneratorOwner, public KPresetObject {
public:
    static constexpr int32_t kPeriod = kgenerator::kPeriod;

    KSignalGenerator();
    ~KSignalGenerator();
    KSignalGenerator(const KSignalGenerator&) = delete;
    KSignalGenerator& operator=(const KSignalGenerator&) = delete;

    // Mode 0, every record back to its reset values (a fresh seed draw from
    // the shared random generator, the custom sample absent, both samples
    // cleared; the status text, flags and table kept); with syncAndUpdate
    // also SyncShapeCopies and Update.
    void Reset(bool syncAndUpdate);
    // Renders the render copy into the table, refreshes the guard samples and
    // the index scales, clears Changed and posts OnUpdated.
    void Update();
    // Renders the edit copy into out (8192 floats) without touching the table.
    void RenderPreview(float* out);
    void SyncShapeCopies() override;
    // Makes period (8192 samples, already checked and scaled) the custom
    // sample, or removes it (its samples stay); both mark the edit copy
    // changed and post OnEdited once. No generator lock: the caller syncs
    // and updates.
    void SetCustomSamplePeriod(const float* period);
    void ClearCustomSample();
    // Detects the pitch of the analysis sample (harmonic settings), cuts
    // SampleAveraging periods at SamplePosition, averages them into the
    // period sample and analyses its harmonics (mode 1, 256 harmonics).
    // Reports through the status text and SampleAvailable; a failed
    // analysis keeps the previous period and harmonics. Holds the generator
    // lock throughout.
    void AnalyseSamplePitch();
    // Regenerates the edit custom shape's magnitudes and phases.
    void UpdateShapeTable() override { UpdateShapeTable(editShape_); }
    void UpdateShapeTable(KCustomShape& shape);
    // Mode 0 only: analyses the table into the edit custom shape and switches to mode 1.
    void ConvertToCustomShape();
    // Moves the edit custom shape's generator parameters at random (full
    // strength from 0.9999999999 on, which also draws a new seed).
    void Randomize(double amount);

    // Shape presets: the base asks for the name, then the whole generator is
    // written; a load reads it (and answers true).
    bool SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name) override;
    bool LoadPreset(KXmlNode& node) override;
    // After a preset randomizer set random settings: in mode 1 a full
    // Randomize, a new edit custom shape and SyncShapeCopies.
    void AfterRandomPreset() override;
    // After a shape preset was loaded into the generator: marks the edit copy
    // changed and the custom shape dirty and posts the change event once.
    void OnPresetLoaded();

    // The standard render of settings into out; writes back the clamped
    // waveform value and a zero custom-sample depth while no sample is present.
    void RenderStandard(float* out, KGeneratorSettings& settings, bool allowSpectrum);
    // The step sequence with the levels of settings times depth.
    void RenderSteps(const KGeneratorSettings& settings, float* out, double depth) const;
    // The custom render of shape into out (8192 floats).
    void RenderCustom(float* out, const KCustomShape& shape, bool allowSpectrum);
    // Magnitudes and phases of harmonics 1..256 of source (8192 floats), then
    // mode 1, Count 256, SyncShapeCopies and Update.
    void AnalyseSpectrum(const float* source, float* magnitudes, float* phases);

    // Writes the generator into node when the context writes, else reads it
    // (starting from Reset, ending with SyncShapeCopies and Update). Stored
    // counts and indices are limited to the model on reading.
    void Store(KXmlNode& node, const KStoreContext& context);
    void StoreOperations(KXmlNode& node, const KStoreContext& context);
    void StoreHarmonicSettings(KXmlNode& node, const KStoreContext& context);

    // ---- table
    const float* TableData() const { return table_.data() + 1; }
    float* TableData() { return table_.data() + 1; }
    // Index -1 .. 8193 of the period table.
    float TableAt(int32_t index) const { return table_[static_cast<size_t>(index + 1)]; }
    double GetIndexScale() const { return indexScale_; }
    double GetPhaseScale() const { return phaseScale_; }
    double GetMorphFraction() const { return morphFraction_; }
    int32_t GetHarmonicLimit() const { return harmonicLimit_; }
    const float* GetSpectrum() const { return spectrum_.data(); }

    // ---- settings
    int32_t GetMode() const { return mode_; }
    void SetMode(int32_t mode) { mode_ = mode; }
    KGeneratorFlags& Flags() { return flags_; }
    const KGeneratorFlags& Flags() const { return flags_; }
    KGeneratorSettings& EditSettings() { return edit_; }
    KGeneratorSettings& RenderSettings() { return render_; }
    KCustomShape& EditShape() { return editShape_; }
    KCustomShape& RenderShape() { return renderShape_; }
    KGeneratorOperations& Operations() { return operations_; }
    KHarmonicSettings& Harmonics() { return harmonics_; }
    KCurrentPreset& CurrentPreset() { return currentPreset_; }
    // Replaces (and destroys) the preset manager attached before.
    void SetPresetManager(std::unique_ptr<KPresetManagerLink> manager) { presetManager_ = std::move(manager); }
    KPresetManagerLink* GetPresetManager() const { return presetManager_.get(); }
    KReadWriteLock& Lock() { return lock_; }
    void* GetOwnerLink() const { return ownerLink_; }
    void SetOwnerLink(void* link) { ownerLink_ = link; }

    // The process-wide highlight flag every generator stores.
    static bool GetShowHighlightPosition();
    static void SetShowHighlightPosition(bool show);

    KEvent<KEventPayload> OnUpdated;
    // An edit that the owner should take over (posted, at most one pending).
    KEvent<KEventPayload> OnEdited;
    // The per-setting events, the redraw request and the position indicator
    // that editors and owners share.
    KGeneratorEditorHooks& EditorHooks() { return editorHooks_; }

private:
    void ResetOperations();
    void PostUpdated();
    void PostEdited();

    std::array<float, kPeriod + 3> table_{};
    double indexScale_ = 1.0;
    double phaseScale_ = 8192.0;
    double morphFraction_ = 0.0;
    double tableRangeA_ = 1.0;
    double tableRangeB_ = 1.0;
    KGeneratorFlags flags_;
    KReadWriteLock lock_;
    // A sync that could not take the lock; the next Update makes the copy.
    std::atomic<bool> syncPending_{false};
    KSmoothingFilter smoothing_;
    KGeneratorOperations operations_;
    KGeneratorSettings render_;
    KGeneratorSettings edit_;
    KHarmonicSettings harmonics_;
    KCustomShape renderShape_;
    KCustomShape editShape_;
    KCurrentPreset currentPreset_;
    std::unique_ptr<KPresetManagerLink> presetManager_;
    int32_t mode_ = 0;
    void* ownerLink_ = nullptr;
    int32_t harmonicLimit_ = 2147483647;
    std::array<float, kPeriod> spectrum_{};
    // The curves' evaluators of Update's renders (under the generator lock),
    // rebuilt only when a curve changed.
    std::array<KEnvelopeEvaluator, 3> renderEvaluators_;
    KGeneratorEditorHooks editorHooks_;
};

// The signal generator editor's two windows: the custom shape window's
// toggle, backup and presets; the harmonics generator window's toggle, its
// analyzer controls, a sample analysed from WAV and FLAC files made here,
// the seed, the stored sample path, and its two value types.
#include "core/events/KEventQueue.h"
#include "core/math/KRandom48.h"
#include "gui/controls/edits/KEditControl.h"
#include "gui/controls/values/KSwitcher.h"
#include "gui/controls/values/KValueControl.h"
#include "gui/editors/generator/GeneratorValues.h"
#include "gui/editors/generator/KCustomShapeEditorWindow.h"
#include "gui/editors/generator/KHarmonicsGeneratorWindow.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "io/audio/FlacCodec.h"
#include "io/audio/KAudioSample.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "modulation/generator/KSignalGenerator.h"
#include "presets/manager/KPresetManager.h"
#include "support/AudioFileBytes.h"
#include "support/ControlNamed.h"
#include "support/ControlTreePicture.h"
#include "support/OwnerWindowRig.h"
#include "support/PictureCompare.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWindowsRate = 44100;
constexpr int32_t kWindowsFrames = 44100;

double Sine(int32_t i) { return 0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * i / kWindowsRate); }

std::string SineWave() {
    testsupport::Bytes data;
    for (int32_t i = 0; i < kWindowsFrames; ++i)
        testsupport::PutLE(data, static_cast<uint16_t>(static_cast<int16_t>(std::nearbyint(Sine(i) * 32767.0))), 2);
    return testsupport::AsString(testsupport::Wave(1, 1, kWindowsRate, 16, data));
}

std::string SineFlac() {
    KAudioSample sample;
    sample.Setup(1, kWindowsRate, kWindowsFrames, false);
    sample.SetBitsPerSample(16);
    for (int32_t i = 0; i < kWindowsFrames; ++i) sample.GetChannel(0)[i] = static_cast<float>(Sine(i));
    KMemoryStream stream;
    EncodeFLAC(sample, stream);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
}

std::vector<float> WindowsTable(KSignalGenerator& g) {
    g.SyncShapeCopies();
    g.Update();
    return std::vector<float>(g.TableData(), g.TableData() + KSignalGenerator::kPeriod);
}

struct Windows : ::testing::Test, KEventReceiver {
    OwnerWindowRig rig;
    KControl& editor = *rig.owner;
    KSignalGenerator generator;
    int32_t editorChanges = 0;
    int32_t connected = 0;

    Windows() { editor.ChangeEvent.AddHandler(this, &Windows::OnEditorChange); }
    ~Windows() override { editor.ChangeEvent.RemoveReceiver(this); }
    int32_t OnEditorChange(const KControlEventArgs&) { return ++editorChanges; }

    void ToggleShape(std::unique_ptr<KCustomShapeEditorWindow>& slot) {
        ToggleCustomShapeEditorWindow(slot, editor, generator, [this](KCustomShapeEditorWindow&) { ++connected; });
        rig.Pump();
    }
    void ToggleHarmonics(std::unique_ptr<KHarmonicsGeneratorWindow>& slot) {
        ToggleHarmonicsGeneratorWindow(slot, editor, generator, [this](KHarmonicsGeneratorWindow&) { ++connected; });
        rig.Pump();
    }
};

TEST_F(Windows, CustomShapeToggleOpensAFreshWindowEverySecondClick) {
    std::unique_ptr<KCustomShapeEditorWindow> slot;
    KEnvelope& shape = generator.Operations().envelope;
    ToggleShape(slot);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->IsDisplayed());
    EXPECT_EQ(slot->GetName().ToUtf8(), "SignalGenerator_EnvelopeEditor");
    EXPECT_EQ(slot->Presets().GetTypeName().ToUtf8(), "KOscillatorCustomShape");
    EXPECT_EQ(slot->Editor()->xScale, &slot->BeatScale());
    EXPECT_EQ(slot->Editor()->xRange[0], 1.0);
    EXPECT_EQ(slot->Editor()->xRange[1], 5.0);
    EXPECT_EQ(slot->Editor()->FormatXValue(3.0).ToUtf8(), "3.00");

    ToggleShape(slot);
    EXPECT_EQ(slot, nullptr);

    // The third click's window backs up the shape of its own moment.
    shape.minY = -0.5;
    ToggleShape(slot);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->Backup().minY, -0.5);
    EXPECT_EQ(connected, 2);

    // A window hidden by other means is replaced by the next click.
    KCustomShapeEditorWindow* hidden = slot.get();
    hidden->SetVisible(false);
    ToggleShape(slot);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->IsDisplayed());
    EXPECT_EQ(connected, 3);
}

TEST_F(Windows, HarmonicsToggleKeepsOneWindowAndOnlyHidesIt) {
    std::unique_ptr<KHarmonicsGeneratorWindow> slot;
    ToggleHarmonics(slot);
    ASSERT_NE(slot, nullptr);
    KHarmonicsGeneratorWindow* window = slot.get();
    EXPECT_TRUE(window->IsDisplayed());
    EXPECT_EQ(window->GetName().ToUtf8(), "SignalGenerator_Harmonics_Generator");
    EXPECT_EQ(window->Presets().GetTypeName().ToUtf8(), "KOscillator_HarmonicGenerator");
    ToggleHarmonics(slot);
    EXPECT_EQ(slot.get(), window);
    EXPECT_FALSE(window->IsDisplayed());
    ToggleHarmonics(slot);
    EXPECT_EQ(slot.get(), window);
    EXPECT_TRUE(window->IsDisplayed());
    EXPECT_EQ(connected, 1);
}

TEST_F(Windows, ASampleFileIsAnalysedForItsPitchAndChangesTheOutput) {
    TempFolder folder;
    folder.WriteFile("sine.wav", SineWave());
    folder.WriteFile("sine.flac", SineFlac());
    for (const char* name : {"sine.wav", "sine.flac"}) {
        KSignalGenerator g;
        KHarmonicsGeneratorWindow window(g, &editor);
        // Without a sample only the file button (and no ratio) is offered.
        EXPECT_FALSE(window.SampleRatioKnob()->IsVisible()) << name;
        EXPECT_FALSE(window.AveragingKnob()->IsVisible()) << name;
        EXPECT_FALSE(window.SampleEditor()->IsVisible()) << name;
        EXPECT_TRUE(window.FileButton()->IsVisible()) << name;

        const std::vector<float> before = WindowsTable(g);
        window.LoadAnalysisFile(folder.K(name));
        window.UpdateAnalyzerControls();
        EXPECT_EQ(g.Harmonics().sampleFilePath.ToUtf8(), folder.Path(name)) << name;
        for (KControl* c :
             {static_cast<KControl*>(window.SampleRatioKnob()), static_cast<KControl*>(window.AveragingKnob()),
              static_cast<KControl*>(window.DetectionModeSwitch()), static_cast<KControl*>(window.Log()),
              static_cast<KControl*>(window.SampleEditor()), static_cast<KControl*>(window.PeriodEditor())})
            EXPECT_TRUE(c->IsVisible()) << name << " " << c->GetName().ToUtf8();

        window.AnalyseSample();
        const std::string log = window.Log()->GetText().ToUtf8();
        EXPECT_EQ(log.rfind("Sample was analyzed successfully.\nDetected pitch 44", 0), 0u) << log;
        EXPECT_NE(log.find("A4"), std::string::npos) << log;
        EXPECT_EQ(g.Harmonics().sampleAvailable, 1) << name;
        EXPECT_EQ(g.GetMode(), 1) << name;
        // A sine: the fundamental carries the sound.
        const auto& m = g.Harmonics().sampleMagnitudes;
        for (int32_t k = 1; k < 8; ++k) EXPECT_GT(m[0], 10.0f * m[static_cast<size_t>(k)]) << name << " " << k;
        EXPECT_NE(WindowsTable(g), before) << name;
    }
}

TEST_F(Windows, ABrokenAnalysisFileKeepsTheSampleHeldBefore) {
    TempFolder folder;
    folder.WriteFile("sine.wav", SineWave());
    folder.WriteFile("noise.wav", "RIFF nonsense");
    KHarmonicsGeneratorWindow window(generator, &editor);
    window.LoadAnalysisFile(folder.K("sine.wav"));
    EXPECT_THROW(window.LoadAnalysisFile(folder.K("noise.wav")), KException);
    EXPECT_EQ(generator.Harmonics().analysisSample.GetLength(), kWindowsFrames);
    EXPECT_EQ(generator.Harmonics().sampleFilePath.ToUtf8(), folder.Path("sine.wav"));
}

TEST_F(Windows, AStoredSamplePathIsOpenedOnlyInsideTheUserDataFolders) {
    TempFolder outside;
    outside.WriteFile("sine.wav", SineWave());
    const std::string data = std::getenv("XDG_DATA_HOME");
    std::filesystem::create_directories(data + "/samples");
    const std::string inside = data + "/samples/sine.wav";
    std::filesystem::copy_file(outside.Path("sine.wav"), inside);
    struct Case {
        std::string path;
        bool loaded;
    };
    const Case cases[] = {
        {inside, true},
        {outside.Path("sine.wav"), false},
        {data + "/samples/../../" + std::filesystem::path(outside.Path()).filename().string() + "/sine.wav", false},
        {"samples/sine.wav", false},
    };
    for (const Case& c : cases) {
        KSignalGenerator g;
        KXmlNode preset;
        g.Harmonics().sampleFilePath = KString::FromUtf8(c.path);
        g.StoreHarmonicSettings(preset, KStoreContext{1});
        KHarmonicsGeneratorWindow window(g, &editor);
        window.LoadPreset(preset);
        EXPECT_EQ(g.Harmonics().analysisSample.GetLength() == kWindowsFrames, c.loaded) << c.path;
        EXPECT_EQ(window.AveragingKnob()->IsVisible(), c.loaded) << c.path;
    }
}

TEST_F(Windows, ASeedDrawOfAllOnesStoresSeedZero) {
    KHarmonicsGeneratorWindow window(generator, &editor);
    // The state whose next step has all upper 32 bits set.
    const uint64_t mask = (uint64_t{1} << 48) - 1;
    const uint64_t a = 25214903917ull;
    // Inverse of a modulo 2^48, by Newton's iteration.
    uint64_t inverse = a;
    for (int i = 0; i < 6; ++i) inverse = (inverse * (2 - a * inverse)) & mask;
    const uint64_t wanted = (uint64_t{0xFFFFFFFFu} << 16) | 0x1234u;
    KRandom48::SetState(((wanted - 11) * inverse) & mask);
    generator.Harmonics().seed = 77;
    const int32_t before = editorChanges;
    window.OnNewSeed(KMouseEventArgs{});
    EXPECT_EQ(generator.Harmonics().seed, 0);
    EXPECT_EQ(editorChanges, before + 1);
}

TEST_F(Windows, AnOwnedGeneratorIsToldOncePerChangeAndSyncsItself) {
    struct Owner : KEventReceiver {
        int32_t told = 0;
        void OnEdited(const KEventPayload&) { ++told; }
    } owner;
    int32_t link = 0;
    generator.SetOwnerLink(&link);
    generator.OnEdited.AddHandler(&owner, &Owner::OnEdited);
    KHarmonicsGeneratorWindow window(generator, &editor);
    const double rendered = generator.RenderShape().slope;
    generator.EditShape().slope = 0.25;
    const KControlEventArgs change{nullptr, &window};
    window.OnParameterChanged(change);
    window.OnParameterChanged(change);
    EXPECT_EQ(generator.OnEdited.PendingCount(), 1);
    EXPECT_EQ(generator.RenderShape().slope, rendered);  // the owner syncs
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_EQ(owner.told, 1);
    // Without an owner the window syncs the copies itself.
    generator.SetOwnerLink(nullptr);
    window.OnParameterChanged(change);
    EXPECT_EQ(generator.RenderShape().slope, 0.25);
    generator.OnEdited.RemoveReceiver(&owner);
}

TEST_F(Windows, ThePictureWithAnAnalysedSample) {
    TempFolder folder;
    folder.WriteFile("sine.wav", SineWave());
    std::unique_ptr<KHarmonicsGeneratorWindow> slot;
    ToggleHarmonics(slot);
    slot->LoadAnalysisFile(folder.K("sine.wav"));
    slot->AnalyseSample();
    slot->UpdateAnalyzerControls();
    slot->SetSize(slot->GetMinimalWidth(), slot->GetMinimalHeight());
    slot->OnNativeResize(slot->GetMinimalWidth(), slot->GetMinimalHeight());
    rig.Pump();
    vexholt_test::ExpectMatchesPicture(testsupport::PaintControlTreePicture(*slot), "harmonics_generator_window");
}

TEST(GeneratorValues, AveragingTextsAndCurve) {
    double setting = 1.0;
    KSampleAveragingValue value(&setting);
    EXPECT_EQ(value.GetText().ToUtf8(), "1.0x");
    value.SetNormalized(0.5);
    EXPECT_DOUBLE_EQ(setting, 64.75);
    EXPECT_EQ(value.FormatValue(1.0).ToUtf8(), "256.0x");
    value.ResetToDefault();
    EXPECT_EQ(setting, 1.0);
    // The fine step moves the knob, not the number, by 2.5e-4.
    value.StepFine(4);
    EXPECT_NEAR(value.GetNormalized(), 1e-3, 1e-12);
}

TEST(GeneratorValues, DetectionModeTexts) {
    int32_t mode = 7;
    DetectionModeValue value(&mode);
    EXPECT_EQ(mode, 2);  // put into 0..2
    struct Case {
        double position;
        const char* text;
    };
    for (const Case c : {Case{0.0, "Quick"}, Case{0.5, "Accurate by detection"}, Case{1.0, "Accurate by pitch"}})
        EXPECT_EQ(value.FormatValue(c.position).ToUtf8(), c.text) << c.position;
    EXPECT_EQ(DetectionModeValue::ItemOfText(KString("accurate by pitch")), 2);
    EXPECT_EQ(DetectionModeValue::ItemOfText(KString("quick")), 0);
    EXPECT_EQ(DetectionModeValue::ItemOfText(KString("")), 2);
    EXPECT_EQ(DetectionModeValue::ItemOfText(KString("Slow")), 2);
    EXPECT_FALSE(value.SetText(KString("Accurate by pitch")));
    EXPECT_TRUE(value.SetText(KString("Quick")));
    EXPECT_EQ(mode, 0);
    EXPECT_TRUE(value.SetText(KString("nonsense")));
    EXPECT_EQ(mode, 2);
}

}  // namespace

namespace {

struct SettingLog : KEventReceiver {
    int32_t On(const KGeneratorEditArgs& args) {
        senders.push_back(args.sender);
        return 0;
    }
    std::vector<void*> senders;
};

}  // namespace

// Each of the ten knobs hands its change on to the generator's event of its
// setting (and to no other setting's); the averaging knob has none.
TEST_F(Windows, TheKnobsForwardTheirChangesToTheirSettingsEvents) {
    KHarmonicsGeneratorWindow window(generator, &editor);
    KGeneratorEditorHooks& hooks = generator.EditorHooks();
    struct Setting {
        const char* knob;
        KEvent<KGeneratorEditArgs>* event;
    };
    const Setting settings[] = {{"Harmonicity", &hooks.harmonicity},
                                {"Slope", &hooks.slope},
                                {"Fullness", &hooks.fullness},
                                {"FundamentalMinimum", &hooks.fundamentalMinimum},
                                {"Sharpen", &hooks.sharpen},
                                {"Noise", &hooks.noise},
                                {"Clean", &hooks.clean},
                                {"Compress", &hooks.compress},
                                {"Harmonize", &hooks.harmonize},
                                {"SampleRatio", &hooks.sampleRatio}};
    std::vector<SettingLog> logs(std::size(settings));
    for (size_t i = 0; i < std::size(settings); ++i) settings[i].event->AddHandler(&logs[i], &SettingLog::On);
    for (size_t i = 0; i < std::size(settings); ++i) {
        auto* knob = dynamic_cast<KRotator*>(testsupport::ControlNamed(window, settings[i].knob));
        ASSERT_NE(knob, nullptr) << settings[i].knob;
        knob->EditOnce(0.3);
        // The knob's change is posted, and handed on posted again.
        GetMainEventQueue().ExecutePendingEvents();
        GetMainEventQueue().ExecutePendingEvents();
        for (size_t j = 0; j < std::size(settings); ++j)
            EXPECT_EQ(logs[j].senders.size(), j <= i ? 1u : 0u) << settings[i].knob << " " << settings[j].knob;
        EXPECT_EQ(logs[i].senders.back(), knob) << settings[i].knob;
    }
    for (size_t i = 0; i < std::size(settings); ++i) settings[i].event->RemoveReceiver(&logs[i]);
}

#include "plugin/product/editor/KEditorAnalyzers.h"

#include "core/errors/KException.h"
#include "core/locks/KLockGuard.h"
#include "core/text/formatting/KStringFormatter.h"
#include "gui/controls/KControl.h"
#include "gui/controls/image/KImageAttributes.h"
#include "gui/editors/analyzer/KTunerSettingsWindow.h"
#include "gui/graphs/analyzer/KAnalyzerGraphs.h"
#include "gui/graphs/analyzer/KTunerDisplay.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/windows/KWindows.h"
#include "io/codecs/BinaryText.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "multiband/analyzer/KAnalyzerTapSinks.h"
#include "multiband/analyzer/KSpectrumAnalyzer.h"
#include "multiband/analyzer/tuners/KTunerElement.h"
#include "plugin/base/KAnalysisTaps.h"

struct KEditorAnalyzers::AnalyzerSlot {
    std::unique_ptr<KSpectrumAnalyzer> analyzer;
    // Made after the analyzer and gone before it.
    std::unique_ptr<KAnalyzerGraphs> graphs;
    std::unique_ptr<KSpectrumAnalyzerTap> tap;
};

struct KEditorAnalyzers::TunerSlot {
    std::unique_ptr<KTunerElement> element;
    std::unique_ptr<KTunerElementTap> tap;
};

namespace {

KException TwiceError(const char* what, int32_t source) {
    return KException(KStringFormatter::Format(KString::FromLatin1(what), source));
}

}  // namespace

KEditorAnalyzers::KEditorAnalyzers() = default;

KEditorAnalyzers::~KEditorAnalyzers() { Clear(); }

void KEditorAnalyzers::BeginBuild() {
    analyzerUsed_.fill(false);
    tunerUsed_.fill(false);
}

void KEditorAnalyzers::Clear() {
    // Once the taps let go, the audio thread no longer feeds the objects.
    if (taps_ != nullptr) taps_->DetachAll();
    KLockGuard guard(lock_);
    for (auto& slot : analyzers_) slot.reset();
    for (auto& slot : tuners_) slot.reset();
}

int32_t KEditorAnalyzers::Source(KXmlNode& element, const char* invalid) {
    const int32_t s = imageattr::ParseInteger(imageattr::RequiredText(element, "source"));
    if (s < 1 || s > kSources) throw KException(KString::FromLatin1(invalid));
    return s;
}

void KEditorAnalyzers::AttachTap(size_t index) {
    if (taps_ == nullptr) return;
    const auto& a = analyzers_[index];
    const auto& t = tuners_[index];
    taps_->Attach(static_cast<int32_t>(index) + 1, a ? a->tap.get() : nullptr, t ? t->tap.get() : nullptr);
}

KSpectrumAnalyzer* KEditorAnalyzers::Analyzer(int32_t source) const {
    const auto& slot = analyzers_[static_cast<size_t>(source - 1)];
    return slot ? slot->analyzer.get() : nullptr;
}

KAnalyzerGraphs* KEditorAnalyzers::Graphs(int32_t source) const {
    const auto& slot = analyzers_[static_cast<size_t>(source - 1)];
    return slot ? slot->graphs.get() : nullptr;
}

KTunerElement* KEditorAnalyzers::Tuner(int32_t source) const {
    const auto& slot = tuners_[static_cast<size_t>(source - 1)];
    return slot ? slot->element.get() : nullptr;
}

namespace {

// The analyzer's view paints anew at every GUI tick: its curves refresh
// before each paint.
class KAnalyzerView : public KGraphEditor {
public:
    KAnalyzerView(KControl* parent, const KString& name) : KGraphEditor(parent, name) {
        if (KWindows* windows = KWindows::Get()) windows->TickEvent.AddHandler(this, &KAnalyzerView::OnTick);
    }

private:
    void OnTick(const KEventPayload&) { Invalidate(); }
};

}  // namespace

KGraphEditor* CreateAnalyzerView(KControl& parent, KSpectrumAnalyzer& analyzer, KAnalyzerGraphs& graphs) {
    KGraphEditor* view = new KAnalyzerView(&parent, KString("Graph"));
    view->SetControlType(kControlTypeNoBackground);
    analyzer.SetOptions(static_cast<uint8_t>(analyzer.Options() & ~KAnalyzerGraphs::kCursorReadout));
    graphs.AttachGraphEditor(*view);
    view->displayFlags &= static_cast<uint8_t>(~(KGraphEditor::kZoomX | KGraphEditor::kZoomY));
    return view;
}

KControl* KEditorAnalyzers::BuildAnalyzer(KControl& parent, KXmlNode& element, double rate) {
    const int32_t s = Source(element, "Analyzer has invalid source.");
    const size_t index = static_cast<size_t>(s - 1);
    if (analyzerUsed_[index]) throw TwiceError("Analyzer source {0} is used twice.", s);

    auto slot = std::make_unique<AnalyzerSlot>();
    slot->analyzer = std::make_unique<KSpectrumAnalyzer>();
    KSpectrumAnalyzer& analyzer = *slot->analyzer;
    analyzer.SetOptions(EditorOptions(analyzer.Options()));
    analyzer.Settings().source = 2;
    analyzer.Settings().alpha = 0.75f;
    analyzer.Settings().defaultAlpha = 0.75f;
    KString text;
    element.Value().GetText(text);
    if (!text.IsEmpty()) {
        KMemoryStream stream;
        DecodeBinaryText(stream, text, true);
        stream.Seek(0, 0);
        KXmlNode tree;
        tree.Load(stream);
        analyzer.Store(tree, KStoreContext{0});
    }
    analyzer.SetDisplayed(true);
    // The taps set a new analyzer up for the plug-in's rate.
    if (rate > 0.0 && taps_ == nullptr) analyzer.SetSampleRate(rate);
    slot->tap = std::make_unique<KSpectrumAnalyzerTap>(analyzer);
    slot->graphs = std::make_unique<KAnalyzerGraphs>(analyzer);
    KGraphEditor* view = CreateAnalyzerView(parent, analyzer, *slot->graphs);
    view->SetStateBit(5, 3, true);  // mouse-transparent

    // The tap lets go of an analyzer this one replaces before it goes.
    if (taps_ != nullptr && analyzers_[index])
        taps_->Attach(s, nullptr, tuners_[index] ? tuners_[index]->tap.get() : nullptr);
    {
        KLockGuard guard(lock_);
        analyzers_[index] = std::move(slot);
        analyzerUsed_[index] = true;
    }
    AttachTap(index);
    return view;
}

KControl* KEditorAnalyzers::BuildTuner(KControl& parent, KXmlNode& element, double rate) {
    const int32_t s = Source(element, "Tuner has invalid source.");
    const size_t index = static_cast<size_t>(s - 1);
    if (tunerUsed_[index]) throw TwiceError("Tuner source {0} is used twice.", s);

    auto slot = std::make_unique<TunerSlot>();
    slot->element = std::make_unique<KTunerElement>();
    KTunerElement& tuner = *slot->element;
    KTunerSettings& record = tuner.Settings();
    if (imageattr::Has(element, "notes")) {
        const KString notes = imageattr::Text(element, "notes");
        int32_t string = 0;
        int32_t from = 0;
        const int32_t n = notes.Length();
        for (int32_t i = 0; i <= n && string < 6; ++i) {
            if (i < n && notes[i] != u',') continue;
            record.Notes[static_cast<size_t>(string++)] = imageattr::ParseInteger(notes.Mid(from, i - from));
            from = i + 1;
        }
        tuner.PolyTuner().UpdateStringFrequencies();
    }
    // A right click on the display opens its settings window.
    InstallTunerSettingsWindow();
    auto* display = new KTunerDisplay(&parent, KString(), &tuner.PolyTuner(), &tuner.Tuner(), &record);
    if (imageattr::Has(element, "polytuner") && imageattr::Integer(element, "polytuner", 1) == 0)
        display->flags |= KTunerDisplay::kNoPolyView;
    display->flags = static_cast<uint8_t>((display->flags & ~(KTunerDisplay::kColumns | KTunerDisplay::kOwnFonts)) |
                                          KTunerDisplay::kOwnFonts);
    display->SetControlType(kControlTypeNoBackground);
    if (rate > 0.0 && taps_ == nullptr) tuner.SetSampleRate(rate);
    slot->tap = std::make_unique<KTunerElementTap>(tuner);

    if (taps_ != nullptr && tuners_[index])
        taps_->Attach(s, analyzers_[index] ? analyzers_[index]->tap.get() : nullptr, nullptr);
    {
        KLockGuard guard(lock_);
        tuners_[index] = std::move(slot);
        tunerUsed_[index] = true;
    }
    AttachTap(index);
    return display;
}

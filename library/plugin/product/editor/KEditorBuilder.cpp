#include "plugin/product/editor/KEditorBuilder.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/image/KImageAttributes.h"
#include "gui/controls/image/KImageControlTypes.h"
#include "gui/controls/image/KImageMenuControl.h"
#include "gui/controls/image/KImageOrderControl.h"
#include "gui/controls/image/KImageSlider.h"
#include "gui/controls/image/KImageXYPad.h"
#include "gui/controls/image/knobs/KImageKnob.h"
#include "gui/controls/image/knobs/KImageSwitch.h"
#include "gui/controls/meters/KMeterBar.h"
#include "gui/controls/meters/KMeterControl.h"
#include "gui/drawing/colors/KColor.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"
#include "modulation/multiparameters/KMultiParameter.h"
#include "modulation/multiparameters/KPluginMultiParameters.h"
#include "plugin/options/KConfigurationFiles.h"
#include "plugin/product/editor/KCustomPluginEditor.h"
#include "plugin/product/editor/KEditorActions.h"
#include "plugin/product/plugin/CustomPlugin.h"
#include "plugin/values/numbers/KBoolValue.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

// The bar of a "meter" element: it shows its multiparameter's value, rising
// from the meter's low end ("up" meters) or hanging from its high end
// ("down" meters, the editor modes "Meter down" and "Meter down
// horizontal"), in the display's first colour below the middle and its
// second above it.
//
// Threads: the GUI thread only (the value is read when the meter paints).
class KMultiParameterMeterBar : public KTwoLevelMeterBar {
public:
    KMultiParameterMeterBar(KMultiParameter& multi, bool down, uint32_t colour1, uint32_t colour2);
    void Refresh() override;
    bool IsDown() const { return down_; }

private:
    KMultiParameter& multi_;
    bool down_;
};

KMultiParameterMeterBar::KMultiParameterMeterBar(KMultiParameter& multi, bool down, uint32_t colour1, uint32_t colour2)
    : multi_(multi), down_(down) {
    colorOverride[0] = colour1;
    colorOverride[1] = colour2;
}

void KMultiParameterMeterBar::Refresh() {
    const double v = std::clamp(multi_.Value().GetNormalizedValue(), 0.0, 1.0);
    low = down_ ? 1.0 - v : 0.0;
    high = down_ ? 1.0 : v;
}

namespace {

constexpr int32_t kTitleEnableButton = 17;
// The "down" meters' editor modes: they hang from the meter's far end.
constexpr int32_t kMeterDownHorizontal = 25;
constexpr int32_t kMeterDown = 27;

// Sets the flag back however the build ends.
class KBuildBusyHold {
public:
    explicit KBuildBusyHold(std::atomic<int32_t>& flag) : flag_(flag) {
        int32_t expected = 0;
        held_ = flag_.compare_exchange_strong(expected, 1, std::memory_order_acq_rel);
    }
    ~KBuildBusyHold() {
        if (held_) flag_.store(0, std::memory_order_release);
    }
    KBuildBusyHold(const KBuildBusyHold&) = delete;
    KBuildBusyHold& operator=(const KBuildBusyHold&) = delete;
    bool Held() const { return held_; }

private:
    std::atomic<int32_t>& flag_;
    bool held_ = false;
};

// Switch and trigger kinds, and banks shown as check boxes, switchers or
// selectors (editor modes 8 to 15), move in steps of their own.
bool IsContinuous(const KMultiParameter& multi) {
    const KMultiParameterMode mode = multi.GetMode();
    if (mode == KMultiParameterMode::Switch || mode == KMultiParameterMode::Trigger) return false;
    const int32_t editorMode = multi.GetEditorMode();
    return !(mode == KMultiParameterMode::Banks && editorMode >= 8 && editorMode <= 15);
}

bool IsType(const KString& type, const char* name) { return type.CompareNoCase(0, KString::FromLatin1(name)) == 0; }

int32_t IntegerOf(KXmlNode& node, const char* key, int32_t fallback) {
    const KXmlName name{KString::FromLatin1(key)};
    if (!node.HasAttribute(name)) return fallback;
    return node.GetAttribute().GetInteger();
}

// A target that is not a number names an action.
bool NamesAction(const KString& target) {
    for (int32_t i = 0; i < target.Length(); ++i) {
        const auto c = target[i];
        if ((c < '0' || c > '9') && c != '-') return true;
    }
    return false;
}

KString PositionText(KPoint p) {
    KStringFormatter f(KString("{0.6},{1.6}"));
    f.AddInteger(p.x).AddInteger(p.y);
    return f.Result();
}

KException AttachError(const char* format, int32_t n, int32_t count, const KString& target) {
    KStringFormatter f(KString::FromLatin1(format));
    f.AddInteger(n - 1).AddInteger(count).AddString(target);
    return KException(f.Result());
}

// What one element yields.
struct KElementResult {
    KControl* control = nullptr;
    bool scaled = true;
    int32_t multi = -1;  // 0-based, -1: none
    KPoint position;
    KSize size;
};

class KElementBuilder {
public:
    KElementBuilder(KCustomPluginEditor& editor, CustomPlugin& plugin)
        : editor_(editor), list_(plugin.MultiParameters()) {}

    KElementResult Build(KXmlNode& element);

private:
    KMultiParameter& Multi(int32_t index) const { return *list_.GetMultiParameter(index); }
    void BuildByType(KXmlNode& element, const KString& type, const KString& target, KElementResult& out);
    void CommonTail(KXmlNode& element, KElementResult& out, bool showHelp);
    void BuildLock(KXmlNode& element, const KString& target, KElementResult& out);

    KCustomPluginEditor& editor_;
    KPluginMultiParameters& list_;
    KControl* previousValueControl_ = nullptr;  // for "followprevctrl"
};

KElementResult KElementBuilder::Build(KXmlNode& element) {
    KElementResult out;
    const KString type = imageattr::Text(element, "type");
    const KString target = imageattr::Text(element, "target");
    out.position = ReadPairAttribute(element, "pos", KPoint{});
    if (IsType(type, "analyzer") || IsType(type, "tuner")) {
        const double rate = editor_.Plugin().GetHostSampleRate();
        out.control = IsType(type, "analyzer") ? editor_.Analyzers().BuildAnalyzer(editor_, element, rate)
                                               : editor_.Analyzers().BuildTuner(editor_, element, rate);
        out.scaled = true;
        if (imageattr::Has(element, "size")) {
            const KPoint size = ReadPairAttribute(element, "size", KPoint{});
            out.size = KSize{size.x, size.y};
        }
        return out;
    }
    if (!IsType(type, "text") && target.IsEmpty())
        throw KException(
            KStringFormatter::Format(KString("Control at position {0} has no target."), PositionText(out.position)));
    if (IsType(type, "lock")) {
        BuildLock(element, target, out);
        return out;
    }
    bool showHelp = imageattr::Integer(element, "ShowHelp", 1) != 0;
    if (NamesAction(target)) {
        out.control =
            editor_.Actions().BuildControl(editor_, editor_.Plugin(), editor_.GetImageLibrary(), element, target);
        if (out.control == nullptr) return out;
        out.size = out.control->GetEffectiveSize();
        previousValueControl_ = nullptr;
        CommonTail(element, out, false);
        return out;
    }
    const int32_t n = imageattr::ParseInteger(target);
    const int32_t count = list_.GetMultiParameterCount();
    if (IsType(type, "text")) {
        if (n >= 1 && n <= count && !target.IsEmpty()) out.multi = n - 1;
    } else {
        if (n < 1 || n > count)
            throw AttachError("Control attached to multiparameter {0} by specifying '{2}' (mp count is {1}).", n, count,
                              target);
        out.multi = n - 1;
    }
    if (out.multi >= 0) editor_.MultiControls().SetXYPartner(out.multi, nullptr);
    try {
        BuildByType(element, type, target, out);
    } catch (...) {
        // A control its element refused is not part of the editor.
        delete out.control;
        throw;
    }
    if (out.control == nullptr) return out;
    out.control->SetName(target);
    out.size = out.control->GetEffectiveSize();
    CommonTail(element, out, showHelp);
    return out;
}

void KElementBuilder::BuildByType(KXmlNode& element, const KString& type, const KString& target, KElementResult& out) {
    KImageLibrary* images = editor_.GetImageLibrary();
    KMultiParameter* multi = out.multi >= 0 ? &Multi(out.multi) : nullptr;
    KParameter* parameter = multi ? &multi->Value() : nullptr;
    KControl* previous = previousValueControl_;
    previousValueControl_ = nullptr;
    if (type.IsEmpty()) {
        auto* knob = static_cast<KImageKnob*>(CreateImageControl(type, &editor_, element, images, parameter));
        out.control = knob;
        const int32_t editorMode = multi->GetEditorMode();
        if (editorMode == kMeterDownHorizontal || editorMode == kMeterDown) knob->SetFillerInverted(true);
        if (!IsContinuous(*multi)) knob->SetContinuous(false);
        if (multi->GetMode() == KMultiParameterMode::Meter) knob->SetStateBit(5, 3, true);
        if (imageattr::Integer(element, "followprevctrl", 0) != 0 && previous != nullptr) {
            knob->Follow(previous);
            if (auto* leader = dynamic_cast<KImageKnob*>(previous)) leader->SetFollower(knob);
        }
        previousValueControl_ = knob;
    } else if (IsType(type, "switch")) {
        const bool trigger = multi->GetMode() == KMultiParameterMode::Trigger;
        auto* sw = static_cast<KImageSwitch*>(
            CreateImageControl(type, &editor_, element, images, trigger ? nullptr : parameter));
        out.control = sw;
        if (trigger) {
            sw->SetStateValue(true);
            editor_.Actions().Attach(*sw, KEditorAction::Trigger, out.multi);
        }
    } else if (IsType(type, "slider")) {
        out.control = CreateImageControl(type, &editor_, element, images, parameter);
        if (!IsContinuous(*multi)) static_cast<KImageSlider*>(out.control)->SetContinuous(false);
        if (multi->GetMode() == KMultiParameterMode::Meter) out.control->SetStateBit(5, 3, true);
        previousValueControl_ = out.control;
    } else if (IsType(type, "xypad")) {
        const KString second = imageattr::Text(element, "target2");
        const int32_t m = imageattr::ParseInteger(second);
        const int32_t count = list_.GetMultiParameterCount();
        if (m < 1 || m > count)
            throw AttachError("XY pad attached to multiparameter {0} by specifying '{2}' (mp count is {1}).", m, count,
                              second);
        out.control = CreateImageControl(type, &editor_, element, images, parameter, &Multi(m - 1).Value());
        editor_.MultiControls().AddControl(m - 1, out.control);
        editor_.MultiControls().SetXYPartner(out.multi, &Multi(m - 1).Value());
        editor_.MultiControls().SetXYPartner(m - 1, parameter);
    } else if (IsType(type, "order")) {
        // The multiparameter gives the items before the control reads its
        // element, which then keeps them.
        auto* order = new KImageOrderControl(&editor_, KString("IDNotDefined"), parameter->GetValueObject());
        out.control = order;
        KEditorActionTable& actions = editor_.Actions();
        KMultiParameterControls::SetupOrderControl(*multi, list_, *order,
                                                   [&actions](KParameter& p) { actions.WatchOrderParameter(p); });
        order->SetPosition(out.position);
        order->ReadImageAttributes(element, images);
        order->BindParameter(parameter, false);
        actions.AttachOrder(*order);
        KString pieces = imageattr::Text(element, "enableparams");
        if (!pieces.IsEmpty()) {
            std::vector<KString> parts;
            KString piece;
            for (int32_t i = 0; i <= pieces.Length(); ++i) {
                const auto c = i < pieces.Length() ? pieces[i] : 0;
                if (c == ',' || c == ';' || i == pieces.Length()) {
                    parts.push_back(piece);
                    piece = KString();
                } else {
                    piece += KString::FromLatin1(std::string(1, static_cast<char>(c)));
                }
            }
            if (static_cast<int32_t>(parts.size()) != order->GetItemCount())
                throw KException(KString("Order has incorrect number of enableparams."));
            const int32_t count = list_.GetMultiParameterCount();
            for (const KString& p : parts) {
                const int32_t k = imageattr::ParseInteger(p);
                if (k < 1 || k > count) {
                    KStringFormatter f(KString("Control attached to multiparameter {0} (mp count is {1})."));
                    f.AddInteger(k - 1).AddInteger(count);
                    throw KException(f.Result());
                }
                order->AddEnableParameter(&Multi(k - 1).Value());
                actions.WatchOrderParameter(Multi(k - 1).Value());
            }
        }
    } else if (IsType(type, "image") || IsType(type, "needle") || IsType(type, "units") || IsType(type, "text") ||
               IsType(type, "set")) {
        out.control = CreateImageControl(type, &editor_, element, images, parameter);
        out.scaled = !IsType(type, "image");
        // A value display moves as the knob of the same multiparameter would.
        if (auto* display = dynamic_cast<KValueControl*>(out.control); display && multi && !IsContinuous(*multi))
            display->SetContinuous(false);
    } else if (IsType(type, "menu")) {
        // The menu shows the multiparameter's entries, not its value: the
        // chosen entry comes back through the control's change event.
        KValueLabelList& entries = editor_.MultiControls().MakeListValue(out.multi, *multi);
        auto* menu = new KImageMenuControl(&editor_, KString("IDNotDefined"), nullptr);
        out.control = menu;
        menu->SetPosition(out.position);
        menu->ReadImageAttributes(element, images);
        menu->ShowList(&entries, false, parameter);
        editor_.Actions().Attach(*menu, KEditorAction::ListEntry, out.multi);
        parameter->OnChangeDeferred().AddHandlerOnce(&editor_, &KCustomPluginEditor::OnMultiParameterChanged);
    } else if (IsType(type, "meter")) {
        const int32_t editorMode = multi->GetEditorMode();
        const bool down = editorMode == kMeterDownHorizontal || editorMode == kMeterDown;
        const uint32_t colour1 = ReadColorAttribute(element, "color1", 0xFF000000u);
        const uint32_t colour2 = ReadColorAttribute(element, "color2", 0xFF000000u);
        const KPoint size = imageattr::RequiredPair(element, "size");
        auto* meter = new KMeterControl(&editor_, target);
        out.control = meter;
        meter->SetLineSize(imageattr::Integer(element, "linesize", 0));
        meter->AddBar(
            editor_.Actions().KeepBar(std::make_unique<KMultiParameterMeterBar>(*multi, down, colour1, colour2)));
        editor_.Actions().AttachMeter(*meter, *parameter);
        editor_.MultiControls().AddMeter(out.multi, meter, down, colour1, colour2);
        out.scaled = false;
        out.size = KSize{size.x, size.y};
    } else {
        // An unknown type adds nothing.
        (void)target;
    }
}

void KElementBuilder::CommonTail(KXmlNode& element, KElementResult& out, bool showHelp) {
    KControl* control = out.control;
    if (out.multi >= 0) {
        KMultiParameter& multi = Multi(out.multi);
        if (showHelp) {
            control->SetHelp(multi.GetHelpText());
            control->SetInManual(multi.Settings().generateDoc);
        }
        if (imageattr::Integer(element, "hideonbypass", 0) != 0)
            editor_.MultiControls().SetHideOnBypass(out.multi, true);
        multi.Enabled().OnChangeDeferred().AddHandlerOnce(&editor_, &KCustomPluginEditor::OnMultiParameterChanged);
        multi.Visible().OnChangeDeferred().AddHandlerOnce(&editor_, &KCustomPluginEditor::OnMultiParameterChanged);
        // The group it heads is enabled and disabled with it.
        if (multi.GetEditorMode() == kTitleEnableButton)
            multi.Value().OnChangeDeferred().AddHandlerOnce(&editor_,
                                                            &KCustomPluginEditor::OnTitleEnableParameterChanged);
    }
    if (imageattr::Integer(element, "static", 0) != 0) control->SetStateBit(5, 3, true);
    if (imageattr::Has(element, "sortindex"))
        control->SetSortIndex(static_cast<int8_t>(imageattr::Integer(element, "sortindex", 0)));
    if (imageattr::Has(element, "size")) {
        const KPoint size = ReadPairAttribute(element, "size", KPoint{});
        out.size = KSize{size.x, size.y};
    }
}

// A two-state switch on the first target's lock byte; every target (the first
// included) keeps its value through preset loads while the byte is set.
// Every number is checked before any reference is set, so a refused element
// leaves no half-made lock behind.
void KElementBuilder::BuildLock(KXmlNode& element, const KString& target, KElementResult& out) {
    KVariant two;
    two.SetText(KString("2"));
    element.SetAttribute(KXmlName("count"), two);
    std::vector<int32_t> numbers;
    int32_t from = 0;
    for (int32_t i = 0; i <= target.Length(); ++i) {
        if (i < target.Length() && target[i] != u',') continue;
        if (i > from) numbers.push_back(imageattr::ParseInteger(target.Mid(from, i - from)));
        from = i + 1;
    }
    if (numbers.empty()) throw KException(KString("Lock doesn't have any targets."));
    const int32_t count = list_.GetMultiParameterCount();
    for (const int32_t m : numbers)
        if (m < 1 || m > count)
            throw KException(KStringFormatter::Format(KString("Invalid lock multiparameter number {0}."), m));
    uint8_t* flag = Multi(numbers.front() - 1).PresetLockFlag();
    for (const int32_t m : numbers) Multi(m - 1).SetPresetLock(flag);
    *flag = std::min<uint8_t>(*flag, 1);
    KRangedValue* value = editor_.Actions().Keep(
        std::make_unique<KBoolValue>(static_cast<int8_t>(*flag), 0, 1, reinterpret_cast<int8_t*>(flag)));
    value->Validate();
    auto* sw = new KImageSwitch(&editor_, target, value, 0);
    try {
        sw->SetPosition(out.position);
        sw->ReadImageAttributes(element, editor_.GetImageLibrary());
    } catch (...) {
        delete sw;
        throw;
    }
    out.control = sw;
    out.size = sw->GetEffectiveSize();
    CommonTail(element, out, false);
}

KString GroupText(const KMultiParameter& multi) { return multi.GetGroupName(); }

// The builder's report of one element that could not be built.
[[noreturn]] void ThrowControlError(KXmlNode& element, const KString& reason) {
    KStringFormatter message(KString("Error loading control {0} of type {1}.\n\nError: {2}"));
    message.AddString(imageattr::Text(element, "target")).AddString(imageattr::Text(element, "type")).AddString(reason);
    throw KException(message.Result());
}

// The last pixel of a span a definition placed, kept within 32 bits however
// large the definition's numbers are.
int32_t LastPixel(int32_t start, int32_t length) {
    const int64_t last = static_cast<int64_t>(start) + length - 1;
    return static_cast<int32_t>(std::clamp<int64_t>(last, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t SelectGuiVariant(int32_t storedIndex, int32_t count) {
    const int32_t n = std::max(count, 1);
    return ((storedIndex % n) + n) % n;
}

void LinkTitleEnableGroups(KPluginMultiParameters& list, KMultiParameterControls& controls) {
    const int32_t count = std::min(list.GetMultiParameterCount(), controls.Count());
    for (int32_t i = 0; i < count; ++i) controls.SetTitleMaster(i, -1);
    for (int32_t t = 0; t < count; ++t) {
        KMultiParameter* title = list.GetMultiParameter(t);
        if (title == nullptr || title->GetEditorMode() != kTitleEnableButton) continue;
        const KString group = GroupText(*title);
        auto walk = [&](int32_t step) {
            for (int32_t i = t + step; i >= 0 && i < count; i += step) {
                KMultiParameter* m = list.GetMultiParameter(i);
                if (m == nullptr) break;
                if (!m->GetName().IsEmpty() && GroupText(*m).CompareNoCase(0, group) != 0) break;
                controls.SetTitleMaster(i, t);
            }
        };
        walk(-1);
        walk(+1);
    }
}

void BuildPluginGUI(KCustomPluginEditor& editor, KXmlNode* node) {
    CustomPlugin& plugin = editor.Plugin();
    KBuildBusyHold busy(plugin.EditorBuildFlag());
    if (!busy.Held()) return;
    KPluginDefinition& definition = plugin.Definition();

    {
        KXmlNode configuration;
        const KString product = plugin.GetCreationContext() ? plugin.GetCreationContext()->name : KString();
        LoadGlobalConfiguration(product, configuration);
        definition.SetGuiVariant(IntegerOf(configuration, "GUI", 0));
    }
    KXmlNode& def = node != nullptr ? *node : definition.Root();
    const int32_t index = SelectGuiVariant(definition.GetGuiVariant(), IntegerOf(def, "GUICount", 1));
    definition.SetGuiVariant(index);

    KXmlNode* variant = def.FindSubItem(KString("GUI") + KString::FromInteger(index));
    if (variant == nullptr) variant = &def;

    KImageSet& background = editor.Background();
    background.Clear();
    const KString backgroundName = imageattr::Text(*variant, "Background", KString("plugin"));
    KImageLibrary::LoadImageSet(background, backgroundName, editor.GetImageLibrary(), KColorAdjustment(), KString());
    if (background.Count() == 0) throw KException(KString("Main image is not available."));

    editor.SetBottomStretch(imageattr::Integer(*variant, "BottomStretch", 0));
    editor.SetBottomColor(ReadColorAttribute(*variant, "BottomColor", 0));
    if (imageattr::Has(def, "ResizingBorderSize"))
        editor.SetResizingBorderSize(imageattr::Integer(def, "ResizingBorderSize", 0));
    editor.SetControlType(kControlTypeNoBackground);

    const bool firstBuild = editor.GetDrawingScaleX() == 0.0;
    if (firstBuild) {
        KWindows* windows = KWindows::Get();
        KWindowSystem* system = windows ? windows->GetWindowSystem() : nullptr;
        const double scale = (system ? system->GetWindowScale(&editor) : 1.0) * 0.5;
        editor.SetDrawingScale(scale, scale);
    }

    KPluginMultiParameters& list = plugin.MultiParameters();
    KMultiParameterControls& controls = editor.MultiControls();
    if (controls.Count() != list.GetMultiParameterCount()) controls.Reset(list.GetMultiParameterCount());
    LinkTitleEnableGroups(list, controls);

    KElementBuilder builder(editor, plugin);
    editor.Analyzers().BeginBuild();
    for (KXmlNode* element = variant->GetFirstChild(); element != nullptr; element = element->GetNextSibling()) {
        if (element->GetName().CompareNoCase(0, KString("control")) != 0) continue;
        KElementResult result;
        try {
            result = builder.Build(*element);
        } catch (const KException& e) {
            // The image controls' own errors arrive wrapped already.
            if (e.Message().CompareNoCase(0, KString("Error loading control "), 0, 22) == 0) throw;
            ThrowControlError(*element, e.Message());
        } catch (...) {
            // Memory an element asked for, or any other failure of one
            // element, is that element's error too.
            ThrowControlError(*element, CurrentExceptionMessage());
        }
        if (result.control == nullptr) continue;
        if (result.multi >= 0) controls.AddControl(result.multi, result.control);
        KEditorLayoutItem item;
        item.control = result.control;
        item.scaled = result.scaled;
        item.left = result.position.x;
        item.top = result.position.y;
        item.right = LastPixel(result.position.x, result.size.width);
        item.bottom = LastPixel(result.position.y, result.size.height);
        editor.LayoutTable().push_back(item);
    }
    controls.UpdateAll(list, plugin);

    editor.SortChildren();

    if (firstBuild && definition.IsResizable()) {
        const KSize design = editor.GetDesignSize();
        const KSize natural{static_cast<int32_t>(std::nearbyint(design.width * editor.GetDrawingScaleX())),
                            static_cast<int32_t>(std::nearbyint(design.height * editor.GetDrawingScaleY()))};
        KSize size = natural;
        if (plugin.GetEditorWidth() > 0) {
            KSize stored{plugin.GetEditorWidth(), plugin.GetEditorHeight()};
            stored = editor.FitSizeToScreen(editor.ConstrainSize(stored));
            plugin.SetEditorSize(stored.width, stored.height);
            KStyleInterface* style = editor.GetWindowStyle();
            const double s = style != nullptr ? style->GetScale() : 1.0;
            size = KSize{static_cast<int32_t>(std::nearbyint(stored.width * s)),
                         static_cast<int32_t>(std::nearbyint(stored.height * s))};
        }
        // Each side scaled and rounded on its own: the window keeps the
        // design's aspect at its pixel size, so the background fills it.
        size = editor.ConstrainSize(size);
        editor.SetFixedSize(size.width, size.height);
        editor.SetStateBit(9, 3, true);
        editor.SetStateBit(9, 4, true);
        editor.SetMinimalSize(natural.width / 2, natural.height / 2);
    }
}

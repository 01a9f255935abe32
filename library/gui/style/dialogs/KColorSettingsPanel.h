#pragma once
// KColorSettingsPanel: the window in which the user picks a style, its size,
// its five main colours, inverted brightness and upper-case labels, and
// loads and saves the style's colour schemes. Every change goes to the live
// style at once (Apply); Ok keeps it, Cancel puts back the opening settings.
#include "core/text/strings/KStringArray.h"
#include "gui/style/dialogs/KBaseStyleConfiguration.h"
#include "plugin/values/numbers/KValueList.h"

#include <array>
#include <cstdint>

class KMenuItem;
class KColorSelectButton;
class KItemList;

class KColorSettingsPanel : public KBaseStyleConfiguration {
public:
    KColorSettingsPanel(KControl* owner, KStyle* style);
    ~KColorSettingsPanel() override;

    void Apply(bool styleChanged, bool reapplyOnly) override;

    // The size list's index for a style's Resize ("60%" ... "300%"; a size
    // beyond 300% shows "90%").
    static int32_t SizeIndexForResize(double resize);
    // The Resize an index of the size list stands for.
    static double ResizeForSizeIndex(int32_t index);
    // Columns of the style list: the square root of the count, 1 to 4.
    static int32_t StyleListColumns(int32_t count);

    KItemList* GetStyleList() const { return styleList_; }
    KItemList* GetSizeList() const { return sizeList_; }
    const KStringArray& GetStyleNames() const { return styleNames_; }
    // The panel's copies the colour buttons and toggles edit.
    uint32_t GetColorCopy(int32_t index) const { return colours_[static_cast<size_t>(index)]; }
    void SetColorCopy(int32_t index, uint32_t colour) { colours_[static_cast<size_t>(index)] = colour; }
    uint8_t& InvertCopy() { return invert_; }
    uint8_t& UpperCaseCopy() { return upperCase_; }
    // The caption bar's Invert and Upper-case toggles.
    KMenuItem* GetInvertToggle() const { return invertToggle_; }
    KMenuItem* GetUpperCaseToggle() const { return upperCaseToggle_; }

private:
    // The selected style's name (empty without styles).
    KString SelectedStyleName() const;
    void TakeCopiesFromStyle();
    void OnStyleChosen(const KControlEventArgs& args);
    void OnSettingChanged(const KControlEventArgs& args);
    void OnToggle(const KControlEventArgs& args);
    void OnSchemeLoadedHere(const KEventPayload& payload);

    KStyle* style_;
    KItemList* styleList_ = nullptr;
    KStringArray styleNames_;
    KValueList size_;
    KItemList* sizeList_ = nullptr;
    std::array<uint32_t, 5> colours_{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    std::array<KColorSelectButton*, 5> colourButtons_{};
    uint8_t invert_ = 0;
    uint8_t upperCase_ = 0;
    KMenuItem* invertToggle_ = nullptr;
    KMenuItem* upperCaseToggle_ = nullptr;
};

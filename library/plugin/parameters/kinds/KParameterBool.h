#pragma once
// KParameterBool: the on/off kind (kind 4). Its byte may be bound to a
// variable of the owner (BindValue). A position of 0.5 or more is on; a
// change also runs NotifyChanged. Texts "On" and "Off"; typed text reads
// "Off", "0" and "false" as off and anything else ("On", "1", "true" ...) as
// on, ignoring case and surrounding blanks. The store writes one byte (0 or
// 1); the owned object is never stored.
#include <atomic>
#include <memory>

#include "plugin/parameters/base/KParameter.h"
#include "plugin/parameters/base/KParameterAttachment.h"

class KParameterBool : public KParameter {
public:
    KParameterBool() = default;

    // Sets Discrete, the default and the value; records extra and the mode
    // byte (bit 0 mode, bit 2 not mode, bit 3 set, the high four bits kept).
    void Define(KParameterOwner* owner, const KString& name, const KString& identifier, const KString& help,
                bool defaultValue, int32_t extra, bool mode);

    int32_t GetType() const override { return kOnOff; }
    bool SetNormalizedValue(double x) override;
    double GetNormalizedValue() const override { return Get() ? 1.0 : 0.0; }
    double GetDefaultNormalized() const override { return default_ != 0 ? 1.0 : 0.0; }
    int32_t GetStepCount() const override { return 2; }
    KString GetText() const override { return Get() ? KString("On") : KString("Off"); }
    KString FormatValue(double x) const override { return x >= 0.5 ? KString("On") : KString("Off"); }
    double ParseText(const KString& text) const override { return ParseOnOff(text); }
    void Store(KXmlNode& node, const KStoreContext& context, bool force) override;

    // Written (one byte) when exactly one of value and default is on; read
    // back as the attribute's truth, or the default when missing.
    void StoreAs(KXmlNode& node, const KStoreContext& context, const KString& name, bool defaultValue);

    // The byte is read by the audio thread while an editor's switch over it
    // may write it: an atomic byte in relaxed order (no order with other
    // data is needed).
    bool Get() const { return std::atomic_ref<uint8_t>(*value_).load(std::memory_order_relaxed) != 0; }
    // Stores the value with the changed mark (no events).
    void Set(bool on) {
        std::atomic_ref<uint8_t>(*value_).store(on ? 1 : 0, std::memory_order_relaxed);
        changed_ = 1;
        StampOwner();
    }
    void BindValue(uint8_t* variable) {
        value_ = variable != nullptr ? variable : &own_;
        StampOwner();
    }
    const uint8_t* ValuePointer() const { return value_; }
    bool GetDefault() const { return default_ != 0; }
    bool IsChanged() const { return changed_ != 0; }
    void ClearChanged() { changed_ = 0; }
    uint8_t GetMode() const { return mode_; }
    int32_t GetExtra() const { return extra_; }
    void SetOwnedObject(std::unique_ptr<KParameterAttachment> object) { owned_ = std::move(object); }
    KParameterAttachment* GetOwnedObject() const { return owned_.get(); }

    // The typed-text rule: 0 for "Off", "0" and "false", else 1.
    static double ParseOnOff(const KString& text);

private:
    uint8_t own_ = 0;
    uint8_t* value_ = &own_;
    uint8_t changed_ = 0;
    std::unique_ptr<KParameterAttachment> owned_;
    uint8_t default_ = 0;
    uint8_t mode_ = 0;
    int32_t extra_ = 0;
    uint64_t word_ = 0;
};

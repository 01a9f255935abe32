// The AAX adapter's parameters: the plug-in's host rows as parameters named
// by their row number and the adapter's own master bypass, host reads that
// never wait for the plug-in, and values from the host handed to the plug-in
// through its scheduled changes, with the echo of its own automation dropped.
#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "core/text/strings/KLatin1.h"
#include "hosts/aax/KAudioPluginAAXAdapter.h"
#include "hosts/shared/KEchoGuard.h"
#include "hosts/shared/KShorten.h"
#include "plugin/base/KAudioPlugin.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

double Clamp01(double v) { return v >= 0.0 ? std::min(v, 1.0) : 0.0; }

std::string ToHostText(const KString& text) {
    std::string out(static_cast<std::size_t>(text.Length()), '\0');
    for (int32_t i = 0; i < text.Length(); ++i) out[static_cast<std::size_t>(i)] = NarrowToLatin1(text.At(i));
    return out;
}

const char* BypassShortName(int32_t length) {
    if (length >= 13) return "Master Bypass";
    if (length >= 8) return "Mast Byp";
    if (length >= 6) return "MstByp";
    return "MByp";
}

}  // namespace

bool KAudioPluginAAXAdapter::IsMasterBypass(const char* identifier) {
    return identifier != nullptr && std::strcmp(identifier, kMasterBypassID) == 0;
}

int32_t KAudioPluginAAXAdapter::ParseRow(const char* identifier) {
    if (identifier == nullptr || *identifier == '\0') return -1;
    int64_t row = 0;
    for (const char* c = identifier; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return -1;
        row = row * 10 + (*c - '0');
        if (row > INT32_MAX) return -1;
    }
    return static_cast<int32_t>(row);
}

void KAudioPluginAAXAdapter::RegisterParameters() {
    KAudioPlugin& plugin = *GetPlugin();
    auto bypass =
        std::make_unique<AAX_CParameter>(kMasterBypassID, "Master Bypass", 0.0, AAX_EParameterType::Bool, true);
    bypass->SetBinaryTexts("bypass", "on");
    bypass->SetNumberOfSteps(AAX_CParameter::kDiscreteSteps);
    Parameters().AddParameter(std::move(bypass));

    int32_t count = 0;
    {
        KLockGuard hold(plugin.ParameterLock());
        count = plugin.GetHostParameterCount();
    }
    reader_->Resize(count);
    for (int32_t r = 0; r < count; ++r) {
        const KString name = reader_->Name(r).Mid(0, kNameLength);
        const double value = reader_->Value(r);
        auto p = std::make_unique<AAX_CParameter>(std::to_string(r), ToHostText(name), value, AAX_EParameterType::Float,
                                                  true);
        const int32_t steps = reader_->StepCount(r);
        if (steps > 0) {
            p->SetNumberOfSteps(steps);
            p->SetValueType(AAX_EParameterValueType::Discrete);
        }
        Parameters().AddParameter(std::move(p));
    }
}

AAX_Result KAudioPluginAAXAdapter::GetParameterName(const char* identifier, AAX_CString* name) {
    return GetParameterNameOfLength(identifier, name, kNameLength);
}

AAX_Result KAudioPluginAAXAdapter::GetParameterNameOfLength(const char* identifier, AAX_CString* name, int32_t length) {
    return KGuarded("KAudioPluginAAXAdapter::GetParameterNameOfLength", AAX_ERROR_NULL_OBJECT, [&] {
        if (name == nullptr) return AAX_ERROR_NULL_OBJECT;
        if (IsMasterBypass(identifier)) {
            name->Set(BypassShortName(length));
            return AAX_SUCCESS;
        }
        const int32_t row = ParseRow(identifier);
        if (row < 0) return AAX_ERROR_INVALID_PARAMETER_ID;
        name->Set(ToHostText(Shorten(reader_->Name(row), length)));
        return AAX_SUCCESS;
    });
}

AAX_Result KAudioPluginAAXAdapter::GetParameterDefaultNormalizedValue(const char* identifier, double* value) {
    return KGuarded("KAudioPluginAAXAdapter::GetParameterDefaultNormalizedValue", AAX_ERROR_NULL_OBJECT, [&] {
        if (value == nullptr) return AAX_ERROR_NULL_OBJECT;
        if (IsMasterBypass(identifier)) {
            *value = 0.0;
            return AAX_SUCCESS;
        }
        const int32_t row = ParseRow(identifier);
        if (row < 0) return AAX_ERROR_INVALID_PARAMETER_ID;
        *value = reader_->StartValue(row);
        return AAX_SUCCESS;
    });
}

AAX_Result KAudioPluginAAXAdapter::GetParameterStringFromValue(const char* identifier, double value, AAX_CString* text,
                                                               int32_t maxLength) {
    return KGuarded("KAudioPluginAAXAdapter::GetParameterStringFromValue", AAX_ERROR_NULL_OBJECT, [&] {
        if (text == nullptr) return AAX_ERROR_NULL_OBJECT;
        if (IsMasterBypass(identifier)) {
            text->Set(value == 0.0 ? "Off" : (maxLength >= 8 ? "Bypassed" : "Byp"));
            return AAX_SUCCESS;
        }
        const int32_t row = ParseRow(identifier);
        if (row < 0) return AAX_ERROR_INVALID_PARAMETER_ID;
        const KString shown = reader_->TextForValue(row, value);
        text->Set(ToHostText(shown.Mid(0, std::max(maxLength, 0))));
        return AAX_SUCCESS;
    });
}

AAX_Result KAudioPluginAAXAdapter::GetParameterNormalizedValue(const char* identifier, double* value) {
    return KGuarded("KAudioPluginAAXAdapter::GetParameterNormalizedValue", AAX_ERROR_NULL_OBJECT, [&] {
        if (value == nullptr) return AAX_ERROR_NULL_OBJECT;
        if (IsMasterBypass(identifier)) return AAX_CEffectParameters::GetParameterNormalizedValue(identifier, value);
        const int32_t row = ParseRow(identifier);
        if (row < 0) return AAX_ERROR_INVALID_PARAMETER_ID;
        *value = reader_->Value(row);
        return AAX_SUCCESS;
    });
}

AAX_Result KAudioPluginAAXAdapter::SetParameterNormalizedValue(const char* identifier, double value) {
    return KGuarded("KAudioPluginAAXAdapter::SetParameterNormalizedValue", AAX_ERROR_NULL_OBJECT, [&] {
        if (IsMasterBypass(identifier)) {
            GetPlugin()->SetBypass(value >= 0.5);
            return AAX_SUCCESS;
        }
        const int32_t row = ParseRow(identifier);
        if (row < 0) return AAX_ERROR_INVALID_PARAMETER_ID;
        const double x = Clamp01(value);
        if (AAX_CParameter* p = Parameters().GetParameterByID(identifier)) p->SetNormalizedValue(static_cast<float>(x));
        GetPlugin()->ScheduleParameterChange(kNoSampleOffset, row, x);
        return AAX_SUCCESS;
    });
}

AAX_Result KAudioPluginAAXAdapter::SetParameterNormalizedRelative(const char* identifier, double delta) {
    return KGuarded("KAudioPluginAAXAdapter::SetParameterNormalizedRelative", AAX_ERROR_NULL_OBJECT, [&] {
        if (IsMasterBypass(identifier)) return AAX_SUCCESS;
        const int32_t row = ParseRow(identifier);
        if (row < 0) return AAX_ERROR_INVALID_PARAMETER_ID;
        const double x = Clamp01(reader_->Value(row) + delta);
        GetPlugin()->ScheduleParameterChange(kNoSampleOffset, row, x);
        if (AAX_CParameter* p = Parameters().GetParameterByID(identifier)) p->SetNormalizedValue(static_cast<float>(x));
        return AAX_SUCCESS;
    });
}

AAX_Result KAudioPluginAAXAdapter::UpdateParameterNormalizedValue(const char* identifier, double value,
                                                                  AAX_EUpdateSource source) {
    const AAX_Result result = AAX_CEffectParameters::UpdateParameterNormalizedValue(identifier, value, source);
    bool echo = false;
    KGuardedVoid("KAudioPluginAAXAdapter::UpdateParameterNormalizedValue", [&] {
        KAudioPlugin& plugin = *GetPlugin();
        echo = KEchoGuard::IsHostEcho(plugin.AutomationSuppression());
        if (echo) return;
        const double x = Clamp01(value);
        if (IsMasterBypass(identifier)) {
            plugin.SetBypass(x >= 0.5);
            return;
        }
        const int32_t row = ParseRow(identifier);
        if (row < 0) return;
        reader_->NoteReported(row, x);
        plugin.ScheduleParameterChange(kNoSampleOffset, row, x);
    });
    // The host's echo of the plug-in's own value is taken as done.
    return echo ? AAX_SUCCESS : result;
}

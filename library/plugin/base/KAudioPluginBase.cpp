#include "plugin/base/KAudioPluginBase.h"

#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "dsp/envelopes/KEnvelope.h"
#include "platform/system/MillisecondClock.h"
#include "plugin/base/KParameterSetDigest.h"
#include "plugin/host/KHostLink.h"
#include "plugin/parameters/kinds/KParameterDouble.h"
#include "plugin/state/KParameterListStore.h"

#include <algorithm>
#include <cmath>

KAudioPluginBase::KAudioPluginBase(const KPluginConstruction& construction)
    : sections_(&ownSections_), context_(construction.context) {
    processingLock_ = &sections_->First();
    stateLock_ = &sections_->Second();
    typeIdentifier_ = construction.typeIdentifier;
    SetClassName(construction.typeIdentifier, KString());
    category_ = construction.category;
    // Undo recording starts only when a top plug-in finishes Initialize.
    UndoSuspendCounter().exchange(1, std::memory_order_acq_rel);
    lastBlockTime_ = platform::TimeGetTime();
    parametersInvalidated_.AddHandler(this, &KAudioPluginBase::OnParametersInvalidated);
    parameterListChanged_.AddHandler(this, &KAudioPluginBase::OnParameterListChanged);
    setupGUIRequest_.AddHandler(this, &KAudioPluginBase::OnSetupGUIRequest);
    guiHookRequest_.AddHandler(this, &KAudioPluginBase::OnGUIHookRequest);
    reinitializeRequest_.AddHandler(this, &KAudioPluginBase::OnReinitializeRequest);
    programChangeRequest_.AddHandler(this, &KAudioPluginBase::OnProgramChangeRequest);
}

KAudioPluginBase::~KAudioPluginBase() { DisconnectAll(); }

void KAudioPluginBase::Initialize() {
    UpdateParameterList();
    parameterSetDigest_ = ComputeDigest();
}

KString KAudioPluginBase::ComputeDigest() const {
    if (IsChild() || hostLink_ == nullptr) return KString();
    std::vector<KString> names;
    CollectHostParameterNames(names);
    return ComputeParameterSetDigest(names);
}

void KAudioPluginBase::RefreshParameterSetDigest(bool force) {
    const KString digest = ComputeDigest();
    if (force || digest.CompareNoCase(0, parameterSetDigest_) != 0 || digest.Length() != parameterSetDigest_.Length()) {
        if (hostLink_ != nullptr) hostLink_->UpdateParameterNames();
        parameterSetDigest_ = digest;
    }
}

namespace {

// The meter shows value clamped to its range; a change is posted to the GUI
// queue. v is the meter's value, read once by the caller.
bool ShowMeterValue(KParameterDouble& meter, KValueDouble& v, double value) {
    value = std::clamp(value, v.GetMin(), v.GetMax());
    if (value == v.Get()) return false;
    v.Set(value);
    meter.PostDeferredChange();
    return true;
}

}  // namespace

double KAudioPluginBase::NewMeterRelease(int32_t n) {
    meterReleasePower_ = std::pow(meterReleaseFactor_, n);
    meterReleaseCount_ = n;
    return meterReleasePower_;
}

bool KAudioPluginBase::UpdateMeterParameter(KParameterDouble& meter, double level, int32_t n) {
    KValueDouble& v = meter.DoubleValue();
    const double fallen = v.Get() * MeterRelease(n);
    return ShowMeterValue(meter, v, std::max(fallen, level));
}

bool KAudioPluginBase::UpdateMeterParameterLinear(KParameterDouble& meter, double level, int32_t n) {
    KValueDouble& v = meter.DoubleValue();
    const double fallen = v.Get() - n * meterLinearStep_;
    return ShowMeterValue(meter, v, std::max(fallen, level));
}

bool KAudioPluginBase::ShowMeterParameter(KParameterDouble& meter, KValueDouble& v, double value) {
    return ShowMeterValue(meter, v, value);
}

bool KAudioPluginBase::UpdateReductionMeterParameter(KParameterDouble& meter, double level, int32_t n) {
    KValueDouble& v = meter.DoubleValue();
    return ShowMeterValue(meter, v, ReductionMeterValue(v.Get(), level, n));
}

void KAudioPluginBase::Uninitialize() {
    parameters_.clear();
    parameters_.shrink_to_fit();
    ClearParameters();
}

void KAudioPluginBase::SetClassName(const KString& name, const KString& category) {
    name_ = name;
    displayName_ = name;
    shortDisplayName_ = name;
    shortName_ = name;
    identifier_ = name;
    category_ = category;
}

KString KAudioPluginBase::GetInputBusName(int32_t index) const {
    if (inputBuses_ == 2) return index == 1 ? KString("Sidechain") : KString("In");
    if (inputBuses_ == 1) return KString("In");
    KString text("In ");
    text.Append(KString::FromInteger(index + 1));
    return text;
}

KString KAudioPluginBase::GetOutputBusName(int32_t index) const {
    if (outputBuses_ <= 1) return KString("Out");
    KString text("Out ");
    text.Append(KString::FromInteger(index + 1));
    return text;
}

void KAudioPluginBase::SetBusCounts(int32_t inputs, int32_t outputs) {
    inputBuses_ = inputs < 0 ? 0 : inputs;
    secondInputCount_ = inputBuses_;
    outputBuses_ = outputs < 0 ? 0 : outputs;
    NoteFrameLayoutChanged();
}

void KAudioPluginBase::AppendParameter(KParameter& parameter) { parameters_.push_back(&parameter); }

void KAudioPluginBase::RemoveParameter(KParameter& parameter) {
    const auto at = std::find(parameters_.begin(), parameters_.end(), &parameter);
    if (at == parameters_.end()) return;
    parameters_.erase(at);
    MarkParametersChanged();
}

void KAudioPluginBase::UseReadWriteLocks() {
    processingReadWrite_ = std::make_unique<OwnedReadWriteLock>();
    stateReadWrite_ = std::make_unique<OwnedReadWriteLock>();
    processingLock_ = processingReadWrite_.get();
    stateLock_ = stateReadWrite_.get();
    sections_ = nullptr;
    usesReadWriteLocks_ = true;
}

bool KAudioPluginBase::Fire(KPluginEvent& event, intptr_t flag) {
    const KPluginEventPayload payload{nullptr, this, flag};
    return event.ExecuteImmediately(&payload);
}

void KAudioPluginBase::UpdateMeterConstants(double processingRate) {
    meterReleaseFactor_ = std::fabs(processingRate) < 1e-10 ? 0.0 : std::exp(-1.0 / processingRate);
    meterLinearStep_ = std::fabs(processingRate) < 1e-10 ? 0.0 : 40.0 / processingRate;
    meterReleaseCount_ = -1;
}

void KAudioPluginBase::Setup_Locked() {
    // Parameter set-up, the host table and the pending changes belong to the
    // parameter model; what is here is the share every plug-in needs.
    UpdateMeterConstants(processingRate_);
    MarkParametersChanged();
    KPluginEventPayload payload{nullptr, this, 0};
    // One editor set-up waits at a time: however many set-ups (a stream of
    // state loads) come before the GUI thread runs it, it runs once, after
    // the latest.
    if (setupGUIRequest_.HandlerCount() > 0) setupGUIRequest_.PostLatest(&GetMainEventQueue(), payload);
    if (setupChanged_.HandlerCount() > 0) setupChanged_.Post(&GetMainEventQueue(), payload);
}

void KAudioPluginBase::SetupGUI() {
    for (KParameter* parameter : parameters_) parameter->RefreshControl();
    OnSetupGUI();
    undo_.UpdateControls();
    RefreshParameterSetDigest(false);
}

void KAudioPluginBase::Reinitialize() { jump_ = true; }

void KAudioPluginBase::SendUndoneValue(int32_t row, double value) {
    if (KHostLink* link = GetHostLink()) link->SendAutomation(row, value);
}

void KAudioPluginBase::OnProgramChange(int32_t, int32_t) {}

void KAudioPluginBase::ProcessBasicPlugin(float**, float**, int32_t) {}

void KAudioPluginBase::TrackEnvelopeUndo(KEnvelope& envelope) {
    envelope.gestureEvent.AddHandlerOnce(this, &KAudioPluginBase::OnEnvelopeGesture);
    envelope.changeEvent.AddHandlerOnce(this, &KAudioPluginBase::OnEnvelopeEdited);
}

// Both come from the editor on the GUI thread, which also owns the history.
void KAudioPluginBase::OnEnvelopeGesture(const KEventPayload& payload) { undo_.BeginSettingsGesture(payload.sender); }

void KAudioPluginBase::OnEnvelopeEdited(const KEventPayload& payload) {
    if (payload.sender != nullptr) undo_.SettingsGestureChanged(payload.sender);
}

// Both handlers rebuild or empty the host table, which takes the parameter
// lock: it is taken first, in the order of every reconfiguration (parameter,
// processing, state), never under the other two.
void KAudioPluginBase::OnParametersInvalidated(const KPluginEventPayload&) {
    KLockGuard parameters(ParameterLock());
    KLockGuard processing(ProcessingLock());
    KLockGuard state(StateLock());
    ClearParameters();
    ResetState();
}

void KAudioPluginBase::OnParameterListChanged(const KPluginEventPayload&) {
    if (deferredList_) return;
    KLockGuard parameters(ParameterLock());
    KLockGuard processing(ProcessingLock());
    KLockGuard state(StateLock());
    UpdateParameterList();
}

void KAudioPluginBase::OnSetupGUIRequest(const KPluginEventPayload&) { SetupGUI(); }

void KAudioPluginBase::OnGUIHookRequest(const KPluginEventPayload&) { OnSetupGUI(); }

void KAudioPluginBase::OnReinitializeRequest(const KPluginEventPayload&) { Reinitialize(); }

void KAudioPluginBase::OnProgramChangeRequest(const KProgramChangePayload& payload) {
    OnProgramChange(payload.programAndChannel & 0xFF, (payload.programAndChannel >> 8) & 0xFF);
}

void KAudioPluginBase::Store(KXmlNode& node, const KStoreContext& context) {
    StoreParameterList(parameters_, node, context);
    if (!context.IsStoring()) MarkParametersChanged();
}

bool KAudioPluginBase::StoreSection(KParameter& group, KXmlNode& node, const KStoreContext& context) {
    if (!StoreParameterSection(parameters_, group, node, context)) return false;
    if (!context.IsStoring()) MarkParametersChanged();
    return true;
}

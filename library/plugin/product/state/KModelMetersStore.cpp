#include "plugin/product/state/KModelMetersStore.h"

#include "plugin/containers/KAudioPluginWithFX.h"
#include "plugin/containers/KModuleSlot.h"
#include "plugin/meters/KTimeGraph.h"

namespace {

const KString& MetersName() {
    static const KString name("KDynamicsMeters2");
    return name;
}

bool IsEmpty(const KXmlNode& node) { return node.Attributes().First() == nullptr && node.GetChildCount() == 0; }

void Walk(KAudioPluginWithFX& container, KXmlNode* models, const KStoreContext& context) {
    const bool writing = context.IsStoring();
    for (const auto& slot : container.Slots()) {
        KAudioPlugin& module = slot->Module();
        if (KTimeGraph* display = module.GetMeterDisplay()) {
            const KString& name = slot->GetName();
            if (writing) {
                KXmlNode& model = *models->GetOrAddSubItem(name);
                KXmlNode& meters = *model.GetOrAddSubItem(MetersName());
                display->Store(meters, context);
                if (IsEmpty(meters)) meters.Delete();
                if (IsEmpty(model)) model.Delete();
            } else {
                KXmlNode* model = models != nullptr ? models->FindSubItem(name) : nullptr;
                KXmlNode* meters = model != nullptr ? model->FindSubItem(MetersName()) : nullptr;
                if (meters != nullptr) {
                    display->Store(*meters, context);
                } else {
                    // Not in the state: the defaults.
                    KXmlNode empty(MetersName());
                    display->Store(empty, context);
                }
            }
        }
        if (auto* inner = dynamic_cast<KAudioPluginWithFX*>(&module)) Walk(*inner, models, context);
    }
}

}  // namespace

void StoreModelMeters(KAudioPluginWithFX& container, KXmlNode& node, const KStoreContext& context) {
    const KString wrapper("Models");
    if (!context.IsStoring()) {
        Walk(container, node.FindSubItem(wrapper), context);
        return;
    }
    KXmlNode& models = *node.GetOrAddSubItem(wrapper);
    Walk(container, &models, context);
    if (IsEmpty(models)) models.Delete();
}

#include "plugin/base/KProcessDefaults.h"

#include <cmath>

namespace {

KModulationRecord MakeDefaultModulationRecord() {
    KModulationRecord record;
    // The exponent is (n - 69) times the double nearest to 1/12, which makes
    // every octave of A exact (880, 1760, ... Hz).
    const double twelfth = 1.0 / 12.0;
    for (int32_t n = 0; n < KModulationRecord::kNoteCount; ++n)
        record.noteFrequencies[static_cast<size_t>(n)] = 440.0 * std::exp2(static_cast<double>(n - 69) * twelfth);
    return record;
}

const KHostInformation gDefaultHostInformation{};
const KModulationRecord gDefaultModulationRecord = MakeDefaultModulationRecord();

}  // namespace

const KHostInformation& GetDefaultHostInformation() { return gDefaultHostInformation; }

const KModulationRecord& GetDefaultModulationRecord() { return gDefaultModulationRecord; }

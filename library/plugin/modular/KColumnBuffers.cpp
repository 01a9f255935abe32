#include "plugin/modular/KColumnBuffers.h"

bool KColumnBuffers::Resize(int32_t columns, int32_t stride, int32_t length) {
    if (columns == columns_ && stride == stride_ && length == length_) return false;
    columns_ = columns;
    stride_ = stride;
    length_ = length;
    storage_.assign(
        static_cast<std::size_t>(columns) * static_cast<std::size_t>(stride) * 2u * static_cast<std::size_t>(length),
        0.0f);
    silence_.assign(static_cast<std::size_t>(length), 0.0f);
    scratch_.assign(static_cast<std::size_t>(length), 0.0f);
    return true;
}

// KImageKnob: construction, links and the reading of the definition element.
#include "gui/controls/image/knobs/KImageKnob.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "gui/controls/image/KImageAttributes.h"
#include "io/xml/KXmlNode.h"

#include <numbers>

namespace {

// "0,10,25": the integers of a comma-separated list.
void AppendList(std::vector<int32_t>& out, const KString& text) {
    int32_t start = 0;
    while (start <= text.Length()) {
        int32_t comma = text.FindChar(u',', start);
        if (comma < 0) comma = text.Length();
        out.push_back(imageattr::ParseInteger(text.Mid(start, comma - start)));
        start = comma + 1;
    }
}

}  // namespace

KImageKnob::KImageKnob(KControl* parent, const KString& name, KRangedValue* value, int32_t option)
    : KValueControl(parent, name, value, option) {
    SetControlType(kControlTypeNoBackground);
    SetStateBit(5, 4, true);  // hover highlighting
    SetWheelRange(kImageWheelRange);
}

double KImageKnob::GetDragRange() const {
    return kImageDragRange * ((GetFlags() & kHorizontalDrag) != 0 ? scaleX_ : scaleY_);
}

void KImageKnob::Follow(KControl* leader) {
    followed_ = leader;
    if (auto* knob = dynamic_cast<KImageKnob*>(leader)) knob->SetFollower(this);
}

void KImageKnob::ReadImageAttributes(KXmlNode& element, KImageLibrary* library) {
    const KColorAdjustment adjustment = ReadColorAdjustment(&element);
    auto load = [&](KImageSet& set, const char* name) { LoadImageAttribute(set, element, name, library, adjustment); };
    load(image_, "image");
    load(disabledImage_, "imagedisabled");
    if (imageattr::Has(element, "imagearc")) {
        load(arcImage_, "imagearc");
        load(disabledArcImage_, "imagearcdisabled");
    }
    if (imageattr::Has(element, "imagerotated")) {
        load(rotatedImage_, "imagerotated");
        load(disabledRotatedImage_, "imagerotateddisabled");
    }
    if (imageattr::Has(element, "imagehighlight")) {
        load(highlightImage_, "imagehighlight");
        load(disabledHighlightImage_, "imagehighlightdisabled");
    }
    baseAngle_ = imageattr::Double(element, "baseangle", 40.0) * std::numbers::pi / 180.0;
    fillerInverted_ = imageattr::Integer(element, "fillerinverted", 0) != 0;
    alwaysShowArc_ = imageattr::Integer(element, "alwaysshowarc", 0) != 0;
    blend_ = imageattr::Integer(element, "blend", 0) != 0;
    font_.disabledAlpha = ReadDisabledAlpha(element);
    bitmapAlpha_ = imageattr::Byte(element, "bitmapalpha", 255);

    // Frame geometry from the first picture that the knob has.
    KImageSet* reference = nullptr;
    for (KImageSet* set : {&image_, &rotatedImage_, &arcImage_, &highlightImage_})
        if (set->Count() > 0) {
            reference = set;
            break;
        }
    const KSize ref = reference ? LargestSize(*reference) : KSize{};
    const bool hasCount = imageattr::Has(element, "count");
    if (hasCount)
        frameCount_ = std::max(imageattr::Integer(element, "count", 1), 1);
    else
        frameCount_ = arcImage_.Count() > 0 || rotatedImage_.Count() > 0 || highlightImage_.Count() > 0 ? 1 : 2;
    if (reference) {
        SetSize(ref.width, GetHeight());
        if (hasCount) {
            frameHeight_ = ref.height / frameCount_;
        } else if (imageattr::Has(element, "height")) {
            const int32_t height = imageattr::Integer(element, "height", 0);
            // A frame height of 0 or less cannot divide the strip.
            if (height < 1) throw KException(KStringFormatter::Format(KString("Unusable frame height {0}."), height));
            if (ref.height % height != 0) {
                KStringFormatter message(
                    KString("Incorrect image size {1} not vertically divisible by ImageHeight {0}."));
                message.AddInteger(height).AddPoint(ref.width, ref.height);
                throw KException(message.Result());
            }
            frameHeight_ = height;
            frameCount_ = std::max(ref.height / height, 1);
        } else {
            if (squareFrames_) {
                frameCount_ = std::max(ref.width > 0 ? ref.height / ref.width : 1, 1);
                framesFromImage_ = true;
            }
            frameHeight_ = std::max(ref.height / frameCount_, 1);
        }
    }
    if (imageattr::Has(element, "size")) {
        const KPoint size = imageattr::ParsePair(imageattr::Text(element, "size"));
        SetSize(size.x, GetHeight());
        if (frameHeight_ < 1) frameHeight_ = size.y;
    }
    if (frameHeight_ < 1) throw KException(KString("Height not available."));

    // Fillers, in definition pixels of the picture.
    auto wholePicture = [&] {
        if (!reference) return;
        frameHeight_ = ref.height;
        frameCount_ = 1;
    };
    if (imageattr::Has(element, "fillerx")) {
        AppendList(fillerX_, imageattr::Text(element, "fillerx"));
        wholePicture();
    }
    if (imageattr::Has(element, "fillery")) {
        AppendList(fillerY_, imageattr::Text(element, "fillery"));
        wholePicture();
    } else if (frameCount_ >= 1) {
        const int32_t autoY = imageattr::Integer(element, "autofillery", 0);
        const int32_t autoX = autoY != 0 ? 0 : imageattr::Integer(element, "autofillerx", 0);
        // A filler cannot show more steps than its picture has pixels along
        // it: a larger "count" gives one step per pixel (the same picture,
        // and a list the image's size bounds).
        auto steps = [&](int32_t extent) { return std::min(frameCount_, std::max(extent, 1)); };
        if (autoY != 0) {
            if (reference) frameHeight_ = ref.height;
            const int32_t n = steps(frameHeight_);
            if (autoY == 2)
                fillerY_.push_back(0);
            else
                for (int32_t i = n; i >= 0; --i)
                    fillerY_.push_back(static_cast<int32_t>(int64_t{frameHeight_} * i / n));
        } else if (autoX != 0) {
            const int32_t width = LargestSize(image_).width;
            const int32_t n = steps(width);
            if (autoX == 2)
                fillerX_.push_back(0);
            else
                for (int32_t i = 0; i <= n; ++i) fillerX_.push_back(static_cast<int32_t>(int64_t{i} * width / n));
        }
        if (autoY != 0 || autoX != 0) frameCount_ = 1;
    }
    corner_ = ReadPairAttribute(element, "corner", KPoint{});
    unitsInside_ = imageattr::Integer(element, "unitsinside", 0) != 0;
    if (unitsInside_) {
        unitsInsideWhenDragging_ = imageattr::Integer(element, "unitsinsidewhendragging", 0) != 0;
        unitsInsideDepth_ = imageattr::Byte(element, "unitsinsidedepthwhennotdragging", 255);
        unitsInsideColour_ = ReadColorAttribute(element, "unitsinsidecolor", 0xFFFFFFFFu);
        unitsInsideBackground_ = ReadColorAttribute(element, "unitsinsidebgcolor", 0);
        unitsInsideBorder_ = ReadPairAttribute(element, "unitsinsideborder", KPoint{});
        font_.ReadAttributes(element);
    }
    SetFlag(kHorizontalDrag,
            imageattr::Has(element, "verticaldragging") && imageattr::Integer(element, "verticaldragging", 1) == 0);
    SetSize(GetWidth(), frameHeight_);
}

void KImageKnob::Invalidate() {
    KControl::Invalidate();
    if (follower_) follower_->Invalidate();
}

void KImageKnob::EndDrag(KInputEvent& event) {
    if (IsDragging())
        if (KControl* window = GetWindow()) window->Invalidate();
    KValueControl::EndDrag(event);
}

#pragma once
// The host's text object: 8-bit text a plug-in writes names and value texts
// into. The host owns it; the plug-in only sets and reads it.
#include <string>

class AAX_CString {
public:
    AAX_CString() = default;
    explicit AAX_CString(std::string text) : text_(std::move(text)) {}
    void Set(const char* text) { text_ = text != nullptr ? text : ""; }
    void Set(std::string text) { text_ = std::move(text); }
    const std::string& Get() const { return text_; }

private:
    std::string text_;
};

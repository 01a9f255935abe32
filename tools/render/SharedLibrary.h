#pragma once
// A shared library opened with dlopen as a plug-in host opens one: resolved at
// once, symbols kept local, closed when the object goes.
#include <string>

namespace render {

class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // False with the loader's message in error when the file cannot be loaded.
    bool Open(const std::string& path, std::string& error);
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }
    void* Handle() const { return handle_; }
    // The exported symbol or nullptr.
    void* Symbol(const char* name) const;

private:
    void* handle_ = nullptr;
};

}  // namespace render

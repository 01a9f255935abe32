#pragma once
// File-type filters: a description with its extensions ("Audio files",
// "wav;rf64;kaf;aif;aiff;mp3;flac"), and a list of them that accepts a path
// when any filter holds its extension.
#include "core/containers/KObjectArray.h"
#include "core/text/strings/KString.h"
#include "core/text/strings/KStringArray.h"

class KFileFilter {
public:
    // The extension text is split at ';' (no dots) and kept sorted without
    // regard to case and accents for the look-ups, and as given for what a
    // user reads; an empty text gives a filter for all files.
    KFileFilter(const KString& description, const KString& extensions);

    const KString& GetDescription() const { return description_; }
    const KStringArray& GetExtensions() const { return extensions_; }
    // The extensions in the order the filter was given them ("wav;aif" shows
    // as "wav;aif", and its first is the one a saved name gets).
    const KStringArray& GetExtensionsAsGiven() const { return given_; }
    // True for a filter without extensions, or when it holds the extension.
    bool AcceptsExtension(const KString& extension) const;

private:
    KString description_;
    KStringArray extensions_;
    KStringArray given_;
};

class KFileFilterList {
public:
    KFileFilterList() = default;
    virtual ~KFileFilterList();
    KFileFilterList(const KFileFilterList&) = delete;
    KFileFilterList& operator=(const KFileFilterList&) = delete;

    // True when a filter accepts the path's extension (ExtractExtension);
    // false for an empty list.
    virtual bool Accepts(const KString& path) const;

    // Appends a new filter; returns it.
    KFileFilter* Add(const KString& description, const KString& extensions);
    // Unless detach, deletes every filter (with detach they are only
    // forgotten, for another owner); with releaseStorage the array goes too.
    void DeleteEntries(bool detach, bool releaseStorage);
    // Deletes all filters and releases the storage.
    void Clear() { DeleteEntries(false, true); }

    int32_t Count() const { return filters_.Count(); }
    KFileFilter* operator[](int32_t index) const { return filters_[index]; }

private:
    KObjectArray<KFileFilter> filters_;
};
